// The comparison of a reply with the expected one, in record terms: which line, which field, by
// how much; line ends and encodings; no reply and a deleted file. And the JSON strings of the
// report.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cli/ReplyComparison.h"
#include "cli/TryReport.h"

namespace {

using cli::LineEnd;
using cli::ReplyState;
using testing_support::U16;
using testing_support::U8;

// Kept apart from the text that follows it, so that no letter or digit after it is drawn into the
// last escape. It stands first because the constants below are initialised from it in order.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kReply = kBom +
                           "lg0\r\nly0\r\nlc2\r\nlt1\r\n"
                           "10.6066017177982 4.39339828220179 163.388347648318 67.6776695296637\r\n"
                           "h#角度：22.5°\r\n";

// Changes the first occurrence only. When `from` is not in the text, find gives npos and replace
// throws, so a case whose pattern no longer fits kReply cannot pass unnoticed as an unchanged
// reply.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
}

// UTF-16 LE with its mark, of ASCII text.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        // The low byte comes first and the high byte is zero, so "l" becomes 6C 00. This holds for
        // ASCII only.
        out += c;
        out += '\0';
    }
    return out;
}

// What the comparison must find first. Lines and fields count from 1, and field 0 means that no
// single field is to blame. A line that is std::nullopt does not exist on that side, which is not
// the same as an empty one. `delta` is actual minus expected, and is set only where the two fields
// differ by a number.
struct DifferenceCase {
    const char* name;
    std::string expected, actual;
    bool encodingDiffers;
    std::size_t line;  // 0: no line differs
    std::optional<std::string> expectedLine, actualLine;
    std::size_t field;
    std::optional<std::string> delta;
    bool endOnly;
};

