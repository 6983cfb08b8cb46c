// Saving text files: exact bytes per encoding, and the replacement of a file in one step.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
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

// With a temporary file that has no name until it is complete, and with a named one.
TEST_F(SaveTextLinesTest, ReplacesAnExistingFileAsANewFile) {
    const fs::path reference = dir_.path() / "reference";
    WriteBytes(reference, "");  // created with the permissions that a new file gets
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        WriteBytes(PathOf(file_), original_);
        platform::FileFaults faults;
        faults.namedTempFile = named;
        platform::SetFileFaultsForTesting(&faults);
        const Lines hq = {u"hq"};
        const bool saved = platform::SaveTextLines(file_, hq, SaveEncoding::Utf8Bom);
        platform::SetFileFaultsForTesting(nullptr);
        ASSERT_TRUE(saved);
        EXPECT_EQ(ReadBytes(PathOf(file_)), kBom8 + "hq\r\n");
        EXPECT_EQ(fs::status(PathOf(file_)).permissions(), fs::status(reference).permissions());
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"JWC_TEMP.TXT", "reference"}));
    }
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
    std::vector<Case> cases(7);
    cases[0] = {"create fails", {}};
    cases[0].faults.failCreate = true;
    cases[1] = {"disk full after a few bytes", {}};
    cases[1].faults.failWriteAfter = 5;
    cases[2] = {"flush fails", {}};
    cases[2].faults.failFlush = true;
    cases[3] = {"rename fails", {}};
    cases[3].faults.failRename = true;
    // The same with a temporary file that has a name from the start.
    for (int i = 1; i <= 3; ++i) {
        cases[3 + i] = cases[i];
        cases[3 + i].faults.namedTempFile = true;
    }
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

// A replacement written in steps, as the page is, the first of them on another thread: the
// target changes only when it is committed whole, and a step that fails ends it.
TEST_F(SaveTextLinesTest, ReplacementInStepsChangesTheTargetOnlyWhenCommitted) {
    struct Case {
        const char* name;
        std::optional<std::size_t> failWriteAfter;
        bool commit;
        bool saved;
    };
    const Case cases[] = {
        {"committed", std::nullopt, true, true},
        {"given up before the commit", std::nullopt, false, false},
        {"the disk fills up in the second step", 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PathOf(file_), original_);
        platform::FileFaults faults;
        faults.failWriteAfter = c.failWriteAfter;
        platform::SetFileFaultsForTesting(&faults);
        bool saved = false;
        {
            platform::FileReplacement file(file_);
            bool first = false;
            platform::SmallThread([&] { first = file.write("head "); }).join();
            EXPECT_TRUE(first);
            const bool second = file.write("and the rest");
            EXPECT_EQ(second, !c.failWriteAfter);
            EXPECT_EQ(file.write("."), !c.failWriteAfter);  // nothing more once a step failed
            if (c.commit) saved = file.commit();
        }
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(ReadBytes(PathOf(file_)), c.saved ? "head and the rest." : original_);
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"JWC_TEMP.TXT"});
    }
}

// A process killed while it writes: the target keeps what it held, and where the system lets
// the temporary file go without a name until it is complete (Linux, Windows), nothing else
// stays. Without that, the complete temporary file stays under a name of the pattern.
TEST_F(SaveTextLinesTest, AKilledWriteLeavesNoHalfWrittenFile) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        WriteBytes(PathOf(file_), original_);
        platform::FileFaults faults;
        faults.namedTempFile = named;
        faults.killedBeforeRename = true;
        platform::SetFileFaultsForTesting(&faults);
        EXPECT_FALSE(platform::SaveTextLines(file_, reply_, SaveEncoding::Utf8Bom));
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_EQ(ReadBytes(PathOf(file_)), original_);
        std::set<std::string> names = NamesIn(dir_.path());
        EXPECT_EQ(names.erase("JWC_TEMP.TXT"), 1u);
        if (!named) {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        const std::string left = *names.begin();
        EXPECT_TRUE(left.size() == 22 && left.rfind("~jwwgaibu-", 0) == 0 &&
                    left.substr(18) == ".tmp")
            << left;
        EXPECT_EQ(ReadBytes(dir_.path() / left),
                  platform::EncodeTextLines(reply_, SaveEncoding::Utf8Bom));
        // The next write removes it once it is over a minute old.
        const Lines hq = {u"hq"};
        ASSERT_TRUE(platform::SaveTextLines(file_, hq, SaveEncoding::Utf8Bom));
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"JWC_TEMP.TXT", left}));
        fs::last_write_time(dir_.path() / left,
                            fs::file_time_type::clock::now() - std::chrono::minutes(2));
        ASSERT_TRUE(platform::SaveTextLines(file_, hq, SaveEncoding::Utf8Bom));
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"JWC_TEMP.TXT"});
    }
}

// Each write removes the temporary files of the pattern in the target's folder that nothing has
// written to for over a minute, even a write that fails (a full disk gets its room back), and
// nothing else: not a fresh one, another write's that is under way; not a name that merely
// looks alike, a folder or a link of such a name, or a stale one in another folder.
TEST(TemporaryFiles, WritesRemoveStaleOnesAndNothingElse) {
    const Lines reply = {u"hq"};
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing write" : "write");
        TempDir dir;
        const fs::path folder = dir.path();
        const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
        const auto make = [&](const std::string& name, bool stale) {
            WriteBytes(folder / name, "lg0\r\n");
            if (stale) fs::last_write_time(folder / name, old);
        };
        make("~jwwgaibu-00000000.tmp", true);
        make("~jwwgaibu-9azq0k1m.tmp", true);
        make("~jwwgaibu-freshone.tmp", false);
        const std::set<std::string> similar = {
            "~jwwgaibu-0000000.tmp",  "~jwwgaibu-000000000.tmp", "~jwwgaibu-ABCDEFGH.tmp",
            "~jwwgaibu-0000-000.tmp", "~jwwgaibu-00000000.tmpx", "x~jwwgaibu-00000000.tmp",
            "~jwwgaibu-22222222.TMP", "JWC_TEMP.TXT.tmpA1b2C3",  "~jww00000000.tmp"};
        for (const std::string& name : similar)
            make(name, true);
        fs::create_directory(folder / "~jwwgaibu-afolder0.tmp");
        std::error_code unset;  // Windows's runtime sets no times of folders
        fs::last_write_time(folder / "~jwwgaibu-afolder0.tmp", old, unset);
        fs::create_directory(folder / "sub");
        make("sub/~jwwgaibu-11111111.tmp", true);
        // Symbolic links need rights that not every system grants.
        std::error_code linkError;
        make("link.target", true);
        fs::create_symlink(folder / "link.target", folder / "~jwwgaibu-alink000.tmp", linkError);
        const bool linked = !linkError;

        platform::FileFaults faults;
        faults.failWriteAfter = 1;
        platform::SetFileFaultsForTesting(failing ? &faults : nullptr);
        const bool saved =
            platform::SaveTextLines(PathText(folder / "JWC_TEMP.TXT"), reply, SaveEncoding::Ansi);
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_EQ(saved, !failing);

        std::set<std::string> expected = similar;
        expected.insert({"~jwwgaibu-freshone.tmp", "~jwwgaibu-afolder0.tmp", "sub", "link.target"});
        if (!failing) expected.insert("JWC_TEMP.TXT");
        if (linked) expected.insert("~jwwgaibu-alink000.tmp");
        EXPECT_EQ(NamesIn(folder), expected);
        EXPECT_TRUE(fs::exists(folder / "sub/~jwwgaibu-11111111.tmp"));
    }
}

}  // namespace
