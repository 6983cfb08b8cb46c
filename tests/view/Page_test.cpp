// The interactive page: it holds the picture of DrawSvg, and its table says for each entity how
// many of the picture's elements it began, so that the page's script finds them by counting.
#include <gtest/gtest.h>

#include <optional>

#include "ViewFixture.h"

namespace {

using view_fixture::Read;
using view_fixture::Svg;

std::string Page(const JwwGaibu::TJGdata& g, const JwwView::PageSources& sources = {}) {
    return JwwView::DrawPage(g, {}, sources).bytes();
}

// The string value of "key" in the page's table (the first one: the hand-over state's).
std::string TableValue(const std::string& page, const std::string& key) {
    const std::size_t at = page.find("\"" + key + "\":", page.find("id=\"jww-data\""));
    if (at == std::string::npos) return "(none)";
    const std::size_t open = at + key.size() + 3, from = open + 1;
    const char close = page[open] == '[' ? ']' : '"';
    return page.substr(from, page.find(close, from) - from);
}

// The elements of the hand-over state that its entities began: the children of the groups of
// one style within its layers.
std::size_t EntityElements(const std::string& svg) {
    const svg_probe::Document doc(svg);
    std::size_t n = 0;
    for (std::size_t i = 0; i < doc.elements.size(); ++i) {
        const svg_probe::Element& e = doc.elements[i];
        if (e.parent < 0) continue;
        const svg_probe::Element& style = doc.elements[static_cast<std::size_t>(e.parent)];
        if (style.tag == "g" && !style.attr("class").empty() && doc.inside(i, "hand-over")) ++n;
    }
    return n;
}

struct CodeCase {
    const char* name;
    std::vector<std::string> lines;
    std::string codes;  // per entity in the picture's order: 'A' + elements begun, + 4 went on
                        // the path before, + 8 a text of a screen's size
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Codes : public testing::TestWithParam<CodeCase> {};

TEST_P(Codes, CountTheElementsEachEntityBegan) {
    const CodeCase& c = GetParam();
    const auto g = Read(c.lines);
    const std::string page = Page(*g), svg = Svg(*g);
    const std::string codes = TableValue(page, "code");
    EXPECT_EQ(codes, c.codes);
    std::size_t begun = 0;
    for (const char code : codes)
        begun += static_cast<std::size_t>(code - 'A') & 3;
    EXPECT_EQ(begun, EntityElements(svg));
    // One place for each element begun and for each segment that went on a path, which the
    // script pairs with the elements by the same counting.
    std::size_t places = begun;
    for (const char code : codes)
        places += (static_cast<std::size_t>(code - 'A') & 4) != 0;
    EXPECT_EQ(TableValue(page, "place").size(), 8 * places);
    // The page holds the picture as it is, without its XML declaration.
    EXPECT_NE(page.find(svg.substr(svg.find('\n') + 1)), std::string::npos);
}

const CodeCase kCodes[] = {
    {"Segments", {"0 0 10 0", "0 5 10 5"}, "BB"},
    {"PolylineIsOnePath", {"pl", "0 0 10 0", "10 0 10 10", "10 10 0 10"}, "BEE"},
    {"ASegmentWithoutLengthDrawsNothingAndKeepsThePath",
     {"pl", "0 0 10 0", "10 0 10 0", "10 0 10 10"},
     "BAE"},
    {"AnotherStyleEndsThePath", {"pl", "0 0 10 0", "lt2", "pl", "10 0 10 10"}, "BB"},
    {"DimensionIsItsLineAndItsText", {"msg", "0 0 10 0", "cs 5 1 1 0 \"10"}, "C"},
    {"DimensionWithoutAVisibleText", {"msg", "0 0 10 0", "cs 5 1 1 0 \" "}, "B"},
    {"TextOfNoSizeIsOfTheScreensSize", {"cn0 0 0 0 2", "ch 0 0 1 0 \"abc", "0 0 10 10"}, "JB"},
    {"TextWithoutAVisibleCharacter", {"ch 0 0 1 0 \"   ", "0 0 10 10"}, "AB"},
    {"EveryOtherKindOneElement",
     {"ci 0 0 5", "ci 0 0 5 0 90 1 0", "pt 1 1", "pt 2 2 1 0 3", "BL 3 3 door", "sl 0 0 5 0 5 5",
      "sc 0 0 5 1 0 0 90 0", "so 0 0 5 1 0 0 360 2"},
     "BBBBBBBB"},
};

INSTANTIATE_TEST_SUITE_P(Page, Codes, testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines the sources give, as differences in the picture's order (layer by layer), and their
// texts escaped for the page.
TEST(PageTable, HoldsTheLinesOfTheSourcesInThePicturesOrder) {
    const auto g = Read({"ly1", "0 0 10 0", "ly0", "0 5 10 5", "ly1", "0 9 10 9"});
    JwwView::EntitySources src;
    src.file = u"plan.txt";
    src.lines = {2, 4, 6};
    src.texts = "first </script>\n\xE2\x80\xA8 second & \xED\xA0\x80 \xFF\n\"third\"\n";
    JwwView::PageSources sources;
    sources.handOver = &src;
    const std::string page = Page(*g, sources);
    EXPECT_EQ(TableValue(page, "line"), "4,-2,4");  // layer 0-0 first
    const std::size_t text = page.find("\"text\":\"");
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(page.substr(text, page.find("\",\"place\":", text) + 1 - text),
              "\"text\":\"\\u2028 second \\u0026 \xEF\xBF\xBD \xEF\xBF\xBD\\n"
              "first \\u003c/script\\u003e\\n\\\"third\\\"\\n\"");
}

// The head and the picture are handed on before the table is made, and stay valid on their own:
// a caller writes them meanwhile.
TEST(PageTable, HandsOnItsFirstPartsBeforeTheTable) {
    const auto g = Read({"0 0 10 0", "ch 0 5 1 0 \"abc"});
    std::optional<JwwView::PageDocument> first;
    int calls = 0;
    std::string whole;
    {
        const JwwView::PageDocument page = JwwView::DrawPage(
            *g, {}, {}, [&](const JwwView::PageDocument& f) { first = f, ++calls; });
        ASSERT_TRUE(first);
        ASSERT_LE(first->parts().size(), page.parts().size());
        for (std::size_t i = 0; i < first->parts().size(); ++i)
            EXPECT_EQ(first->parts()[i].data(), page.parts()[i].data());
        whole = page.bytes();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(whole, Page(*g));
    const std::string head = first->bytes();
    EXPECT_EQ(whole.substr(0, head.size()), head);
    EXPECT_NE(head.find("<svg"), std::string::npos);
    EXPECT_EQ(head.find("jww-data"), std::string::npos);
}

// Lines of every length up to 40 with one character to escape at each place, or none: the text
// is copied many bytes at a time while they are plain, and each of those steps must stop at the
// character and take up again after it.
TEST(PageTable, EscapesACharacterWhereverItIsInALine) {
    const std::pair<char, std::string> kEscapes[] = {
        {'"', "\\\""}, {'<', "\\u003c"}, {'\x7F', "\\u007f"}, {'\x01', "\\u0001"}};
    std::vector<std::string> records;
    std::string texts, want;
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            const auto& [c, escaped] = kEscapes[(length + at) % std::size(kEscapes)];
            std::string line(length, 'a'), out(length, 'a');
            if (at < length) {
                line[at] = c;
                out.replace(at, 1, escaped);
            }
            records.push_back("0 " + std::to_string(records.size()) + " 10 0");
            texts += line + '\n';
            want += out + "\\n";
        }
    }
    const auto g = Read(records);
    JwwView::EntitySources src;
    src.file = u"plan.txt";
    for (std::size_t k = 0; k < records.size(); ++k)
        src.lines.push_back(static_cast<std::uint32_t>(k + 1));
    src.texts = texts;
    JwwView::PageSources sources;
    sources.handOver = &src;
    const std::string page = Page(*g, sources);
    const std::size_t text = page.find("\"text\":\"") + 8;
    EXPECT_EQ(page.substr(text, page.find("\",\"place\":", text) - text), want);
}

}  // namespace
