// Entity commands: the lines they write, and the degenerate entities they leave out, each at its
// tolerance and just past it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReplyFixture.h"

namespace {

using namespace reply_fixture;

// Each row pairs calls with the complete list of lines they may leave, so an empty list means that
// nothing at all was written. The segment rows show that the tolerance is tested per axis and
// strictly: a difference of exactly 1e-10 on one axis is written, while 9.9e-11 on both axes is
// left out although the distance is about 1.4e-10.
const Case kCases[] = {
    // Line segments: ends coincide when both differences are below 1e-10.
    {"segment", [](TJGdata& g) { g.S_Line(1, 2.5, -3, 4e20); }, {u"1 2.5 -3 4E20"}},
    {"segment of coinciding ends", [](TJGdata& g) { g.S_Line(0, 0, 1e-11, 1e-11); }, {}},
    {"segment just long enough", [](TJGdata& g) { g.S_Line(0, 0, 1e-9, 0); }, {u"0 0 1E-9 0"}},
    {"segment at the tolerance", [](TJGdata& g) { g.S_Line(0, 0, 0, 1e-10); }, {u"0 0 0 1E-10"}},
    {"segment below the tolerance", [](TJGdata& g) { g.S_Line(0, 0, 9.9e-11, 9.9e-11); }, {}},

    // Polylines.
    {"polyline brackets",
     [](TJGdata& g) {
         // Here the caller writes the brackets itself, and they stay even around a single segment,
         // unlike with the collected form below.
         g.S_PLineStart();
         g.S_Line(0, 0, 1, 0);
         g.S_PLineEnd();
     },
     {u"pl", u"0 0 1 0", u"#"}},
    {"collected polyline of one segment is a bare segment",
     [](TJGdata& g) {
         // S_PLineSet only collects; the lines appear when S_PLine is called.
         g.S_PLineSet(0, 0, 1, 1);
         g.S_PLine();
     },
     {u"0 0 1 1"}},
    {"collected polyline drops a degenerate segment but keeps its brackets",
     [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         // This segment ends where it starts and is dropped at writing, while its neighbours keep
         // their places.
         g.S_PLineSet(1, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
     },
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
    {"collected polyline drops a segment with a value that is not finite",
     [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         // The product overflows to infinity. Only this segment is lost; the ones before and after
         // it are still written within the same brackets.
         g.S_PLineSet(1, 0, 1e308 * 10, 1);
         g.S_PLineSet(1, 1, 2, 2);
         g.S_PLine();
     },
     {u"pl", u"0 0 1 0", u"1 1 2 2", u"#"}},
    {"collected polyline of degenerate segments only",
     [](TJGdata& g) {
         // The number of segments collected decides about the brackets, not the number that
         // survives: two were collected, so pl and # appear with nothing between them.
         g.S_PLineSet(0, 0, 0, 0);
         g.S_PLineSet(1, 1, 1, 1);
         g.S_PLine();
     },
     {u"pl", u"#"}},
    {"collected polyline written twice, then reset",
     [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 2, 0);
         g.S_PLine();
         // Writing does not empty the buffer, so the second call repeats the whole polyline. After
         // the reset S_PLine writes nothing, not even brackets.
         g.S_PLine();
         g.S_PLineReset();
         g.S_PLine();
     },
     {u"pl", u"0 0 1 0", u"1 0 2 0", u"#", u"pl", u"0 0 1 0", u"1 0 2 0", u"#"}},

    // Points and marks.
    {"point", [](TJGdata& g) { g.S_Ten(1.5, -2); }, {u"pt 1.5 -2"}},
    {"marks: code range and scale factor",
     [](TJGdata& g) {
         // Codes from -7 to 11 are kept. The first value past either end, 12 or -8, becomes -3 and
         // the mark is still written.
         g.S_Mark(1, 2, 0.5, 45, 12);
         g.S_Mark(1, 2, 0.5, 45, -7);
         g.S_Mark(1, 2, 0.5, 45, 11);
         g.S_Mark(1, 2, 0.5, 45, -8);
         g.S_Mark(1, 2, 0, 45, 1);
         // A scale factor within the tolerance of zero, on either side and at the tolerance
         // itself, is replaced by 1 instead of dropping the mark; 1.1e-10 is just large enough to
         // be kept.
         g.S_Mark(1, 2, -1e-10, 45, 1);
         g.S_Mark(1, 2, 1.1e-10, 45, 1);
     },
     {u"pt 1 2 0.5 45 -3", u"pt 1 2 0.5 45 -7", u"pt 1 2 0.5 45 11", u"pt 1 2 0.5 45 -3",
      u"pt 1 2 1 45 1", u"pt 1 2 1 45 1", u"pt 1 2 1.1E-10 45 1"}},

    // Circles and arcs.
    {"circles: radius must exceed the tolerance",
     [](TJGdata& g) {
         g.S_Circle(1, 2, 3);
         // The radius is compared with its sign, so -5 is left out and not turned into 5. A radius
         // of exactly 1e-10 is left out as well.
         g.S_Circle(1, 2, -5);
         g.S_Circle(1, 2, 1e-10);
         g.S_Circle(1, 2, 1.1e-10);
     },
     {u"ci 1 2 3", u"ci 1 2 1.1E-10"}},
    {"arcs: radius and flattening",
     [](TJGdata& g) {
         g.S_Arc(1, 2, 3, 0.5, 1.5, 1, 0.25);
         g.S_Arc(1, 2, 3, 0.5, 1.5, 0, 0.25);
         // The flattening is judged by its magnitude: -1e-10 counts as zero and drops the arc,
         // while -0.5 is written with its sign.
         g.S_Arc(1, 2, 3, 0.5, 1.5, -1e-10, 0.25);
         g.S_Arc(1, 2, 3, 0.5, 1.5, -0.5, 0.25);
         g.S_Arc(1, 2, 0, 0.5, 1.5, 1, 0.25);
     },
     {u"ci 1 2 3 0.5 1.5 1 0.25", u"ci 1 2 3 0.5 1.5 -0.5 0.25"}},

    // Texts.
    {"text keys from the kind code",
     [](TJGdata& g) {
         // The kind code selects the key: 0 gives ch, 2 gives cs and 9 gives c2. Codes out of
         // range, such as 12 and -1, fall back to ch, so the text is not lost.
         g.S_Text(0, 1, 2, 1, 0, u"a");
         g.S_Text(9, 1, 2, 1, 0, u"b");
         g.S_Text(12, 1, 2, 1, 0, u"c");
         g.S_Text(-1, 1, 2, 1, 0, u"d");
         g.S_Text(2, 1, 2, 0, -1, u"e");
     },
     {u"ch 1 2 1 0 \"a", u"c2 1 2 1 0 \"b", u"ch 1 2 1 0 \"c", u"ch 1 2 1 0 \"d",
      u"cs 1 2 0 -1 \"e"}},
    {"text as given, blanks and quotes included",
     [](TJGdata& g) { g.S_Text(1, 0, 0, 1, 0, u"  中心 \"線\"  "); },
     {u"cv 0 0 1 0 \"  中心 \"線\"  "}},
    {"texts without a visible character or direction",
     [](TJGdata& g) {
         // The ideographic space U+3000 and the tab count as blanks just like the ordinary space,
         // so this text has nothing visible.
         g.S_Text(0, 5, 5, 1, 0, u" \u3000 \t");
         g.S_Text(0, 5, 5, 1, 0, u"");
         g.S_Text(0, 5, 5, 0, 0, u"x");
         // A direction is missing only when both components are within the tolerance. In the next
         // call one component of 1.1e-10 is enough, and it is written as given, not normalised.
         g.S_Text(0, 5, 5, 1e-10, -1e-10, u"x");
         g.S_Text(0, 5, 5, 1.1e-10, 0, u"x");
     },
     {u"ch 5 5 1.1E-10 0 \"x"}},

    // Dimensions.
    {"dimension with its text",
     [](TJGdata& g) { g.S_Dim(0, 0, 10, 0, 1, 2, 1, 0, u"1 000"); },
     {u"msg", u"0 0 10 0", u"cs 1 2 1 0 \"1 000"}},
    {"dimension without a text shows its length",
     [](TJGdata& g) {
         // The differences 3 and 4 give the length 5 as the text. The second call has only an
         // ideographic space for its text, which counts as none, and shows the square root of 2
         // with ten decimals.
         g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"");
         g.S_Dim(0, 0, 1, 1, 1, 2, 1, 0, u"\u3000");
     },
     {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \"5", u"msg", u"0 0 1 1", u"cs 1 2 1 0 \"1.4142135624"}},
    {"dimension whose length comes out infinite",
     [](TJGdata& g) {
         g.S_Dim(0, 0, 1e155, 0, 1, 2, 1, 0, u"");   // its square overflows: no text to show
         g.S_Dim(0, 0, 1e155, 0, 1, 2, 1, 0, u"x");  // its own text
         // The square, 1e308, still fits below the largest double of about 1.8e308, so the length
         // is finite and can be shown.
         g.S_Dim(0, 0, 1e154, 0, 1, 2, 1, 0, u"");
     },
     {u"msg", u"0 0 1E155 0", u"cs 1 2 1 0 \"x", u"msg", u"0 0 1E154 0", u"cs 1 2 1 0 \"1E154"}},
    {"degenerate dimensions",
     [](TJGdata& g) {
         g.S_Dim(1, 1, 1, 1, 1, 2, 1, 0, u"x");
         // The measured line is sound here, but the direction of the text is within the tolerance,
         // and that drops the whole dimension, not just its text.
         g.S_Dim(0, 0, 3, 4, 1, 2, 0, 1e-10, u"x");
     },
     {}},

    // Solids given by points.
    {"two-point solids",
     [](TJGdata& g) {
         g.S_Solid2(0, 0, 1, 1);
         // The ends count as coinciding under the same tolerance as those of a segment.
         g.S_Solid2(0, 0, 1e-11, 0);
     },
     {u"sl 0 0 1 1"}},
    {"three-point solids need three distinct corners",
     [](TJGdata& g) {
         g.S_Solid3(0, 0, 1, 0, 1, 1);
         // The three calls from here on make each pair of corners coincide in turn: P1 with P2, P2
         // with P3, then P3 with P1.
         g.S_Solid3(0, 0, 0, 0, 1, 1);
         g.S_Solid3(0, 0, 1, 0, 1, 0);
         g.S_Solid3(0, 0, 1, 0, 0, 0);
     },
     {u"sl 0 0 1 0 1 1"}},
    {"four-point solids reduce or vanish",
     [](TJGdata& g) {
         // Two neighbouring corners that coincide leave a triangle of the remaining three, in
         // their order. Two opposite corners that coincide, P1 with P3 or P2 with P4, leave no
         // solid at all.
         g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);  // four corners
         g.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1);  // P1 = P2: triangle P1 P3 P4
         g.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1);  // P3 = P1: nothing
         g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0);  // P4 = P1: triangle P1 P2 P3
         g.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1);  // P3 = P2: triangle P1 P2 P4
         g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0);  // P4 = P2: nothing
         g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1);  // P4 = P3: triangle P1 P2 P3
         g.S_Solid4(0, 0, 0, 0, 0, 0, 0, 1);  // three corners in one: nothing
     },
     {u"sl 0 0 1 0 1 1 0 1", u"sl 0 0 1 1 0 1", u"sl 0 0 1 0 1 1", u"sl 0 0 1 0 0 1",
      u"sl 0 0 1 0 1 1"}},

    // Circular solids: factor h and angle ka come before sa and da.
    {"circular solids with a code",
     [](TJGdata& g) {
         g.S_SolidC(1, 2, 3, 4, 5, 6, 7, -1);
         // The code is checked against a set of accepted values and not corrected as a mark's code
         // is: -1 and 100 are written, while 1 drops the solid.
         g.S_SolidC(1, 2, 3, 4, 5, 6, 7, 1);
         g.S_SolidC(1, 2, 3, 4, 5, 6, 7, 100);
         // The factor h is 0 here, which drops the solid whatever its code.
         g.S_SolidC(1, 2, 3, 0, 5, 6, 7, 0);
         g.S_SolidD(1, 2, 3, 4, 5, 6, 7, 5);
         g.S_SolidD(1, 2, 3, 4, 5, 6, 7, 100);
         // A negative radius is left out, as for circles.
         g.S_SolidD(1, 2, -3, 4, 5, 6, 7, 0);
     },
     {u"sc 1 2 3 4 5 6 7 -1", u"sc 1 2 3 4 5 6 7 100", u"se 1 2 3 4 5 6 7 100"}},
    {"rings need an inner radius inside the outer one",
     [](TJGdata& g) {
         g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 1.5);
         g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 3);
         // The inner radius has to stay clear of both limits by more than the tolerance: 3 - 1e-10
         // is still too close to the outer radius 3, and 1e-10 too close to zero, while 2.999
         // passes.
         g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 3 - 1e-10);
         g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 1e-10);
         g.S_SolidO(1, 2, 3, 0, 5, 6, 7, 1.5);
         g.S_SolidG(1, 2, 3, 4, 5, 6, 7, 2.999);
         g.S_SolidG(1, 2, 3, 4, 5, 6, 7, 0);
     },
     {u"so 1 2 3 4 5 6 7 1.5", u"sg 1 2 3 4 5 6 7 2.999"}},
};

