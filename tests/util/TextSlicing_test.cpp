// Text slicing by 0-based UTF-16 positions and the character classes of the tokenizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestSupport.h"
#include "util/MyFunc.h"

namespace {

using namespace MyFunc;
using namespace std::literals;
using testing_support::U8;

// Positions count from 0 in code units and a failed search gives -1. Positions outside the text
// are ordinary input here, answered with an empty text or a shortened part.
TEST(TextSlicing, PositionsAndParts) {
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(u"a\U0001F600"), 3);  // code units, not characters

    EXPECT_EQ(TextCharAt(u"abc", 0), u"a");
    EXPECT_EQ(TextCharAt(u"abc", 2), u"c");
    // U+1F600 is the pair D83D DE00, so position 1 yields the low surrogate alone: a pair can be
    // cut in two.
    EXPECT_EQ(TextCharAt(u"\U0001F600", 1), u"\xDE00");
    EXPECT_EQ(TextCharAt(u"abc", 3), u"");  // outside the text: nothing, no crash
    EXPECT_EQ(TextCharAt(u"abc", -1), u"");

    struct PosCase {
        std::u16string_view sub, text;
        std::int32_t expected;
    };
    // An empty part is never found, not even in an empty text, whereas the standard find would
    // give 0. Case counts, so "e" is not in "ABE", and the first of several matches wins.
    const PosCase positions[] = {
        {u"E", u"ABE", 2},  {u"", u"ABE", -1},   {u"", u"", -1},    {u"e", u"ABE", -1},
        {u"B", u"ABAB", 1}, {u"ABC", u"AB", -1}, {u"AB", u"AB", 0}, {u"x", u"", -1},
    };
    for (const PosCase& c : positions) {
        EXPECT_EQ(TextPos(c.sub, c.text), c.expected) << U8(c.sub) << " in " << U8(c.text);
    }

    struct FromCase {
        std::int32_t i;
        std::u16string_view expected;
    };
    // A negative start counts as 0; a start at the end or beyond leaves nothing.
    const FromCase froms[] = {{0, u"abc"}, {1, u"bc"}, {3, u""}, {5, u""}, {-4, u"abc"}};
    for (const FromCase& c : froms)
        EXPECT_EQ(TextFrom(u"abc", c.i), c.expected) << c.i;

    struct MidCase {
        std::int32_t i, n;
        std::u16string_view expected;
    };
    // A negative start is moved to 0 without shortening the count: -2 with 3 gives "abc", not "a".
    // A count past the end is cut, so 4 with 10 gives "ef".
    const MidCase mids[] = {
        {0, 3, u"abc"}, {2, 2, u"cd"}, {4, 10, u"ef"}, {-2, 3, u"abc"},
        {6, 1, u""},    {99, 1, u""},  {1, 0, u""},    {1, -5, u""},
    };
    for (const MidCase& c : mids) {
        EXPECT_EQ(TextMid(u"abcdef", c.i, c.n), c.expected) << c.i << "," << c.n;
    }
}

TEST(CharacterClasses, StripBlanks) {
    // The sv suffix keeps the length of the literal. Without it the text would end at the NUL and
    // the "e" after it would never be tested.
    EXPECT_EQ(StripBlanks(u" a\tb c\u3000d\r\n\0e"sv), u"abcde");
    // The no-break space U+00A0 is no blank here, unlike the ideographic space U+3000.
    EXPECT_EQ(StripBlanks(u"\u3042\U0001F600\u00A0!"), u"\u3042\U0001F600\u00A0!");
    EXPECT_EQ(StripBlanks(u" \t\u3000"), u"");
    EXPECT_EQ(StripBlanks(u""), u"");
}

TEST(CharacterClasses, IsHalfWidth) {
    struct Case {
        std::u16string_view text;
        bool expected;
    };
    // The accepted ranges run from " " to "~" and from U+FF61 to U+FF9F, ends included. A longer
    // text is ordered like a word in a dictionary: "~A" comes after "~" and falls outside, while
    // U+FF61 U+FFFF stays below U+FF9F and is inside.
    const Case cases[] = {
        {u"A", true},
        {u" ", true},
        {u"~", true},
        {u"\u007F", false},
        {u"\t", false},
        {u"\uFF71", true},  // half-width katakana
        {u"\uFF61", true},
        {u"\uFF9F", true},
        {u"\uFF60", false},
        {u"\uFFA0", false},
        {u"\u3042", false},  // hiragana
        {u"\uFF21", false},  // full-width A
        {u"", false},
        // longer texts compare as a whole
        {u"AB", true},
        {u"~A", false},
        {u"\uFF9F\u0041", false},
        {u"\uFF61\uFFFF", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHalfWidth(c.text), c.expected) << U8(c.text);
}

TEST(CharacterClasses, SurrogateKind) {
    struct Case {
        std::u16string_view text;
        std::int32_t expected;
    };
    // Only the first unit decides: a pair gives 1 for its high half, and a pair after "a" gives 0.
    const Case cases[] = {
        {u"\xD800", 1}, {u"\xDBFF", 1}, {u"\xDC00", 2},     {u"\xDFFF", 2},      {u"\xD7FF", 0},
        {u"\xE000", 0}, {u"a", 0},      {u"\U0001F600", 1}, {u"a\U0001F600", 0}, {u"", 0},
    };
    for (const Case& c : cases) {
        // A lone surrogate has no valid UTF-8 form, so a failure names the length instead of the
        // text.
        EXPECT_EQ(SurrogateKind(c.text), c.expected) << "length " << c.text.size();
    }
}

}  // namespace
