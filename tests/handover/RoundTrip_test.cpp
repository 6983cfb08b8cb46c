// Property: an entity written by the entity commands and read back by the reader is the same
// record, to the 15 significant digits that the reply carries, wherever the format carries it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "handover/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

using namespace JwwGaibu;

// Two reals agree when the reply writes them the same.
bool Same(double a, double b) {
    // Comparing the doubles themselves would fail on digits the reply does not carry: 0.1 + 0.2
    // and 0.3 differ in binary but agree in 15 digits.
    return MyFunc::FloatToText(a) == MyFunc::FloatToText(b);
}
// Takes the braced lists in the checks below, so that one call compares all the coordinates of a
// record. The lengths are compared first, which keeps b[i] within range.
bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

// Source of all random values in the test. The engine advances with every draw, so adding,
// removing or reordering a call changes everything generated after it for the same seed.
class Generator {
  public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // Both ends are included, and lo must not be greater than hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return pick(0, 1) == 1; }
    // Reals of every magnitude a drawing uses, both signs, now and then a whole number.
    double real() {
        // About one draw in ten is a whole number from -100 to 100. This is the only way to get 0,
        // because the other branch multiplies a mantissa of at least 1 by a power of ten.
        if (pick(0, 9) == 0) return pick(-100, 100);
        const double m = std::uniform_real_distribution<double>(1, 10)(rng_);
        // The size runs from 1e-5 to just under 1e9: a mantissa of 3.7 with exponent -5 gives
        // 0.000037, with exponent 8 it gives 370000000. That covers both plain and exponent
        // notation in the reply.
        return (coin() ? -1 : 1) * m * std::pow(10.0, pick(-5, 8));
    }
    // At least 1, even when real() returns 0, so radii and text sizes built from it cannot vanish.
    double positive() { return std::fabs(real()) + 1; }
    // Texts with blanks, quotes, equals signs, TABs and Japanese; a character outside the
    // Japanese code page only for a UTF-8 reply.
    std::u16string text(bool utf8) {
        // The emoji must stay last: text() leaves it out for an ANSI reply by lowering the highest
        // index from 12 to 11. A new piece goes before it, and both indexes then rise by one.
        static const std::u16string_view kPieces[] = {
            u"a", u"Z", u"9", u" ", u"　", u"\t", u"\"", u"=", u"$", u"#", u"中心線", u"ｶﾀ", u"😀"};
        std::u16string s;
        // The loop includes i = 0, so a draw of 0 adds one piece and a draw of 8 adds nine.
        for (int i = pick(0, 8); i >= 0; --i)
            s += kPieces[pick(0, utf8 ? 12 : 11)];
        return s + u"x";  // at least one visible character
    }

  private:
    std::mt19937_64 rng_;
};

using Check = std::function<void(const TJGdata&, std::int32_t index)>;

// What the reader must find at one position: the kind of the record, and a check that receives its
// index in the array of that kind. The checks run after the writing loop has ended, so they have
// to hold their expected values by copy.
struct Written {
    std::int32_t kind;
    Check check;
};

