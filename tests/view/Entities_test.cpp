// Every entity kind, one hand-over file of one entity each: the element that draws it, its
// geometry (coordinates as the file wrote them, computed points to 12 digits) and its style.
#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace {

using view_fixture::Read;
using view_fixture::Svg;

// A case gives the lines of one hand-over file and what must be found in its picture. Attributes
// not listed are not checked.
struct EntityCase {
    const char* name;
    std::vector<std::string> lines;
    // The tag has to occur exactly once in that group, so a case must not draw a second element of
    // the same kind.
    std::string tag;  // the first element of this tag in the hand-over group draws the entity
    // An empty value means that the attribute is absent or empty, because the probe answers both
    // alike. Text sizes appear as a scale of a font of 100 units: width 4 and height 2 give
    // scale(0.04 -0.02), the minus turning the letters upright on the turned y axis. Spacing is
    // counted in the scaled width, so 0.5 at width 4 is 0.5 / 4 * 100 = 12.5.
    std::vector<std::pair<std::string, std::string>> attrs;
    // Compared as a substring of the classes joined from the element outwards, so the order
    // matters and a short entry such as "c1" is a loose check.
    std::string classes;  // a part of the classes of the element and its groups
    // Left empty, it demands that the element holds no text of its own.
    std::string text = "";
};

void PrintTo(const EntityCase& c, std::ostream* os) {
    *os << c.name;
}

class OneEntity : public testing::TestWithParam<EntityCase> {};

TEST_P(OneEntity, IsDrawnByItsElement) {
    const EntityCase& c = GetParam();
    const std::string svg = Svg(*Read(c.lines));
    const svg_probe::Document doc(svg);
    const auto found = doc.find(c.tag, "hand-over");
    // The check has to stop the test here, since the next line takes the first element found. The
    // whole picture is printed to show what was drawn instead.
    ASSERT_EQ(found.size(), 1u) << svg;
    const svg_probe::Element& e = *found[0];
    for (const auto& [name, value] : c.attrs)
        EXPECT_EQ(e.attr(name), value) << name << " in\n" << svg;
    EXPECT_NE(doc.classes(e).find(c.classes), std::string::npos) << doc.classes(e);
    EXPECT_EQ(e.text, c.text);
}

