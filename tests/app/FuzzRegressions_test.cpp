// Every input the fuzzer ever broke the program with, and every hand-over file of the tests,
// replayed through the whole run and drawn: none may crash, hang or leak (the sanitizer build
// checks), and every picture comes out whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "HandoverPipeline.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKnownInputRunsThrough) {
    const fs::path source = JWW_SOURCE_DIR;
    std::vector<fs::path> inputs;
    for (const char* dir : {"fuzz/regressions", "tests/e2e/cases", "tests/install", "examples"}) {
        if (!fs::exists(source / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(source / dir)) {
            const bool regression = std::string(dir) == "fuzz/regressions";
            if (entry.is_regular_file() && (regression ? entry.path().filename() != "README"
                                                       : entry.path().filename() == "JWC_TEMP.TXT"))
                inputs.push_back(entry.path());
        }
    }
    ASSERT_GT(inputs.size(), 20u);
    testing_support::TempDir dir;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        EXPECT_TRUE(
            testing_support::RunHandoverPipeline(testing_support::ReadBytes(input), dir.path()));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "JWC_TEMP.TXT"));
    }
}

}  // namespace
