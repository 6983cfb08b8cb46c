// Differential tests of the number writers over many random doubles of every magnitude, against
// std::to_chars as the correctly rounded reference (which breaks ties to even, so exact halves are
// compared with the neighbour on the far side of the half).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "TestSupport.h"
#include "util/AsciiNumbers.h"
#include "util/MyFunc.h"

namespace {

using namespace MyFunc;
using testing_support::U8;

// The digits of a's exact expansion from the significant digit `from` on are "5" then zeros.
bool exactHalfAt(double a, std::size_t from) {
    char buf[800];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 770);
    std::string digits;
    for (const char* p = buf; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    if (digits.size() <= from || digits[from] != '5') return false;
    return digits.find_first_not_of('0', from + 1) == std::string::npos;
}

// The value of s; infinity with its sign when it is beyond the range of a double.
double parse(std::string_view s) {
    double v = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc::result_out_of_range)
        return s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return v;
}

// The double nearest to v rounded to 15 significant digits, halves away from zero; towards zero
// where the rounding would pass the largest double.
double reference15(double v) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const double nearest = parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    if (std::isinf(nearest)) return std::copysign(1.79769313486231e308, v);
    // Only a value whose 16th digit is a 5 can be an exact half.
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 15);
    if (buf[16] != '5' || !exactHalfAt(std::fabs(v), 15)) return nearest;
    const double beyond = std::nextafter(v, v * 2);
    res = std::to_chars(buf, buf + sizeof buf, beyond, std::chars_format::scientific, 14);
    return parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

// What is wrong with the text of v, or "" when it is right.
std::string checkFloatText(double v) {
    const std::u16string text = FloatToText(v);
    const double r = TextToFloat(text);
    if (r != reference15(v)) return "does not read back as the 15-digit rounding";
    if (FloatToText(r) != text) return "reading and writing again changes the text";
    const std::size_t e = text.find(u'E');
    const bool scientific = std::fabs(r) < 0.0001 || std::fabs(r) >= 1e15;
    if ((e != std::u16string::npos) != scientific) return "wrong choice of fixed or scientific";
    if (text.find(u'+') != std::u16string::npos) return "has a plus sign";
    const std::u16string mantissa = text.substr(0, e);
    if (mantissa.find(u'.') != std::u16string::npos &&
        (mantissa.back() == u'0' || mantissa.back() == u'.')) {
        return "trailing zeros";
    }
    if (e != std::u16string::npos && (text[e + 1] == u'0' || text.substr(e + 1, 2) == u"-0")) {
        return "leading zeros in the exponent";
    }
    std::size_t digits = 0;
    bool started = false;
    for (const char16_t c : mantissa) {
        if (c >= u'1' && c <= u'9') started = true;
        if (started && c >= u'0' && c <= u'9') ++digits;
    }
    if (scientific && digits > 15) return "more than 15 significant digits";
    return {};
}

// A random double: either any finite bit pattern, or a short random decimal of any magnitude
// (which reaches the fixed/scientific boundaries and the exact halves far more often).
double randomDouble(std::mt19937_64& rng) {
    for (;;) {
        if (rng() % 2 == 0) {
            const double v = std::bit_cast<double>(rng());
            if (std::isfinite(v)) return v;
            continue;
        }
        std::string s = rng() % 2 ? "-" : "";
        const int count = 1 + static_cast<int>(rng() % 17);
        for (int i = 0; i < count; ++i) {
            s += static_cast<char>('0' + rng() % 10);
            if (i == 0) s += '.';
        }
        s += 'e' + std::to_string(static_cast<int>(rng() % 650) - 330);
        double v = 0;
        const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        if (res.ec == std::errc() && v != 0) return v;
    }
}

// At the top of the range, where rounding up can pass the largest double.
TEST(FloatToText, AgreesWithCorrectRoundingNearTheLargestDouble) {
    double v = std::numeric_limits<double>::max();
    for (int k = 0; k < 2000; ++k, v = std::nextafter(v, 0.0)) {
        for (const double x : {v, -v})
            EXPECT_EQ(checkFloatText(x), "") << x << " -> " << U8(FloatToText(x));
    }
}

TEST(FloatToText, AgreesWithCorrectRoundingOverRandomDoubles) {
    std::mt19937_64 rng(20240531);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        const double v = randomDouble(rng);
        const std::string problem = checkFloatText(v);
        if (!problem.empty() && ++failures <= 10) {
            char buf[40];
            const auto res = std::to_chars(buf, buf + sizeof buf, v);
            ADD_FAILURE() << std::string(buf, res.ptr) << " -> " << U8(FloatToText(v)) << ": "
                          << problem;
        }
    }
    EXPECT_EQ(failures, 0);
}

