// Each folder under cases/ is one run of the program: the files in it (other than expected*/ and
// about.txt) are what the host leaves beside the program before starting it; expected/ holds
// every file that must be there afterwards, byte for byte, and nothing else may be. A folder
// expected-<code page>/ replaces expected/ on a system whose ANSI code page is that one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Process.h"
#include "Runs.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;

fs::path g_program;
fs::path g_cases;
std::string g_codePage = "932";  // the ANSI code page of the runs

}  // namespace

namespace e2e {

const fs::path& Program() {
    return g_program;
}
const fs::path& Cases() {
    return g_cases;
}
const std::string& CodePage() {
    return g_codePage;
}

int RunIn(const fs::path& folder) {
    const fs::path program = folder / g_program.filename();
    if (!fs::exists(program)) fs::copy_file(g_program, program);
    // The locale does not choose the code page; on POSIX the variable does, where it is not the
    // default 932. The Windows program reads no variable: its code page is Wine's.
    std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", "C.UTF-8"}};
    if (g_codePage != "932") env.emplace_back("JWW_ANSI_CODEPAGE", g_codePage);
    return testing_support::RunProgram(program, folder.parent_path(), env);
}

}  // namespace e2e

namespace {

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(g_cases))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFixtureOnly(const fs::path& p) {
    const std::string name = p.filename().string();
    return name == "about.txt" || name.rfind("expected", 0) == 0;
}

std::map<std::string, std::string> FilesIn(const fs::path& dir, const std::string& skip) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == skip) continue;
        files[name] = entry.is_directory() ? std::string("<folder>") : ReadBytes(entry.path());
    }
    return files;
}

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, LeavesExactlyTheExpectedFiles) {
    const fs::path fixture = g_cases / GetParam();
    fs::path expected = fixture / ("expected-" + g_codePage);
    if (!fs::exists(expected)) expected = fixture / "expected";
    ASSERT_TRUE(fs::is_directory(expected)) << "no expected/ in " << fixture;

    TempDir scratch;
    const fs::path folder = scratch.path() / "tool";
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(fixture)) {
        if (IsFixtureOnly(entry.path())) continue;
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    }
    // The host starts the program from its own working folder, not from the program's.
    EXPECT_EQ(e2e::RunIn(folder), 0);

    const auto got = FilesIn(folder, g_program.filename().string());
    const auto want = FilesIn(expected, "");
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it == got.end()) {
            ADD_FAILURE() << name << " is missing";
            continue;
        }
        EXPECT_EQ(it->second, bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : got)
        EXPECT_TRUE(want.count(name)) << name << " was left but is not expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

// Arguments: the program to run, the folder of cases, and optionally the ANSI code page of the
// runs (which selects expected-<code page>/ where a case has one). The cases are listed when the
// tests are registered, so the arguments are taken before that.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') positional.push_back(argv[i]);
    if (positional.size() < 2) {
        std::fprintf(stderr, "usage: e2e_tests PROGRAM CASES_DIR [CODE_PAGE]\n");
        return 2;
    }
    g_program = fs::absolute(positional[0]);
    g_cases = fs::absolute(positional[1]);
    if (positional.size() > 2) g_codePage = positional[2];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
