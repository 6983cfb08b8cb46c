// jwc-view and jwc-try as a tool author runs them: their reports, exit statuses and messages, the
// pictures they write, and the folders they leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Programs.h"
#include "view/SvgDrawing.h"

namespace {

using namespace cli_test;

// ---- jwc-view ----------------------------------------------------------------------------------

TEST_F(Programs, ViewDrawsAHandOverFileWithItsReply) {
    // The picture goes into the test's own folder, so the source tree is only read.
    const fs::path picture = in("picture.svg");
    // The order of the names matters: the hand-over file comes first, the reply second.
    const Captured c = view({Arg(source("tests/e2e/cases/crossing-inside/JWC_TEMP.TXT")),
                             Arg(source("tests/e2e/cases/crossing-inside/expected/JWC_TEMP.TXT")),
                             u"-o", Arg(picture)});
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "");
    // A run that succeeds is silent on both streams; all it gives is the picture.
    EXPECT_EQ(c.err, "");
    const std::string svg = ReadBytes(picture);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with".
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("<g id=\"reply-lg0-ly0\">"), std::string::npos);
    EXPECT_NE(svg.find(">角度：22.5°</text>"), std::string::npos);
    // "</svg>\n" is seven bytes. For a picture shorter than that, size() - 7 wraps round and
    // substr throws, which also fails the test.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// The name's extension chooses: .html and .htm in any case the page, anything else the SVG.
