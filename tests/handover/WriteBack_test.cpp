// Writing back stored entities: attribute overrides, the polyline pass, the Escape abort, and a
// reference transcription of the scanning algorithm that the linear polyline pass must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ReaderFixture.h"
#include "ReplyFixture.h"
#include "platform/Keyboard.h"
#include "util/MyFunc.h"

namespace {

using namespace JwwGaibu;
using reader_fixture::Read;
using reply_fixture::Lines;
using reply_fixture::ReplyLines;

struct WriteBackCase {
    const char* name;
    std::initializer_list<std::u16string_view> handover;
    bool polylines;  // S_EntAllp instead of S_EntAll
    std::array<std::int32_t, 8> a;
    Lines lines;
};

constexpr std::array<std::int32_t, 8> kKeep = {-1, -1, -1, -1, -1, -1, -1, -1};

Lines WriteBack(std::initializer_list<std::u16string_view> handover, bool polylines,
                const std::array<std::int32_t, 8>& a) {
    auto g = Read(handover);
    g->S_Init();
    if (polylines)
        g->S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
        g->S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    return ReplyLines(*g);
}

const WriteBackCase kCases[] = {
    {"nothing stored: only the closing layer group and layer",
     {u"lg3", u"ly4"},
     false,
     kKeep,
     {u"lg3", u"ly4"}},
    {"bz is repeated first", {u"bz"}, true, kKeep, {u"bz", u"lg0", u"ly0"}},
    {"entities with a number beyond the range of a double are left out",
     {u"0 0 1e400 1", u"ci 0 0 1e400", u"ci -1e999 0 1 0 1 1 0", u"sl 0 0 1 1 2 1e400",
      u"pt 1e400 0", u"0 0 1 1"},
     true,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"pn1", u"0 0 1 1"}},
    {"attributes once for a run of equal ones",
     {u"0 0 1 1", u"1 1 2 2"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 1", u"1 1 2 2"}},
    {"attribute bits before every entity that has them",
     {u"z1", u"z5", u"0 0 1 1", u"lw3", u"z4", u"1 1 2 2"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"z1", u"z5", u"0 0 1 1", u"lw3", u"z4", u"1 1 2 2"}},
    {"layer group and layer overrides from 0 to 15 only",
     {u"lg2", u"ly5", u"0 0 1 1", u"ci 0 0 1"},
     false,
     {3, 16, -1, -1, -1, -1, -1, -1},
     {u"lg3", u"ly5", u"lc1", u"lt1", u"0 0 1 1", u"ci 0 0 1", u"lg2", u"ly5"}},
    {"colour, type and width overrides; other negatives are written",
     {u"lc3", u"lt2", u"lw4", u"0 0 1 1"},
     false,
     {-1, -1, -2, 7, 9, -1, -1, -1},
     {u"lg0", u"ly0", u"lc-2", u"lt7", u"lw9", u"0 0 1 1"}},
    // Colour 10 for the segment is the line colour the solid colour left: no line for it.
    {"solid colour override 10 with a8; segments get colour 10",
     {u"lc4", u"sl 0 0 1 0 1 1", u"0 0 1 1", u"sl 0 0 2 0 2 2"},
     false,
     {-1, -1, 10, -1, -1, -1, -1, 255},
     {u"lg0", u"ly0", u"lc10 255", u"sl 0 0 1 0 1 1", u"lt1", u"0 0 1 1", u"sl 0 0 2 0 2 2"}},
    {"the solid colour again after another colour line",
     {u"lc10 255", u"sl 0 0 1 0 1 1", u"lc3", u"0 0 1 1", u"lc10 255", u"sl 0 0 2 0 2 2"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc10 255", u"sl 0 0 1 0 1 1", u"lc3", u"lt1", u"0 0 1 1", u"lc10 255",
      u"sl 0 0 2 0 2 2"}},
    {"solids with their own colours",
     {u"lc10 4660", u"sl 0 0 1 1", u"lc5", u"sl 0 0 2 2", u"lw6", u"sc 1 2 3 4 5 6 7 0"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc10 4660", u"lw0", u"sl 0 0 1 1", u"lc5", u"sl 0 0 2 2",
      u"sc 1 2 3 4 5 6 7 0"}},
    {"text colour override writes text kind 0 with the text's own size",
     {u"hcw 1 1 7 1 1 1 1 1 1 1", u"cn3", u"cc2", u"cn$Arial", u"ch 0 0 1 0 \"a b"},
     false,
     {-1, -1, -1, -1, -1, 5, 4, -1},
     {u"lg0", u"ly0", u"cn0 7 3 0 5", u"cc4", u"cn\"$Arial", u"ch 0 0 1 0 \"a b"}},
    {"text with its own kind",
     {u"cn3", u"cc2", u"cv 0 0 1 0 \"t"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"cn3", u"cc2", u"cn\"$<ＭＳ ゴシック>", u"cv 0 0 1 0 \"t"}},
    {"points and marks with the point colour and the width",
     {u"pn4", u"lw2", u"pt 1 2", u"pt 1 2 0 45 12"},
     false,
     {-1, -1, -1, -1, -1, -1, -1, -1},
     {u"lg0", u"ly0", u"pn4", u"lw2", u"pt 1 2", u"pt 1 2 1 45 -3"}},
    {"a dimension takes colour, type and width from its line",
     {u"lc2", u"msg", u"lc3", u"lt4", u"0 0 3 4", u"lc5", u"cn2", u"cs 1 1 1 0 \""},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc3", u"lt4", u"cn2", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"msg", u"0 0 3 4",
      u"cs 1 1 1 0 \"5"}},
    {"block insertions are never written", {u"BL 0 0 door"}, false, kKeep, {u"lg0", u"ly0"}},
    {"polyline segments plain in S_EntAll",
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"5 5 6 6"},
     false,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"1 0 1 1", u"5 5 6 6"}},
    {"polylines after everything else in S_EntAllp",
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"ci 5 5 1", u"5 5 6 6", u"pl", u"9 9 8 8"},
     true,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"ci 5 5 1", u"5 5 6 6", u"pl", u"0 0 1 0", u"1 0 1 1", u"#",
      u"pl", u"9 9 8 8", u"#"}},
    {"attributes of a later polyline segment stand inside the block",
     {u"pl", u"0 0 1 0", u"z2", u"1 0 1 1"},
     true,
     kKeep,
     {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 1 0", u"z2", u"1 0 1 1", u"#"}},
};

TEST(WriteBack, LinesWritten) {
    for (const WriteBackCase& c : kCases)
        EXPECT_EQ(WriteBack(c.handover, c.polylines, c.a), c.lines) << c.name;
}

// Polyline members are gathered wherever they stand; numbers without segments write nothing.
TEST(WriteBack, PolylinesGatheredAcrossOtherEntities) {
    auto g = Read({u"pl", u"0 0 1 0", u"ci 1 1 1", u"2 2 3 3", u"pl", u"pl", u"5 5 6 6"});
    // Make the first polyline's segment and the plain one share polyline 1, around the circle.
    g->EntLine[1].CrvNo = 1;
    g->S_Init();
    g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(ReplyLines(*g), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"ci 1 1 1",
                                     u"2 2 3 3", u"5 5 6 6"}));
    g->S_Init();
    g->StopJwwGaibu();
    g->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(ReplyLines(*g), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"ci 1 1 1", u"pl", u"0 0 1 0",
                                     u"2 2 3 3", u"#", u"pl", u"5 5 6 6", u"#"}));
}

