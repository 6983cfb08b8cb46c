// jwc-capture run as the CAD runs it: from its own folder, beside the hand-over file, with no
// arguments. It leaves the hand-over file as it was and copies it, byte for byte, to a new file
// in captured/ named by the local time and a counter, never over another; and the programs for
// tool authors tell their version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CaptureProgram.h"
#include "Process.h"
#include "TestSupport.h"
#include "cli/Capture.h"
#include "platform/FileSystem.h"
#include "platform/NewFiles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Captured;
using testing_support::PathOf;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::U8;
using testing_support::WriteBytes;

fs::path g_capture, g_view, g_try;
std::string g_version;

// A hand-over file as the CAD writes it on Japanese Windows: code page 932, CR LF, and bytes that
// no text conversion would keep (a lone LF, a NUL, no end to the last line).
using namespace std::string_literals;
const std::string kHandOverBytes =
    "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n 0 0 100 0\r\nch 0 0 10 10 0 \"\x95\xB6\x8E\x9A\r\n"
    "\n\0x\r\nhp1 80 10"s;

// The local time `offset` seconds from now, as jwc-capture names its files.
std::string StampIn(std::time_t offset) {
    const std::time_t t = std::time(nullptr) + offset;
    const std::tm* local = std::localtime(&t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return text;
}

// The stamp of a name of the form "YYYYMMDD-HHMMSS-N.TXT" (N from 1 on); "" for another name.
std::string StampOf(const std::string& name) {
    const auto digits = [&](std::size_t from, std::size_t to) {
        if (to > name.size() || from >= to) return false;
        for (std::size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    const std::size_t dot = name.size() < 4 ? 0 : name.size() - 4;
    const bool ok = name.size() > 20 && digits(0, 8) && name[8] == '-' && digits(9, 15) &&
                    name[15] == '-' && name[16] != '0' && digits(16, dot) &&
                    name.compare(dot, 4, ".TXT") == 0;
    return ok ? name.substr(0, 15) : std::string();
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(U8(e.path().filename().u16string()));
    std::sort(names.begin(), names.end());
    return names;
}

class Capture : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = dir_.path() / PathOf(u"ツール の フォルダー");
        fs::create_directories(folder_);
        program_ = folder_ / g_capture.filename();
        fs::copy_file(g_capture, program_);
        handOver_ = folder_ / "JWC_TEMP.TXT";
    }
    // Started from another working folder, as the CAD may. On Windows a failure's message box
    // goes to the file that JWW_MESSAGE_BOX_LOG names, so that no run waits for a click.
    Captured run(const std::vector<std::u16string>& args = {}) {
        return testing_support::RunCapturing(program_, args, dir_.path(), dir_.path(),
                                             {{"JWW_MESSAGE_BOX_LOG", log().string()}});
    }
    fs::path log() const { return dir_.path() / "message-box.txt"; }
    fs::path captured() const { return folder_ / "captured"; }

    TempDir dir_;
    fs::path folder_, program_, handOver_;
};

TEST_F(Capture, CopiesTheHandOverFileToANewFileEachRunAndRepliesNothing) {
    WriteBytes(handOver_, kHandOverBytes);
    const std::string before = StampIn(0);
    const Captured first = run();
    const Captured second = run();
    const std::string after = StampIn(0);
    for (const Captured* c : {&first, &second}) {
        EXPECT_EQ(c->status, 0) << c->err;
        EXPECT_EQ(c->out, "");
        EXPECT_EQ(c->err, "");
    }
    EXPECT_EQ(ReadBytes(handOver_), kHandOverBytes) << "the hand-over file must stay as it was";
    const std::set<std::string> expectedTop{"JWC_TEMP.TXT", "captured",
                                            U8(program_.filename().u16string())};
    const std::vector<std::string> top = Names(folder_);
    EXPECT_EQ(std::set<std::string>(top.begin(), top.end()), expectedTop);

    const std::vector<std::string> copies = Names(captured());
    ASSERT_EQ(copies.size(), 2u);
    for (const std::string& name : copies) {
        const std::string stamp = StampOf(name);
        ASSERT_NE(stamp, "") << name;
        EXPECT_GE(stamp, before) << name;
        EXPECT_LE(stamp, after) << name;
        EXPECT_EQ(ReadBytes(captured() / name), kHandOverBytes) << name;
    }
}

// Names already taken, by files of earlier runs and by a folder, for every second the run may
// fall in: each is left as it was, and the copy takes the first counter free.
TEST_F(Capture, NeverReplacesWhatIsThere) {
    WriteBytes(handOver_, kHandOverBytes);
    fs::create_directory(captured());
    std::vector<std::string> stamps;
    for (std::time_t s = 0; s < 6; ++s)
        stamps.push_back(StampIn(s));
    for (const std::string& stamp : stamps) {
        WriteBytes(captured() / (stamp + "-1.TXT"), "an earlier capture " + stamp);
        fs::create_directory(captured() / (stamp + "-2.TXT"));
    }
    const Captured c = run();
    ASSERT_EQ(c.status, 0) << c.err;

    int copies = 0;
    for (const std::string& name : Names(captured())) {
        const std::string stamp = name.substr(0, 15);
        if (name == stamp + "-1.TXT") {
            EXPECT_EQ(ReadBytes(captured() / name), "an earlier capture " + stamp);
        } else if (name == stamp + "-2.TXT") {
            EXPECT_TRUE(fs::is_directory(captured() / name));
        } else {
            EXPECT_EQ(name, stamp + "-3.TXT");
            EXPECT_NE(std::find(stamps.begin(), stamps.end(), stamp), stamps.end()) << name;
            EXPECT_EQ(ReadBytes(captured() / name), kHandOverBytes);
            ++copies;
        }
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(ReadBytes(handOver_), kHandOverBytes);
}

TEST_F(Capture, WithoutAHandOverFileMakesNothing) {
    const Captured c = run();
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.err.find("jwc-capture: "), std::string::npos) << c.err;
    EXPECT_NE(c.err.find("JWC_TEMP.TXT: no hand-over file to capture"), std::string::npos) << c.err;
    EXPECT_FALSE(fs::exists(captured()));
    EXPECT_FALSE(fs::exists(handOver_));
}

// What is in the way of a copy, named with its cause; nothing is made, the hand-over file stays.
TEST_F(Capture, EveryFailureNamesItsCause) {
    struct Case {
        const char* name;
        bool handOverIsFolder, capturedIsFile;
        const char* message;
    };
    const Case cases[] = {
        {"the hand-over file is a folder", true, false,
         "JWC_TEMP.TXT: cannot be opened: it is not a file"},
        {"a file is where captured/ goes", false, true,
         "captured: cannot make the folder: a file of that name is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(handOver_);
        fs::remove_all(captured());
        if (c.handOverIsFolder) {
            fs::create_directory(handOver_);
        } else {
            WriteBytes(handOver_, kHandOverBytes);
        }
        if (c.capturedIsFile) WriteBytes(captured(), "a file");
        const Captured r = run();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("jwc-capture: ")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.capturedIsFile) {
            EXPECT_EQ(ReadBytes(captured()), "a file");
            EXPECT_EQ(ReadBytes(handOver_), kHandOverBytes);
        } else {
            EXPECT_FALSE(fs::exists(captured()));
        }
    }
}

// On Windows jwc-capture has no console: a failure shows a message box, which a test has written
// to the file that JWW_MESSAGE_BOX_LOG names instead; a success shows nothing. Elsewhere standard
// error alone carries the message.
TEST_F(Capture, AFailureIsShownAndASuccessIsNot) {
    const Captured failed = run();
    EXPECT_EQ(failed.status, 1);
    const std::string line =
        "jwc-capture: " + U8(PathText(handOver_)) + ": no hand-over file to capture\n";
#ifdef _WIN32
    EXPECT_EQ(ReadBytes(log()), line);
#else
    EXPECT_FALSE(fs::exists(log()));
#endif
    EXPECT_NE(failed.err.find(line), std::string::npos) << failed.err;

    fs::remove(log());
    WriteBytes(handOver_, kHandOverBytes);
    const Captured made = run();
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_FALSE(fs::exists(log()));
}

// ---- The copy itself, run in this program ------------------------------------------------------

class Copy : public testing::Test {
  protected:
    void SetUp() override {
        program_ = dir_.file(u"tool/jwc-capture");
        fs::create_directories(dir_.path() / "tool");
        handOver_ = dir_.path() / "tool" / "JWC_TEMP.TXT";
    }
    void TearDown() override { platform::SetFileFaultsForTesting(nullptr); }
    fs::path captured() const { return dir_.path() / "tool" / "captured"; }
    // The files in captured/, none of them a temporary file left behind.
    std::vector<std::string> copies() const { return Names(captured()); }

    TempDir dir_;
    std::u16string program_;
    fs::path handOver_;
};

// A file larger than the buffer many times over is copied whole, piece by piece.
TEST_F(Copy, CopiesInPiecesOfTheBuffer) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "0 0 " + std::to_string(i) + " 1\r\n";
    WriteBytes(handOver_, bytes);
    for (const std::size_t buffer :
         {std::size_t{1}, std::size_t{7}, bytes.size(), std::size_t{1} << 20}) {
        SCOPED_TRACE(buffer);
        const cli::CaptureOutcome o = cli::CaptureHandOver(program_, buffer);
        ASSERT_TRUE(o.made) << U8(o.message);
        EXPECT_EQ(ReadBytes(PathOf(o.copy)), bytes);
        fs::remove(PathOf(o.copy));
    }
    EXPECT_EQ(copies(), std::vector<std::string>{});
}

