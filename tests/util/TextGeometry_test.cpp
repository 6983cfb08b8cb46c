// The length of a text along its direction: full-width and half-width characters, the spacing.
#include <gtest/gtest.h>

#include <string>

#include "util/MyFunc.h"

namespace {

using MyFunc::TextRunLength;

// Runs a table of strings through TextRunLength and compares each length with a worked value. A
// full-width character counts as the magnitude of mw and a half-width one as half of it, while md
// is added once between each two characters.
TEST(TextGeometry, LengthOfARun) {
    struct Case {
        const char* name;
        std::u16string s;
        double mw, md, length;
    };
    // For "扉 W800" with mw 2 and md 0.5, the kanji gives 2, the five half-width characters 5 and
    // the five gaps 2.5, together 9.5.
    const Case cases[] = {
        {"empty", u"", 3, 1, 0},
        {"one half-width character, no spacing", u"W", 3, 1, 1.5},
        {"ASCII counts half", u"W800", 2, 0, 4},
        {"kanji, a blank, ASCII", u"扉 W800", 2, 0, 7},
        {"spacing between each two", u"扉 W800", 2, 0.5, 7 + 5 * 0.5},
        {"negative spacing", u"ab", 2, -0.5, 1.5},
        {"half-width katakana", u"ｱｲｳ", 4, 0, 6},
        {"full-width forms and the ideographic space", u"Ａ　ア", 2, 0, 6},
        {"a surrogate pair is one full-width character", u"𠮷野", 2, 1, 5},
        {"mirrored: the same length", u"ab扉", -2, 0, 4},
        {"last half-width code below U+2E80", u"\u2E7F\u00B0", 2, 0, 2},
        {"first full-width code", u"\u2E80", 2, 0, 2},
        {"around the half-width katakana", u"\uFF60\uFF61\uFF9F\uFFA0", 2, 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextRunLength(c.s, c.mw, c.md), c.length) << c.name;
}

}  // namespace