// ---- The Escape key ----------------------------------------------------------------------------

class EscapeKey : public testing::Test {
  protected:
    // The key is held down from the n-th test of its state on (counting from 1).
    void heldFrom(int n) {
        tests_ = 0;
        platform::SetEscapeKeyStateForTesting([this, n] { return ++tests_ >= n; });
    }
    void TearDown() override { platform::SetEscapeKeyStateForTesting({}); }
    int tests_ = 0;
};

std::unique_ptr<TJGdata> ManySegments(int n, int polylineEvery = 0) {
    auto g = std::make_unique<TJGdata>();
    for (int i = 0; i < n; ++i) {
        if (polylineEvery && i % polylineEvery == 0) TJGdataTestAccess::parse(*g, u"pl");
        TJGdataTestAccess::parse(*g, u"0 0 1 " + MyFunc::IntToText(i + 1));
    }
    return g;
}

// The reply is emptied, also of what the tool wrote before; the closing layer group and layer
// are written only when they differ from what was last sent.
TEST_F(EscapeKey, HeldAtTheStartOrAtEntity100EmptiesTheReply) {
    const std::pair<int, Lines> cases[] = {{1, {u"lg0", u"ly0"}}, {2, {}}};
    for (const auto& [heldAt, lines] : cases) {
        auto g = ManySegments(250);
        g->S_Init();
        g->SendMem(u"h#written before");
        heldFrom(heldAt);
        g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(tests_, heldAt);  // at entity 0, then 100, then the loop ends
        EXPECT_EQ(ReplyLines(*g), lines) << heldAt;
    }
}

