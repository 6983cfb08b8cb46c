// Conversions between numbers and text: parsing grammar, 15-digit output, fixed-point output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/Locale.h"
#include "util/MyFunc.h"

namespace {

using namespace MyFunc;
using testing_support::U8;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(TextToInt, GrammarAndRange) {
    struct Case {
        std::u16string_view text;
        std::int32_t expected;
    };
    const Case cases[] = {
        // decimal, signs and blanks
        {u"42", 42},
        {u"  42", 42},
        {u"42 ", 0},
        {u"\t42", 0},
        {u"-17", -17},
        {u"+17", 17},
        {u"007", 7},
        {u"0", 0},
        {u"", 0},
        {u"   ", 0},
        {u"+", 0},
        {u"-", 0},
        {u"+-1", 0},
        {u"- 1", 0},
        {u"1 2", 0},
        {u"12a", 0},
        {u"1.0", 0},
        {u"\uFF11\uFF12", 0},  // full-width digits are not digits
        // decimal range
        {u"2147483647", kMax},
        {u"2147483648", 0},
        {u"-2147483648", kMin},
        {u"-2147483649", 0},
        {u"99999999999999999999999", 0},
        {u"00000000000000000000000012", 12},
        // hexadecimal forms
        {u"$1F", 31},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"  $1F", 31},
        {u"-$10", -16},
        {u"+$10", 16},
        {u"-0x10", -16},
        // hexadecimal numbers are 32-bit patterns
        {u"$FFFFFFFF", -1},
        {u"$7FFFFFFF", kMax},
        {u"$80000000", kMin},
        {u"-$80000000", kMin},
        {u"-$FFFFFFFF", 1},
        {u"$100000000", 0},
        {u"$00000000FFFFFFFF", -1},
        // malformed hexadecimal
        {u"$", 0},
        {u"0x", 0},
        {u"-$", 0},
        {u"00x1F", 0},
        {u"1x1F", 0},
        {u"$G", 0},
        {u"$1F ", 0},
        {u"$-1", 0},
        {u"0x+1", 0},
        {u"$$1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << U8(c.text) << '"';
    }
}

TEST(IntToText, WritesAndAppends) {
    struct Case {
        std::int32_t value;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-1, u"-1"},
        {33023, u"33023"},
        {kMax, u"2147483647"},
        {kMin, u"-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntToText(c.value), c.expected);
        std::u16string line = u"hd ";
        appendIntText(line, c.value);
        EXPECT_EQ(line, u"hd " + std::u16string(c.expected));
        EXPECT_EQ(TextToInt(c.expected), c.value);
    }
}

TEST(TextToFloat, GrammarValuesAndRange) {
    struct Case {
        std::u16string_view text;
        double expected;
    };
    const Case cases[] = {
        // accepted forms
        {u"1.5e3", 1500.0},
        {u"-.5", -0.5},
        {u"5.", 5.0},
        {u".5", 0.5},
        {u"+2.25", 2.25},
        {u"   3", 3.0},
        {u"1E-2", 0.01},
        {u"1e+2", 100.0},
        {u"0.1", 0.1},
        {u"007.50", 7.5},
        {u"5.e1", 50.0},
        {u".5E1", 5.0},
        // a mantissa without digits is zero
        {u".", 0.0},
        {u"-.", 0.0},
        {u".e5", 0.0},
        // rejected forms
        {u"", 0.0},
        {u"   ", 0.0},
        {u"1,5", 0.0},
        {u"12 ", 0.0},
        {u"\t12", 0.0},
        {u"0x10", 0.0},
        {u"1e", 0.0},
        {u"1e+", 0.0},
        {u"1e 5", 0.0},
        {u"-", 0.0},
        {u"+", 0.0},
        {u"--1", 0.0},
        {u"- 1", 0.0},
        {u"e5", 0.0},
        {u"1.2.3", 0.0},
        {u"inf", 0.0},
        {u"INF", 0.0},
        {u"nan", 0.0},
        {u"1d5", 0.0},
        // correct rounding, also beyond 17 digits
        {u"9007199254740993", 9007199254740992.0},
        {u"9007199254740993.000000000000000000000000001", 9007199254740994.0},
        {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {u"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {u"0.0001e312", 1e308},
        // out of range: overflow gives infinity, underflow zero
        {u"1e999", kInf},
        {u"-1e999", -kInf},
        {u"1.8e308", kInf},
        {u"0.000001e400", kInf},
        {u"1e99999999999999999999999", kInf},
        {u"1e-999", 0.0},
        {u"2e-324", 0.0},
        {u"1000000e-330", 0.0},
        {u"0e99999", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToFloat(c.text), c.expected) << '"' << U8(c.text) << '"';
    }
    EXPECT_TRUE(std::signbit(TextToFloat(u"-1e-999")));
}

TEST(TextToFloat, VeryLongDigitStrings) {
    const std::size_t n = 10'000'000;
    EXPECT_EQ(TextToFloat(std::u16string(n, u'9')), kInf);
    EXPECT_EQ(TextToFloat(u"1" + std::u16string(n, u'0') + u"e-10000000"), 1.0);
    EXPECT_EQ(TextToFloat(u"0." + std::u16string(n, u'0') + u"1e10000001"), 1.0);
    EXPECT_EQ(TextToFloat(u"1." + std::u16string(n, u'0') + u"1"),
              1.0);  // the tail is far below half an ulp
    EXPECT_EQ(TextToFloat(std::u16string(n, u'1') + u"x"), 0.0);
}

TEST(FloatToText, FifteenDigitsAndForms) {
    struct Case {
        double value;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {0.0, u"0"},
        {-0.0, u"0"},
        {0.1, u"0.1"},
        {0.5, u"0.5"},
        {100.0, u"100"},
        {1234.5, u"1234.5"},
        {-2.5, u"-2.5"},
        {1.0 / 3.0, u"0.333333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {0.00125, u"0.00125"},
        // the fixed/scientific boundaries
        {0.0001, u"0.0001"},
        {-0.0001, u"-0.0001"},
        {0.00012345, u"0.00012345"},
        {0.00001, u"1E-5"},
        {std::nextafter(0.0001, 0.0), u"0.0001"},  // rounds up onto the boundary
        {123456789012345.0, u"123456789012345"},
        {999999999999999.0, u"999999999999999"},
        {1e15, u"1E15"},
        {-1e15, u"-1E15"},
        {1.5e20, u"1.5E20"},
        {-2.5e-7, u"-2.5E-7"},
        {1e100, u"1E100"},
        {1.7976931348623157e308, u"1.79769313486231E308"},  // towards zero: see below
        {4.9406564584124654e-324, u"4.94065645841247E-324"},
        // carries through the digits
        {999999999999999.5, u"1E15"},
        {99999999999999.953125, u"100000000000000"},
        {std::nextafter(1e-7, 0.0), u"1E-7"},
        {-std::nextafter(1e15, 0.0), u"-1E15"},
        {123456789012345.59375, u"123456789012346"},
        // exact halves go away from zero
        {100000000000000.5, u"100000000000001"},
        {-100000000000000.5, u"-100000000000001"},
        {1234567890123.125, u"1234567890123.13"},
        // 17 digits read "...50" but the exact value lies on one side of the half
        {1.000000000000145, u"1.00000000000014"},
        {1.000000000000135, u"1.00000000000014"},
        {kInf, u"INF"},
        {-kInf, u"-INF"},
        {kNaN, u"NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToText(c.value), c.expected) << U8(c.expected);
        std::u16string line = u"x ";
        appendFloatText(line, c.value);
        EXPECT_EQ(line, u"x " + std::u16string(c.expected));
    }
}

// The 15-digit rounding of the four largest doubles, 1.79769313486232E308, lies beyond the
// largest double and would read back as infinity: they are rounded towards zero instead, and every
// text reads back as a finite number. Their neighbours below keep the ordinary rounding.
TEST(FloatToText, LargestDoublesReadBackFinite) {
    constexpr double kMaxDouble = std::numeric_limits<double>::max();
    const auto below = [](int steps) {
        double v = kMaxDouble;
        for (int i = 0; i < steps; ++i)
            v = std::nextafter(v, 0.0);
        return v;
    };
    struct Case {
        double value;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {kMaxDouble, u"1.79769313486231E308"},  // 1.7976931348623157E308
        {below(1), u"1.79769313486231E308"},    // 1.7976931348623155E308
        {below(2), u"1.79769313486231E308"},    // 1.7976931348623153E308
        {below(3), u"1.79769313486231E308"},    // 1.7976931348623151E308
        {below(4), u"1.79769313486231E308"},    // 1.7976931348623149E308: rounds down anyway
        {below(5), u"1.79769313486231E308"},    // 1.7976931348623147E308
        {1.79769313486231e308, u"1.79769313486231E308"},
        {1.7976931348623e308, u"1.7976931348623E308"},
        {1.79769313486235e307, u"1.79769313486235E307"},  // the same digits a decade lower
        {9.999999999999999e307, u"1E308"},                // a carry into the top decade
        {1e308, u"1E308"},
    };
    for (const Case& c : cases) {
        for (const double v : {c.value, -c.value}) {
            std::u16string want = v < 0 ? u"-" : u"";
            want += c.expected;
            EXPECT_EQ(FloatToText(v), want) << v;
            std::u16string line;
            appendFloatText(line, v);
            EXPECT_EQ(line, want);
            EXPECT_TRUE(std::isfinite(TextToFloat(want))) << U8(want);
        }
    }
}

TEST(FloatToFixed, HalvesAwayFromZeroAndLimits) {
    struct Case {
        std::int32_t n;
        double value;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {0, 2.5, u"3"},
        {0, -2.5, u"-3"},
        {0, 0.5, u"1"},
        {0, 0.4, u"0"},
        {-1, 2.5, u"3"},
        {2, 0.125, u"0.13"},
        {2, -0.125, u"-0.13"},
        {8, 1.0 / 3.0, u"0.33333333"},
        {8, 45.0, u"45.00000000"},
        {3, 0.0, u"0.000"},
        {2, -0.001, u"0.00"},
        {2, -0.005, u"-0.01"},  // the double lies just above the half
        {1, 0.15, u"0.1"},      // and this one just below it
        {2, 1.005, u"1.00"},
        {1, 0.05, u"0.1"},
        {2, 99.996, u"100.00"},
        {0, 999.5, u"1000"},
        {3, 1e-300, u"0.000"},
        // at most 18 significant digits; later ones are written as zeros
        {20, 0.1, u"0.10000000000000000600"},
        {20, 1.0 / 3.0, u"0.33333333333333331500"},
        {8, 12345678901.123456789, u"12345678901.12345700"},
        {2, 999999999999999872.0, u"999999999999999872.00"},
        {0, 123456789012345678.0, u"123456789012345680"},
        // from 1e18 on, scientific with at least min(n, 4) exponent digits
        {2, 1e18, u"1.00000000000000000E+18"},
        {8, 1e20, u"1.00000000000000000E+0020"},
        {0, -1e20, u"-1.00000000000000000E+20"},
        {4, 1.5e300, u"1.50000000000000008E+0300"},
        {2, 123456789012345678901.0, u"1.23456789012345684E+20"},
        // 18 digits round the largest double by far less than half an ulp: it reads back as itself
        {8, std::numeric_limits<double>::max(), u"1.79769313486231571E+0308"},
        {0, -std::numeric_limits<double>::max(), u"-1.79769313486231571E+308"},
        {2, kInf, u"INF"},
        {2, -kInf, u"-INF"},
        {2, kNaN, u"NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToFixed(c.n, c.value), c.expected) << "n=" << c.n << " " << U8(c.expected);
    }
    EXPECT_EQ(FloatToFixed(kMin, 1.5), u"2");
    // The texts of the largest doubles read back as the very doubles.
    double v = std::numeric_limits<double>::max();
    for (int k = 0; k < 6; ++k, v = std::nextafter(v, 0.0)) {
        EXPECT_EQ(TextToFloat(FloatToFixed(8, v)), v) << v;
        EXPECT_EQ(TextToFloat(FloatToFixed(8, -v)), -v) << v;
    }
}

// Exactly n decimals for any n: past the 18 significant digits every decimal is a zero.
TEST(FloatToFixed, AnyNumberOfDecimals) {
    const auto zeros = [](std::size_t k) { return std::u16string(k, u'0'); };
    struct Case {
        std::int32_t n;
        double value;
        std::u16string expected;
    };
    const Case cases[] = {
        {41, 2.5, u"2.5" + zeros(40)},
        {1000, -1.5, u"-1.5" + zeros(999)},
        {400, 1.0 / 3.0, u"0.333333333333333315" + zeros(382)},
        {60, 123456789.125, u"123456789.125000000" + zeros(51)},
        // The smallest double, 4.94065645841246544176…E-324: its 18 significant digits end at
        // the 341st decimal.
        {345, 5e-324, u"0." + zeros(323) + u"494065645841246544" + zeros(4)},
        {341, 5e-324, u"0." + zeros(323) + u"494065645841246544"},
        {340, 5e-324, u"0." + zeros(323) + u"49406564584124654"},
        {323, -5e-324, u"0." + zeros(323)},
        // No decimals are added to the scientific form and the texts of non-finite values.
        {500, 1e20, u"1.00000000000000000E+0020"},
        {500, -kInf, u"-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToFixed(c.n, c.value), c.expected) << "n=" << c.n << " " << c.value;
    const std::u16string many = FloatToFixed(100000, -0.1);
    ASSERT_EQ(many.size(), 100003u);
    EXPECT_EQ(many.substr(0, 21), u"-0.100000000000000006");
    EXPECT_EQ(many.find_first_not_of(u'0', 21), std::u16string::npos);
}

TEST(NumberText, HonoursTheDecimalSeparator) {
    platform::SetDecimalSeparatorForTesting(u',');
    EXPECT_EQ(FloatToText(1.5), u"1,5");
    EXPECT_EQ(FloatToText(1.5e-7), u"1,5E-7");
    EXPECT_EQ(FloatToFixed(2, 1.5), u"1,50");
    EXPECT_EQ(FloatToFixed(2, 1e20), u"1,00000000000000000E+20");
    EXPECT_EQ(FloatToFixed(45, 1.5), u"1,5" + std::u16string(44, u'0'));
    std::u16string line;
    appendFloatText(line, 0.25);
    EXPECT_EQ(line, u"0,25");
    appendFloatField(line, -1.5e-7);  // a reply's field: "." whatever the separator
    EXPECT_EQ(line, u"0,25-1.5E-7");
    // Reading always takes "." alone.
    EXPECT_EQ(TextToFloat(u"1,5"), 0.0);
    EXPECT_EQ(TextToFloat(u"1.5"), 1.5);
    platform::SetDecimalSeparatorForTesting(std::nullopt);
    EXPECT_EQ(FloatToText(1.5), u"1.5");
}

TEST(TrimZeros, MantissaAndExponent) {
    struct Case {
        std::u16string_view text;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {u"45.00000000", u"45"},
        {u"30.50000000", u"30.5"},
        {u"0.00000000", u"0"},
        {u"-0.50", u"-0.5"},
        {u"100", u"100"},
        {u"100.", u"100"},
        {u".000", u""},
        {u"", u""},
        {u"1.2300E-5", u"1.23E-5"},
        {u"1.000E5", u"1E5"},
        {u"1.00000000000000000E+0020", u"1E+0020"},
        {u"100E5", u"100E5"},
        // only an upper-case E and only "." count
        {u"1.5e-3", u"1.5e-3"},
        {u"1.50e-30", u"1.50e-3"},  // the scan runs over the lower-case exponent's digits
        {u"1,50", u"1,50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimZeros(c.text), c.expected) << U8(c.text);
    }
}

}  // namespace
