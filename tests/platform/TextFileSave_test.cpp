// Saving text files: exact bytes per encoding, and the replacement of a file in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace testing_support;
using platform::CodePage;
using platform::SaveEncoding;
using Lines = std::vector<std::u16string>;
namespace fs = std::filesystem;

const std::string kBom8 = "\xEF\xBB\xBF";

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(EncodeTextLines, WritesExactBytes) {
    struct Case {
        const char* name;
        Lines lines;
        SaveEncoding encoding;
        CodePage ansi;
        std::string bytes;
    };
    const Lines japanese = {u"ch 0 0 1 0 \"中心線テスト", u""};
    const std::string testUtf8 =
        "\xE4\xB8\xAD\xE5\xBF\x83\xE7\xB7\x9A\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
    const std::string testSjis =
        "\x92\x86\x90\x53\x90\xFC\x83\x65\x83\x58\x83\x67";  // 中心線テスト
    const Case cases[] = {
        {"empty reply, UTF-8", {u"hq"}, SaveEncoding::Utf8Bom, 932, kBom8 + "hq\r\n"},
        {"empty reply, 932", {u"hq"}, SaveEncoding::Ansi, 932, "hq\r\n"},
        {"empty reply, 65001", {u"hq"}, SaveEncoding::Ansi, 65001, "hq\r\n"},
        {"Japanese, UTF-8", japanese, SaveEncoding::Utf8Bom, 932,
         kBom8 + "ch 0 0 1 0 \"" + testUtf8 + "\r\n\r\n"},
        {"Japanese, 932", japanese, SaveEncoding::Ansi, 932,
         "ch 0 0 1 0 \"" + testSjis + "\r\n\r\n"},
        {"what 932 lacks becomes ?",
         {u"a€b𠮷c한", u"\xD800z"},
         SaveEncoding::Ansi,
         932,
         "a?b?c?\r\n?z\r\n"},
        {"unpaired surrogates, UTF-8",
         {u"a\xD800z", u"\xDC00"},
         SaveEncoding::Utf8Bom,
         0,
         kBom8 + "a\xEF\xBF\xBDz\r\n\xEF\xBF\xBD\r\n"},
        {"unpaired surrogates around a pair, UTF-8",
         {u"\xD800\U0001F600\xDC00qrstuvwxyz"},
         SaveEncoding::Utf8Bom,
         0,
         kBom8 + "\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBDqrstuvwxyz\r\n"},
        {"pair and unpaired surrogate, 65001",
         {u"𠮷\xD800"},
         SaveEncoding::Ansi,
         65001,
         "\xF0\xA0\xAE\xB7\xEF\xBF\xBD\r\n"},
        {"text longer than a conversion step, 932",
         {std::u16string(16383, u'a') + u"𠮷中", u"b"},
         SaveEncoding::Ansi,
         932,
         std::string(16383, 'a') + "?\x92\x86\r\nb\r\n"},
        {"code page 1252", {u"é€"}, SaveEncoding::Ansi, 1252, "\xE9\x80\r\n"},
        {"code page that iconv lacks", {u"aé𠮷"}, SaveEncoding::Ansi, 12345, "a??\r\n"},
        {"no lines, UTF-8", {}, SaveEncoding::Utf8Bom, 0, kBom8},
        {"no lines, 932", {}, SaveEncoding::Ansi, 932, ""},
    };
    TempDir dir;
    const std::u16string file = dir.file(u"JWC_TEMP.TXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::EncodeTextLines(c.lines, c.encoding, c.ansi), c.bytes);
        ASSERT_TRUE(platform::SaveTextLines(file, c.lines, c.encoding, c.ansi));
        EXPECT_EQ(ReadBytes(PathOf(file)), c.bytes);
    }
}

class SaveTextLinesTest : public ::testing::Test {
  protected:
    const Lines reply_ = {u"lc3", u"ch 0 0 1 0 \"中心線テスト"};
    TempDir dir_;
    std::u16string file_ = dir_.file(u"JWC_TEMP.TXT");
    std::string original_ = kBom8 + "hk 1\r\n" + std::string(1000, 'x') + "\r\n";
};

TEST_F(SaveTextLinesTest, ReplacesAnExistingFileAsANewFile) {
    WriteBytes(PathOf(file_), original_);
    const fs::path reference = dir_.path() / "reference";
    WriteBytes(reference, "");  // created with the permissions that a new file gets

    const Lines hq = {u"hq"};
    ASSERT_TRUE(platform::SaveTextLines(file_, hq, SaveEncoding::Utf8Bom));
    EXPECT_EQ(ReadBytes(PathOf(file_)), kBom8 + "hq\r\n");
    EXPECT_EQ(fs::status(PathOf(file_)).permissions(), fs::status(reference).permissions());
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"JWC_TEMP.TXT", "reference"}));
}

TEST_F(SaveTextLinesTest, MissingFolderCreatesNothing) {
    const std::u16string file = dir_.file(u"missing/JWC_TEMP.TXT");
    EXPECT_FALSE(platform::SaveTextLines(file, reply_, SaveEncoding::Utf8Bom));
    EXPECT_TRUE(NamesIn(dir_.path()).empty());
}

// A save that fails at any step leaves the target as it was and no temporary file behind.
TEST_F(SaveTextLinesTest, FailedStepsLeaveTheTargetUntouched) {
    struct Case {
        const char* name;
        platform::FileFaults faults;
    };
    std::vector<Case> cases(4);
    cases[0] = {"create fails", {}};
    cases[0].faults.failCreate = true;
    cases[1] = {"disk full after a few bytes", {}};
    cases[1].faults.failWriteAfter = 5;
    cases[2] = {"flush fails", {}};
    cases[2].faults.failFlush = true;
    cases[3] = {"rename fails", {}};
    cases[3].faults.failRename = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PathOf(file_), original_);
        platform::SetFileFaultsForTesting(&c.faults);
        const bool saved = platform::SaveTextLines(file_, reply_, SaveEncoding::Utf8Bom);
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(PathOf(file_)), original_);
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"JWC_TEMP.TXT"});
    }
}

}  // namespace
