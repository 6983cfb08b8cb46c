// jwc-capture run as the CAD runs it: from its own folder, beside the hand-over file, with no
// arguments. It leaves the hand-over file as it was and copies it, byte for byte, to a new file
// in captured/ named by the local time and a counter, never over another; and the programs for
// tool authors tell their version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Process.h"
#include "TestSupport.h"
#include "platform/NewFiles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Captured;
using testing_support::PathOf;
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
    Captured run(const std::vector<std::u16string>& args = {}) {
        // Started from another working folder, as the CAD may.
        return testing_support::RunCapturing(program_, args, dir_.path(), dir_.path());
    }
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
