// What the tests of jwc-view and jwc-try share: the programs under test, the reading of their
// reports, and (on POSIX) a run that the test watches while it goes on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Process.h"
#include "TestSupport.h"

namespace cli_test {

namespace fs = std::filesystem;
using testing_support::Captured;
using testing_support::PathOf;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::U16;
using testing_support::U8;
using testing_support::WriteBytes;
using Environment = std::vector<std::pair<std::string, std::string>>;

// The programs under test and the source tree, from the command line of the tests.
extern fs::path g_view, g_try, g_centreLine, g_crash, g_hang, g_source;

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The line of the report that begins with `label`, without the label; "" when there is none.
std::string Field(const Captured& c, const std::string& label);
std::vector<std::string> Fields(const Captured& c, const std::string& label);

// The lines after "reply:" that belong to it.
std::vector<std::string> ReplyLines(const Captured& c);

inline std::u16string Arg(const fs::path& p) {
    return PathText(p);
}

inline std::string NameOf(const fs::path& p) {
    return U8(PathText(p.filename()));
}

// The reply of the centre-line program to examples/JWC_TEMP.TXT.
extern const std::vector<std::string> kExampleReply;

// A folder of its own for each test, and the two programs run in it.
class Programs : public testing::Test {
  protected:
    Captured view(const std::vector<std::u16string>& args) {
        return testing_support::RunCapturing(g_view, args, dir_.path(), dir_.path());
    }
    Captured tryTool(const std::vector<std::u16string>& args, const Environment& env = {}) {
        return testing_support::RunCapturing(g_try, args, dir_.path(), dir_.path(), env);
    }
    fs::path source(const std::string& relative) const { return g_source / relative; }
    fs::path in(const std::string& name) const { return dir_.path() / PathOf(U16(name)); }
    TempDir dir_;
};

// True when the process `id` has ended (or never was): a process of a tree that a run must end.
bool ProcessGone(std::uint64_t id);

// The process ids in a file of one id a line.
std::vector<std::uint64_t> IdsIn(const fs::path& file);

#ifndef _WIN32
// A program started by a test that watches it while it runs: its standard output and error go
// to files in `scratch`.
struct Watched {
    int pid = -1;
    fs::path out, err;
};
struct WatchOptions {
    Environment env;
    std::optional<std::uint64_t> addressSpace;  // RLIMIT_AS, bytes
    bool asNobody = false;  // run as the user nobody (when the test runs as root)
};
Watched Start(const fs::path& program, const std::vector<std::u16string>& args, const fs::path& cwd,
              const fs::path& scratch, const WatchOptions& options);
// Waits for it; its wait status, and what it wrote.
struct Ended {
    int waitStatus = 0;
    Captured captured;
};
Ended WaitFor(const Watched& w);
#endif

}  // namespace cli_test