TEST_F(EscapeKey, TestedAtEveryHundredthEntityAndOncePerPolylineNumber) {
    auto g = ManySegments(250, 50);  // five polylines of 50 segments
    g->S_Init();
    heldFrom(1000);
    g->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(tests_, 3 + 5);  // positions 0, 100, 200, then numbers 1 to 5
    EXPECT_EQ(g->t_MemN, 4 + 5 * 52 + 0);

    // Held at entity 100, before polyline 1, before polyline 5 (after four were written).
    const std::pair<int, Lines> cases[] = {{2, {u"lg0", u"ly0"}}, {4, {u"lg0", u"ly0"}}, {8, {}}};
    for (const auto& [heldAt, lines] : cases) {
        auto h = ManySegments(250, 50);
        h->S_Init();
        heldFrom(heldAt);
        h->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(tests_, heldAt);
        EXPECT_EQ(ReplyLines(*h), lines) << heldAt;
    }
}

// ---- Agreement with the scanning algorithm -----------------------------------------------------

// The polyline pass as first described: one scan of the whole entity order per polyline
// number, and for each member a scan forward to the next one.
void ScanningEntAllp(TJGdata& g, const std::array<std::int32_t, 8>& a) {
    using A = TJGdataTestAccess;
    if (g.Zusun) g.SendMem(u"bz");
    std::int32_t open = 0, highest = 0;
    bool aborted = false;
    auto crv = [&g](std::int32_t i) {
        return g.EntNo[i].yn == kLine ? g.EntLine[g.EntNo[i].no].CrvNo : 0;
    };
    for (std::int32_t i = 0; i < g.EntN; ++i) {
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            aborted = true;
            break;
        }
        if (g.EntNo[i].yn == kLine && crv(i) > 0)
            highest = std::max(highest, crv(i));
        else if (g.EntNo[i].yn == kLine)
            A::entLinep(g, g.EntNo[i].no, i, open, a[0], a[1], a[2], a[3], a[4]);
        else
            A::entity(g, g.EntNo[i], a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    if (!aborted) {
        for (std::int32_t c = 1; c <= highest; ++c) {
            if (MyFunc::EscPressed()) {
                aborted = true;
                break;
            }
            open = 0;
            for (std::int32_t i = 0; i < g.EntN; ++i) {
                if (g.EntNo[i].yn != kLine || crv(i) != c) continue;
                std::int32_t k = i + 1;
                while (k < g.EntN && !(g.EntNo[k].yn == kLine && crv(k) == c))
                    ++k;
                const std::int32_t p = k < g.EntN ? k - 1 : g.EntN + 1;
                A::entLinep(g, g.EntNo[i].no, p, open, a[0], a[1], a[2], a[3], a[4]);
            }
        }
    }
    if (aborted) g.StopJwwGaibu();
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
}

// A drawing of polylines between other entities, with changing attributes.
std::vector<std::u16string> GeneratedDrawing(std::mt19937& rng, int records) {
    std::vector<std::u16string> lines;
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto num = [&](int lo, int hi) { return MyFunc::IntToText(pick(lo, hi)); };
    for (int r = 0; r < records; ++r) {
        switch (pick(0, 9)) {
            case 0:
                lines.push_back(u"pl");
                break;
            case 1:
                lines.push_back(u"lc" + num(1, 9));
                break;
            case 2:
                lines.push_back(u"z" + num(1, 5));
                break;
            case 3:
                lines.push_back(u"ci " + num(0, 9) + u" " + num(0, 9) + u" " + num(1, 5));
                break;
            case 4:
                lines.push_back(u"lg" + num(0, 9));
                break;
            case 5:
                lines.push_back(u"#");
                break;
            default:
                lines.push_back(num(0, 99) + u" " + num(0, 99) + u" " + num(0, 99) + u" " +
                                num(0, 99));
        }
    }
    return lines;
}

TEST(WriteBack, LinearPolylinePassAgreesWithTheScanningAlgorithm) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const auto drawing = GeneratedDrawing(rng, 600);
        TJGdata linear, scanning;
        for (const auto& l : drawing) {
            TJGdataTestAccess::parse(linear, l);
            TJGdataTestAccess::parse(scanning, l);
        }
        // Every other round, spread polyline numbers across the drawing so that members stand
        // far apart, out of order, some numbers stay empty, and polylines repeat.
        if (round % 2) {
            for (int i = 0; i < linear.EntLineN; ++i) {
                const int crv = std::uniform_int_distribution<int>(-1, 30)(rng);
                linear.EntLine[i].CrvNo = scanning.EntLine[i].CrvNo = crv;
            }
        }
        const std::array<std::int32_t, 8> a =
            round % 3 ? kKeep : std::array<std::int32_t, 8>{2, -1, 10, 3, -1, 4, -1, 77};
        linear.S_Init();
        scanning.S_Init();
        linear.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        ScanningEntAllp(scanning, a);
        ASSERT_EQ(ReplyLines(linear), ReplyLines(scanning)) << "round " << round;
    }
}

