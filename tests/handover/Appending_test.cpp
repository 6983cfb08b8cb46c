// Appending entities in memory: the setters, the tests for degenerate entities, the corrections,
// and the forms with given attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReaderFixture.h"

namespace {

using namespace JwwGaibu;
using reader_fixture::State;

TEST(Appending, SettersCorrectAndRecordPenColours) {
    // The Cur fields hold the host's own settings, which a setter falls back on: width -1 gives
    // 50, font <> gives Arial, and point colour 0 gives 3. They are set before the first case
    // runs.
    TJGdata g;
    g.CurWid = 50;
    g.CurFont = u"Arial";
    g.CurCol = 3;
    struct Case {
        const char* name;
        std::function<void(TJGdata&)> set;
        // The check gets both objects because a setter leaves its result in two places: the
        // corrected code in the working state, and the matching RGB value in aCol or aSCol of the
        // data object.
        std::function<bool(const WorkingState&, const TJGdata&)> holds;
    };
    // Colour values have blue in the high byte and red in the low one: 16711680 is 0xFF0000, blue.
    // A_SColRGB(255, 0, 300) therefore gives 255, as red stays and the component 300 counts as 0,
    // not as 255 or as its low byte 44. Of the attribute bits, 24 (16 + 8) keeps just 16, and 33
    // (32 + 1) just 1.
    const Case cases[] = {
        {"width -1 is the host's", [](TJGdata& t) { t.A_Wid(-1); },
         [](const WorkingState& w, const TJGdata&) { return w.Wid == 50; }},
        {"width out of range", [](TJGdata& t) { t.A_Wid(40000); },
         [](const WorkingState& w, const TJGdata&) { return w.Wid == 0; }},
        {"text digit out of range", [](TJGdata& t) { t.A_Mbs(9); },
         [](const WorkingState& w, const TJGdata&) { return w.Mbs == 0; }},
        {"font <> is the host's", [](TJGdata& t) { t.A_Font(u"<>"); },
         [](const WorkingState& w, const TJGdata&) { return w.Font == u"Arial"; }},
        {"colour 6 is blue", [](TJGdata& t) { t.A_Col(6, 0); },
         [](const WorkingState& w, const TJGdata& t) { return w.Col == 6 && t.aCol == 16711680; }},
        {"dense colour 12 is 103, green", [](TJGdata& t) { t.A_Col(12, 1); },
         [](const WorkingState& w, const TJGdata& t) { return w.Col == 103 && t.aCol == 65280; }},
        {"colour 10 has no pen colour", [](TJGdata& t) { t.A_Col(10, 0); },
         [](const WorkingState& w, const TJGdata& t) { return w.Col == 10 && t.aCol == 0; }},
        {"point colour", [](TJGdata& t) { t.A_PCol(0, 1); },
         [](const WorkingState& w, const TJGdata& t) { return w.PtCol == 3 && t.aCol == 49152; }},
        {"line type mapped", [](TJGdata& t) { t.A_Ltp(19, 1); },
         [](const WorkingState& w, const TJGdata&) { return w.Ltp == 31; }},
        {"solid colour from components", [](TJGdata& t) { t.A_SColRGB(255, 0, 300); },
         [](const WorkingState& w, const TJGdata& t) { return w.SlCol == 255 && t.aSCol == 255; }},
        {"solid colour out of range", [](TJGdata& t) { t.A_SCol(-5); },
         [](const WorkingState& w, const TJGdata& t) { return w.SlCol == 0 && t.aSCol == 0; }},
        {"solid colour", [](TJGdata& t) { t.A_SCol(65280); },
         [](const WorkingState& w, const TJGdata& t) {
             return w.SlCol == 65280 && t.aSCol == 65280;
         }},
        {"attribute bits 24", [](TJGdata& t) { t.A_Attr(24); },
         [](const WorkingState& w, const TJGdata&) { return w.Attr == 16; }},
        {"attribute bits 8", [](TJGdata& t) { t.A_Attr(8); },
         [](const WorkingState& w, const TJGdata&) { return w.Attr == 8; }},
        {"attribute bits 33", [](TJGdata& t) { t.A_Attr(33); },
         [](const WorkingState& w, const TJGdata&) { return w.Attr == 1; }},
        {"layer group and layer unchecked",
         [](TJGdata& t) {
             // Width 40000 is corrected to 0 above, but these two values are stored just as they
             // are given.
             t.A_LGrp(99);
             t.A_Lay(-4);
         },
         [](const WorkingState& w, const TJGdata&) { return w.LGrp == 99 && w.Lay == -4; }},
    };
    // The cases share one object, so their order matters: each starts from what the one before
    // left. Colour 10 must clear the green that colour 12 recorded, and solid colour -5 must clear
    // the 255 set before it. On a fresh object a setter that did nothing could pass both.
    for (const Case& c : cases) {
        c.set(g);
        EXPECT_TRUE(c.holds(State(g), g)) << c.name;
    }
}

TEST(Appending, PenColours) {
    TJGdata g;
    // The values are written as 0xBBGGRR, so 102 with 0xFF is pure red. The last five codes lie
    // just outside the runs 1 to 9 and 101 to 116 and give 0. Codes 2 and 101 give 0 as well, so a
    // 0 alone does not show that a code has no pen.
    const std::pair<int, int> pens[] = {
        {1, 0xC0C000}, {2, 0},          {8, 0x8000FF},   {9, 0xFF80FF}, {101, 0},
        {102, 0xFF},   {110, 0x4080C0}, {116, 0x808080}, {0, 0},        {10, 0},
        {100, 0},      {117, 0},        {-1, 0}};
    for (auto [col, rgb] : pens)
        EXPECT_EQ(TJGdataTestAccess::penRGB(g, col), rgb) << col;
}

TEST(Appending, TextKindSetsItsSizeAndColour) {
    TJGdata g;
    // Kind 0 takes the size and colour passed here, 2.5 and 4. For kind 3 below the passed nines
    // are ignored, and the text gets width 3 and colour 2.
    g.A_Mjs(0, 2.5, 2.5, 0.0, 4, 0);
    g.A_Text(0, 0, 0, 1, 0, u"k0");
    g.A_Mjs(3, 9, 9, 9, 9, 0);
    g.A_Text(10, 0, 0, 1, 0, u" a ");
    // These change after both texts are stored, and the checks below still find widths 2.5 and 3
    // in them: an entity keeps the text kind that held when it was appended.
    g.CurMjs = 0;
    g.CurMjsW = 7;
    g.A_Mjs(-1, 1, 1, 1, 1, 0);  // out of range: the host's kind 0 with its values
    ASSERT_EQ(g.EntTextN, 2);
    const TJwwEntText& k0 = g.EntText[0];
    EXPECT_EQ(k0.cn, 0);
    EXPECT_EQ(k0.mw, 2.5);
    EXPECT_EQ(k0.att.Col, 4);
    const TJwwEntText& k3 = g.EntText[1];
    EXPECT_EQ(k3.no, 0);  // 10 is no text kind code
    EXPECT_EQ(k3.cn, 3);
    EXPECT_EQ(k3.mw, 3.0);
    EXPECT_EQ(k3.att.Col, 2);  // from the text-kind table
    // Blanks around a text are kept; a text is left out only if it has nothing but blanks, as the
    // next test shows.
    EXPECT_EQ(k3.st, u" a ");
    EXPECT_EQ(k3.fo, u"<ＭＳ ゴシック>");
    EXPECT_EQ(State(g).Mjs, 0);
    EXPECT_EQ(State(g).MjsW, 7.0);
}

// What each appender keeps and what it leaves out; the entity order follows.
TEST(Appending, DegenerateEntitiesAreNotAppended) {
    struct Case {
        const char* name;
        std::function<void(TJGdata&)> append;
        std::int32_t kind;  // 0 when nothing may be appended
    };
    // The pairs of cases mark the limits. Ends 1e-11 apart coincide, while 1e-9 apart they make a
    // segment. A text direction of length 1e-10 counts as none, and the ideographic space U+3000
    // as a blank. A four-point solid is dropped when corners 1 and 3 meet, but becomes a triangle
    // when corners 3 and 4 do.
    const Case cases[] = {
        {"segment of coinciding ends", [](TJGdata& g) { g.A_Line(0, 0, 1e-11, 0); }, 0},
        {"segment", [](TJGdata& g) { g.A_Line(0, 0, 1e-9, 0); }, kLine},
        {"point", [](TJGdata& g) { g.A_Ten(0, 0); }, kPoint},
        {"mark", [](TJGdata& g) { g.A_Mark(0, 0, 0, 0, 12); }, kMark},
        {"circle without radius", [](TJGdata& g) { g.A_Circle(0, 0, 0); }, 0},
        {"circle of negative radius", [](TJGdata& g) { g.A_Circle(0, 0, -2); }, 0},
        {"arc of zero flattening", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 1, 0, 0); }, kArc},
        {"text of blanks", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u" \u3000 "); }, 0},
        {"text without direction", [](TJGdata& g) { g.A_Text(0, 0, 0, 0, 1e-10, u"a"); }, 0},
        {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); }, kDim},
        {"dimension of coinciding ends", [](TJGdata& g) { g.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); },
         0},
        {"two-point solid", [](TJGdata& g) { g.A_Solid2(0, 0, 0, 1e-11); }, 0},
        {"three-point solid", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 0); }, 0},
        {"four-point solid, first and third corners",
         [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, 0},
        {"four-point solid, third and fourth corners",
         [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, kSolid3},
        {"four-point solid", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, kSolid4},
        {"circular solid, code 3", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 1, 3); }, 0},
        {"circular solid, code -1", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 1, -1); },
         kSolidC},
        {"circular solid e, code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 1, 5); }, 0},
        {"circular solid e, zero factor", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 0, 0, 0, 1, 0); },
         0},
        {"ring with inner radius equal", [](TJGdata& g) { g.A_SolidO(0, 0, 1, 1, 0, 0, 1, 1); }, 0},
        {"ring", [](TJGdata& g) { g.A_SolidG(0, 0, 1, 1, 0, 0, 1, 0.5); }, kSolidG},
    };
    for (const Case& c : cases) {
        TJGdata g;
        c.append(g);
        // This has to be an ASSERT, since EntNo[0] is read next and exists only if something was
        // appended. The choice between 1 and 0 relies on no entity kind having the value 0.
        ASSERT_EQ(g.EntN, c.kind ? 1 : 0) << c.name;
        if (c.kind) {
            EXPECT_EQ(g.EntNo[0].yn, c.kind) << c.name;
        }
    }
}

