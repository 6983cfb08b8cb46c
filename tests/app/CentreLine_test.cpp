// The centre-line construction, checked on its geometry and its angle comment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TJGdataAccess.h"
#include "TestSupport.h"
#include "app/CentreLine.h"

namespace {

using JwwGaibu::TJGdata;
using JwwGaibu::TJGdataTestAccess;

constexpr double kPi = std::numbers::pi;

struct Pt {
    double x, y;
};

struct Case {
    const char* name;
    Pt l1a, l1b, l2a, l2b;    // the two picked segments
    Pt ip1, ip2, start, end;  // indicated points 1 to 4
    int cross;                // what SegmentCross says of the segments
    Pt s, e;                  // the drawn segment
    double degrees;           // its direction
    const char16_t* comment;
};

std::u16string Num(double v) {
    return testing_support::U16(std::to_string(v));
}

std::unique_ptr<TJGdata> Handover(const Case& c) {
    auto g = std::make_unique<TJGdata>();
    auto line = [&](std::u16string s) { TJGdataTestAccess::parse(*g, s); };
    auto pair = [&](Pt p) { return Num(p.x) + u" " + Num(p.y); };
    line(u"hp1 " + pair(c.ip1));
    line(u"hp2 " + pair(c.ip2));
    line(u"hp3 " + pair(c.start));
    line(u"hp4 " + pair(c.end));
    line(pair(c.l1a) + u" " + pair(c.l1b));
    line(pair(c.l2a) + u" " + pair(c.l2b));
    return g;
}

const Case kCases[] = {
    {"parallel",
     {0, 0},
     {10, 0},
     {0, 2},
     {10, 2},
     {},
     {},
     {1, 5},
     {9, -3},
     0,
     {1, 1},
     {9, 1},
     0,
     u"角度：0°"},
    {"both vertical",
     {0, 0},
     {0, 10},
     {4, 0},
     {4, 10},
     {},
     {},
     {1, 1},
     {3, 8},
     0,
     {2, 1},
     {2, 8},
     90,
     u"角度：90°"},
    {"crossing inside",
     {0, 0},
     {10, 0},
     {0, 0},
     {10, 10},
     {8, 0},
     {7, 7},
     {0, 0},
     {10, 0},
     1,
     {0, 0},
     {10 * std::cos(kPi / 8) * std::cos(kPi / 8), 10 * std::cos(kPi / 8) * std::sin(kPi / 8)},
     22.5,
     u"角度：22.5°"},
    {"crossing, segments swapped",
     {0, 0},
     {10, 10},
     {0, 0},
     {10, 0},
     {7, 7},
     {8, 0},
     {0, 0},
     {10, 0},
     1,
     {0, 0},
     {10 * std::cos(kPi / 8) * std::cos(kPi / 8), 10 * std::cos(kPi / 8) * std::sin(kPi / 8)},
     22.5,
     u"角度：22.5°"},
    {"crossing outside both segments",
     {0, 0},
     {10, 0},
     {0, 5},
     {10, 4},
     {1, 0},
     {1, 4.9},
     {50, 0},
     {50, 0},
     2,
     {50, 0},
     {50, 0},
     180 - std::atan(0.1) / 2 * 180 / kPi,
     u"角度：177.14470343°"},
    {"on the same line",
     {0, 0},
     {10, 0},
     {20, 0},
     {30, 0},
     {},
     {},
     {3, 3},
     {40, -1},
     0,
     {3, 0},
     {40, 0},
     0,
     u"角度：0°"},
    {"first segment reversed",
     {10, 0},
     {0, 0},
     {0, 2},
     {10, 2},
     {},
     {},
     {1, 5},
     {9, -3},
     0,
     {1, 1},
     {9, 1},
     0,
     u"角度：0°"},
};

TEST(CentreLine, GeometryAndComment) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto g = Handover(c);
        const CentreLineGeometry r = ComputeCentreLine(*g);
        EXPECT_EQ(r.cross, c.cross);
        EXPECT_NEAR(r.sx, c.s.x, 1e-9);
        EXPECT_NEAR(r.sy, c.s.y, 1e-9);
        EXPECT_NEAR(r.ex, c.e.x, 1e-9);
        EXPECT_NEAR(r.ey, c.e.y, 1e-9);
        EXPECT_GE(r.ang, 0.0);
        EXPECT_LT(r.ang, kPi);
        EXPECT_NEAR(r.ang * 180 / kPi, c.degrees, 1e-9);
        EXPECT_EQ(AngleComment(r.ang), std::u16string(c.comment));
    }
}