// The copy holds what the file held when it was opened: what the CAD, or anything else, appends
// while it is copied is not copied, so a file that keeps growing is copied in bounded time.
TEST_F(Copy, AFileThatGrowsIsCopiedAsItWasWhenOpened) {
    WriteBytes(handOver_, kHandOverBytes);
    fs::create_directory(captured());
    platform::InputFile in(PathText(handOver_));
    ASSERT_TRUE(in.isOpen());
    {
        FILE* f = std::fopen(handOver_.string().c_str(), "ab");
        ASSERT_NE(f, nullptr);
        const std::string more(100000, 'x');
        std::fwrite(more.data(), 1, more.size(), f);
        std::fclose(f);
    }
    const cli::CaptureOutcome o =
        cli::CopyToCaptured(in, PathText(handOver_), PathText(captured()) + u"/", 4096);
    ASSERT_TRUE(o.made) << U8(o.message);
    EXPECT_EQ(ReadBytes(PathOf(o.copy)), kHandOverBytes);
}

// Failures while copying: each names the file and its cause, and no copy, not even a part of
// one, is left in captured/.
TEST_F(Copy, AFailureWhileCopyingLeavesNoCopy) {
    std::string bytes(300000, 'x');
    WriteBytes(handOver_, bytes);
    struct Case {
        const char* name;
        platform::FileFaults faults;
        const char* message;
    };
    Case cases[5] = {
        {"a read fails", {}, "JWC_TEMP.TXT: cannot be read after 196608 of 300000 bytes: "},
        {"the disk fills up",
         {},
         "the copy cannot be written after 196608 of 300000 bytes: no "
         "space is left on the disk"},
        {"no file can be made", {}, "captured/: no file can be written there: "},
        {"the flush fails", {}, ": the copy cannot be given this name: "},
        {"the naming fails", {}, ": the copy cannot be given this name: "},
    };
    cases[0].faults.failReadAt = 200000;
    cases[1].faults.failWriteAfter = 200000;
    cases[2].faults.failCreate = true;
    cases[3].faults.failFlush = true;
    cases[4].faults.failRename = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SetFileFaultsForTesting(&c.faults);
        const cli::CaptureOutcome o = cli::CaptureHandOver(program_, 65536);
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_FALSE(o.made);
        EXPECT_NE(U8(o.message).find(c.message), std::string::npos) << U8(o.message);
        EXPECT_EQ(copies(), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(handOver_), bytes);
    }
}