TEST(EntityCommands, LinesWrittenAndEntitiesLeftOut) {
    // No row of this table gives a setup, so these lines depend on none of the host's values.
    for (const Case& c : kCases)
        EXPECT_EQ(RunReply(c.commands, c.setup), c.lines) << c.name;
}

// Each command, with the reals it writes: a drawable entity, which is written, and the same
// with each value in turn an infinity or a NaN, which is left out whole.
struct RealsCase {
    const char* name;
    // The values in the order in which the command reads them. The command indexes this vector
    // without a check, so it must hold at least as many values as the highest index used.
    std::vector<double> reals;
    std::function<void(TJGdata&, const std::vector<double>&)> command;
    // The lines expected for the reals as they stand; with one of them spoilt the expected list is
    // empty.
    Lines lines;
};

// Codes and texts are fixed inside the lambdas, because only the reals are to be replaced one by
// one. A new command that writes reals needs a row here to be covered by the test below.
const RealsCase kRealsCases[] = {
    {"segment",
     {1, 2, 3, 4},
     [](TJGdata& g, const auto& v) { g.S_Line(v[0], v[1], v[2], v[3]); },
     {u"1 2 3 4"}},
    {"point", {1.5, -2}, [](TJGdata& g, const auto& v) { g.S_Ten(v[0], v[1]); }, {u"pt 1.5 -2"}},
    {"mark",
     {1, 2, 0.5, 45},
     [](TJGdata& g, const auto& v) { g.S_Mark(v[0], v[1], v[2], v[3], 3); },
     {u"pt 1 2 0.5 45 3"}},
    {"circle",
     {1, 2, 3},
     [](TJGdata& g, const auto& v) { g.S_Circle(v[0], v[1], v[2]); },
     {u"ci 1 2 3"}},
    {"arc",
     {1, 2, 3, 0.5, 1.5, 1, 0.25},
     [](TJGdata& g, const auto& v) { g.S_Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); },
     {u"ci 1 2 3 0.5 1.5 1 0.25"}},
    {"text",
     {1, 2, 1, 0},
     [](TJGdata& g, const auto& v) { g.S_Text(1, v[0], v[1], v[2], v[3], u"a"); },
     {u"cv 1 2 1 0 \"a"}},
    {"dimension",
     {0, 0, 3, 4, 1, 2, 1, 0},
     [](TJGdata& g, const auto& v) {
         g.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], u"x");
     },
     {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \"x"}},
    {"dimension showing its length",
     {0, 0, 3, 4, 1, 2, 1, 0},
     [](TJGdata& g, const auto& v) {
         // With the empty text the length is computed from the four coordinates, so a bad
         // coordinate would reach the text as well as the line.
         g.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], u"");
     },
     {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \"5"}},
    {"two-point solid",
     {0, 0, 1, 1},
     [](TJGdata& g, const auto& v) { g.S_Solid2(v[0], v[1], v[2], v[3]); },
     {u"sl 0 0 1 1"}},
    {"three-point solid",
     {0, 0, 1, 0, 1, 1},
     [](TJGdata& g, const auto& v) { g.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]); },
     {u"sl 0 0 1 0 1 1"}},
    {"four-point solid",
     {0, 0, 1, 0, 1, 1, 0, 1},
     [](TJGdata& g, const auto& v) { g.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
     {u"sl 0 0 1 0 1 1 0 1"}},
    {"four-point solid that becomes a triangle",
     {0, 0, 0, 0, 1, 1, 0, 1},
     [](TJGdata& g, const auto& v) { g.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
     {u"sl 0 0 1 1 0 1"}},
    {"circular solid sc",
     {1, 2, 3, 4, 5, 6, 7},
     [](TJGdata& g, const auto& v) { g.S_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0); },
     {u"sc 1 2 3 4 5 6 7 0"}},
    {"circular solid se",
     {1, 2, 3, 4, 5, 6, 7},
     [](TJGdata& g, const auto& v) { g.S_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 100); },
     {u"se 1 2 3 4 5 6 7 100"}},
    {"ring so",
     {1, 2, 3, 4, 5, 6, 7, 1.5},
     [](TJGdata& g, const auto& v) { g.S_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
     {u"so 1 2 3 4 5 6 7 1.5"}},
    {"ring sg",
     {1, 2, 3, 4, 5, 6, 7, 1.5},
     [](TJGdata& g, const auto& v) { g.S_SolidG(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
     {u"sg 1 2 3 4 5 6 7 1.5"}},
};

TEST(EntityCommands, LeaveOutEveryEntityWithAValueThatIsNotFinite) {
    // A NaN needs its own check: each ordered comparison with it is false, so a test for being
    // below a tolerance does not catch it, as it may catch an infinity of one sign.
    const double bad[] = {HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (const RealsCase& c : kRealsCases) {
        // The unspoilt entity has to be written first; otherwise the empty replies expected below
        // would prove nothing.
        EXPECT_EQ(RunReply([&](TJGdata& g) { c.command(g, c.reals); }), c.lines) << c.name;
        for (std::size_t i = 0; i < c.reals.size(); ++i) {
            for (double b : bad) {
                // A fresh copy for each run keeps exactly one value bad at a time. A segment with
                // its four values is thus tried twelve times.
                std::vector<double> reals = c.reals;
                reals[i] = b;
                // The reply has to be completely empty, so a dimension may not leave its msg line
                // behind when a later value turns out to be bad.
                EXPECT_EQ(RunReply([&](TJGdata& g) { c.command(g, reals); }), Lines{})
                    << c.name << ", value " << i << " = " << b;
            }
        }
    }
}

TEST(EntityCommands, PolylineBufferGrowsByOneAndResets) {
    TJGdata g;
    // Collects the segments from 0 to 1, 1 to 2 and 2 to 3 along the x axis, so the last one ends
    // at x2 = 3.
    for (int i = 0; i < 3; ++i)
        g.S_PLineSet(i, 0, i + 1, 0);
    EXPECT_EQ(g.t_PLineN, 3);
    // The length equals the count, with no spare elements at the end of the vector.
    EXPECT_EQ(g.t_PLine.size(), 3u);
    EXPECT_EQ(g.t_PLine[2].x2, 3.0);
    g.S_PLineReset();
    EXPECT_EQ(g.t_PLineN, 0);
    // The reset has to empty the vector and not only set the count to 0, so that the two stay in
    // step for the next polyline.
    EXPECT_TRUE(g.t_PLine.empty());
}

}  // namespace
