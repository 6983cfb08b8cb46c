// jwc-try's reply tests: --expect REPLY and its report of the first difference, --update, --out,
// --json and the exit statuses, with the centre-line program and the tools that crash and hang.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Programs.h"

namespace {

using namespace cli_test;

// Both folder names end in a slash because the tests append "JWC_TEMP.TXT" or
// "expected/JWC_TEMP.TXT" directly. The centre-line program replies to this case's hand-over file.
const char* const kCase = "tests/e2e/cases/crossing-inside/";
// For this hand-over file the centre-line program leaves JWC_TEMP.TXT unchanged, which jwc-try
// reports as no reply.
const char* const kNoReplyCase = "tests/e2e/cases/one-segment-no-reply/";

// Replaces the first occurrence of `from` and no later one. Text without it comes back unchanged,
// so report lines without "%R" pass through as they are.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// The text with what follows `key`, up to `end`, put as `placeholder`.
std::string Masked(std::string text, const std::string& key, char end,
                   const std::string& placeholder) {
    // The key and the end character both stay: with key "seconds": and end ',', the text
    // "seconds":0.12, becomes "seconds":S, in the result. If `end` does not follow, everything
    // after the key is replaced, since the oversized count is cut at the end of the text.
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const std::size_t from = at + key.size();
    return text.replace(from, text.find(end, from) - from, placeholder);
}

// The lines of the report from "expect:" on, up to the next label.
std::vector<std::string> ExpectLines(const Captured& c) {
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& line : Lines(c.out)) {
        // Searching backwards from position 0 can match only there, so this tests for a prefix. A
        // label switches collecting on; after it, lines indented by four spaces belong to it, and
        // the first other line ends the block. A report without either label gives an empty list.
        if (line.rfind("expect:  ", 0) == 0 || line.rfind("update:  ", 0) == 0)
            in = true;
        else if (in && line.rfind("    ", 0) != 0)
            break;
        if (in) lines.push_back(line);
    }
    return lines;
}

struct ExpectCase {
    const char* name;
    const char* tool;      // "centre-line", "crash", "hang"
    const char* handOver;  // a case folder of the source tree
    std::string reply;     // the REPLY file's bytes; "%expected" the case's expected reply
    // The exit status of jwc-try, not of the tool: 0 when the reply is the same, 4 when it
    // differs, 1 when the tool crashed and 3 when the time limit ended it.
    int status;
    std::vector<std::string> report;  // the expect lines, "%R" for REPLY's name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExpectCase. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const ExpectCase& c, std::ostream* os) {
    *os << c.name;
}

// Programs supplies the scratch folder and the running of jwc-try; WithParamInterface adds the
// case, which lets the same fixture base serve the plain TEST_F tests below as well.
class Expect : public Programs, public testing::WithParamInterface<ExpectCase> {
  protected:
    fs::path tool(const std::string& which) const {
        // Any name other than "crash" and "hang" selects the centre-line program, so a misspelt
        // tool in the table is not reported as such.
        return which == "crash" ? g_crash : which == "hang" ? g_hang : g_centreLine;
    }
};

