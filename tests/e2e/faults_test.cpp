// The program under faults, run as the host runs it: every run ends normally, leaves no
// half-written file behind, and does what it must with the files it finds.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Process.h"
#include "Runs.h"
#include "TestSupport.h"
#include "platform/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHandover = kBom + "hp3 1 5\r\nhp4 9 -3\r\n0 0 10 0\r\n0 2 10 2\r\n";
const std::string kReply = kBom + "lg0\r\nly0\r\nlc1\r\nlt1\r\n1 1 9 1\r\nh#角度：0°\r\n";
const std::string kPosition = kBom + "50\r\n50\r\n";

// The names in a folder other than the program's own.
std::vector<std::string> Left(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != e2e::Program().filename().string()) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Faults, FolderWithBlanksAndJapaneseCharacters) {
    TempDir scratch;
    const fs::path folder = scratch.path() / testing_support::PathOf(u"作図 tools/中心線 v1");
    fs::create_directories(folder);
    WriteBytes(folder / "JWC_TEMP.TXT", kHandover);
    EXPECT_EQ(e2e::RunIn(folder), 0);
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), kReply);
    EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
}

TEST(Faults, PositionFileThatIsAFolder) {
    TempDir scratch;
    const fs::path folder = scratch.path() / "tool";
    fs::create_directories(folder / "CentreLine.dat");
    WriteBytes(folder / "JWC_TEMP.TXT", kHandover);
    EXPECT_EQ(e2e::RunIn(folder), 0);
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), kReply);  // the reply is still written
    EXPECT_TRUE(fs::is_directory(folder / "CentreLine.dat"));
    EXPECT_EQ(Left(folder), (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT"}));
}

// Temporary files that killed runs left behind: the next run removes those of the program's own
// pattern that nothing has written to for over a minute, and nothing else. A run that writes no
// reply does so when it writes the window position.
TEST(Faults, NextRunRemovesStaleTemporaryFiles) {
    const std::string oneSegment = kBom + "hp3 1 5\r\n0 0 10 0\r\n";
    struct Case {
        const char* name;
        std::string handover, after;
    };
    const Case cases[] = {{"reply", kHandover, kReply}, {"no reply", oneSegment, oneSegment}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path folder = scratch.path() / "tool";
        fs::create_directories(folder);
        WriteBytes(folder / "JWC_TEMP.TXT", c.handover);
        const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
        const std::vector<std::string> stale = {"~jwwgaibu-0a1b2c3d.tmp", "~jwwgaibu-zz9zz9zz.tmp"};
        // Names like it but not of the pattern: another length, capitals, the target's name.
        const std::vector<std::string> similar = {"~jwwgaibu-0a1b2c3.tmp", "~jwwgaibu-QRSTUVWX.tmp",
                                                  "JWC_TEMP.TXT.tmp0a1b2c"};
        for (const auto* names : {&stale, &similar}) {
            for (const std::string& name : *names) {
                WriteBytes(folder / name, "lg0\r\nly");
                fs::last_write_time(folder / name, twoMinutesAgo);
            }
        }
        WriteBytes(folder / "~jwwgaibu-fresh000.tmp", "lg0\r\nly");  // another run's, under way
        EXPECT_EQ(e2e::RunIn(folder), 0);
        EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), c.after);
        EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
        EXPECT_EQ(Left(folder),
                  (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT",
                                            "JWC_TEMP.TXT.tmp0a1b2c", "~jwwgaibu-0a1b2c3.tmp",
                                            "~jwwgaibu-QRSTUVWX.tmp", "~jwwgaibu-fresh000.tmp"}));
    }
}

#ifdef _WIN32

