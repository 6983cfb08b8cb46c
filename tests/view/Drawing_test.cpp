// The picture as a whole: its size and viewBox, layer groups, the reply over the hand-over state,
// indicated points, the caption, the style sheet, and the same document whatever the threads.
#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace {

using view_fixture::Read;
using view_fixture::Svg;

// One picture: the records of the hand-over file and the root attributes expected, compared as
// exact strings, so the number format counts too.
struct FrameCase {
    const char* name;
    std::vector<std::string> lines;
    // Segment, traced: the margin is 5 % of 100, so x runs from -5 over 110 units and y from -55
    // over 60. At 1200 pixels for 110 units, 60 units are 655 pixels. The legend adds 30 pixels,
    // which are 2.75 units: 62.75 units and 685 pixels.
    std::string viewBox, width, height;
};

// GoogleTest finds this overload by the type of its argument and shows the name in its messages in
// place of the raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class Frame : public testing::TestWithParam<FrameCase> {};

// The drawing with a margin of 5 % of its longer side, which is 1200 pixels; the shorter side at
// least 240 pixels. The y axis is turned: the viewBox starts at minus the top of the drawing.
TEST_P(Frame, FitsWhatIsDrawn) {
    const FrameCase& c = GetParam();
    // What Read returns lives until the end of this statement, which is long enough, because the
    // picture is kept as a string of its own.
    const std::string svg = Svg(*Read(c.lines));
    const svg_probe::Document doc(svg);
    const svg_probe::Element& root = doc.elements.at(0);
    ASSERT_EQ(root.tag, "svg");
    EXPECT_EQ(root.attr("viewBox"), c.viewBox);
    // The width is not always 1200. A tall, narrow drawing has its 1200 pixels in height, and its
    // width grows to the 440 pixels the legend needs, with the drawing kept in the middle.
    EXPECT_EQ(root.attr("width"), c.width);
    EXPECT_EQ(root.attr("height"), c.height);
    EXPECT_EQ(root.attr("version"), "1.1");
    const svg_probe::Element* background = doc.byId("background");
    ASSERT_NE(background, nullptr);
    // The background must cover the viewBox exactly, the strip for the legend included, so its
    // four attributes are joined in the order of a viewBox.
    EXPECT_EQ(background->attr("x") + " " + background->attr("y") + " " +
                  background->attr("width") + " " + background->attr("height"),
              c.viewBox);
}