TEST_P(Expect, ComparesTheReplyWithTheExpectedOne) {
    const ExpectCase& c = GetParam();
    // Read from kCase whichever hand-over file the case uses. NoReplyWhereOneIsExpected therefore
    // sets a run without a reply against a real expected one.
    const std::string expected = ReadBytes(source(std::string(kCase) + "expected/JWC_TEMP.TXT"));
    const fs::path reply = in("expected reply.TXT");
    WriteBytes(reply, c.reply == "%expected" ? expected : c.reply);
    // The hanging tool runs until this limit of 3 seconds; the other tools have to finish within
    // it, or their status would be 3 as well.
    const Captured r =
        tryTool({Arg(tool(c.tool)), Arg(source(std::string(c.handOver) + "JWC_TEMP.TXT")),
                 u"--expect", Arg(reply), u"--timeout", u"3"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The path of REPLY lies in the scratch folder and is known only once the test runs, so the
    // table holds "%R" and the name is put in here.
    std::vector<std::string> report;
    for (const std::string& line : c.report)
        report.push_back(Replaced(line, "%R", U8(Arg(reply))));
    EXPECT_EQ(ExpectLines(r), report) << r.out;
}

// These bytes must match what the centre-line program writes for kCase, as the cases below alter
// one detail each and expect that detail to be the first difference. The constant must also stand
// above kExpects, whose initialisers read it.
const std::string kExpected =
    "\xEF\xBB\xBF"
    "lg0\r\nly0\r\nlc1\r\nlt1\r\n"
    "1.35355339059327 0.560660171779821 11.3033008588991 4.68198051533946\r\n"
    "h#角度：22.5°\r\n";

// In OneNumberFieldDiffers the expected field ends in 822 and the actual one in 821, hence -1e-15.
// AnotherEncoding drops the three bytes of the byte-order mark with substr(3); its literal is
// split before "22.5" because a hex escape would otherwise take in the digits that follow. AHang
// finds the reply as expected and still ends with 3, as ACrash ends with 1 and not 4.
const ExpectCase kExpects[] = {
    {"TheSameReply", "centre-line", kCase, "%expected", 0, {"expect:  same as %R"}},
    {"OneNumberFieldDiffers",
     "centre-line",
     kCase,
     Replaced(kExpected, "0.560660171779821", "0.560660171779822"),
     4,
     {"expect:  differs from %R", "    line 5, field 2: actual - expected = -1e-15",
      "    expected: 1.35355339059327 0.560660171779822 11.3033008588991 4.68198051533946",
      "    actual:   1.35355339059327 0.560660171779821 11.3033008588991 4.68198051533946"}},
    // The same text in Shift_JIS without a byte-order mark.
    {"AnotherEncoding",
     "centre-line",
     kCase,
     Replaced(kExpected.substr(3), "角度：22.5°",
              "\x8A\x70\x93\x78\x81\x46"
              "22.5\x81\x8B"),
     4,
     {"expect:  differs from %R",
      "    encoding: UTF-8 with byte-order mark, the ANSI code page expected"}},
    {"ALineMore",
     "centre-line",
     kCase,
     Replaced(kExpected, "h#角度：22.5°\r\n", ""),
     4,
     {"expect:  differs from %R", "    line 6: a line that the expected reply does not have",
      "    actual:   h#角度：22.5°"}},
    {"NoReplyExpected", "centre-line", kNoReplyCase, "", 0, {"expect:  same as %R"}},
    {"AReplyWhereNoneIsExpected",
     "centre-line",
     kCase,
     "",
     4,
     {"expect:  differs from %R",
      "    a reply, where the empty file expects none (JWC_TEMP.TXT left as it was)",
      "    line 1: a line that the expected reply does not have", "    actual:   lg0"}},
    {"NoReplyWhereOneIsExpected",
     "centre-line",
     kNoReplyCase,
     "%expected",
     4,
     {"expect:  differs from %R", "    no reply (JWC_TEMP.TXT unchanged), where one is expected",
      "    line 1: the reply ends before it", "    expected: lg0"}},
    // The tool's outcome wins over the comparison, which is still reported.
    {"ACrash",
     "crash",
     kCase,
     "%expected",
     1,
     {"expect:  differs from %R", "    no reply (JWC_TEMP.TXT unchanged), where one is expected",
      "    line 1: the reply ends before it", "    expected: lg0"}},
    {"AHang", "hang", kNoReplyCase, "", 3, {"expect:  same as %R"}},
};

// The case name becomes the last part of the test's name, so it must be unique and made of letters
// and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Replies, Expect, testing::ValuesIn(kExpects),
                         [](const auto& info) { return std::string(info.param.name); });

// A REPLY that cannot be read is a clear error, before the tool is run.
TEST_F(Programs, TryExpectsAReadableReply) {
    // Only "a folder" is created; "missing.TXT" stays absent, so the loop meets both error
    // messages, and fs::exists below picks the one to expect.
    fs::create_directory(in("a folder"));
    for (const char* name : {"missing.TXT", "a folder"}) {
        SCOPED_TRACE(name);
        const Captured r =
            tryTool({Arg(g_centreLine), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")),
                     u"--expect", Arg(in(name))});
        EXPECT_EQ(r.status, 2);
        // An empty standard output shows that no report was begun: the error comes before any run
        // of the tool.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "jwc-try: " + U8(Arg(in(name))) +
                      (fs::exists(in(name)) ? ": is a folder, not a file\n" : ": no such file\n"));
    }
    const Captured r =
        tryTool({Arg(g_centreLine), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")), u"--update"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "jwc-try: --update needs --expect REPLY (try --help)\n");
}

// --update writes the reply byte for byte (creating the file), or an empty file for no reply;
// the next run with --expect finds it the same.
TEST_F(Programs, TryUpdatesTheExpectedReply) {
    struct Case {
        const char* handOver;
        std::string written;
    };
    const Case cases[] = {{kCase, ReadBytes(source(std::string(kCase) + "expected/JWC_TEMP.TXT"))},
                          {kNoReplyCase, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handOver);
        const fs::path reply = in("新しい 返答.TXT");
        // Both cases use the same name, so the file of the first must go for the second to show
        // that --update creates it, even when it is to be empty.
        fs::remove(reply);
        const std::vector<std::u16string> args = {
            Arg(g_centreLine), Arg(source(std::string(c.handOver) + "JWC_TEMP.TXT")), u"--expect",
            Arg(reply)};
        // A copy, so that `args` without --update remains for the second run, which compares
        // against the file just written and must end with 0.
        std::vector<std::u16string> update = args;
        update.push_back(u"--update");
        const Captured u = tryTool(update);
        EXPECT_EQ(u.status, 0) << u.out << u.err;
        EXPECT_EQ(ExpectLines(u), std::vector<std::string>{"update:  " + U8(Arg(reply))});
        EXPECT_EQ(ReadBytes(reply), c.written);
        EXPECT_EQ(tryTool(args).status, 0);
    }
    // A tool that crashes leaves REPLY as it was.
    const fs::path reply = in("kept.TXT");
    WriteBytes(reply, "as it was");
    const Captured r = tryTool({Arg(g_crash), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")),
                                u"--expect", Arg(reply), u"--update"});
    // The crash decides the status, and the half reply that the tool left under a temporary name
    // must not reach REPLY.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ExpectLines(r), std::vector<std::string>{"update:  " + U8(Arg(reply)) +
                                                       ": not written: the tool crashed"});
    EXPECT_EQ(ReadBytes(reply), "as it was");
}

