// Japanese text without a byte-order mark, as the host writes it on Japanese Windows (code page
// 932), under a UTF-8 locale: a write-back gives back the very bytes, jwc-view draws the texts as
// they are, and --codepage and JWW_ANSI_CODEPAGE choose another code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Process.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Captured;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using Environment = std::vector<std::pair<std::string, std::string>>;

const fs::path kCases = JWW_CODE_PAGE_CASES;
// A locale whose character set is UTF-8, and no code page chosen (an empty value is ignored).
const Environment kUtf8Locale = {{"LC_ALL", "C.UTF-8"}, {"JWW_ANSI_CODEPAGE", ""}};

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

class CodePages : public testing::Test {
  protected:
    // Runs the write-back tool as the host does, in a folder of its own with `handOver` as its
    // JWC_TEMP.TXT; gives what it left there.
    std::string writeBack(const std::string& handOver, const Environment& env) {
        const fs::path folder = dir_.path() / "tool";
        fs::create_directories(folder);
        const fs::path tool = folder / fs::path(JWW_WRITE_BACK_TOOL).filename();
        fs::copy_file(JWW_WRITE_BACK_TOOL, tool, fs::copy_options::overwrite_existing);
        fs::copy_file(kCases / handOver, folder / "JWC_TEMP.TXT",
                      fs::copy_options::overwrite_existing);
        EXPECT_EQ(testing_support::RunProgram(tool, dir_.path(), env), 0);
        return ReadBytes(folder / "JWC_TEMP.TXT");
    }
    Captured run(const char* program, const std::vector<std::u16string>& args,
                 const Environment& env = kUtf8Locale) {
        return testing_support::RunCapturing(program, args, dir_.path(), dir_.path(), env);
    }
    std::u16string picture() const { return PathText(dir_.path() / "picture.svg"); }
    TempDir dir_;
};

// The texts, fonts and names of a Shift_JIS file come back byte for byte, under C.UTF-8 too.
TEST_F(CodePages, AWriteBackGivesBackTheShiftJisBytes) {
    const std::string reply = writeBack("JWC_TEMP.TXT", kUtf8Locale);
    EXPECT_EQ(reply, ReadBytes(kCases / "reply.TXT"));
    // The lines after the header records are the hand-over file's own, as they were.
    const std::vector<std::string> in = LinesOf(ReadBytes(kCases / "JWC_TEMP.TXT"));
    const std::vector<std::string> out = LinesOf(reply);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(in.begin() + 6, in.end()),
              std::vector<std::string>(out.begin(), out.end() - 2));
}

TEST_F(CodePages, ViewDrawsTheTextsOfAShiftJisFile) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 with --codepage 65001" : "code page 932");
        std::vector<std::u16string> args = {
            PathText(kCases / (utf8 ? "JWC_TEMP-utf8.TXT" : "JWC_TEMP.TXT")), u"-o", picture()};
        if (utf8) args.insert(args.end(), {u"--codepage", u"65001"});
        const Captured c = run(JWW_JWC_VIEW, args);
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string svg = ReadBytes(dir_.path() / "picture.svg");
        for (const char* text : {">中心線テスト表示</text>", ">寸法：①～１２３ｍｍ</text>",
                                 "'ＭＳ 明朝'", "'ＭＳ ゴシック'"})
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        EXPECT_EQ(svg.find("\xEF\xBF\xBD"), std::string::npos);  // no U+FFFD
    }
}

// The other code page chosen for the layer on POSIX, and by jwc-try for itself and its tool.
TEST_F(CodePages, AnotherCodePageIsChosenByNumber) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows tool keeps the system's ANSI code page";
#else
    EXPECT_EQ(
        writeBack("JWC_TEMP-utf8.TXT", {{"LC_ALL", "C.UTF-8"}, {"JWW_ANSI_CODEPAGE", "65001"}}),
        ReadBytes(kCases / "reply-utf8.TXT"));
    const Captured c =
        run(JWW_JWC_TRY, {PathText(JWW_WRITE_BACK_TOOL), PathText(kCases / "JWC_TEMP-utf8.TXT"),
                          u"--codepage", u"65001", u"-o", picture()});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(c.out.find("\n    ch 10 20 30 0 \"中心線テスト表示\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\n    h#表示用ソース\n"), std::string::npos) << c.out;
    EXPECT_EQ(c.out.find("\xEF\xBF\xBD"), std::string::npos);
#endif
}

TEST_F(CodePages, AWrongCodePageOptionIsRefused) {
    const std::u16string file = PathText(kCases / "JWC_TEMP.TXT");
    for (const char16_t* value : {u"x", u"", u"-932", u"0", u"65536", u"932x", u"7"}) {
        SCOPED_TRACE(testing_support::U8(value));
        const Captured view = run(JWW_JWC_VIEW, {file, u"-o", picture(), u"--codepage", value});
        EXPECT_EQ(view.status, 2);
        EXPECT_NE(view.err.find("jwc-view: "), std::string::npos);
        const Captured tried =
            run(JWW_JWC_TRY, {PathText(JWW_WRITE_BACK_TOOL), file, u"--codepage", value});
        EXPECT_EQ(tried.status, 2);
        EXPECT_NE(tried.err.find("jwc-try: "), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "picture.svg"));
}

}  // namespace