// For each seed, up to 400 random entities are written by one TJGdata, and for each record a
// Written is stored in the same order. The file is then read by a second TJGdata, whose EntNo list
// is walked in step with the stored checks. EntNo gives the kind in yn and the index into that
// kind's array in no.
TEST(RoundTrip, EntitiesWrittenAndReadBackAreTheSame) {
    testing_support::TempDir dir;
    const std::u16string fn = dir.file(u"JWC_TEMP.TXT");
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        // Names the seed in a failure message; running that seed alone repeats the failing
        // sequence.
        SCOPED_TRACE(seed);
        Generator gen(seed);
        TJGdata w;  // a tool replying
        w.WidF = true;
        // Chosen before any text is generated, because gen.text asks for it to decide whether the
        // emoji is allowed.
        w.MojiCode = gen.coin();
        w.S_Init();
        std::vector<Written> written;
        // Counts over the whole reply. The reader is expected to number polylines from 1 in file
        // order and to give 0 to a line outside one.
        std::int32_t polylines = 0;

        for (int n = 0; n < 400; ++n) {
            TJwwEntAttr a;
            a.LGrp = gen.pick(0, 15);
            a.Lay = gen.pick(0, 15);
            a.Col = gen.pick(1, 9);
            a.Ltp = gen.pick(1, 40);
            a.Wid = gen.pick(0, 30000);
            // Five flag bits, of which 8 and 16 may not be set together: 31 becomes 23 and 24
            // becomes 16, while 15 stays as it is.
            a.Attr = gen.pick(0, 31);
            if (a.Attr & 16) a.Attr &= ~8;  // flag 4 goes only without flag 5
            w.S_LGrp(a.LGrp);
            w.S_Lay(a.Lay);
            // A lambda and not a fixed step, because points and solids set their colour by other
            // commands and do not call it.
            auto lineSet = [&] {
                w.S_Col(a.Col, 0);
                w.S_Ltp(a.Ltp, 0);
                w.S_Wid(a.Wid);
            };
            // Copies a, which is gone by the time the check runs. lineAttrs is false for texts and
            // points, whose colour is checked separately or not at all and which are not compared
            // for line type and width.
            auto sameAttr = [a](const TJwwEntAttr& g, bool lineAttrs) {
                EXPECT_EQ(g.LGrp, a.LGrp);
                EXPECT_EQ(g.Lay, a.Lay);
                EXPECT_EQ(g.Attr, a.Attr);
                EXPECT_EQ(g.IPNo, 0);
                if (!lineAttrs) return;
                EXPECT_EQ(g.Col, a.Col);
                EXPECT_EQ(g.Ltp, a.Ltp);
                EXPECT_EQ(g.Wid, a.Wid);
            };
            // Eight values are drawn for every kind, though few kinds use them all. Elements of a
            // braced list are evaluated from left to right, so their order is fixed for a seed.
            const std::vector<double> v = {gen.real(), gen.real(), gen.real(), gen.real(),
                                           gen.real(), gen.real(), gen.real(), gen.real()};
            const int kind = gen.pick(1, 15);
            switch (kind) {
                case kLine: {
                    const bool poly = gen.pick(0, 3) == 0;
                    // About one line in four becomes a polyline of 2 to 4 segments, and each
                    // segment is a record of its own for the reader.
                    const int segments = poly ? gen.pick(2, 4) : 1;
                    lineSet();
                    if (poly) {
                        w.S_PLineStart();
                        ++polylines;
                    }
                    for (int i = 0; i < segments; ++i) {
                        // Sent again for each segment, since the bits apply to the next entity and
                        // are then cleared. Sent once before the loop, they would reach the first
                        // segment only.
                        w.S_Attr(a.Attr);
                        // The start is shifted by i to keep the segments apart: with v[0] = 2.5
                        // they start at 2.5, 3.5 and 4.5, so a swapped or repeated segment is
                        // noticed.
                        w.S_Line(v[0] + i, v[1], v[2], v[3]);
                        const std::int32_t crv = poly ? polylines : 0;
                        written.push_back({kLine, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntLine& e = r.EntLine[k];
                                               sameAttr(e.att, true);
                                               EXPECT_EQ(e.CrvNo, crv);
                                               EXPECT_TRUE(Same({e.x1, e.y1, e.x2, e.y2},
                                                                {v[0] + i, v[1], v[2], v[3]}));
                                           }});
                    }
                    // Without the end command the lines that follow would still belong to this
                    // polyline, and their checks expect 0 or a later number.
                    if (poly) w.S_PLineEnd();
                    break;
                }
                case kCircle:
                case kArc: {
                    lineSet();
                    w.S_Attr(a.Attr);
                    const double r0 = gen.positive();
                    // Half of the arcs use exactly 1; the rest use v[5], which no other argument
                    // here takes and which may be negative or 0.
                    const double h = gen.coin() ? 1.0 : v[5];
                    if (kind == kCircle) {
                        w.S_Circle(v[0], v[1], r0);
                        written.push_back(
                            {kCircle, [=](const TJGdata& r, std::int32_t k) {
                                 const TJwwEntCircle& e = r.EntCirc[k];
                                 sameAttr(e.att, true);
                                 EXPECT_TRUE(Same({e.cx, e.cy, e.cr}, {v[0], v[1], r0}));
                             }});
                    } else {
                        w.S_Arc(v[0], v[1], r0, v[2], v[3], h, v[4]);
                        written.push_back({kArc, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntArc& e = r.EntArc[k];
                                               sameAttr(e.att, true);
                                               EXPECT_TRUE(
                                                   Same({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka},
                                                        {v[0], v[1], r0, v[2], v[3], h, v[4]}));
                                           }});
                    }
                    break;
                }
                case kText:
                case kDim: {
                    const int mjs = gen.pick(0, 10);
                    const double mw = gen.positive(), mh = gen.positive(), md = gen.real();
                    const int tcol = gen.pick(1, 9), cc = gen.pick(0, 8);
                    // One name has two blanks in a row and the other is full-width text in angle
                    // brackets; both must come back unchanged.
                    const std::u16string font = gen.coin() ? u"MS  Mincho" : u"<ＭＳ ゴシック>";
                    const std::u16string st = gen.text(w.MojiCode);
                    // The line settings are sent for plain texts too, but they matter for a
                    // dimension, whose measuring line must keep a.Col while its text has tcol.
                    lineSet();
                    w.S_Mjs(mjs, mw, mh, md, tcol, 0);
                    w.S_Mbs(cc);
                    w.S_Font(font);
                    w.S_Attr(a.Attr);
                    // A text of kind 1 to 10 takes its size and colour from the reader's
                    // text-kind table; kind 0 carries its own.
                    auto sameText = [=](const TJwwEntText& t, std::int32_t no,
                                        const std::vector<double>& xy) {
                        EXPECT_EQ(t.no, no);
                        EXPECT_EQ(t.cn, mjs);
                        EXPECT_EQ(t.cc, cc);
                        EXPECT_EQ(t.fo, font);
                        EXPECT_EQ(t.st, st);
                        EXPECT_TRUE(Same({t.x1, t.y1, t.x2, t.y2}, xy));
                        // With mjs 3, for instance, the sizes and colour sent by S_Mjs are not
                        // compared, because the reader takes them from its own table.
                        if (mjs == 0) {
                            EXPECT_TRUE(Same({t.mw, t.mh, t.md}, {mw, mh, md}));
                            EXPECT_EQ(t.att.Col, tcol);
                        }
                    };
                    if (kind == kText) {
                        const int no = gen.pick(0, 9);
                        w.S_Text(no, v[0], v[1], v[2], v[3], st);
                        written.push_back({kText, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntText& t = r.EntText[k];
                                               sameAttr(t.att, false);
                                               sameText(t, no, {v[0], v[1], v[2], v[3]});
                                           }});
                    } else {
                        // v[0] to v[3] are the measuring line and v[4] to v[7] the text. Only one
                        // Written is stored, so the reader must join both into a single record and
                        // not count them as a line and a text.
                        w.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], st);
                        written.push_back({kDim, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntDim& d = r.EntDim[k];
                                               // The attribute bits written before "msg" are
                                               // taken by the measuring line, which clears them.
                                               EXPECT_EQ(d.att.LGrp, a.LGrp);
                                               EXPECT_EQ(d.att.Lay, a.Lay);
                                               EXPECT_EQ(d.att.Attr, 0);
                                               EXPECT_EQ(d.lin.att.Attr, a.Attr);
                                               EXPECT_EQ(d.lin.att.Col, a.Col);
                                               EXPECT_EQ(d.lin.att.Ltp, a.Ltp);
                                               EXPECT_TRUE(
                                                   Same({d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2},
                                                        {v[0], v[1], v[2], v[3]}));
                                               // S_Dim takes no text number, and the text of a
                                               // dimension is expected to come back with 2.
                                               sameText(d.txt, 2, {v[4], v[5], v[6], v[7]});
                                           }});
                    }
                    break;
                }
                case kPoint:
                case kMark: {
                    // The colour of points and marks is set by S_PCol, so sameAttr is called
                    // without the line attributes and the colour is compared on its own.
                    w.S_PCol(a.Col, 0);
                    w.S_Attr(a.Attr);
                    if (kind == kPoint) {
                        w.S_Ten(v[0], v[1]);
                        written.push_back({kPoint, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntPnt& e = r.EntPnt[k];
                                               sameAttr(e.att, false);
                                               EXPECT_EQ(e.att.Col, a.Col);
                                               EXPECT_TRUE(Same({e.px, e.py}, {v[0], v[1]}));
                                           }});
                    } else {
                        const int cod = gen.pick(-7, 11);
                        w.S_Mark(v[0], v[1], v[2], v[3], cod);
                        written.push_back({kMark, [=](const TJGdata& r, std::int32_t k) {
                                               const TJwwEntMark& e = r.EntMark[k];
                                               sameAttr(e.att, false);
                                               EXPECT_EQ(e.att.Col, a.Col);
                                               EXPECT_EQ(e.cod, cod);
                                               // A zero scale factor is written as 1.
                                               const double bai = v[2] == 0 ? 1.0 : v[2];
                                               // The zero case is rare but real: v[2] is 0 only
                                               // when real() takes its whole-number branch and
                                               // draws 0 there.
                                               EXPECT_TRUE(Same({e.px, e.py, e.bai, e.ang},
                                                                {v[0], v[1], bai, v[3]}));
                                           }});
                    }
                    break;
                }
                // Such a round has sent layer commands but stores no Written, so the reader must
                // not make a record of settings that no entity follows.
                case kBlock:
                    break;  // no command writes a block insertion
                // Takes the solids, the kinds without a case of their own. They share the colour,
                // the attribute bits and the check of both, and differ in the write command and
                // the array read.
                default: {
                    const int rgb = gen.pick(0, 0xFFFFFF);
                    w.S_SCol(rgb);
                    w.S_Attr(a.Attr);
                    const double r0 = gen.positive();
                    const double h = gen.coin() ? 1.0 : gen.positive();
                    auto solid = [=](const TJwwEntAttr& att, std::int32_t color) {
                        EXPECT_EQ(att.LGrp, a.LGrp);
                        EXPECT_EQ(att.Lay, a.Lay);
                        EXPECT_EQ(att.Attr, a.Attr);
                        // A solid with a colour of its own is read back with Col 10, and the
                        // colour itself in a separate field. a.Col is not sent for solids, so it
                        // is not expected here.
                        EXPECT_EQ(att.Col, 10);
                        EXPECT_EQ(color, rgb);
                    };
                    if (kind == kSolid2) {
                        w.S_Solid2(v[0], v[1], v[2], v[3]);
                        written.push_back({kind, [=](const TJGdata& r, std::int32_t k) {
                                               const auto& e = r.EntSld2[k];
                                               solid(e.att, e.Color);
                                               EXPECT_TRUE(Same({e.x1, e.y1, e.x2, e.y2},
                                                                {v[0], v[1], v[2], v[3]}));
                                           }});
                    } else if (kind == kSolid3) {
                        w.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]);
                        written.push_back({kind, [=](const TJGdata& r, std::int32_t k) {
                                               const auto& e = r.EntSld3[k];
                                               solid(e.att, e.Color);
                                               // The iterator pair makes a list of the first six
                                               // values; passing v whole would fail on the length.
                                               EXPECT_TRUE(
                                                   Same({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3},
                                                        {v.begin(), v.begin() + 6}));
                                           }});
                    } else if (kind == kSolid4) {
                        w.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                        written.push_back(
                            {kind, [=](const TJGdata& r, std::int32_t k) {
                                 const auto& e = r.EntSld4[k];
                                 solid(e.att, e.Color);
                                 EXPECT_TRUE(
                                     Same({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4}, v));
                             }});
                    } else if (kind == kSolidC || kind == kSolidE) {
                        // The two kinds get different codes, so a record read into the wrong array
                        // shows up in fl. Note that S_SolidD writes the kind that the reader
                        // stores as kSolidE.
                        const int cod = kind == kSolidC ? 5 : 100;
                        if (kind == kSolidC)
                            w.S_SolidC(v[0], v[1], r0, h, v[2], v[3], v[4], cod);
                        else
                            w.S_SolidD(v[0], v[1], r0, h, v[2], v[3], v[4], cod);
                        written.push_back(
                            {kind, [=](const TJGdata& r, std::int32_t k) {
                                 const auto& e = kind == kSolidC ? r.EntSldC[k] : r.EntSldE[k];
                                 solid(e.att, e.Color);
                                 EXPECT_EQ(e.fl, cod);
                                 EXPECT_TRUE(Same({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da},
                                                  {v[0], v[1], r0, h, v[2], v[3], v[4]}));
                             }});
                    } else {
                        // Half of r0, so it is smaller than r0 and at least 0.5, because r0 is at
                        // least 1.
                        const double ri = r0 / 2;
                        if (kind == kSolidO)
                            w.S_SolidO(v[0], v[1], r0, h, v[2], v[3], v[4], ri);
                        else
                            w.S_SolidG(v[0], v[1], r0, h, v[2], v[3], v[4], ri);
                        written.push_back(
                            {kind, [=](const TJGdata& r, std::int32_t k) {
                                 const auto& e = kind == kSolidO ? r.EntSldO[k] : r.EntSldG[k];
                                 solid(e.att, e.Color);
                                 EXPECT_TRUE(Same({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri},
                                                  {v[0], v[1], r0, h, v[2], v[3], v[4], ri}));
                             }});
                    }
                    break;
                }
            }
        }
        // Fatal, because all seeds use the same file name and reading on after a failed save could
        // compare against the file of the seed before.
        ASSERT_TRUE(w.SaveTempFile(fn));

        // A fresh object, so that nothing set while writing can make a check succeed; the encoding
        // too has to be recognised from the file.
        TJGdata r;
        r.OpenTempFile(fn);
        EXPECT_EQ(r.MojiCode, w.MojiCode);
        // Fatal, because the loop below indexes EntNo up to written.size(). One record too many or
        // too few would also shift all later pairs.
        ASSERT_EQ(r.EntN, static_cast<std::int32_t>(written.size()));
        for (std::size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(i);
            // The kind is confirmed before the check runs, because the check uses the index in the
            // array of the expected kind, where it could be out of range for another one.
            ASSERT_EQ(r.EntNo[i].yn, written[i].kind);
            written[i].check(r, r.EntNo[i].no);
        }
    }
}

}  // namespace