void PrintTo(const DifferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class Difference : public testing::TestWithParam<DifferenceCase> {};

TEST_P(Difference, IsFoundInRecordTerms) {
    const DifferenceCase& c = GetParam();
    const cli::ReplyComparison r = cli::CompareReplies(c.expected, c.actual);
    // None of the cases counts as the same, not even those where only the encoding differs.
    EXPECT_FALSE(r.same);
    EXPECT_EQ(r.encodingDiffers, c.encodingDiffers);
    ASSERT_EQ(r.difference.has_value(), c.line != 0);
    if (!r.difference) return;
    const cli::LineDifference& d = *r.difference;
    EXPECT_EQ(d.line, c.line);
    // The lines come back as UTF-16 and are converted for the comparison; a missing line stays
    // std::nullopt rather than becoming an empty text.
    EXPECT_EQ(d.expected ? std::optional(U8(*d.expected)) : std::nullopt, c.expectedLine);
    EXPECT_EQ(d.actual ? std::optional(U8(*d.actual)) : std::nullopt, c.actualLine);
    EXPECT_EQ(d.field, c.field);
    EXPECT_EQ(d.delta, c.delta);
    EXPECT_EQ(d.endOnly, c.endOnly);
}

// This must be the fifth line of kReply to the letter, since Replaced looks it up there.
const std::string kSegment = "10.6066017177982 4.39339828220179 163.388347648318 67.6776695296637";
// Differs from kSegment in the end of the second number only, ...179 against ...181 with 14
// decimals, hence field 2 and a delta of 2e-14.
const std::string kMoved = "10.6066017177982 4.39339828220181 163.388347648318 67.6776695296637";

const DifferenceCase kDifferences[] = {
    {"OneNumberField", kReply, Replaced(kReply, kSegment, kMoved), false, 5, kSegment, kMoved, 2,
     "2e-14", false},
    {"ANumberAfterAKey", kReply, Replaced(kReply, "lc2", "lc5"), false, 3, "lc2", "lc5", 1, "3",
     false},
    {"ATextField", kReply, Replaced(kReply, "22.5°", "22.6°"), false, 6, "h#角度：22.5°",
     "h#角度：22.6°", 1, std::nullopt, false},
    {"FewerFields", kReply, Replaced(kReply, " 67.6776695296637", ""), false, 5, kSegment,
     "10.6066017177982 4.39339828220179 163.388347648318", 4, std::nullopt, false},
    {"OtherBlanks", kReply, Replaced(kReply, "lt1", "lt1 "), false, 4, "lt1", "lt1 ", 0,
     std::nullopt, false},
    {"ALineMore", kReply, kReply + "h#more\r\n", false, 7, std::nullopt, "h#more", 0, std::nullopt,
     false},
    {"ALineLess", kReply, Replaced(kReply, "h#角度：22.5°\r\n", ""), false, 6, "h#角度：22.5°",
     std::nullopt, 0, std::nullopt, false},
    {"ALineEnd", kReply, Replaced(kReply, "ly0\r\n", "ly0\n"), false, 2, "ly0", "ly0", 0,
     std::nullopt, true},
    {"NoLastLineEnd", kReply, kReply.substr(0, kReply.size() - 2), false, 6, "h#角度：22.5°",
     "h#角度：22.5°", 0, std::nullopt, true},
    {"OnlyTheEncoding", kBom + "lg0\r\nly0\r\n", "lg0\r\nly0\r\n", true, 0, std::nullopt,
     std::nullopt, 0, std::nullopt, false},
    {"UTF16AgainstUTF8", Utf16("lg0\r\nlc3\r\n"), kBom + "lg0\r\nlc2\r\n", true, 2, "lc3", "lc2", 1,
     "-1", false},
    {"ShiftJisAgainstUTF8", "h#\x8A\x70\x93\x78\r\n", kBom + "h#角度\r\n", true, 0, std::nullopt,
     std::nullopt, 0, std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Replies, Difference, testing::ValuesIn(kDifferences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replies, TheSameBytesAreTheSame) {
    const cli::ReplyComparison r = cli::CompareReplies(kReply, kReply);
    EXPECT_TRUE(r.same);
    EXPECT_FALSE(r.difference);
    // The encoding is reported for equal replies too.
    EXPECT_EQ(r.actualEncoding, platform::TextEncoding::Utf8);
}

// An empty REPLY expects no reply; a tool that deletes JWC_TEMP.TXT matches nothing.
TEST(Replies, NoReplyAndAFileGone) {
    struct Case {
        const char* name;
        std::string expected;
        ReplyState state;
        bool same;
        std::optional<std::string> expectedLine, actualLine;
    };
    // Only "none expected, none given" is a match. A deleted file differs even where no reply was
    // expected, and then there is no line to show for it.
    const Case cases[] = {
        {"none expected, none given", "", ReplyState::kNone, true, std::nullopt, std::nullopt},
        {"none expected, a reply", "", ReplyState::kWritten, false, std::nullopt, "lg0"},
        {"none expected, the file gone", "", ReplyState::kGone, false, std::nullopt, std::nullopt},
        {"a reply expected, none", kReply, ReplyState::kNone, false, "lg0", std::nullopt},
        {"a reply expected, the file gone", kReply, ReplyState::kGone, false, "lg0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes are passed only for a written reply; for the other states the text is empty and
        // the state alone tells what happened.
        const cli::ReplyComparison r = cli::CompareWithExpected(
            c.expected, c.state, c.state == ReplyState::kWritten ? kReply : "");
        EXPECT_EQ(r.same, c.same);
        EXPECT_EQ(r.actualState, c.state);
        // A difference is expected as soon as one side has a line, so the result can be "not the
        // same" without a difference.
        const bool lined = c.expectedLine || c.actualLine;
        ASSERT_EQ(r.difference.has_value(), lined);
        if (!lined) continue;
        // With nothing on the other side, the comparison stops at the first line of the side that
        // has a reply. It is lg0, without the byte-order mark.
        EXPECT_EQ(r.difference->line, 1u);
        EXPECT_EQ(
            r.difference->expected ? std::optional(U8(*r.difference->expected)) : std::nullopt,
            c.expectedLine);
        EXPECT_EQ(r.difference->actual ? std::optional(U8(*r.difference->actual)) : std::nullopt,
                  c.actualLine);
    }
}

TEST(Replies, NumberDifferencesAreExactDecimals) {
    // In the order of the call: the actual value, then the expected one, which is taken from it.
    struct Case {
        const char *actual, *expected;
        std::optional<std::string> delta;
    };
    // The digits are subtracted as decimals, not as doubles: at the size of 12345678901234567 a
    // double holds even numbers only, yet the last digit must survive. Letters before a number are
    // allowed when both sides have the same ones, so lc10 and lc2 give 8, but lc2 and ly2 give
    // nothing. Text after the number, an exponent without digits or a lone sign is no number.
    const Case cases[] = {
        {"4.39339828220181", "4.39339828220179", "2e-14"},
        {"1", "0.5", "0.5"},
        {"-1", "1", "-2"},
        {"0.5", "1", "-0.5"},
        {"2.50", "2.5", "0"},
        {"1e-5", "0", "0.00001"},
        {"1E+3", "1", "999"},
        {"12345678901234567", "0", "1.2345678901234567e16"},
        {".5", "-.5", "1"},
        {"lc10", "lc2", "8"},
        {"1e999999", "1e-999999", std::nullopt},  // beyond a double, too far apart for digits
        {"1", "abc", std::nullopt},
        {"lc2", "ly2", std::nullopt},
        {"1.5°", "1.4°", std::nullopt},
        {"1e", "1", std::nullopt},
        {"+", "1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.actual) + " - " + c.expected);
        EXPECT_EQ(cli::NumberDifference(U16(c.actual), U16(c.expected)), c.delta);
    }
}

TEST(Replies, FieldsAreSplitAsTheReaderSplitsThem) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Blanks and tabs separate fields, and those at either end make no empty field. A quotation
    // mark is dropped, and from there to the end of the line everything is one field with its
    // blanks kept. Inside a word it does not start a new field: cn"$ becomes cn$. A line that
    // begins with file= stays whole, blank in the path included.
    const Case cases[] = {
        {"ch 1 2 0 \"text with  blanks", {"ch", "1", "2", "0", "text with  blanks"}},
        {"file=C:\\jww\\a b.jww", {"file=C:\\jww\\a b.jww"}},
        {"  lg0\t 2 ", {"lg0", "2"}},
        {"cn\"$<ＭＳ ゴシック>", {"cn$<ＭＳ ゴシック>"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> fields;
        for (const std::u16string& f : cli::SplitFields(U16(c.line)))
            fields.push_back(U8(f));
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(Replies, LinesSplitAtCrLfAndCr) {
    const std::string bytes = kBom + "a\r\nb\rc\n\nd";  // RawLines keeps a view of it
    // The byte-order mark is skipped, so the first line is "a".
    cli::RawLines lines(bytes);
    std::vector<std::pair<std::string, LineEnd>> seen;
    cli::RawLine l;
    while (lines.next(l))
        seen.emplace_back(std::string(l.text), l.end);
    // CR LF counts as one line end, a lone CR or LF as one each. Two LFs in a row therefore give
    // an empty line, and the text after the last line end is still a line, with kNone as its end.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, LineEnd>>{{"a", LineEnd::kCrLf},
                                                                  {"b", LineEnd::kCr},
                                                                  {"c", LineEnd::kLf},
                                                                  {"", LineEnd::kLf},
                                                                  {"d", LineEnd::kNone}}));
    EXPECT_EQ(cli::ReplyInvalidity(kBom + "\xFF"), u"invalid UTF-8 after its byte-order mark");
    // The literal is split because "a" is a hex digit and would be drawn into the escape before
    // it.
    EXPECT_EQ(cli::ReplyInvalidity("\xFF\xFE"
                                   "a"),
              u"UTF-16 with an odd number of bytes");
    // An empty answer means valid: a mark with nothing after it is UTF-16 text of no length.
    EXPECT_EQ(cli::ReplyInvalidity("\xFF\xFE"), u"");
}

TEST(Json, StringsAreEscaped) {
    struct Case {
        std::u16string text;
        std::string json;
    };
    // U+2028 and U+2029 are legal in JSON but end a line in older JavaScript, so they are escaped,
    // while U+007F stays as it is. A surrogate pair becomes four bytes of UTF-8; a lone surrogate
    // has no UTF-8 form and is written as an escape with lower-case digits. The last case gives
    // its length, 3, because the text would otherwise end at its zero.
    const Case cases[] = {
        {u"lg0", "\"lg0\""},
        {u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {u"\n\r\t\x01\x1F\x7F", "\"\\n\\r\\t\\u0001\\u001f\x7F\""},
        {u"\u2028\u2029", "\"\\u2028\\u2029\""},
        {u"角度：22.5°", "\"角度：22.5°\""},
        {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
        {std::u16string(1, u'\xD800') + u"x" + std::u16string(1, u'\xDC00'), "\"\\ud800x\\udc00\""},
        {std::u16string(u"a\0b", 3), "\"a\\u0000b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::JsonString(c.text), c.json);
}

}  // namespace