// The host, or another program, holds the hand-over file open while the program runs.
TEST(Faults, HandOverFileHeldOpenByAnotherProgram) {
    struct Case {
        const char* name;
        DWORD share;  // what the holder lets others do with the file
    };
    // Not even reading is allowed; or reading is, but not replacing or deleting the file.
    const Case cases[] = {{"held without sharing", 0}, {"held for reading", FILE_SHARE_READ}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path folder = scratch.path() / "tool";
        fs::create_directories(folder);
        WriteBytes(folder / "JWC_TEMP.TXT", kHandover);
        HANDLE held = CreateFileW((folder / "JWC_TEMP.TXT").c_str(), GENERIC_READ, c.share, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(e2e::RunIn(folder), 0);
        CloseHandle(held);
        EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), kHandover);  // as the host wrote it
        EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
        EXPECT_EQ(Left(folder), (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT"}));
    }
}

#else

// A hand-over file whose reading fails: a link to a file that cannot be read from its start.
TEST(Faults, UnreadableHandOverFile) {
    TempDir scratch;
    const fs::path folder = scratch.path() / "tool";
    fs::create_directories(folder);
    fs::create_symlink("/proc/self/mem", folder / "JWC_TEMP.TXT");
    EXPECT_EQ(e2e::RunIn(folder), 0);
    EXPECT_TRUE(fs::is_symlink(folder / "JWC_TEMP.TXT"));  // no reply: the host's file stays
    EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
    EXPECT_EQ(Left(folder), (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT"}));
}

// A folder whose name is not UTF-8 (Latin-1, Shift_JIS, a lone byte): the program works on its
// own folder, and leaves alone the one beside it whose name reads the same with U+FFFD in place
// of the bytes that are not UTF-8.
TEST(Faults, FolderNamesThatAreNotUtf8) {
    struct Case {
        const char* kind;
        std::string name, lookAlike;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {{"Latin-1", "caf\xE9", "caf" + fffd},
                          {"Shift_JIS 図面", "\x90\x7D\x96\xCA", fffd + "}" + fffd + fffd},
                          {"a lone 0xFF", "\xFF", fffd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempDir scratch;
        const fs::path folder = scratch.path() / c.name;
        const fs::path lookAlike = scratch.path() / c.lookAlike;
        for (const fs::path& f : {folder, lookAlike}) {
            fs::create_directories(f);
            WriteBytes(f / "JWC_TEMP.TXT", kHandover);
        }
        EXPECT_EQ(e2e::RunIn(folder), 0);
        EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), kReply);
        EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
        EXPECT_EQ(Left(folder), (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT"}));
        EXPECT_EQ(ReadBytes(lookAlike / "JWC_TEMP.TXT"), kHandover);
        EXPECT_EQ(Left(lookAlike), (std::vector<std::string>{"JWC_TEMP.TXT"}));
    }
}

// A FIFO in place of the hand-over file or of the window-position file, with nothing writing to
// it: the program must not wait for it (the run has a time limit), and takes it as no file.
TEST(Faults, FifoInPlaceOfAFile) {
    struct Case {
        const char* fifo;
        std::string reply;  // what JWC_TEMP.TXT holds afterwards; "" for the FIFO itself
    };
    const Case cases[] = {{"JWC_TEMP.TXT", ""}, {"CentreLine.dat", kReply}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        TempDir scratch;
        const fs::path folder = scratch.path() / "tool";
        fs::create_directories(folder);
        if (!c.reply.empty()) WriteBytes(folder / "JWC_TEMP.TXT", kHandover);
        ASSERT_EQ(::mkfifo((folder / c.fifo).c_str(), 0666), 0);
        const fs::path program = folder / e2e::Program().filename();
        fs::copy_file(e2e::Program(), program);
        const platform::ProcessOutcome run = platform::RunProcess(
            testing_support::PathText(program), {}, testing_support::PathText(scratch.path()), 30);
        EXPECT_EQ(run.end, platform::ProcessOutcome::End::Exited);
        EXPECT_EQ(run.code, 0);
        if (c.reply.empty()) {
            EXPECT_TRUE(fs::is_fifo(folder / "JWC_TEMP.TXT"));  // as the host left it
        } else {
            EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), c.reply);
        }
        // The position is written in the FIFO's place, as for a missing file.
        EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
        EXPECT_EQ(Left(folder), (std::vector<std::string>{"CentreLine.dat", "JWC_TEMP.TXT"}));
    }
}

// A limit on the size of the files that the program may write (ulimit -f): a write past it
// fails as on a full disk instead of ending the program, and the run still ends normally. The
// reply cannot be written, so the host's file is deleted, lest the host carry out its own
// records; no temporary file stays.
TEST(Faults, FileSizeLimit) {
    struct Case {
        const char* name;
        std::uint64_t limit;
        std::vector<std::string> left;
    };
    // The window position (11 bytes) fits under the second limit, the reply does not.
    const Case cases[] = {{"no byte", 0, {}}, {"16 bytes", 16, {"CentreLine.dat"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path folder = scratch.path() / "tool";
        fs::create_directories(folder);
        WriteBytes(folder / "JWC_TEMP.TXT", kHandover);
        const fs::path program = folder / e2e::Program().filename();
        fs::copy_file(e2e::Program(), program);
        EXPECT_EQ(
            testing_support::RunProgram(program, scratch.path(), {{"LC_ALL", "C.UTF-8"}}, c.limit),
            0);
        EXPECT_EQ(Left(folder), c.left);
        if (!c.left.empty()) {
            EXPECT_EQ(ReadBytes(folder / "CentreLine.dat"), kPosition);
        }
    }
}

// A small file system of its own for the program's folder, where this machine lets the tests
// mount one (they run as root in CI); otherwise the platform layer's seam covers these faults.
class SmallFileSystem : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = scratch_.path() / "tool";
        fs::create_directories(folder_);
        // Room for the program and a little more, whatever build of it is tested.
        const auto size = fs::file_size(e2e::Program()) / 4096 * 4096 + (256 << 10);
        const std::string cmd = "mount -t tmpfs -o size=" + std::to_string(size) + " tmpfs '" +
                                folder_.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "cannot mount a file system here";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) std::system(("umount '" + folder_.string() + "'").c_str());
    }
    void remountReadOnly() {
        ASSERT_EQ(std::system(("mount -o remount,ro '" + folder_.string() + "'").c_str()), 0);
    }
    // Fills the file system up to its last byte.
    void fill() {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }

    TempDir scratch_;
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(SmallFileSystem, FullDiskDeletesTheFileLeftUnderTheName) {
    WriteBytes(folder_ / "JWC_TEMP.TXT", kHandover);
    fs::copy_file(e2e::Program(), folder_ / e2e::Program().filename());
    fill();
    EXPECT_EQ(e2e::RunIn(folder_), 0);
    // The reply could not be written: no temporary file stays, and the hand-over file is removed
    // so that the host never carries out its own records. That freed the room the window
    // position then took.
    EXPECT_EQ(Left(folder_), (std::vector<std::string>{"CentreLine.dat", "filler"}));
    EXPECT_EQ(ReadBytes(folder_ / "CentreLine.dat"), kPosition);
}

TEST_F(SmallFileSystem, ReadOnlyFolderKeepsTheHostsFile) {
    WriteBytes(folder_ / "JWC_TEMP.TXT", kHandover);
    fs::copy_file(e2e::Program(), folder_ / e2e::Program().filename());
    remountReadOnly();
    const fs::path program = folder_ / e2e::Program().filename();
    EXPECT_EQ(testing_support::RunProgram(program, scratch_.path(), {{"LC_ALL", "C.UTF-8"}}), 0);
    EXPECT_EQ(ReadBytes(folder_ / "JWC_TEMP.TXT"),
              kHandover);  // can be neither replaced nor deleted
    EXPECT_EQ(Left(folder_), (std::vector<std::string>{"JWC_TEMP.TXT"}));
}

#endif

}  // namespace
