// The line of each entity's record, as a reading that numbers lines gives it, and the line's
// text: the same as the line at which feeding the file's lines one by one to the reader appends
// the entity, and that line as the file decodes.
#include <gtest/gtest.h>

#include <random>

#include "TJGdataAccess.h"
#include "TestSupport.h"
#include "handover/EntityLines.h"
#include "handover/JwwGaibu.h"
#include "platform/TextFile.h"

namespace {

using namespace JwwGaibu;
using testing_support::TempDir;
using testing_support::WriteBytes;

// ASCII text as UTF-16 LE with its byte-order mark.
std::string Utf16Le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

class NumberedReading : public testing::Test {
  protected:
    void TearDown() override {
        TJGdataTestAccess::setReadingFaults(nullptr);
        platform::SetAnsiCodePage(std::nullopt);
    }
    std::u16string Write(const std::string& bytes) {
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        return dir.file(u"JWC_TEMP.TXT");
    }
    // The lines at which the file's lines, fed one by one to the reader, append an entity, and
    // their texts in UTF-8.
    static EntityLines LineByLine(const std::u16string& path) {
        TJGdata g;
        EntityLines lines;
        std::uint32_t n = 0;
        platform::ReadTextLines(path, [&](std::u16string_view line) {
            ++n;
            const std::int32_t before = g.EntN;
            TJGdataTestAccess::parse(g, line);
            if (g.EntN == before) return;
            lines.lines.push_back(n);
            lines.texts += testing_support::U8(line) + "\n";
        });
        return lines;
    }
    TempDir dir;
};

TEST_F(NumberedReading, EachEntityHasTheLineOfItsRecord) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> lines;
    } cases[] = {
        {"CR LF", "lc1\r\n0 0 1 1\r\nci 0 0 5\r\n", {2, 3}},
        {"LF and a lone CR", "0 0 1 1\nlc2\r0 0 2 2\r\n", {1, 3}},
        {"empty lines count", "\r\n\r\n\n\r0 0 1 1\r\n\r\nci 1 1 1", {5, 7}},
        {"a last line without its end", "lg1\r\npt 1 2", {2}},
        {"a dimension is its cs line", "msg\r\n0 0 10 0\r\ncs 5 0 1 0 \"10\r\n0 0 1 1\r\n", {3, 4}},
        {"a segment in dimension mode is none", "msg\r\n0 0 10 0\r\n0 1 10 1\r\n#\r\n", {}},
        {"a solid reduced is its sl line", "sl 0 0 0 0 1 1 2 2\r\nsl 0 0 1 0\r\n", {1, 2}},
        {"a text with quotes and blanks", "ch 0 0 1 0 \"a \"b\" c\r\nch 1 1 1 0 x y\r\n", {1, 2}},
        {"records that are no entity", "hk 1\r\nhp1 1 2\r\nlgn名前\r\nz1\r\nhhp2\r\n", {}},
        {"a NUL ends the text", "0 0 1 1\r\n0 0 2 2\0\r\n0 0 3 3\r\n", {1, 2}},
        {"after a UTF-8 mark",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"中心線\r\n\r\nBL 1 1 扉\r\n",
         {1, 3}},
        {"UTF-16", Utf16Le("0 0 1 1\r\n\npt 1 2"), {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = Write(c.bytes);
        TJGdata g;
        const EntityLines got = OpenTempFileNumbered(g, path), want = LineByLine(path);
        EXPECT_EQ(want.lines, c.lines);  // the table itself is right
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.texts, want.texts);
        EXPECT_EQ(static_cast<std::size_t>(g.EntN), c.lines.size());
    }
}

// Entities held before the reading have no line; a reading that takes back what it read gives
// none.
TEST_F(NumberedReading, EarlierEntitiesHaveNoLineAndFailedReadingsNone) {
    TJGdata g;
    g.OpenTempFile(Write("0 0 1 1\r\n0 0 2 2\r\n"));
    const EntityLines more = OpenTempFileNumbered(g, Write("lc3\r\nci 0 0 1\r\n"));
    EXPECT_EQ(more.lines, (std::vector<std::uint32_t>{0, 0, 2}));
    EXPECT_EQ(more.texts, "\n\nci 0 0 1\n");
    TJGdata bad;
    const EntityLines none = OpenTempFileNumbered(bad, Write("\xEF\xBB\xBF"
                                                             "0 0 1 1\r\n\xFF\r\n"));
    EXPECT_TRUE(none.lines.empty() && none.texts.empty());
    EXPECT_EQ(bad.ReadStatus(), TReadStatus::Undecodable);
    TJGdata missing;
    EXPECT_TRUE(OpenTempFileNumbered(missing, dir.file(u"none.txt")).lines.empty());
}

// Megabytes of arbitrary lines, read with threads, without, and with buffers too small for the
// pieces (whose rest the reading thread splits): the lines are those of the reading line by line,
// and the reading is the one that numbers no lines.
TEST_F(NumberedReading, LargeFilesNumberAlikeWithAndWithoutThreads) {
    const std::string pieces[] = {"0 0 1 1\r\n",
                                  "ci 1 2 3\n",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  " ",
                                  "\"",
                                  "ch 1 2 3 0 \"",
                                  "pl\r\n",
                                  "msg\n",
                                  "cs 1 2 3 4 x\n",
                                  "lc3\n",
                                  "sl 0 0 1 1 1 1\n",
                                  "\xE4\xB8\xAD",
                                  "-12.5"};
    std::mt19937 rng(3);
    std::string content = "\xEF\xBB\xBF";
    while (content.size() < 3'000'000) {
        if (rng() % 20000 == 0) content += "BL 1 1 " + std::string(150'000, 'x') + "\r\n";
        content += pieces[rng() % std::size(pieces)];
    }
    const std::u16string path = Write(content);
    const EntityLines want = LineByLine(path);
    ASSERT_GT(want.lines.size(), 50'000u);
    TJGdata plain;
    plain.OpenTempFile(path);
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1000}, std::size_t{70'000}}) {
        for (const bool threads : {true, false}) {
            SCOPED_TRACE("buffers of " + std::to_string(bytes) + (threads ? ", threads" : ""));
            TJGdataTestAccess::ReadingFaults faults;
            faults.noThreads = !threads;
            faults.pieceBytes = bytes;
            TJGdataTestAccess::setReadingFaults(&faults);
            TJGdata g;
            const EntityLines got = OpenTempFileNumbered(g, path);
            ASSERT_TRUE(got.lines == want.lines);
            ASSERT_TRUE(got.texts == want.texts);
            ASSERT_EQ(g.EntN, plain.EntN);
            ASSERT_TRUE(g.EntityOrder().size() == plain.EntityOrder().size());
        }
    }
}

}  // namespace