// Arcs, traced: the tilted one starts at angle 0 with radius 10 turned by 30 degrees, at (10 cos
// 30, 10 sin 30) = (8.66025403784, 5), and ends opposite; its radii are 10 and 10 * 0.5. The two
// flags in a path say "more than half a turn" and the direction: 270 degrees give "1 1", a
// negative flattening or sweep gives direction 0. A whole ring is written as two half turns for
// each edge, because an SVG arc that ends where it starts draws nothing. Dimension text without
// size gets 12 pixels: 12 * 44 / 1200 = 0.44 units, a scale of 0.0044.
const EntityCase kEntities[] = {
    {"Segment",
     {"lc3", "lt2", "0 0 10.5 -2.5e-3"},
     "line",
     {{"x1", "0"}, {"y1", "0"}, {"x2", "10.5"}, {"y2", "-0.0025"}},
     "c3 w1 t2"},
    {"SegmentWidthAndChainLine",
     {"lw4", "lt15", "1 2 3 4"},
     "line",
     {{"x1", "1"}, {"y1", "2"}, {"x2", "3"}, {"y2", "4"}},
     "c1 w4 t15"},
    {"Polyline",
     {"pl", "0 0 10 0", "10 0 10 10", "20 0 30 0", "#"},
     "path",
     {{"d", "M0 0L10 0L10 10M20 0L30 0"}},
     "c1 w1"},
    {"Circle", {"lc5", "ci 5 6 3"}, "circle", {{"cx", "5"}, {"cy", "6"}, {"r", "3"}}, "c5"},
    {"ArcCounterClockwise",
     {"ci 0 0 10 0 90 1 0"},
     "path",
     {{"d", "M10 0A10 10 0 0 1 0 10"}},
     "c1"},
    {"ArcThroughZeroDegrees",
     {"ci 0 0 10 270 90 1 0"},
     "path",
     {{"d", "M0 -10A10 10 0 0 1 0 10"}},
     "c1"},
    {"ArcLargerThanHalf",
     {"ci 0 0 10 0 270 1 0"},
     "path",
     {{"d", "M10 0A10 10 0 1 1 0 -10"}},
     "c1"},
    {"EllipticArcTilted",
     {"ci 0 0 10 0 180 0.5 30"},
     "path",
     {{"d", "M8.66025403784 5A10 5 30 0 1 -8.66025403784 -5"}},
     "c1"},
    {"NegativeFlatteningBendsTheOtherWay",
     {"ci 0 0 10 0 90 -0.5 0"},
     "path",
     {{"d", "M10 0A10 5 0 0 0 0 -5"}},
     "c1"},
    {"FullEllipse",
     {"ci 1 2 10 0 360 0.5 30"},
     "ellipse",
     {{"cx", "1"}, {"cy", "2"}, {"rx", "10"}, {"ry", "5"}, {"transform", "rotate(30 1 2)"}},
     "c1"},
    {"ArcOfAWholeTurnIsACircle",
     {"ci 1 2 10 45 45 1 0"},
     "circle",
     {{"cx", "1"}, {"cy", "2"}, {"r", "10"}},
     "c1"},
    {"TextTurnedNarrowSpaced",
     {"cn0 4 2 0.5 3", "ch 10 20 0 1 \"a <b> & \"c\""},
     "text",
     {{"transform", "translate(10 20)rotate(90)scale(0.04 -0.02)"},
      {"font-size", ""},  // the state's 100, scaled to the text's size
      {"letter-spacing", "12.5"}},
     "f3",
     "a <b> & \"c\""},
    {"TextInItsFont",
     {"cn\"$<ＭＳ 明朝>", "ch 1 2 1 0 \"文字"},
     "text",
     {{"transform", "translate(1 2)scale(0.03 -0.03)"},
      {"font-family", "'ＭＳ 明朝', 'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', sans-serif"}},
     "f2",
     "文字"},
    {"Point", {"pn5", "pt 3 4"}, "circle", {{"cx", "3"}, {"cy", "4"}}, "f5"},
    {"Mark",
     {"pn6", "pt 3 4 1 45 2"},
     "path",
     {{"transform", "translate(3 4)rotate(45)"}},
     "c6 w1"},
    {"FilledMark", {"pn6", "pt 3 4 1 0 7"}, "circle", {{"transform", "translate(3 4)"}}, "f6 c6"},
    {"DimensionLine",
     {"msg", "0 0 30 40", "cs 10 10 1 0 \"50"},
     "line",
     {{"x1", "0"}, {"y1", "0"}, {"x2", "30"}, {"y2", "40"}},
     "c1"},
    {"DimensionText",
     {"msg", "0 0 30 40", "cs 10 10 1 0 \"50"},
     "text",
     {{"transform", "translate(10 10)scale(0.03 -0.03)"}},
     "f2",
     "50"},
    {"Block", {"BL 7 8 door"}, "text", {}, "f1 c1", "door"},
    {"SolidOfTwoCorners", {"lc10 255", "sl 0 0 5 5"}, "polygon", {{"points", "0,0 5,5"}}, "w1"},
    {"SolidOfThreeCorners",
     {"lc10 65280", "sl 0 0 5 0 0 5"},
     "polygon",
     {{"points", "0,0 5,0 0,5"}},
     "w1"},
    {"SolidOfFourCornersInALineColour",
     {"lc3", "sl 0 0 5 0 5 5 0 5"},
     "polygon",
     {{"points", "0,0 5,0 5,5 0,5"}},
     "f3 c3 w1"},
    {"Sector", {"sc 0 0 10 1 0 0 90 0"}, "path", {{"d", "M0 0L10 0A10 10 0 0 1 0 10Z"}}, "w1"},
    {"SectorClockwise",
     {"sc 0 0 10 1 0 90 -90 0"},
     "path",
     {{"d", "M0 0L0 10A10 10 0 0 0 10 0Z"}},
     "w1"},
    {"SectorCodeFiveIsASegment",
     {"sc 0 0 10 1 0 0 90 5"},
     "path",
     {{"d", "M10 0A10 10 0 0 1 0 10Z"}},
     "w1"},
    {"WholeEllipseCode100",
     {"sc 0 0 10 0.5 90 0 0 100"},
     "ellipse",
     {{"cx", "0"}, {"cy", "0"}, {"rx", "10"}, {"ry", "5"}, {"transform", "rotate(90 0 0)"}},
     "w1"},
    {"SegmentSolid", {"se 0 0 10 1 0 0 180 0"}, "path", {{"d", "M10 0A10 10 0 0 1 -10 0Z"}}, "w1"},
    {"Ring",
     {"so 0 0 10 1 0 0 360 5"},
     "path",
     {{"fill-rule", "evenodd"},
      {"d", "M10 0A10 10 0 0 1 -10 0A10 10 0 0 1 10 0ZM5 0A5 5 0 0 1 -5 0A5 5 0 0 1 5 0Z"}},
     "w1"},
    {"RingSector",
     {"sg 0 0 10 1 0 0 90 5"},
     "path",
     {{"d", "M10 0A10 10 0 0 1 0 10L0 5A5 5 0 0 0 5 0Z"}},
     "w1"},
    // What has a place is drawn, in the documented way (docs/pictures.md).
    {"CircleOfNegativeRadiusBySize", {"ci 5 6 -3"}, "circle", {{"r", "3"}}, "c1"},
    {"ArcOfNegativeRadiusBySize",
     {"ci 0 0 -10 0 90 1 0"},
     "path",
     {{"d", "M10 0A10 10 0 0 1 0 10"}},
     "c1"},
    {"SectorOfNegativeRadiusBySize",
     {"sc 0 0 -10 1 0 0 90 0"},
     "path",
     {{"d", "M0 0L10 0A10 10 0 0 1 0 10Z"}},
     "w1"},
    {"RingOfNegativeRadiiBySize",
     {"sg 0 0 -10 1 0 0 90 -5"},
     "path",
     {{"d", "M10 0A10 10 0 0 1 0 10L0 5A5 5 0 0 0 5 0Z"}},
     "w1"},
    // 12 pixels high: only its start counts, so the picture is 1 unit high (1200 pixels).
    {"TextOfNoSizeInTheFallbackSize",
     {"cn0 0 0 0 2", "ch 10 20 1 0 \"x"},
     "text",
     {{"transform", "translate(10 20)scale(0.0001 -0.0001)"}, {"letter-spacing", ""}},
     "f2",
     "x"},
    {"TextOfNoWidthTakesItsHeight",
     {"cn0 0 2 0 2", "ch 10 20 1 0 \"x"},
     "text",
     {{"transform", "translate(10 20)scale(0.02 -0.02)"}},
     "f2",
     "x"},
    {"TextOfNoHeightTakesItsWidth",
     {"cn0 -3 0 0 2", "ch 10 20 1 0 \"x"},
     "text",
     {{"transform", "translate(10 20)scale(-0.03 -0.03)"}},
     "f2",
     "x"},
    {"TextOfNegativeWidthRunsBackMirrored",
     {"cn0 -4 2 1 2", "ch 10 20 0 1 \"xy"},
     "text",
     {{"transform", "translate(10 20)rotate(90)scale(-0.04 -0.02)"}, {"letter-spacing", "25"}},
     "f2",
     "xy"},
    {"TextOfNegativeHeightHangsMirrored",
     {"cn0 4 -2 0 2", "ch 10 20 1 0 \"x"},
     "text",
     {{"transform", "translate(10 20)scale(0.04 0.02)"}},
     "f2",
     "x"},
    {"DimensionTextOfNoSize",
     {"cn0 0 0 0 2", "msg", "0 0 30 40", "cs 10 10 1 0 \"50"},
     "text",
     {{"transform", "translate(10 10)scale(0.0044 -0.0044)"}},  // 44 units of 1200 pixels
     "f2",
     "50"},
};