// A file that is shorter when read than when it was opened is not copied in part.
TEST_F(Copy, AFileThatShrinksIsNotKept) {
    WriteBytes(handOver_, kHandOverBytes);
    fs::create_directory(captured());
    platform::InputFile in(PathText(handOver_));
    ASSERT_TRUE(in.isOpen());
    fs::resize_file(handOver_, 10);
    const cli::CaptureOutcome o =
        cli::CopyToCaptured(in, PathText(handOver_), PathText(captured()) + u"/", 4096);
    EXPECT_FALSE(o.made);
    EXPECT_NE(U8(o.message).find("became shorter while it was copied (10 of the 72 bytes it had)"),
              std::string::npos)
        << U8(o.message);
    EXPECT_EQ(copies(), std::vector<std::string>{});
}

// Where the system cannot tell the program's own file name (no /proc on POSIX), the folder of
// the hand-over file is unknown: nothing is copied, from the working folder neither.
TEST_F(Copy, WithoutItsOwnFileNameNothingIsCopied) {
    WriteBytes(dir_.path() / "JWC_TEMP.TXT", kHandOverBytes);
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    for (const char16_t* name : {u"", u"jwc-capture"}) {
        SCOPED_TRACE(U8(name));
        const cli::CaptureOutcome o = cli::CaptureHandOver(name);
        EXPECT_FALSE(o.made);
        EXPECT_NE(U8(o.message).find("own file name"), std::string::npos) << U8(o.message);
    }
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(dir_.path() / "captured"));
}

