// The reply file: its bytes in both encodings, the empty reply, repeated saves, and failures.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "ReplyFixture.h"
#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace reply_fixture;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

// The UTF-8 byte order mark. It goes in front of the expected bytes of UTF-8 replies only; replies
// in the ANSI code page are compared without a mark.
const std::string kBom = "\xEF\xBB\xBF";

// Saves what `commands` wrote, with the given encoding flag, and returns the file's bytes.
std::string Saved(const Commands& commands, bool utf8) {
    TempDir dir;
    TJGdata g;
    g.MojiCode = utf8;
    g.S_Init();
    commands(g);
    // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions that
    // return void.
    EXPECT_TRUE(g.SaveTempFile(dir.file(u"JWC_TEMP.TXT")));
    return ReadBytes(dir.path() / "JWC_TEMP.TXT");
}

class ReplyFile : public testing::Test {
  protected:
    // Code page 932 is fixed here so that the expected ANSI bytes do not depend on the machine's
    // own setting.
    void SetUp() override { platform::SetAnsiCodePage(932); }
    // Both overrides outlive a test body, so they are undone here, which gtest runs even after a
    // failed ASSERT.
    void TearDown() override {
        platform::SetAnsiCodePage(std::nullopt);
        platform::SetFileFaultsForTesting(nullptr);
    }
};

TEST_F(ReplyFile, BytesInBothEncodings) {
    struct Case {
        const char* name;
        Commands commands;
        std::string utf8, ansi;  // UTF-8 without the mark; the ANSI code page (932 here)
    };
    const Case cases[] = {
        {"nothing to say", [](TJGdata&) {}, "hq\r\n", "hq\r\n"},
        {"stopped reply",
         [](TJGdata& g) {
             g.S_LGrp(1);
             g.S_Col(2, 0);
             g.S_Line(0, 0, 1, 1);
             g.S_Comment(u"x");
             g.S_Ten(1, 1);
             // Stopping drops everything queued above, so the save falls back to the same "hq" as
             // a reply without commands.
             g.StopJwwGaibu();
         },
         "hq\r\n", "hq\r\n"},
        {"comment and lines",
         [](TJGdata& g) {
             g.S_Comment(u"角度：22.5°");
             g.S_Comment(u"");
             g.S_Comment(u"  two  blanks ");
             // An empty SendMem still gives a line of its own, a bare CR LF, whereas the empty
             // comment above keeps its "h#".
             g.SendMem(u"");
             g.SendMem(u"ends with a quote \"");
         },
         "h#角度：22.5°\r\nh#\r\nh#  two  blanks \r\n\r\nends with a quote \"\r\n",
         "h#\x8A\x70\x93\x78\x81\x46"
         "22.5\x81\x8B\r\nh#\r\nh#  two  blanks \r\n\r\n"
         "ends with a quote \"\r\n"},
        {"text the code page cannot hold", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"a€b😀c"); },
         "ch 0 0 1 0 \"a€b😀c\r\n", "ch 0 0 1 0 \"a?b?c\r\n"},
        {"area",
         [](TJGdata& g) {
             g.AreaX1 = -1.5;
             g.AreaY1 = 0;
             g.AreaX2 = 1e20;
             g.AreaY2 = 0.00001;
             g.S_Area();
             // The repeated call must write its line again; an unchanged area is not left out.
             g.S_Area();
         },
         "hn -1.5 0 1E20 1E-5\r\nhn -1.5 0 1E20 1E-5\r\n",
         "hn -1.5 0 1E20 1E-5\r\nhn -1.5 0 1E20 1E-5\r\n"},
        {"area with a corner that is not finite, then the empty reply",
         [](TJGdata& g) {
             for (double* corner : {&g.AreaX1, &g.AreaY1, &g.AreaX2, &g.AreaY2}) {
                 for (double bad : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
                     // All four corners are reset each time, so exactly one is bad in each of the
                     // 12 calls. None of them may write a line, which leaves the reply empty and
                     // gives "hq".
                     g.AreaX1 = g.AreaY1 = g.AreaX2 = g.AreaY2 = 1;
                     *corner = bad;
                     g.S_Area();
                 }
             }
         },
         "hq\r\n", "hq\r\n"},
    };
    for (const Case& c : cases) {
        // The mark is expected even before the empty reply, so "hq" is saved as the mark followed
        // by "hq\r\n".
        EXPECT_EQ(Saved(c.commands, true), kBom + c.utf8) << c.name;
        EXPECT_EQ(Saved(c.commands, false), c.ansi) << c.name;
    }
}