// The name of the case becomes the last part of the test name, so a single entity can be run by a
// filter on it.
INSTANTIATE_TEST_SUITE_P(Kinds, OneEntity, testing::ValuesIn(kEntities),
                         [](const auto& info) { return std::string(info.param.name); });

// Worked out in hexadecimal, 255 is 0x0000FF and comes out as red, 16711680 is 0xFF0000 and comes
// out as blue. The grey 8421504 is 0x808080 and reads the same in both orders.
TEST(Entities, SolidColoursComeFromTheirRgbValue) {
    // "lc10" with an RGB value: red in the lowest byte.
    for (const auto& [rgb, colour] :
         std::vector<std::pair<std::string, std::string>>{{"255", "#ff0000"},
                                                          {"65280", "#00ff00"},
                                                          {"16711680", "#0000ff"},
                                                          {"8421504", "#808080"}}) {
        const svg_probe::Document doc(Svg(*Read({"lc10 " + rgb, "sl 0 0 5 0 0 5"})));
        const auto polygons = doc.find("polygon", "hand-over");
        ASSERT_EQ(polygons.size(), 1u);
        // The fill may stand on the element or on a group around it, so the nearest value going
        // outwards is taken.
        EXPECT_EQ(doc.inherited(*polygons[0], "fill"), colour) << rgb;
    }
}