TEST(WriteBack, BothAgreeOnDrawingsWithoutPolylines) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        auto drawing = GeneratedDrawing(rng, 400);
        std::erase(drawing, u"pl");
        TJGdata all, allp;
        for (const auto& l : drawing) {
            TJGdataTestAccess::parse(all, l);
            TJGdataTestAccess::parse(allp, l);
        }
        all.S_Init();
        allp.S_Init();
        all.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        allp.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        ASSERT_EQ(ReplyLines(all), ReplyLines(allp));
    }
}

}  // namespace

// ---- Round trip: read, write everything back, read the reply ----------------------------------

namespace round_trip {

const std::u16string_view kHandover[] = {
    u"bz",
    u"lw1",
    u"lg1",
    u"ly2",
    u"lc3",
    u"lt4",
    u"z1",
    u"hhp1ln",
    u"0 0 10 0",
    u"pl",
    u"z2",
    u"0 0 1 1",
    u"1 1 2 0",
    u"lg3",
    u"ci 5 5 2",
    u"ci 5 5 2 0 1.5 0.5 0.25",
    u"cn3",
    u"cc2",
    u"cn\"$MS Mincho",
    u"ch 1 2 3 4 \" two  words",
    u"cn0 2.5 3 0.5 6",
    u"c2 1 2 0 1 \"k0",
    u"pn5",
    u"pt 7 8",
    u"pt 7 8 2 45 3",
    u"lc10 4660",
    u"lw2",
    u"sl 0 0 1 0 1 1 0 1",
    u"sl 0 0 1 0 1 1",
    u"sl 0 0 1 1",
    u"sc 1 2 3 4 5 6 7 -1",
    u"se 1 2 3 4 5 6 7 100",
    u"so 1 2 3 4 5 6 7 1",
    u"sg 1 2 3 4 5 6 7 2",
    u"lc6",
    u"sl 5 5 6 6",
    u"msg",
    u"lc7",
    u"0 0 3 4",
    u"z3",
    u"cs 1 1 1 0 \"5 mm",
    u"BL 9 9 door",
};

std::unique_ptr<TJGdata> ReadLines(const Lines& lines) {
    auto g = std::make_unique<TJGdata>();
    for (const auto& l : lines)
        TJGdataTestAccess::parse(*g, l);
    return g;
}

}  // namespace round_trip