// --out copies the reply's bytes; without a reply the file is not written.
TEST_F(Programs, TryCopiesTheReplyOut) {
    const fs::path out = in("out.TXT");
    const Captured r = tryTool(
        {Arg(g_centreLine), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")), u"--out", Arg(out)});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Field(r, "out:     "), U8(Arg(out)));
    EXPECT_EQ(ReadBytes(out), ReadBytes(source(std::string(kCase) + "expected/JWC_TEMP.TXT")));

    // No reply is not an error for --out: the status stays 0, the report gives the reason, and no
    // empty file appears.
    const fs::path none = in("none.TXT");
    const Captured n =
        tryTool({Arg(g_centreLine), Arg(source(std::string(kNoReplyCase) + "JWC_TEMP.TXT")),
                 u"--out", Arg(none)});
    EXPECT_EQ(n.status, 0) << n.out << n.err;
    EXPECT_EQ(Field(n, "out:     "),
              U8(Arg(none)) + ": not written: no reply (JWC_TEMP.TXT unchanged)");
    EXPECT_FALSE(fs::exists(none));

    // The parent folder does not exist, so --out must fail with status 2 although the tool itself
    // succeeds.
    const Captured bad =
        tryTool({Arg(g_centreLine), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")), u"--out",
                 Arg(in("no such folder/out.TXT"))});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("out.TXT: cannot be written"), std::string::npos) << bad.err;
}

// The report as one JSON object: byte for byte, but for the scratch folder's name and the time.
TEST_F(Programs, TryReportsAsJson) {
    std::string reply = ReadBytes(source(std::string(kCase) + "expected/JWC_TEMP.TXT"));
    reply = Replaced(reply, "11.3033008588991", "11.3033008588992");
    WriteBytes(in("reply.TXT"), reply);
    const Captured r = tryTool({Arg(g_centreLine), Arg(source(std::string(kCase) + "JWC_TEMP.TXT")),
                                u"--expect", Arg(in("reply.TXT")), u"--json"});
    EXPECT_EQ(r.status, 4) << r.err;
    // The key includes the opening quote of the value, so it matches the scratch folder's path and
    // not the "folder":false of an entry under "left".
    std::string json = Masked(r.out, "\"folder\":\"", '"', "F");
    json = Masked(json, "\"seconds\":", ',', "S");
    std::string file;  // as a JSON string holds it
    // Backslashes in a Windows path are doubled in JSON; other characters are copied as they are.
    for (const char ch : U8(Arg(in("reply.TXT"))))
        (ch == '\\' ? file += "\\\\" : file += ch);
    // Key order and spacing count, so a new or moved key in the report needs a change here.
    // "code":0 is the tool's own exit status while "status":4 is that of jwc-try, and "timeout":60
    // is what applies when no --timeout is given.
    EXPECT_EQ(json,
              "{\"tool\":\"" + NameOf(g_centreLine) +
                  "\",\"loader\":null,\"folder\":\"F\",\"folder_removed\":true,"
                  "\"folder_kept_because\":null,\"outcome\":\"exited\",\"code\":0,"
                  "\"description\":\"exit status 0\",\"seconds\":S,\"timeout\":60,"
                  "\"left_running\":false,\"reply\":{\"state\":\"written\",\"encoding\":\"utf-8\","
                  "\"error\":null,\"lines\":[\"lg0\",\"ly0\",\"lc1\",\"lt1\",\"1.35355339059327 "
                  "0.560660171779821 11.3033008588991 4.68198051533946\",\"h#角度：22.5°\"]},"
                  "\"left\":[{\"name\":\"CentreLine.dat\",\"folder\":false,\"bytes\":11}],\"out\":"
                  "null,\"picture\":null,"
                  "\"expect\":{\"file\":\"" +
                  file +
                  "\",\"update\":false,\"same\":false,\"expected_reply\":\"written\","
                  "\"reply\":\"written\",\"encoding\":{\"expected\":\"utf-8\",\"actual\":"
                  "\"utf-8\"},\"encoding_differs\":false,\"difference\":{\"line\":5,"
                  "\"expected\":\"1.35355339059327 0.560660171779821 11.3033008588992 "
                  "4.68198051533946\",\"actual\":\"1.35355339059327 0.560660171779821 "
                  "11.3033008588991 4.68198051533946\",\"expected_end\":\"crlf\",\"actual_end\":"
                  "\"crlf\",\"field\":3,\"delta\":-1e-13}},\"status\":4}\n");
}

}  // namespace