// The rows of docs/pictures.md's table of what is not drawn, one file each.
struct LeftOutCase {
    // The name tells why nothing is drawn; the lines hold the single entity that must vanish
    // without an error.
    const char* name;
    std::vector<std::string> lines;
};

void PrintTo(const LeftOutCase& c, std::ostream* os) {
    *os << c.name;
}

class LeftOut : public testing::TestWithParam<LeftOutCase> {};

// Both halves matter: an entity that draws nothing could still widen the picture if its place were
// counted.
TEST_P(LeftOut, DrawsNothingAndTakesNoRoom) {
    const std::string svg = Svg(*Read(GetParam().lines));
    const svg_probe::Document doc(svg);
    // Only the hand-over group is searched, so elements elsewhere in the picture, such as the
    // background, do not disturb the check.
    for (const char* tag : {"line", "path", "circle", "ellipse", "text", "polygon"})
        EXPECT_TRUE(doc.find(tag, "hand-over").empty()) << tag << " in\n" << svg;
    // With nothing to measure the picture is one unit square around the origin and has no strip
    // for a legend. The circle at 1 1 or the solid at 1 2 would move this box if they were
    // counted.
    EXPECT_EQ(doc.elements.at(0).attr("viewBox"), "-0.5 -0.5 1 1");  // nothing drawn
}

// Each row fails for one reason: no length, no radius, no flattening, no visible character, no
// direction, no angle, or a number too large to draw. The bytes E3 80 80 are the ideographic space
// in UTF-8, which counts as a blank. A ring needs an inner radius that is neither 0 nor equal to
// the outer one. Negative radii do not belong here: they are drawn by their size, as the table of
// entities shows.
const LeftOutCase kLeftOut[] = {
    {"SegmentWithoutLength", {"0 0 0 0"}},
    {"SolidOfTwoCornersWithoutLength", {"sl 1 2 1 2"}},
    {"CircleWithoutRadius", {"ci 1 1 0"}},
    {"ArcWithoutRadius", {"ci 0 0 0 0 90 1 0"}},
    {"ArcWithoutFlattening", {"ci 0 0 5 0 90 0 0"}},
    {"CircularSolidWithoutFlattening", {"sc 0 0 10 0 0 0 90 0"}},
    {"TextOfBlanksAndAnIdeographicSpace", {"ch 0 0 1 0 \"  \xE3\x80\x80"}},
    {"TextWithoutCharacters", {"ch 0 0 1 0 \""}},
    {"TextWithoutDirection", {"ch 0 0 0 0 \"x"}},
    {"RingWhoseInnerRadiusIsItsRadius", {"sg 0 0 10 1 0 0 90 10"}},
    {"RingWithoutInnerRadius", {"so 0 0 10 1 0 0 360 0"}},
    {"SectorOfNoAngle", {"sc 0 0 10 1 0 0 0 0"}},
    {"CoordinateNoViewerCanShow", {"1e300 0 1 1"}},
    {"RadiusBeyondTheLargestDrawn", {"ci 0 0 2e15"}},
};

// A row added to the table becomes a test of its own without further change here.
INSTANTIATE_TEST_SUITE_P(NotDrawn, LeftOut, testing::ValuesIn(kLeftOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