TEST_F(Programs, ViewWritesThePageForAnHtmlName) {
    // Only the last extension counts: plan.html.svg is an SVG, and plan.xhtml is not taken for a
    // page although its name ends in the letters html.
    const struct {
        const char* name;
        bool page;
    } cases[] = {{"plan.html", true}, {"plan.HTM", true},       {"plan.Html", true},
                 {"plan.svg", false}, {"plan.html.svg", false}, {"plan.xhtml", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Captured r = view({Arg(source("examples/JWC_TEMP.TXT")), u"-o", Arg(in(c.name))});
        // An assertion that stops the test, because without a picture the checks of its bytes
        // below would say nothing.
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = ReadBytes(in(c.name));
        EXPECT_EQ(bytes.rfind(c.page ? "<!DOCTYPE html>\n" : "<?xml", 0), 0u);
        // In the page the text is a JSON string, so its line ends are looked for as a backslash
        // and an n, not as real line feeds.
        if (c.page) {
            // The segments of lines 26 and 28 with their lines as read, in the table.
            EXPECT_NE(bytes.find("\"text\":\"0 0 100 0\\n0 0 100 100\\n\""), std::string::npos);
            EXPECT_NE(bytes.find("\"line\":[26,2]"), std::string::npos);
        }
    }
}

// One call that jwc-view must refuse. The arguments hold placeholders because the table is built
// before a test has its folder; the test body puts the real paths in their place.
struct BadViewCase {
    const char* name;
    std::vector<std::string> args;  // "%in" is a file of the fixture below, "%out" the picture
    std::string input;              // the bytes of "%in"
    int status;
    std::string message;  // a part of the one line on standard error
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as BadViewCase. Without it a failure would show the raw bytes of the case instead of
// its name.
void PrintTo(const BadViewCase& c, std::ostream* os) {
    *os << c.name;
}

// Programs is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadView : public Programs, public testing::WithParamInterface<BadViewCase> {};

// One line on standard error, a status that is not 0, and the picture that was there before
// left as it was.
TEST_P(BadView, GetsOneLineAndWritesNothing) {
    const BadViewCase& c = GetParam();
    const fs::path input = in("handover.txt"), picture = in("picture.svg"), page = in("page.html");
    // Written for each case, also for those that never name it, so that a refusal of the command
    // line cannot come from a missing file.
    WriteBytes(input, c.input);
    // Both possible outputs exist beforehand with known text. A program that opened its output
    // before it had checked its input would empty one of them, and the comparisons at the end
    // would show it.
    WriteBytes(picture, "the picture before");
    WriteBytes(page, "the page before");
    fs::create_directory(in("a folder"));
    std::vector<std::u16string> args;
    // A placeholder has to be the whole argument; anything else, such as missing.txt or an option,
    // is passed on as written.
    for (const std::string& a : c.args)
        args.push_back(a == "%in"     ? Arg(input)
                       : a == "%out"  ? Arg(picture)
                       : a == "%dir"  ? Arg(in("a folder"))
                       : a == "%page" ? Arg(page)
                                      : U16(a));
    const Captured r = view(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = Lines(r.err);
    // This must stop the test when it fails, because the checks after it read lines[0].
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("jwc-view: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    // Both files are compared in each case, whichever of them the arguments name, if any.
    EXPECT_EQ(ReadBytes(picture), "the picture before");
    EXPECT_EQ(ReadBytes(page), "the page before");
}

// The literal is split after the byte-order mark because a hexadecimal escape takes all the hex
// digits that follow: "\xBF0" would be read as one escape. The constant has to stand before
// kBadViews, since objects at namespace scope are initialised in the order of their definitions.
const std::string kSegments =
    "\xEF\xBB\xBF"
    "0 0 10 0\r\n0 0 10 10\r\n";

// Status 2 is for a command line that is wrong in itself, status 1 for files that cannot be read,
// drawn or written. OddUtf16 gives its length, 5, because the text contains a zero byte at which a
// plain literal would end: two bytes of mark and three of text leave half a UTF-16 unit.
const BadViewCase kBadViews[] = {
    {"NoArguments", {}, kSegments, 2, "give a hand-over file"},
    {"NoPictureNamed", {"%in"}, kSegments, 2, "-o OUT.svg"},
    {"OptionWithoutValue", {"%in", "-o"}, kSegments, 2, "-o needs a file name"},
    {"UnknownOption", {"%in", "--colour", "-o", "%out"}, kSegments, 2, "unknown option --colour"},
    {"ThreeFiles", {"%in", "%in", "%in", "-o", "%out"}, kSegments, 2, "give a hand-over file"},
    {"MissingHandOver", {"missing.txt", "-o", "%out"}, kSegments, 1, "missing.txt: no such file"},
    {"FolderAsHandOver", {"%dir", "-o", "%out"}, kSegments, 1, "is a folder"},
    {"InvalidUtf8",
     {"%in", "-o", "%out"},
     "\xEF\xBB\xBF"
     "0 0 1 \xFF\r\n",
     1,
     "invalid UTF-8 after its byte-order mark"},
    {"OddUtf16",
     {"%in", "-o", "%out"},
     std::string("\xFF\xFE"
                 "0\0 ",
                 5),
     1,
     "UTF-16 with an odd number of bytes"},
    {"MissingReply",
     {"%in", "missing-reply.txt", "-o", "%out"},
     kSegments,
     1,
     "missing-reply.txt: no such file"},
    {"PictureInAMissingFolder",
     {"%in", "-o", "no such folder/picture.svg"},
     kSegments,
     1,
     "cannot be written"},
    {"PageInAMissingFolder",
     {"%in", "-o", "no such folder/page.html"},
     kSegments,
     1,
     "cannot be written"},
    // The limit is named, and nothing is written: no half-done page.
    {"TooLargeForAPage",
     {"%in", "-o", "%page"},
     [] {
         // This runs when the table is initialised, so each start of the test program builds the
         // text, even when a filter leaves the case out.
         std::string many = "\xEF\xBB\xBF";
         // The <= gives one line more than the limit: i runs from 0 to 500000, which makes 500001
         // lines of one entity each, the number the message must name.
         for (std::size_t i = 0; i <= JwwView::kMostPageEntities; ++i)
             many += "0 0 1 1\n";
         return many;
     }(),
     1,
     "too large for a page: 500001 entities, and a page holds at most 500000"},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Inputs, BadView, testing::ValuesIn(kBadViews),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- jwc-try -----------------------------------------------------------------------------------

TEST_F(Programs, TryReportsTheReplyAndTheFilesLeft) {
    const fs::path picture = in("demo.svg");
    const Captured c =
        tryTool({Arg(g_centreLine), Arg(source("examples/JWC_TEMP.TXT")), u"-o", Arg(picture)});
    // The report is shown along with the errors, since it tells how the run of the tool went.
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    // The blanks that pad a label belong to it. Each label is nine characters wide, so what Field
    // returns starts directly with the value and can be compared whole.
    EXPECT_EQ(Field(c, "tool:    "), NameOf(g_centreLine));
    // The time that follows differs from run to run, so only the beginning is compared.
    EXPECT_EQ(Field(c, "run:     ").rfind("exit status 0, after ", 0), 0u) << c.out;
    EXPECT_EQ(Field(c, "reply:   "), "6 lines, UTF-8 with byte-order mark");
    EXPECT_EQ(ReplyLines(c), kExampleReply);
    // Fields gives all the lines with this label, so a second file left behind would fail the
    // comparison; Field would give one line only.
    EXPECT_EQ(Fields(c, "left:    "), (std::vector<std::string>{"CentreLine.dat (11 bytes)"}));
    EXPECT_EQ(Field(c, "picture: "), U8(Arg(picture)));
    const std::string svg = ReadBytes(picture);
    EXPECT_NE(svg.find("<g id=\"reply-lg0-ly0\">"), std::string::npos);
    EXPECT_NE(svg.find(">角度：22.5°</text>"), std::string::npos);

    // The scratch folder is gone afterwards.
    std::string folder = Field(c, "folder:  ");
    // This must stop the test when it fails: without the suffix, find returns npos and the resize
    // below would throw.
    ASSERT_NE(folder.find(" (removed afterwards)"), std::string::npos);
    // Cuts the suffix off, so that only the path is left to look up on the disk.
    folder.resize(folder.find(" (removed afterwards)"));
    EXPECT_FALSE(fs::exists(PathOf(U16(folder))));
}

TEST_F(Programs, TryWithoutReplyFindsTheFileUnchanged) {
    const fs::path picture = in("no-reply.svg");
    // With --keep the folder line carries no "(removed afterwards)", so further down its value is
    // used as a path just as it is.
    const Captured c = tryTool({Arg(g_centreLine),
                                Arg(source("tests/e2e/cases/one-segment-no-reply/JWC_TEMP.TXT")),
                                u"-o", Arg(picture), u"--keep"});
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_EQ(Field(c, "reply:   "), "none: JWC_TEMP.TXT unchanged");
    EXPECT_TRUE(ReplyLines(c).empty());
    EXPECT_EQ(Fields(c, "left:    "), (std::vector<std::string>{"CentreLine.dat (11 bytes)"}));
    const std::string svg = ReadBytes(picture);
    // The picture must not hold an empty group for the reply either; a sentence in the drawing
    // says that there was none.
    EXPECT_EQ(svg.find("id=\"reply\""), std::string::npos);
    EXPECT_NE(svg.find(">No reply: JWC_TEMP.TXT unchanged</text>"), std::string::npos);

    // --keep: the folder stays, with the tool, the host's file and what the tool left.
    const fs::path folder = PathOf(U16(Field(c, "folder:  ")));
    // Checks on the disk what the report claims: the file in the folder still has the bytes of the
    // hand-over file.
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"),
              ReadBytes(source("tests/e2e/cases/one-segment-no-reply/JWC_TEMP.TXT")));
    EXPECT_TRUE(fs::exists(folder / g_centreLine.filename()));
    EXPECT_TRUE(fs::exists(folder / "CentreLine.dat"));
    // jwc-try leaves a kept folder alone, so the test has to remove it.
    fs::remove_all(folder);
}

TEST_F(Programs, TryReportsACrashAndWhatTheToolLeft) {
    // Without -o no picture is asked for, and the report alone is checked.
    const Captured c = tryTool({Arg(g_crash), Arg(source("examples/JWC_TEMP.TXT"))});
    // Status 1 tells a crashed tool from one ended at the time limit, which gives 3, and from a
    // wrong command line, which gives 2.
    EXPECT_EQ(c.status, 1) << c.out << c.err;
    EXPECT_EQ(Field(c, "run:     ").rfind("crashed: ", 0), 0u) << c.out;
    EXPECT_EQ(Field(c, "reply:   "), "none: JWC_TEMP.TXT unchanged");
    // The tool got as far as a temporary file beside JWC_TEMP.TXT. That file is listed as left
    // over and is not taken for a reply.
    EXPECT_EQ(Fields(c, "left:    "), (std::vector<std::string>{"JWC_TEMP.TXT.tmp (10 bytes)"}));
}

TEST_F(Programs, TryEndsAToolThatHangsAtTheTimeLimit) {
    // A limit below one second keeps the test short and shows that fractions are accepted; the
    // report gives 0.5 back with three decimals, as 0.500.
    const Captured c =
        tryTool({Arg(g_hang), Arg(source("examples/JWC_TEMP.TXT")), u"--timeout", u"0.5"});
    EXPECT_EQ(c.status, 3) << c.out << c.err;
    EXPECT_EQ(Field(c, "run:     "), "still running at the time limit of 0.500 s: ended");
    EXPECT_EQ(Field(c, "reply:   "), "none: JWC_TEMP.TXT unchanged");
    // "nothing else" is what the report itself says when the tool leaves no file, not an empty
    // list.
    EXPECT_EQ(Fields(c, "left:    "), (std::vector<std::string>{"nothing else"}));
}

TEST_F(Programs, TryInAFolderWithBlanksAndJapanese) {
    // The folder, the tool, the hand-over file and the picture all have a blank and Japanese
    // letters in their names, so each path that jwc-try takes or passes on is tried.
    const fs::path place = in("作図 ツール");
    fs::create_directory(place);
    // The extension is taken from the real program, so the copy can still be started where the
    // system goes by the extension.
    const fs::path tool = place / PathOf(U16("中心線 ツール") + PathText(g_centreLine.extension()));
    const fs::path handOver = place / PathOf(u"受け渡し ファイル.txt");
    fs::copy_file(g_centreLine, tool);
    fs::copy_file(source("examples/JWC_TEMP.TXT"), handOver);
    const fs::path picture = place / PathOf(u"絵 1.svg");
    // --in names the folder in which the scratch folder is made, which is why the path in the
    // report must contain the name of `place`.
    const Captured c =
        tryTool({Arg(tool), Arg(handOver), u"--in", Arg(place), u"-o", Arg(picture), u"--keep"});
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_EQ(Field(c, "tool:    "), U8(PathText(tool.filename())));
    EXPECT_EQ(ReplyLines(c), kExampleReply);
    // The tool names its data file after itself: the renamed copy leaves 中心線 ツール.dat where the
    // other tests find CentreLine.dat.
    EXPECT_EQ(Fields(c, "left:    "), (std::vector<std::string>{"中心線 ツール.dat (11 bytes)"}));
    const std::string folder = Field(c, "folder:  ");
    EXPECT_NE(folder.find("作図 ツール"), std::string::npos) << folder;
    EXPECT_TRUE(fs::exists(PathOf(U16(folder)) / PathOf(u"中心線 ツール.dat")));
    EXPECT_NE(ReadBytes(picture).find("reply-lg0-ly0"), std::string::npos);
}

TEST_F(Programs, TryRunsAWindowsToolThroughWine) {
    if (g_centreLine.extension() == ".exe") GTEST_SKIP() << "Windows runs its programs itself";
    // A stand-in for Wine on the search path: it notes its arguments and runs the program.
    const fs::path bin = in("bin");
    fs::create_directory(bin);
    // The script writes its arguments, one a line, to a file beside itself and then replaces
    // itself with the program named first. The exit status that jwc-try sees is therefore the
    // program's own.
    WriteBytes(bin / "wine",
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexec \"$1\"\n");
    // Without the right to execute it, the search along PATH would pass the script over.
    fs::permissions(bin / "wine", fs::perms::owner_all);
    // A native program under another name: the .exe extension alone makes jwc-try go through Wine,
    // and the script can still run the copy directly.
    const fs::path tool = in("CentreLine.exe");
    fs::copy_file(g_centreLine, tool);
    const Captured c = tryTool({Arg(tool), Arg(source("examples/JWC_TEMP.TXT"))},
                               {{"PATH", bin.string() + ":$PATH"}});
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_EQ(Field(c, "tool:    "), "CentreLine.exe (through " + (bin / "wine").string() + ")");
    EXPECT_EQ(ReplyLines(c), kExampleReply);
    const std::string arguments = ReadBytes(bin / "arguments");
    // "/CentreLine.exe\n" is 16 characters long. As it ends the file, the path of the tool is the
    // last argument that Wine gets.
    EXPECT_EQ(arguments.substr(arguments.size() - 16), "/CentreLine.exe\n") << arguments;
}

// One call that jwc-try must refuse. "%tool" stands for a path because this table is initialised
// before main has set g_centreLine. There is no status in it, since each of these calls ends with
// 2.
struct BadTryCase {
    const char* name;
    std::vector<std::string> args;  // "%tool" the centre-line program, "%in" the example
    std::string message;
};

void PrintTo(const BadTryCase& c, std::ostream* os) {
    *os << c.name;
}

class BadTry : public Programs, public testing::WithParamInterface<BadTryCase> {};

TEST_P(BadTry, GetsOneLineAndStatusTwo) {
    const BadTryCase& c = GetParam();
    std::vector<std::u16string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "%tool" ? Arg(g_centreLine)
                       : a == "%in" ? Arg(source("examples/JWC_TEMP.TXT"))
                                    : U16(a));
    const Captured r = tryTool(args);
    // A missing hand-over file gives 2 here, where jwc-view gives 1 for it.
    EXPECT_EQ(r.status, 2);
    // The refusal comes before any line of the report is written.
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("jwc-try: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
}

// A time limit that is no number and one that is zero get the same message, since neither is a
// positive number of seconds.
const BadTryCase kBadTries[] = {
    {"NoArguments", {}, "give a tool and a hand-over file"},
    {"OnlyTheTool", {"%tool"}, "give a tool and a hand-over file"},
    {"MissingTool", {"no-tool", "%in"}, "no-tool: no such file"},
    {"MissingHandOver", {"%tool", "no-file.txt"}, "no-file.txt: no such file"},
    {"TimeoutNoNumber", {"%tool", "%in", "--timeout", "soon"}, "positive number of seconds"},
    {"TimeoutZero", {"%tool", "%in", "--timeout", "0"}, "positive number of seconds"},
    {"MissingScratchParent", {"%tool", "%in", "--in", "no such folder"}, "no such folder"},
    {"UnknownOption", {"%tool", "%in", "--fast"}, "unknown option --fast"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadTry, testing::ValuesIn(kBadTries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // This comes first because it takes GoogleTest's own options, such as a filter, out of argv;
    // what is left must be exactly the six paths.
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
        positional.push_back(argv[i]);
    if (positional.size() != 6) {
        std::fprintf(stderr,
                     "usage: cli_tests JWC-VIEW JWC-TRY CENTRELINE CRASH-TOOL HANG-TOOL SOURCE\n");
        return 2;
    }
    using namespace cli_test;
    // The programs run in the folder of each test, so a relative path would no longer lead to them
    // there. The paths are made absolute while the working directory is still the caller's, and
    // before the tests start, which read these globals.
    g_view = fs::absolute(positional[0]);
    g_try = fs::absolute(positional[1]);
    g_centreLine = fs::absolute(positional[2]);
    g_crash = fs::absolute(positional[3]);
    g_hang = fs::absolute(positional[4]);
    g_source = fs::absolute(positional[5]);
    return RUN_ALL_TESTS();
}