TEST(WriteBack, RoundTripKeepsKindGeometryAndAttributes) {
    using namespace round_trip;
    TJGdata first;
    for (auto l : kHandover)
        TJGdataTestAccess::parse(first, l);
    first.S_Init();
    first.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    auto again = ReadLines(ReplyLines(first));
    const TJGdata& a = first;
    const TJGdata& b = *again;

    // Everything but the block insertion comes back, non-polyline entities first.
    EXPECT_EQ(b.EntN, a.EntN - 1);
    EXPECT_EQ(b.EntBlkN, 0);
    EXPECT_TRUE(b.Zusun);
    for (auto [na, nb] : {std::pair{a.EntLineN, b.EntLineN},
                          {a.EntCircN, b.EntCircN},
                          {a.EntArcN, b.EntArcN},
                          {a.EntTextN, b.EntTextN},
                          {a.EntPntN, b.EntPntN},
                          {a.EntMarkN, b.EntMarkN},
                          {a.EntDimN, b.EntDimN},
                          {a.EntSld2N, b.EntSld2N},
                          {a.EntSld3N, b.EntSld3N},
                          {a.EntSld4N, b.EntSld4N},
                          {a.EntSldCN, b.EntSldCN},
                          {a.EntSldEN, b.EntSldEN},
                          {a.EntSldON, b.EntSldON},
                          {a.EntSldGN, b.EntSldGN}})
        EXPECT_EQ(na, nb);

    auto sameAttr = [](const TJwwEntAttr& x, const TJwwEntAttr& y) {
        return x.LGrp == y.LGrp && x.Lay == y.Lay && x.Col == y.Col && x.Ltp == y.Ltp &&
               x.Wid == y.Wid && x.Attr == y.Attr;
    };
    // Segments: the plain one first, then the polyline, which keeps its number and its bits.
    EXPECT_TRUE(sameAttr(a.EntLine[0].att, b.EntLine[0].att));
    EXPECT_EQ(b.EntLine[0].att.IPNo, 0);  // the picked-point number is not written back
    EXPECT_EQ(a.EntLine[0].att.IPNo, 1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(sameAttr(a.EntLine[i].att, b.EntLine[i].att)) << i;
        EXPECT_EQ(b.EntLine[i].CrvNo, 1);
        EXPECT_EQ(b.EntLine[i].x2, a.EntLine[i].x2);
    }
    EXPECT_TRUE(sameAttr(a.EntCirc[0].att, b.EntCirc[0].att));
    EXPECT_EQ(b.EntArc[0].ka, 0.25);
    // Texts keep key, kind, digit, font and string; a kind from the text-kind table takes its
    // size and colour from the table of the file that is read, kind 0 carries its own.
    EXPECT_EQ(b.EntText[0].no, 0);
    EXPECT_EQ(b.EntText[0].cn, 3);
    EXPECT_EQ(b.EntText[0].cc, 2);
    EXPECT_EQ(b.EntText[0].fo, u"MS Mincho");
    EXPECT_EQ(b.EntText[0].st, u" two  words");
    EXPECT_EQ(b.EntText[1].no, 9);
    EXPECT_EQ(b.EntText[1].mh, 3.0);
    EXPECT_EQ(b.EntText[1].att.Col, 6);
    EXPECT_EQ(b.EntMark[0].cod, 3);
    EXPECT_EQ(b.EntMark[0].att.Col, 5);
    // Solids keep their RGB colour when their colour number is 10.
    EXPECT_EQ(b.EntSld4[0].Color, 4660);
    EXPECT_EQ(b.EntSld3[0].Color, 4660);
    EXPECT_EQ(b.EntSldC[0].fl, -1);
    EXPECT_EQ(b.EntSldG[0].ri, 2.0);
    EXPECT_EQ(b.EntSld2[1].att.Col, 6);
    // A dimension keeps its line, text and layer; its attribute bits, written before "msg",
    // are taken by the measuring line.
    EXPECT_EQ(a.EntDim[0].att.Attr, 4);
    EXPECT_EQ(b.EntDim[0].att.Attr, 0);
    EXPECT_EQ(b.EntDim[0].lin.att.Attr, 4);
    EXPECT_EQ(b.EntDim[0].lin.x2, 3.0);
    EXPECT_EQ(b.EntDim[0].txt.st, u"5 mm");
    EXPECT_EQ(b.EntDim[0].att.LGrp, 3);

    // Written back once more, the reply is the same: the round trip is stable.
    again->S_Init();
    again->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    auto third = ReadLines(ReplyLines(*again));
    third->S_Init();
    third->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(ReplyLines(*third), ReplyLines(*again));
}