// FloatToFixed against to_chars's fixed form where 18 significant digits suffice.
TEST(FloatToFixed, AgreesWithCorrectRoundingOverRandomDoubles) {
    std::mt19937_64 rng(7);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        const int n = static_cast<int>(rng() % 10);
        // Magnitudes from 2^-11 to 2^49, where the decimals matter.
        int unused = 0;
        const double v =
            std::ldexp(std::frexp(randomDouble(rng), &unused), static_cast<int>(rng() % 60) - 10);
        char buf[1200];
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
        const std::size_t intDigits = static_cast<std::size_t>(res.ptr - buf);
        if (intDigits + static_cast<std::size_t>(n) > 18) continue;
        // An exact half at decimal n + 1 goes away from zero.
        res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1100);
        const std::string exact(buf, res.ptr);
        const std::size_t point = exact.find('.');
        const bool half = exact[point + 1 + n] == '5' &&
                          exact.find_first_not_of('0', point + 2 + n) == std::string::npos;
        const double x = half ? std::nextafter(v, v * 2) : v;
        res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, n);
        std::string expected(buf, res.ptr);
        if (expected[0] == '-' && expected.find_first_not_of("-0.") == std::string::npos) {
            expected.erase(0, 1);  // no sign on a result that rounds to zero
        }
        const std::string actual = U8(FloatToFixed(n, v));
        if (actual != expected && ++failures <= 10) {
            ADD_FAILURE() << "n=" << n << " " << exact.substr(0, 40) << ": " << actual
                          << " expected " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
}

// FloatToFixed(n, v) worked out on the exact decimal expansion of v (< 1e18): rounded half away
// from zero at the n-th decimal or at the 18th significant digit, whichever comes first, the
// later decimals zeros.
std::string fixedByHand(int n, double v) {
    char buf[1200];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed,
                                   1100);  // exact: a double has at most 1074 decimals
    std::string digits(buf, res.ptr);
    const std::size_t point = digits.find('.');
    digits.erase(point, 1);
    const std::size_t intLen = point;
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) first = digits.size();
    const std::size_t keep = std::min(intLen + static_cast<std::size_t>(n), first + 18);
    const bool up = keep < digits.size() && digits[keep] >= '5';
    digits.resize(intLen + static_cast<std::size_t>(n), '0');
    std::fill(digits.begin() + static_cast<std::ptrdiff_t>(keep), digits.end(), '0');
    std::size_t whole = intLen;
    if (up) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++whole;
        } else {
            ++digits[i - 1];
        }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (v < 0 && !zero) text.push_back('-');
    const std::size_t lead = std::min(digits.find_first_not_of('0'), whole - 1);
    text.append(digits, lead, whole - lead);
    if (n > 0) {
        text.push_back('.');
        text.append(digits, whole);
    }
    return text;
}

