// Reading the hand-over file itself: its encodings, and bad input of every kind.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace JwwGaibu;
using testing_support::TempDir;
using testing_support::WriteBytes;
using namespace std::string_literals;

const std::u16string kDocument =
    u"file=C:\\図面\\plan a.jww\r\nlc3\r\ncn\"$<ＭＳ 明朝>\r\nhp1 1.5 -2\r\n0 0 10 0\r\n\r\n"
    u"ch 1 2 3 0 \"中心線ﾃｽﾄ abc\r\nBL 5 5 扉\r\n0 2 10 2";

std::string Encoded(const std::u16string& text, const char* how) {
    const std::string how_s(how);
    if (how_s == "utf16le" || how_s == "utf16be") {
        std::string out = how_s == "utf16le" ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += how_s == "utf16le" ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    }
    const std::string utf8 = testing_support::U8(text);
    if (how_s == "utf8bom") return "\xEF\xBB\xBF" + utf8;
    if (how_s == "utf8") return utf8;
    const std::string raw = platform::EncodeTextLines(std::vector<std::u16string>{text},
                                                      platform::SaveEncoding::Ansi, 932);
    return raw.substr(0, raw.size() - 2);
}

class ReadingFile : public testing::Test {
  protected:
    void TearDown() override {
        platform::SetAnsiCodePageForTesting(std::nullopt);
        platform::SetFileFaultsForTesting(nullptr);
    }
    std::unique_ptr<TJGdata> ReadBytes(const std::string& bytes) {
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        auto g = std::make_unique<TJGdata>();
        EXPECT_FALSE(g->OpenTempFile(dir.file(u"JWC_TEMP.TXT")));  // the result says nothing
        return g;
    }
    TempDir dir;
};

TEST_F(ReadingFile, EveryEncodingReadsToTheSameState) {
    struct Case {
        const char* how;
        std::optional<platform::CodePage> ansi;
        bool mojiCode;
    };
    const Case cases[] = {{"utf8bom", std::nullopt, true},
                          {"utf16le", std::nullopt, false},
                          {"utf16be", std::nullopt, false},
                          {"utf8", platform::kUtf8CodePage, false},
                          {"sjis", 932, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        platform::SetAnsiCodePageForTesting(c.ansi);
        auto g = ReadBytes(Encoded(kDocument, c.how));
        EXPECT_EQ(g->MojiCode, c.mojiCode);
        EXPECT_EQ(g->ZumenFile, u"C:\\図面\\plan a.jww");
        EXPECT_EQ(g->CurCol, 3);
        EXPECT_EQ(g->CurFont, u"<ＭＳ 明朝>");
        EXPECT_EQ(g->IPoints[1].x, 1.5);
        ASSERT_EQ(g->EntLineN, 2);
        EXPECT_EQ(g->EntLine[1].y2, 2.0);  // the last line has no line end
        ASSERT_EQ(g->EntTextN, 1);
        EXPECT_EQ(g->EntText[0].st, u"中心線ﾃｽﾄ abc");
        ASSERT_EQ(g->EntBlkN, 1);
        EXPECT_EQ(g->EntBlk[0].nam, u"扉");
        EXPECT_EQ(g->EntN, 4);
    }
}

TEST_F(ReadingFile, BadInputIsReadWithoutHarm) {
    struct Case {
        const char* name;
        std::string bytes;
        int segments;  // line segments the reader must find
    };
    std::string garbage(200000, '\0');
    std::mt19937 rng(3);
    for (char& c : garbage)
        c = static_cast<char>(rng());
    std::string manyFields = "hs";
    for (int i = 0; i < 100000; ++i)
        manyFields += " 2";
    const Case cases[] = {
        {"invalid UTF-8 after the mark",
         "\xEF\xBB\xBF"
         "0 0 1 1\r\n\xC3\x28\r\n1 1 2 2\r\n",
         0},
        {"UTF-16 with an odd number of bytes",
         "\xFF\xFE"
         "0\0 \0"
         "0\0 \0"
         "1\0 \0"
         "1\0!"s,
         0},
        {"a NUL ends the text",
         "0 0 1 1\r\n1 1 2\0"
         " 2\r\n2 2 3 3\r\n"s,
         1},
        {"a NUL in UTF-16",
         "\xFF\xFE"
         "1\0 \0"
         "2\0 \0"
         "3\0 \0"
         "4\0\0\0"
         "5\0"s,
         1},
        {"binary garbage", garbage, -1},
        {"a line of 100 000 fields, then a segment", manyFields + "\n0 0 1 1", 1},
        {"a 10 MB line, then a segment", std::string(10'000'000, 'x') + "\r0 0 1 1", 1},
        {"only line ends", "\r\n\r\n\n\r", 0},
        {"empty", "", 0},
    };
    platform::SetAnsiCodePageForTesting(platform::kUtf8CodePage);
    for (const Case& c : cases) {
        auto g = ReadBytes(c.bytes);
        if (c.segments >= 0) {
            EXPECT_EQ(g->EntLineN, c.segments) << c.name;
        }
        EXPECT_FALSE(g->MojiCode) << c.name;
    }
    auto g = ReadBytes(manyFields);
    EXPECT_EQ(g->LGrpScale[15], 2.0);
}

TEST_F(ReadingFile, MissingOrUnreadableFilesReadAsEmpty) {
    TJGdata missing;
    missing.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(missing.EntN, 0);
    EXPECT_FALSE(missing.MojiCode);

    WriteBytes(dir.path() / "JWC_TEMP.TXT",
               "\xEF\xBB\xBF"
               "0 0 1 1\r\n");
    platform::FileFaults unreadable;
    unreadable.failOpenRead = true;
    platform::SetFileFaultsForTesting(&unreadable);
    TJGdata g;
    g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(g.EntN, 0);
    EXPECT_FALSE(g.MojiCode);

    std::filesystem::remove(dir.path() / "JWC_TEMP.TXT");
    std::filesystem::create_directory(dir.path() / "JWC_TEMP.TXT");
    platform::SetFileFaultsForTesting(nullptr);
    TJGdata folder;
    folder.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(folder.EntN, 0);
}

}  // namespace