// A tie between the two ends of a segment goes to its second end.
TEST(CentreLine, TieBetweenEndsTakesTheSecondEnd) {
    // (0, 5) is as far from (-10, 0) as from (10, 0).
    Case c{"tie", {-10, 0}, {10, 0}, {-10, -10}, {10, 10}, {0, 5}, {7, 7},
           {},    {},       1,       {},         {},       0,      u""};
    auto g = Handover(c);
    // With the second end (10, 0) the rays point along 0 and 45 degrees; with the first it
    // would be 112.5.
    EXPECT_NEAR(ComputeCentreLine(*g).ang * 180 / kPi, 22.5, 1e-9);
}

// The rays from the crossing point decide which of the two bisectors is drawn.
TEST(CentreLine, IndicatedPointsChooseTheBisector) {
    Case c{"other arm", {-10, 0}, {10, 0}, {-10, -10}, {10, 10}, {-8, 0}, {7, 7},
           {},          {},       1,       {},         {},       0,       u""};
    auto g = Handover(c);
    // Rays towards (-10, 0) and (10, 10): 180 and 45 degrees, halfway counter-clockwise 112.5.
    EXPECT_NEAR(ComputeCentreLine(*g).ang * 180 / kPi, 112.5, 1e-9);
}

// Segment 2, vertical at x = 3, crosses segment 1 from (0, 0) to (10, 5) at (3, 1.5) and is picked
// near its lower end. An end that coincides with the crossing point (both coordinates within
// 1e-10) gives no direction, and the ray runs towards the other end, (3, 10); an end farther off
// is a ray of its own, however short.
TEST(CentreLine, APickedEndAtTheCrossingGivesWayToTheOtherEnd) {
    const struct {
        const char16_t* lowerEnd;
        double degrees;
    } cases[] = {
        {u"3 1.5", 58.282525588538995},            // at the crossing: rays at 26.57 and 90 degrees
        {u"3 1.49999999996", 58.282525588538995},  // 4e-11 below it
        {u"3 1.50000000004", 58.282525588538995},  // 4e-11 above it
        {u"3 1.4999999998", 148.28252558853882},   // 2e-10 below it: a ray at 270 degrees
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing_support::U8(c.lowerEnd));
        TJGdata g;
        for (const std::u16string& record :
             {std::u16string(u"hp1 9 4.6"), std::u16string(u"hp2 3 1.6"),
              std::u16string(u"0 0 10 5"), c.lowerEnd + std::u16string(u" 3 10")})
            TJGdataTestAccess::parse(g, record);
        const CentreLineGeometry r = ComputeCentreLine(g);
        EXPECT_EQ(r.cross, 1);
        EXPECT_NEAR(r.ang * 180 / kPi, c.degrees, 1e-9);
    }
}

TEST(CentreLine, AngleCommentHasAtMostEightDecimals) {
    EXPECT_EQ(AngleComment(kPi / 3), u"角度：60°");
    EXPECT_EQ(AngleComment(1.0), u"角度：57.29577951°");
    EXPECT_EQ(AngleComment(0.5 * kPi / 180), u"角度：0.5°");
    // Below 180 degrees, but within 5e-9 of it, the eight decimals round to 180.
    EXPECT_EQ(AngleComment(std::nextafter(kPi, 0.0)), u"角度：180°");
    EXPECT_EQ(AngleComment((180 - 4e-9) * kPi / 180), u"角度：180°");
    EXPECT_EQ(AngleComment((180 - 6e-9) * kPi / 180), u"角度：179.99999999°");
}

