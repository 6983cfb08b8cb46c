// Every input the fuzzers ever broke the program with, and every hand-over file of the tests,
// replayed through the whole run and drawn: none may crash, hang or leak (the sanitizer build
// checks), and every picture comes out whole. Inputs of the tiled fuzzer, in
// fuzz/regressions/tiled/, are replayed tiled as it ran them.
#include <gtest/gtest.h>

#include <filesystem>

#include "HandoverPipeline.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKnownInputRunsThrough) {
    const fs::path source = JWW_SOURCE_DIR;
    std::vector<std::pair<fs::path, bool>> inputs;  // and whether it is replayed tiled
    for (const char* dir :
         {"fuzz/regressions", "tests/e2e/cases", "tests/install", "examples", "cmake/new-tool"}) {
        if (!fs::exists(source / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(source / dir)) {
            const bool regression = std::string(dir) == "fuzz/regressions";
            if (entry.is_regular_file() && (regression ? entry.path().filename() != "README"
                                                       : entry.path().filename() == "JWC_TEMP.TXT"))
                inputs.emplace_back(entry.path(),
                                    regression && entry.path().parent_path().filename() == "tiled");
        }
    }
    ASSERT_GT(inputs.size(), 20u);
    testing_support::TempDir dir;
    for (const auto& [input, tiled] : inputs) {
        SCOPED_TRACE(input.string());
        const std::string bytes = testing_support::ReadBytes(input);
        EXPECT_TRUE(testing_support::RunHandoverPipeline(
            tiled ? testing_support::Tiled(bytes) : bytes, dir.path()));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "JWC_TEMP.TXT"));
    }
}

// The tiled fuzzer's file: past the large-file threshold, its byte-order mark once at the start,
// an even number of whole copies, every copy read as records of its own.
TEST(FuzzRegressions, TiledInputsAreReadAsManyCopies) {
    const std::string bytes =
        testing_support::ReadBytes(fs::path(JWW_SOURCE_DIR) / "examples/JWC_TEMP.TXT");
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::string tiled = testing_support::Tiled(bytes);
    ASSERT_GE(tiled.size(), testing_support::kTiledSize);
    EXPECT_EQ(tiled.find("\xEF\xBB\xBF", 3), std::string::npos);
    const std::size_t copies = (tiled.size() - 3) / (bytes.size() - 3);
    EXPECT_EQ((tiled.size() - 3) % (bytes.size() - 3), 0u);
    EXPECT_EQ(copies % 2, 0u);

    testing_support::TempDir dir;
    const auto entities = [&dir](const std::string& file) {
        testing_support::WriteBytes(dir.path() / "JWC_TEMP.TXT", file);
        JwwGaibu::TJGdata g;
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        return std::pair(g.EntN, g.MojiCode);
    };
    const auto [one, utf8] = entities(bytes);
    ASSERT_GT(one, 0);
    EXPECT_EQ(entities(tiled), std::pair(static_cast<std::int32_t>(copies) * one, utf8));
    EXPECT_TRUE(testing_support::Tiled("").empty());
    EXPECT_EQ(testing_support::Tiled("\xFF\xFE"), "\xFF\xFE");
    EXPECT_EQ(testing_support::Tiled("\xFF\xFE"
                                     "a")
                  .size(),
              2 + testing_support::kTiledSize);
}

}  // namespace