// The appenders leave out what the entity commands leave out, so an entity with an infinity or a
// NaN is not appended: each appender with drawable values appends, and with each value in turn
// not finite leaves no trace, in both of its forms.
TEST(Appending, EntitiesWithAValueThatIsNotFiniteAreNotAppended) {
    using Reals = std::vector<double>;
    struct Case {
        const char* name;
        Reals reals;
        std::function<void(TJGdata&, const Reals&)> append;
    };
    // The reals of each case must be drawable as they stand, and its function must use every one
    // of them: a value that was not passed on could not stop the entity, and the case would fail.
    // Codes and texts are fixed in the functions because they cannot be infinite or NaN.
    const Case cases[] = {
        {"segment",
         {0, 0, 1, 1},
         [](TJGdata& g, const Reals& v) { g.A_Line(v[0], v[1], v[2], v[3]); }},
        {"point", {1, 2}, [](TJGdata& g, const Reals& v) { g.A_Ten(v[0], v[1]); }},
        {"mark",
         {1, 2, 0.5, 45},
         [](TJGdata& g, const Reals& v) { g.A_Mark(v[0], v[1], v[2], v[3], 1); }},
        {"circle", {1, 2, 3}, [](TJGdata& g, const Reals& v) { g.A_Circle(v[0], v[1], v[2]); }},
        {"arc",
         {1, 2, 3, 0.5, 1.5, 1, 0.25},
         [](TJGdata& g, const Reals& v) { g.A_Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
        {"text",
         {1, 2, 1, 0},
         [](TJGdata& g, const Reals& v) { g.A_Text(0, v[0], v[1], v[2], v[3], u"t"); }},
        {"dimension showing its length",
         {0, 0, 3, 4, 1, 2, 1, 0},
         [](TJGdata& g, const Reals& v) {
             g.A_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], u"");
         }},
        {"two-point solid",
         {0, 0, 1, 1},
         [](TJGdata& g, const Reals& v) { g.A_Solid2(v[0], v[1], v[2], v[3]); }},
        {"three-point solid",
         {0, 0, 1, 0, 1, 1},
         [](TJGdata& g, const Reals& v) { g.A_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"four-point solid that becomes a triangle",
         {0, 0, 0, 0, 1, 1, 0, 1},
         [](TJGdata& g, const Reals& v) {
             // Corners 1 and 2 coincide, so this solid is stored as a triangle. A bad value in any
             // of the four corners must still stop it, whichever corner the reduction would drop.
             g.A_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
         }},
        {"circular solid sc",
         {1, 2, 3, 4, 5, 6, 7},
         [](TJGdata& g, const Reals& v) {
             g.A_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0);
         }},
        {"circular solid se",
         {1, 2, 3, 4, 5, 6, 7},
         [](TJGdata& g, const Reals& v) {
             g.A_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0);
         }},
        {"ring so",
         {1, 2, 3, 4, 5, 6, 7, 1.5},
         [](TJGdata& g, const Reals& v) {
             // The last value, 1.5, is the inner radius; it must stay below the radius 3, or the
             // ring would be left out for that reason instead.
             g.A_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
         }},
        {"ring sg, with given attributes",
         {1, 2, 3, 4, 5, 6, 7, 1.5},
         [](TJGdata& g, const Reals& v) {
             g.A_SolidG(TJwwEntAttr{}, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
         }},
        {"segment, with given attributes",
         {0, 0, 1, 1},
         [](TJGdata& g, const Reals& v) { g.A_Line(TJwwEntAttr{}, v[0], v[1], v[2], v[3]); }},
    };
    // NaN needs its own check: every ordering comparison with it is false, so a test such as
    // "length below the limit" would let it through.
    const double bad[] = {HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (const Case& c : cases) {
        TJGdata drawable;
        c.append(drawable, c.reals);
        // Shows that the unchanged values do append, so that a count of 0 below can only come from
        // the one value replaced.
        EXPECT_EQ(drawable.EntN, 1) << c.name;
        for (std::size_t i = 0; i < c.reals.size(); ++i) {
            for (double b : bad) {
                // A fresh copy each time keeps exactly one value bad. A segment with its 4 values
                // thus gives 12 runs, each on an empty object.
                Reals reals = c.reals;
                reals[i] = b;
                TJGdata g;
                c.append(g, reals);
                EXPECT_EQ(g.EntN, 0) << c.name << ", value " << i << " = " << b;
                EXPECT_TRUE(g.EntNo.empty()) << c.name;
            }
        }
    }
    // A dimension whose length comes out infinite (its square overflows) shows no length.
    TJGdata g;
    // The square of 1e155 is 1e310, beyond the largest double (about 1.8e308). With an empty text
    // the length has to be shown, so nothing is appended. The same points with a text of their own
    // are accepted below, as every coordinate is finite.
    g.A_Dim(0, 0, 1e155, 0, 1, 2, 1, 0, u"");
    EXPECT_EQ(g.EntN, 0);
    g.A_Dim(0, 0, 1e155, 0, 1, 2, 1, 0, u"far");
    EXPECT_EQ(g.EntN, 1);
}

TEST(Appending, CorrectionsAndStoredFields) {
    TJGdata g;
    // The point, line and solid colours are set to three different values, so that the checks
    // below can tell which of them each entity took.
    g.A_PCol(7, 0);
    g.A_Col(4, 0);
    g.A_SCol(4660);
    g.A_Attr(5);
    g.A_Mark(1, 2, 0, 45, 12);
    g.A_Arc(1, 2, 3, 0.5, 1.5, 0, 0.25);
    g.A_Dim(0, 0, 1, 1, 5, 5, 1, 0, u"");
    g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    g.A_Line(0, 0, 1, 1);
    // Marks and arcs are corrected rather than refused: code 12 is stored as -3, and a size or
    // flattening of 0 as 1.
    EXPECT_EQ(g.EntMark[0].cod, -3);
    EXPECT_EQ(g.EntMark[0].bai, 1.0);
    EXPECT_EQ(g.EntMark[0].att.Col, 7);  // the point colour, not the line colour
    EXPECT_EQ(g.EntArc[0].he, 1.0);
    const TJwwEntDim& d = g.EntDim[0];
    // The empty text is replaced by the length, the square root of 2, with ten decimals.
    EXPECT_EQ(d.txt.st, u"1.4142135624");
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.att.Col, 4);
    EXPECT_EQ(d.txt.att.Col, 2);  // text kind 1's colour
    EXPECT_EQ(g.EntSld4[0].Color, 4660);
    EXPECT_EQ(g.EntSld4[0].att.Col, 4);
    // Unlike reading, appending keeps the attribute bits for every following entity.
    EXPECT_EQ(g.EntLine[0].att.Attr, 5);
    EXPECT_EQ(g.EntSld4[0].att.Attr, 5);
    EXPECT_EQ(g.EntLine[0].CrvNo, 0);
    // Each kind has its own array, so only EntNo records the order across kinds. It must match the
    // order of the calls above.
    const std::int32_t kinds[] = {kMark, kArc, kDim, kSolid4, kLine};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.EntNo[i].yn, kinds[i]);
}