#if !defined(__SANITIZE_ADDRESS__)
// The buffer is all the memory a copy takes; when there is not even that, the copy says so.
TEST_F(Copy, OutOfMemoryIsSaidSo) {
    WriteBytes(handOver_, kHandOverBytes);
    const cli::CaptureOutcome o =
        cli::CaptureHandOver(program_, std::numeric_limits<std::size_t>::max() / 2);
    EXPECT_FALSE(o.made);
    EXPECT_NE(U8(o.message).find("JWC_TEMP.TXT: cannot be copied: out of memory"),
              std::string::npos)
        << U8(o.message);
    EXPECT_EQ(copies(), std::vector<std::string>{});
}
#endif

TEST_F(Capture, TakesNoArgumentsButVersionAndHelp) {
    WriteBytes(handOver_, kHandOverBytes);
    const Captured c = run({u"captured"});
    EXPECT_EQ(c.status, 2);
    EXPECT_NE(c.err.find("takes no arguments"), std::string::npos) << c.err;
    EXPECT_FALSE(fs::exists(captured()));
}

TEST_F(Capture, TheLocalTimeNamesTheFiles) {
    // jwc-capture names its files by platform::LocalTimeStamp: the same clock as the C library's.
    const std::string before = StampIn(0);
    const std::string stamp = U8(platform::LocalTimeStamp());
    const std::string after = StampIn(0);
    EXPECT_TRUE(stamp == before || stamp == after) << stamp << " " << before;
}

// ---- --version ---------------------------------------------------------------------------------

TEST(Version, EveryProgramForToolAuthorsTellsItsVersion) {
    TempDir dir;
    for (const auto& [program, name] : {std::pair{g_view, "jwc-view"}, std::pair{g_try, "jwc-try"},
                                        std::pair{g_capture, "jwc-capture"}}) {
        const Captured c =
            testing_support::RunCapturing(program, {u"--version"}, dir.path(), dir.path());
        EXPECT_EQ(c.status, 0) << name << ": " << c.err;
        EXPECT_EQ(c.out, std::string(name) + " " + g_version + "\n") << name;
        EXPECT_EQ(c.err, "") << name;
    }
}

}  // namespace

const fs::path& CaptureProgram() {
    return g_capture;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: capture_tests JWC-CAPTURE JWC-VIEW JWC-TRY VERSION\n");
        return 2;
    }
    g_capture = fs::absolute(argv[1]);
    g_view = fs::absolute(argv[2]);
    g_try = fs::absolute(argv[3]);
    g_version = argv[4];
    return RUN_ALL_TESTS();
}