TEST_F(ReplyFile, LineBreaksInsideALineBecomeBlanks) {
    const std::string bytes = Saved(
        [](TJGdata& g) {
            // CR and LF each become one blank and are not merged, so "a\r\nb" comes out with two
            // blanks.
            g.S_Text(0, 0, 0, 1, 0, u"a\r\nb");
            // The length 3 is passed because a string built from the pointer alone would end at
            // the null, before "d".
            g.S_Comment(std::u16string(u"c\0d", 3));
        },
        true);
    EXPECT_EQ(bytes, kBom + "ch 0 0 1 0 \"a  b\r\nh#c d\r\n");
}

TEST_F(ReplyFile, BufferGrowsInThousandsAndSavingTwiceWritesTheSame) {
    TempDir dir;
    TJGdata g;
    for (int i = 0; i < 1000; ++i)
        g.SendMem(u"z1");
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    g.SendMem(u"z2");
    EXPECT_EQ(g.t_Mem.size(), 2000u);
    EXPECT_EQ(g.t_MemN, 1001);
    const std::u16string fn = dir.file(u"JWC_TEMP.TXT");
    ASSERT_TRUE(g.SaveTempFile(fn));
    const std::string first = ReadBytes(dir.path() / "JWC_TEMP.TXT");
    ASSERT_TRUE(g.SaveTempFile(fn));
    EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), first);
    // Each line is "z1" or "z2" plus CR LF, 4 bytes, so 1001 lines make 4004. The 999 spare
    // entries add nothing, and there is no mark.
    EXPECT_EQ(first.size(), 1001u * 4);
    EXPECT_EQ(g.t_MemN, 1001);
}

TEST_F(ReplyFile, ReplacesTheHandOverFileInItsEncoding) {
    struct Case {
        std::string handover;
        std::string reply;
    };
    // Only a hand-over with the UTF-8 mark gets a UTF-8 reply; both UTF-16 orders and unmarked
    // text get code page 932. The s suffix keeps the null bytes inside the UTF-16 literals, and
    // the literals are split so that "\0" does not take a following digit into its escape.
    const Case cases[] = {
        {kBom + "0 0 1 1\r\n", kBom + "lc1\r\nh#角\r\n"},
        {"\xFF\xFE"
         "0\0 \0"
         "0\0 \0"
         "1\0 \0"
         "1\0"s,
         "lc1\r\nh#\x8A\x70\r\n"},
        {"\xFE\xFF"
         "\0"
         "0\0 \0"
         "0\0 \0"
         "1\0 \0"
         "1"s,
         "lc1\r\nh#\x8A\x70\r\n"},
        {"0 0 1 1\r\n", "lc1\r\nh#\x8A\x70\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir.path() / "JWC_TEMP.TXT", c.handover);
        TJGdata g;
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        // One stored segment shows that the record was decoded, whichever encoding it came in.
        EXPECT_EQ(g.EntLineN, 1);
        g.S_Init();
        g.S_Col(1, 0);
        g.S_Comment(u"角");
        EXPECT_TRUE(g.SaveTempFile(dir.file(u"JWC_TEMP.TXT")));
        EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), c.reply);
    }
}

// A reply that cannot be written leaves no temporary file behind and removes the file under its
// name, so the host never carries out its own records as commands.
TEST_F(ReplyFile, FailedWritesDeleteTheFileLeftUnderTheName) {
    // One fault per object, so each run fails at a different stage of the save.
    platform::FileFaults create, diskFull, flush, rename;
    create.failCreate = true;
    diskFull.failWriteAfter = 3;
    flush.failFlush = true;
    rename.failRename = true;
    for (const platform::FileFaults* f : {&create, &diskFull, &flush, &rename}) {
        TempDir dir;
        WriteBytes(dir.path() / "JWC_TEMP.TXT", "0 0 1 1\r\n");
        TJGdata g;
        g.S_Init();
        g.S_Line(0, 0, 2, 2);
        // The faults are switched on only around the save, after the old file has been written
        // normally.
        platform::SetFileFaultsForTesting(f);
        EXPECT_FALSE(g.SaveTempFile(dir.file(u"JWC_TEMP.TXT")));
        platform::SetFileFaultsForTesting(nullptr);
        // An empty folder proves both halves at once: no temporary file remains, and the old
        // records are gone.
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST_F(ReplyFile, FolderThatDoesNotExistWritesAndDeletesNothing) {
    TempDir dir;
    TJGdata g;
    g.SendMem(u"z1");
    EXPECT_FALSE(g.SaveTempFile(dir.file(u"missing/JWC_TEMP.TXT")));
    // Also shows that the missing parent folder was not created.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ReplyFile, TargetThatIsAFolderStays) {
    TempDir dir;
    // The folder is empty, so a plain std::filesystem::remove would delete it; the clean-up after
    // a failed save must leave it alone.
    fs::create_directory(dir.path() / "JWC_TEMP.TXT");
    TJGdata g;
    g.SendMem(u"z1");
    EXPECT_FALSE(g.SaveTempFile(dir.file(u"JWC_TEMP.TXT")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "JWC_TEMP.TXT"));
    // The one entry is the folder itself, so no temporary file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