TEST(Appending, GivenAttributesReplaceAllSevenFields) {
    // The seven values all differ, so a field that was swapped with another or left at its working
    // value shows up.
    const TJwwEntAttr at{3, 4, 5, 6, 7, 8, 16};
    TJGdata g;
    g.A_Line(at, 0, 0, 0, 0);  // degenerate: nothing appended, nothing changed
    EXPECT_EQ(g.EntN, 0);
    g.A_Line(at, 0, 0, 1, 1);
    g.A_Ten(at, 1, 1);
    g.A_Text(at, 0, 0, 0, 1, 0, u"t");
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
    g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1);  // reduced to three corners
    ASSERT_EQ(g.EntN, 5);
    // Compares field by field; a field added to TJwwEntAttr has to be added here too, or the
    // checks below would miss it.
    auto same = [&at](const TJwwEntAttr& a) {
        return a.IPNo == at.IPNo && a.LGrp == at.LGrp && a.Lay == at.Lay && a.Col == at.Col &&
               a.Ltp == at.Ltp && a.Wid == at.Wid && a.Attr == at.Attr;
    };
    EXPECT_TRUE(same(g.EntLine[0].att));
    EXPECT_TRUE(same(g.EntPnt[0].att));   // its colour is at's, not the point colour
    EXPECT_TRUE(same(g.EntText[0].att));  // a text keeps at's colour
    EXPECT_TRUE(same(g.EntDim[0].att));
    EXPECT_TRUE(same(g.EntDim[0].lin.att));
    EXPECT_EQ(g.EntDim[0].txt.att.Col, 2);  // back to its text kind's colour
    // Only the colour of a dimension's text departs from the given attributes; its layer is still
    // the given 5.
    EXPECT_EQ(g.EntDim[0].txt.att.Lay, 5);
    EXPECT_TRUE(same(g.EntSld3[0].att));  // the reduced solid gets the given attributes too
}