// Any number of decimals, over doubles of every magnitude below 1e18.
TEST(FloatToFixed, AgreesWithTheExactExpansionForAnyNumberOfDecimals) {
    std::mt19937_64 rng(41);
    int failures = 0;
    for (int i = 0; i < 20000; ++i) {
        const int n = static_cast<int>(rng() % 420);
        const double v = randomDouble(rng);
        if (std::fabs(v) >= 1e18) continue;
        const std::string expected = fixedByHand(n, v);
        const std::string actual = U8(FloatToFixed(n, v));
        if (actual != expected && ++failures <= 10) {
            ADD_FAILURE() << "n=" << n << " v=" << v << ": " << actual << " expected " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

// The reader's fast path for plain decimals must give exactly what a correctly rounding parser
// gives, and must refuse what is no plain decimal, whatever stands in each position.
TEST(TextToFloat, PlainDecimalsAgreeWithACorrectlyRoundingParser) {
    std::mt19937_64 rng(2024);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 300000; ++n) {
        std::string text = pick(0, 3) == 0 ? "-" : "";
        const int intDigits = pick(0, 12), fracDigits = pick(0, 12);
        for (int i = 0; i < intDigits; ++i)
            text.push_back(static_cast<char>('0' + pick(0, 9)));
        if (fracDigits || pick(0, 1)) text.push_back('.');
        for (int i = 0; i < fracDigits; ++i)
            text.push_back(static_cast<char>('0' + pick(0, 9)));
        if (intDigits + fracDigits == 0) continue;
        double want = 0;
        std::from_chars(text.data(), text.data() + text.size(), want);
        const double got = MyFunc::TextToFloat(testing_support::U16(text));
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
    }
    // Code units just outside the digits, and full-width digits, in every position of a number.
    const char16_t strangers[] = {u'/',      u':',      u'\u0130', u'\u1030', u'\u8030',
                                  u'\uFF10', u'\uFF19', u'\uFFFF', u' ',      u'e'};
    const std::u16string base = u"12345678.1234";
    for (std::size_t at = 0; at < base.size(); ++at) {
        for (char16_t c : strangers) {
            std::u16string s = base;
            s[at] = c;
            // The reference: leading blanks, then a number that from_chars reads to the end.
            double want = 0;
            const std::string ascii = testing_support::U8(s);
            const std::size_t first = ascii.find_first_not_of(' ');
            if (c < 0x80 && first != std::string::npos) {
                double v = 0;
                const auto r =
                    std::from_chars(ascii.data() + first, ascii.data() + ascii.size(), v);
                if (r.ec == std::errc::result_out_of_range) continue;  // tested with the ranges
                if (r.ec == std::errc() && r.ptr == ascii.data() + ascii.size()) want = v;
            }
            EXPECT_EQ(MyFunc::TextToFloat(s), want) << ascii;
        }
    }
}

// A byte text and the UTF-16 text it stands for read as the same number, bit for bit, whatever
// form they have: random texts over the characters of the grammar, most of them numbers.
TEST(AsciiToFloat, ReadsAsTextToFloatReadsTheSameText) {
    std::mt19937_64 rng(19);
    static constexpr std::string_view kAlphabet =
        "0123456789012345678901234567890123456789..-+eE $x";
    int numbers = 0;
    for (int n = 0; n < 300000; ++n) {
        std::string text;
        for (auto k = rng() % 26; k > 0; --k)
            text += kAlphabet[rng() % kAlphabet.size()];
        if (rng() % 2) text.insert(0, std::to_string(rng() % 100000) + ".");
        const std::u16string wide = testing_support::U16(text);
        const double bytes = MyFunc::AsciiToFloat(text), units = MyFunc::TextToFloat(wide);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(bytes), std::bit_cast<std::uint64_t>(units)) << text;
        ASSERT_EQ(MyFunc::AsciiToInt(text), MyFunc::TextToInt(wide)) << text;
        numbers += units != 0;
    }
    EXPECT_GT(numbers, 50000);  // the texts reach the readers' number paths, not only the checks
}

// The reader of plain decimals with room after the text reads every text as AsciiToFloat does,
// bit for bit, whatever bytes follow it in the room: edge cases of its form (8 digits a side, a
// lone point or sign, a mantissa past 2^53, a non-digit at each place), then random texts.
TEST(PaddedAsciiToFloat, ReadsAsAsciiToFloatWhateverFollows) {
    const auto check = [](std::string_view text, std::string_view after) {
        std::string buffer(text);
        for (std::size_t k = 0; k < MyFunc::number_text::kPaddedReadRoom; ++k)
            buffer += after[k % after.size()];
        const double padded =
            MyFunc::PaddedAsciiToFloat(std::string_view(buffer.data(), text.size()));
        const double plain = MyFunc::AsciiToFloat(text);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(padded), std::bit_cast<std::uint64_t>(plain))
            << "'" << text << "' before '" << after << "'";
    };
    static constexpr std::string_view kEdges[] = {"",
                                                  "-",
                                                  ".",
                                                  "-.",
                                                  "0",
                                                  "-0",
                                                  "-0.0",
                                                  "5.",
                                                  ".5",
                                                  "-.5",
                                                  "12345678",
                                                  "12345678.",
                                                  "123456789",
                                                  "12345678.12345678",
                                                  "12345678.123456789",
                                                  "99999999.99999999",
                                                  "9007199254740992",
                                                  "9007199254740993",
                                                  "90071992.54740993",
                                                  "0.00000001",
                                                  "00000000.1",
                                                  "1..2",
                                                  "1.2.3",
                                                  "--1",
                                                  "1-",
                                                  "1e5",
                                                  "1 ",
                                                  " 1",
                                                  "+1",
                                                  "1/2",
                                                  "1:2",
                                                  "\x80"
                                                  "1",
                                                  "1\xB9",
                                                  "0.1",
                                                  "-123.456",
                                                  "1234567.8",
                                                  "1.23456789",
                                                  "0123",
                                                  "1,5"};
    for (std::string_view after : {"0", "9", ".", " ", "\r", "-", "\xB0", "5.5"})
        for (std::string_view text : kEdges)
            check(text, after);
    std::mt19937_64 rng(23);
    static constexpr std::string_view kAlphabet =
        "01234567890123456789012345678901234567890123.-e /:";
    for (int n = 0; n < 200000; ++n) {
        std::string text(rng() % 4 == 0 ? 1 : 0, '-'), after;
        for (auto k = rng() % 20; k > 0; --k)
            text += kAlphabet[rng() % (rng() % 8 ? 12 : kAlphabet.size())];
        for (auto k = rng() % 4 + 1; k > 0; --k)
            after += kAlphabet[rng() % kAlphabet.size()];
        check(text, after);
    }
}