TEST(CentreLine, ReplyHoldsAttributesSegmentAndComment) {
    Case c = kCases[0];
    auto g = Handover(c);
    for (auto rec : {u"lg2", u"ly1", u"lc5", u"lt3", u"lw7", u"lg4", u"lc6"})
        TJGdataTestAccess::parse(*g, rec);
    g->S_Init();
    testing_support::TempDir dir;
    DrawCentreLine(*g, dir.file(u""));
    const std::vector<std::u16string> lines(g->t_Mem.begin(), g->t_Mem.begin() + g->t_MemN);
    const std::vector<std::u16string> want = {u"lg2", u"ly1",     u"lc5",       u"lt3",
                                              u"lw7", u"1 1 9 1", u"h#角度：0°"};
    EXPECT_EQ(lines, want);
}

TEST(CentreLine, NoSegmentWhenStartAndEndProjectToOnePoint) {
    Case c = kCases[0];
    c.start = {5, 3};
    c.end = {5, -7};
    auto g = Handover(c);
    g->S_Init();
    testing_support::TempDir dir;
    DrawCentreLine(*g, dir.file(u""));
    const std::vector<std::u16string> lines(g->t_Mem.begin(), g->t_Mem.begin() + g->t_MemN);
    const std::vector<std::u16string> want = {u"lg0", u"ly0", u"lc1", u"lt1", u"h#角度：0°"};
    EXPECT_EQ(lines, want);
}

// Coordinates beyond the range of a double read as infinities. When the construction then gives
// an end point or an angle that is not finite, no reply is made: the host's file stays as it
// was, as with fewer than two segments. Where it stays finite, the reply is made as ever.
TEST(CentreLine, NoReplyWhenTheConstructionIsNotFinite) {
    const std::u16string digits400 = u"1" + std::u16string(399, u'0');
    struct Case {
        const char* name;
        std::vector<std::u16string> records;
        std::vector<std::u16string> reply;  // empty: none
    };
    const Case cases[] = {
        {"a segment's first end", {u"hp3 1 5", u"hp4 9 -3", u"0 0 10 0", u"0 1e400 10 2"}, {}},
        {"a number of 400 digits",
         {u"hp3 1 5", u"hp4 9 -3", u"0 0 10 0", u"0 " + digits400 + u" 10 2"},
         {}},
        {"crossing segments", {u"hp1 8 0", u"hp2 7 7", u"0 0 100 0", u"0 0 -1e400 1e400"}, {}},
        {"the start point", {u"hp3 -1e400 5", u"hp4 9 -3", u"0 0 10 0", u"0 2 10 2"}, {}},
        {"the end point", {u"hp3 1 5", u"hp4 9 1e999", u"0 0 10 0", u"0 2 10 2"}, {}},
        {"a segment's far end, the line still finite",
         {u"hp3 1 5", u"hp4 9 -3", u"0 0 1e400 0", u"0 2 10 2"},
         {u"lg0", u"ly0", u"lc1", u"lt1", u"1 1 9 1", u"h#角度：0°"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        for (const std::u16string& record : c.records)
            TJGdataTestAccess::parse(g, record);
        g.S_Init();
        testing_support::TempDir dir;
        const std::string handover = "hk 0\r\n";
        testing_support::WriteBytes(dir.path() / "JWC_TEMP.TXT", handover);
        DrawCentreLine(g, dir.file(u""));
        const std::vector<std::u16string> lines(g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN);
        EXPECT_EQ(lines, c.reply);
        if (c.reply.empty()) {
            EXPECT_EQ(testing_support::ReadBytes(dir.path() / "JWC_TEMP.TXT"), handover);
        } else {
            EXPECT_NE(testing_support::ReadBytes(dir.path() / "JWC_TEMP.TXT"), handover);
        }
    }
}

}  // namespace