// Right after reading, the attributes in force are the last ones read; A_CurAttr gives the
// entities appended next the host's current ones, the first of each kind, and writes nothing.
TEST(Appending, CurAttrGivesTheHostsCurrentAttributes) {
    const auto handover = [] {
        return reader_fixture::Read({u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"cn0 2.5 3.5 0.5 7",
                                     u"cn\"$Arial", u"cc3", u"pn6", u"z1", u"lg9", u"ly1", u"lc8",
                                     u"lt2", u"lw1", u"cn5", u"cn\"$Other", u"0 0 1 0"});
    };
    const auto appendBoth = [](TJGdata& g) {
        g.A_Line(0, 0, 2, 0);
        g.A_Text(0, 0, 0, 1, 0, u"t");
    };

    auto last = handover();  // without it: the last picked entity's attributes
    appendBoth(*last);
    EXPECT_EQ(last->EntLine[1].att.LGrp, 9);
    EXPECT_EQ(last->EntText[0].cn, 5);
    EXPECT_EQ(last->EntText[0].fo, u"Other");

    auto g = handover();
    g->A_CurAttr();
    EXPECT_EQ(g->t_MemN, 0);
    EXPECT_EQ(g->aCol, 0x00C0C0);  // colour 4: red 192, green 192
    appendBoth(*g);
    const TJwwEntLine& line = g->EntLine[1];
    EXPECT_EQ(line.att.LGrp, 2);
    EXPECT_EQ(line.att.Lay, 3);
    EXPECT_EQ(line.att.Col, 4);
    EXPECT_EQ(line.att.Ltp, 5);
    EXPECT_EQ(line.att.Wid, 6);
    EXPECT_EQ(line.att.Attr, 0);  // the bits of "z1" went to the segment read after them
    const TJwwEntText& text = g->EntText[0];
    EXPECT_EQ(text.cn, 0);
    EXPECT_EQ(text.mw, 2.5);
    EXPECT_EQ(text.mh, 3.5);
    EXPECT_EQ(text.md, 0.5);
    EXPECT_EQ(text.att.Col, 7);
    EXPECT_EQ(text.fo, u"Arial");
    EXPECT_EQ(text.cc, 3);  // no current digit: the one read stays, as does the point colour
    EXPECT_EQ(State(*g).PtCol, 6);

    TJGdata noFont;  // a file without a font: the default font, not an empty name
    noFont.A_Font(u"Mine");
    noFont.A_CurAttr();
    EXPECT_EQ(State(noFont).Font, kDefaultFont);
    EXPECT_EQ(State(noFont).Mjs, 1);
}

// Called after reply lines were written, the next command of each of its attributes writes
// again: its value may equal the one A_CurAttr stored while the host has another in force.
TEST(Appending, CurAttrMakesTheNextCommandsWrite) {
    TJGdata g;
    g.CurLGrp = 2;
    g.CurCol = 4;
    g.CurFont = u"Arial";
    g.S_Init();
    g.S_LGrp(5);
    g.S_Col(6, 0);
    g.S_Font(u"Other");
    g.S_Mbs(1);
    g.A_CurAttr();
    g.S_LGrp(2);
    g.S_Col(4, 0);
    g.S_Font(u"Arial");
    g.S_Mbs(1);  // the digit is no current attribute: still in force, not written again
    const std::vector<std::u16string> want = {u"lg5", u"lc6", u"cn\"$Other", u"cc1",
                                              u"lg2", u"lc4", u"cn\"$Arial"};
    EXPECT_EQ(std::vector<std::u16string>(g.ReplyLines().begin(), g.ReplyLines().end()), want);
}

}  // namespace