// Under anything drawn, one row of legend: 20 pixels and 10 more.
const FrameCase kFrames[] = {
    {"Segment", {"0 0 100 50"}, "-5 -55 110 62.75", "1200", "685"},
    {"FlatDrawingKeepsItsShorterSide", {"0 0 100 0"}, "-5 -11 110 24.75", "1200", "270"},
    {"CircleByItsRadius", {"ci 0 0 10"}, "-11 -11 22 22.55", "1200", "1230"},
    {"QuarterArcByItsExtent", {"ci 0 0 10 0 90 1 0"}, "-0.5 -10.5 11 11.275", "1200", "1230"},
    {"IndicatedPointsCount", {"hp1 -20 0", "0 0 20 10"}, "-22 -12 44 15.1", "1200", "412"},
    {"ASegmentWithoutLengthTakesNoRoom",
     {"0 0 1 1", "5 5 5 5"},
     "-0.05 -1.05 1.1 1.1275",
     "1200",
     "1230"},
    {"NarrowPictureAsWideAsItsLegend",
     {"0 0 0 100"},
     "-20.1666666667 -105 40.3333333333 112.75",
     "440",
     "1230"},
    {"Nothing", {}, "-0.5 -0.5 1 1", "1200", "1200"},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one once,
// so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Pictures, Frame, testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// The groups come out in the order of their numbers, not of the file: lg2 is written first but
// follows lg0. Numbers above 9 are the letters of the file.
TEST(Drawing, LayerGroupsAndLayersAreGroupsWithIdsAndNames) {
    const svg_probe::Document doc(Svg(*Read({"lg2", "lgn壁", "ly3", "lyn通り芯", "0 0 1 1", "lg0",
                                             "ly0", "0 0 2 2", "lgA", "lyF", "0 0 3 3"})));
    std::vector<std::string> ids;
    // A match of rfind at position 0 means that the id starts with "lg"; groups with other ids are
    // passed over.
    for (const svg_probe::Element& e : doc.elements)
        if (e.tag == "g" && e.attr("id").rfind("lg", 0) == 0) ids.push_back(e.attr("id"));
    EXPECT_EQ(ids,
              (std::vector<std::string>{"lg0", "lg0-ly0", "lg2", "lg2-ly3", "lgA", "lgA-lyF"}));
    const auto wall = doc.find("line", "lg2-ly3");
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(wall[0]->attr("x2"), "1");
    std::vector<std::string> titles;
    // The search accepts any depth below lg2, so the title of its layer counts as well, after that
    // of the layer group.
    for (const auto* t : doc.find("title", "lg2"))
        titles.push_back(t->text);
    EXPECT_EQ(titles, (std::vector<std::string>{"壁", "通り芯"}));
}

TEST(Drawing, TheReplyIsDrawnOverTheHandOverInTheHighlight) {
    const auto handOver = Read({"lc3", "0 0 10 0"});
    const auto reply = Read({"lc3", "lw2", "0 5 10 5", "ch 0 0 1 0 \"返答", "sl 0 0 1 0 0 1"});
    JwwView::DrawingOptions o;
    // The options hold a bare pointer, so the reply must stay alive until Svg has returned.
    o.reply = reply.get();
    const std::string svg = Svg(*handOver, o);
    const svg_probe::Document doc(svg);
    // The pointers lead into the one vector of doc. That is why comparing two addresses at the end
    // compares places in the document, and why doc must outlive them.
    const auto own = doc.find("line", "hand-over");
    const auto replied = doc.find("line", "reply");
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(replied.size(), 1u);
    EXPECT_EQ(doc.classes(*own[0]), "c3 w1");
    // The colour lc3 of the reply gives way to the highlight class, and its width 2 becomes 4. The
    // hand-over line above keeps its own c3 and w1.
    EXPECT_EQ(doc.classes(*replied[0]), "ch w4");  // two pixels wider than its own width
    EXPECT_EQ(replied[0]->attr("y1"), "5");
    EXPECT_EQ(doc.classes(*doc.find("text", "reply").at(0)), "fh");
    EXPECT_EQ(doc.classes(*doc.find("polygon", "reply").at(0)), "fh ch w3");  // outline 1 + 2
    EXPECT_NE(doc.styleSheet.find(".ch{stroke:#ff5a00}"), std::string::npos);
    EXPECT_NE(doc.styleSheet.find(".fh{fill:#ff5a00}"), std::string::npos);
    // Both files draw on layer 0 of group 0. The prefix keeps the ids of the reply apart from
    // those of the hand-over state.
    EXPECT_NE(doc.byId("reply-lg0-ly0"), nullptr);
    // The reply comes after the hand-over state, so it is drawn over it.
    EXPECT_LT(own[0], replied[0]);
}

// Point number 100 is expected to leave no marker, while 1 and 12 do.
TEST(Drawing, IndicatedPointsAreNumberedMarkers) {
    const svg_probe::Document doc(Svg(*Read({"hp1 5 5", "hp12 6 -7", "hp100 1 1", "0 0 10 10"})));
    std::vector<std::string> labels, places;
    for (const auto* t : doc.find("text", "indicated-points")) {
        labels.push_back(t->text);
        // The place stands on the group around the label, so it is read from the parent. An
        // element found inside another one has a parent, so the index is not -1 here.
        places.push_back(doc.elements[static_cast<std::size_t>(t->parent)].attr("transform"));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(places, (std::vector<std::string>{"translate(5 5)", "translate(6 -7)"}));
}

TEST(Drawing, CaptionLinesAreTextsUnderTheDrawing) {
    JwwView::DrawingOptions o;
    o.caption = {u"角度：22.5°", u"a < b"};
    o.title = u"plan & section";
    const svg_probe::Document doc(Svg(*Read({"0 0 100 50"}), o));
    std::vector<std::string> lines;
    // A text of the legend would be found inside the caption too, so it is left out. Subtracting
    // the start of the vector turns the pointer back into the index that inside needs.
    for (const auto* t : doc.find("text", "caption"))
        if (!doc.inside(static_cast<std::size_t>(t - doc.elements.data()), "legend"))
            lines.push_back(t->text);
    EXPECT_EQ(lines, (std::vector<std::string>{"角度：22.5°", "a < b"}));
    // Two lines and a row of legend, 20 pixels each and 10 more, under the 655 of the drawing.
    EXPECT_EQ(doc.elements.at(0).attr("height"), "725");
    // The title is the first child of the root. The probe has decoded its text, so "&amp;" in the
    // markup reads as "&" here.
    EXPECT_EQ(doc.elements.at(1).tag, "title");
    EXPECT_EQ(doc.elements.at(1).text, "plan & section");
}

// The legend names every kind of thing drawn, and nothing that is not.
struct LegendCase {
    const char* name;
    std::vector<std::string> handOver, reply;
    std::vector<std::u16string> caption;
    std::vector<std::string> labels;
};

TEST(Drawing, TheLegendNamesWhatIsDrawn) {
    const std::string entities = "the hand-over entities, in their own colours",
                      replied = "the reply", point = "an indicated point",
                      notes = "above: the reply's notes; with jwc-try, the outcome";
    // The labels have a fixed order, whatever the order in the file: the point of "Everything"
    // comes first there but third here. A reply whose only segment has no length gets no label,
    // though its note does.
    const LegendCase cases[] = {
        {"HandOverAlone", {"0 0 1 1"}, {}, {}, {entities}},
        {"PointsAlone", {"hp1 0 0"}, {}, {}, {point}},
        {"Everything",
         {"hp1 0 0", "0 0 1 1"},
         {"0 0 2 2"},
         {u"No reply"},
         {entities, replied, point, notes}},
        {"AReplyThatDrawsNothing", {"0 0 1 1"}, {"0 0 0 0"}, {u"h#"}, {entities, notes}},
        {"Nothing", {}, {}, {}, {}},
    };
    for (const LegendCase& c : cases) {
        const auto handOver = Read(c.handOver);
        const auto reply = Read(c.reply);
        JwwView::DrawingOptions o;
        // Without reply lines the pointer stays unset, so these cases have no reply at all, rather
        // than an empty one.
        if (!c.reply.empty()) o.reply = reply.get();
        o.caption = c.caption;
        const svg_probe::Document doc(Svg(*handOver, o));
        std::vector<std::string> labels;
        for (const auto* t : doc.find("text", "legend"))
            labels.push_back(t->text);
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST(Drawing, TheStyleSheetDefinesTheClassesUsed) {
    const svg_probe::Document doc(Svg(*Read({"lc3", "lt2", "0 0 1 1", "lc105", "lw5", "1 1 2 2"})));
    // The opening brace ends the class name in each search. Without it ".c1" would also be found
    // in ".c105".
    for (const char* rule :
         {".c3{stroke:#00c000}", ".c105{stroke:#c8a000}", ".t2{", ".w1{", ".w5{"})
        EXPECT_NE(doc.styleSheet.find(rule), std::string::npos) << rule;
    for (const char* unused : {".c1{", ".f3{", ".t5{", ".w2{"})
        EXPECT_EQ(doc.styleSheet.find(unused), std::string::npos) << unused;
}

// Many entities of every kind on a few layers, one of them large enough for several pieces.
std::unique_ptr<JwwGaibu::TJGdata> Crowd() {
    auto g = std::make_unique<JwwGaibu::TJGdata>();
    // Every even number goes to layer 0 of group 0, which gets 45000 entities. The odd ones are
    // spread over groups 2, 4 and 6 and five layers each.
    for (int i = 0; i < 90000; ++i) {
        g->A_LGrp(i % 2 == 0 ? 0 : 1 + i % 6);
        g->A_Lay(i % 2 == 0 ? 0 : i % 5);
        g->A_Col(1 + i % 9, 0);
        g->A_Ltp(1 + i % 4, 0);
        // 613 and 397 have no common factor, so a pair of remainders returns only after 243361
        // steps, and no two of the 90000 entities share a place.
        const double x = (i % 613) * 1.25, y = (i % 397) * 0.5;
        // The kind changes with every second number, so the even and the odd numbers both go
        // through all six. With i % 6 the large layer would have only three kinds.
        switch (i / 2 % 6) {
            case 0:
                g->A_Line(x, y, x + 3, y + 1);
                break;
            case 1:
                g->A_Circle(x, y, 2.5);
                break;
            case 2:
                g->A_Arc(x, y, 4, 10, 200, 0.5, 15);
                break;
            case 3:
                g->A_Text(0, x, y, 1, 0, u"文字 text");
                break;
            case 4:
                g->A_Solid3(x, y, x + 1, y, x, y + 1);
                break;
            default:
                g->A_SolidO(x, y, 3, 1, 0, 0, 360, 1);
                break;
        }
    }
    return g;
}

TEST(Drawing, TheSameDocumentWhateverTheThreads) {
    const auto g = Crowd();
    // The last one keeps the default number of threads.
    JwwView::DrawingOptions one, three, chosen;
    one.threads = 1;
    three.threads = 3;
    const std::string a = Svg(*g, one);
    // The comparison is byte for byte, so the order in which threads finish must not show in the
    // document.
    EXPECT_EQ(a, Svg(*g, three));
    EXPECT_EQ(a, Svg(*g, chosen));
    // 45000 entities on this layer, a sixth of them circles.
    EXPECT_EQ(svg_probe::Document(a).find("circle", "lg0-ly0").size(), 7500u);
}

// Texts much longer than the room first given to an entity, in two pieces: the document grows as
// it is written.
TEST(Drawing, ADocumentLargerThanItsFirstRoomGrows) {
    auto g = std::make_unique<JwwGaibu::TJGdata>();
    const std::u16string text(100, u'字');
    // The last letter changes from one text to the next.
    for (int i = 0; i < 17000; ++i)
        g->A_Text(0, i, i, 1, 0, text + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    JwwView::DrawingOptions one, three;
    one.threads = 1;
    three.threads = 3;
    const std::string a = Svg(*g, one);
    EXPECT_EQ(a, Svg(*g, three));
    // The character 字 takes three bytes in UTF-8, so each entity needs more than 300 bytes for its
    // text alone.
    EXPECT_GT(a.size(), 17000u * 300u);
    EXPECT_EQ(svg_probe::Document(a).find("text", "hand-over").size(), 17000u);
    // The end must be there as well: a document cut off while growing would lose its closing tag.
    EXPECT_EQ(a.substr(a.size() - 7), "</svg>\n");
}

TEST(Drawing, PenColours) {
    // Red is the highest byte, as in the "#c8a000" of the style sheet. Numbers on either side of
    // the two ranges, such as 0, 10, 100 and 117, give black instead of failing.
    const std::pair<int, std::uint32_t> table[] = {
        {1, 0x00C0C0},   {2, 0x000000},   {9, 0xFF80FF}, {101, 0x000000},
        {102, 0xFF0000}, {105, 0xC8A000},  // pure yellow would not show on the white background
        {109, 0xC00080}, {116, 0x808080}, {0, 0},        {10, 0},
        {100, 0},        {117, 0},        {-1, 0}};
    for (const auto& [number, rgb] : table)
        EXPECT_EQ(JwwView::PenColour(number), rgb) << number;
}

}  // namespace
