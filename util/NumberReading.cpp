// Reading numbers: TextToInt and TextToFloat for UTF-16 texts, AsciiToInt and AsciiToFloat for
// the byte texts of the hand-over reader. One reader serves both: each step is a template over the
// character type, so the two give bit-identical values by construction.
//
// A real is read in three steps: the plain decimal (PlainDecimal.h), the grammar check with an
// exact fast path for short mantissas, and std::from_chars for everything else. All three round
// correctly, so which one reads a text does not change its value.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "AsciiNumbers.h"
#include "MyFunc.h"
#include "PlainDecimal.h"
#include "PowersOfTen.h"

namespace MyFunc {

namespace {

using number_text::isDigit;
using number_text::kMaxExactMantissa;
using number_text::kMaxExactPow10;
using number_text::kPow10;

// Value of a hexadecimal digit, or -1.
constexpr int hexValue(char32_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

template <class Char>
std::size_t skipBlanks(std::basic_string_view<Char> s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i;
}

// An optional "+" or "-" at i: true for "-"; i moves past the sign.
template <class Char>
bool readSign(std::basic_string_view<Char> s, std::size_t& i) {
    if (i >= s.size() || (s[i] != u'+' && s[i] != u'-')) return false;
    return s[i++] == u'-';
}

// ---- Integers ----------------------------------------------------------------------------------

// A 32-bit pattern: at most 8 digits after leading zeros; a "-" negates it modulo 2^32.
template <class Char>
std::int32_t hexToInt(std::basic_string_view<Char> s, std::size_t i, bool neg) {
    std::uint32_t value = 0;
    int significant = 0;
    for (; i < s.size(); ++i) {
        const int h = hexValue(s[i]);
        if (h < 0) return 0;
        if (value != 0 || h != 0) ++significant;
        if (significant > 8) return 0;
        value = value * 16u + static_cast<std::uint32_t>(h);
    }
    if (neg) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

// Accumulates until the magnitude exceeds 2^31, and keeps checking the grammar after that.
template <class Char>
std::int32_t decimalToInt(std::basic_string_view<Char> s, std::size_t i, bool neg) {
    constexpr std::uint64_t kLimit = 2147483648u;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) return 0;
        if (value <= kLimit) value = value * 10u + static_cast<std::uint64_t>(s[i] - u'0');
    }
    if (neg) {
        if (value > kLimit) return 0;
        return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
    }
    if (value >= kLimit) return 0;
    return static_cast<std::int32_t>(value);
}

template <class Char>
std::int32_t textToInt(std::basic_string_view<Char> s) {
    std::size_t i = skipBlanks(s);
    const bool neg = readSign(s, i);
    if (i == s.size()) return 0;
    std::size_t digits = i;
    if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X') {
        digits = i + 1;
    } else if (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        digits = i + 2;
    }
    if (digits == s.size()) return 0;
    return digits != i ? hexToInt(s, digits, neg) : decimalToInt(s, digits, neg);
}

// ---- Reals: the grammar check and the exact fast path ------------------------------------------

// What the mantissa of a real text holds. Up to 19 significant digits are gathered into an integer
// for the exact fast path; the first non-zero digit fixes the magnitude for telling overflow from
// underflow.
struct Mantissa {
    std::uint64_t value = 0;
    int significant = 0;
    bool exact = true;  // every significant digit is in `value`
    std::int64_t intDigits = 0;
    std::int64_t fracDigits = 0;
    bool point = false;
    bool nonZero = false;
    std::int64_t leadingMagnitude = 0;  // decimal exponent of the first non-zero digit

    void gather(char32_t c) {
        if (significant == 0 && c == u'0') return;
        if (significant < 19) {
            value = value * 10 + static_cast<unsigned>(c - u'0');
            ++significant;
        } else {
            exact = false;
        }
    }
};

// Digits, optionally "." and digits, from i on; i moves past them.
template <class Char>
Mantissa readMantissa(std::basic_string_view<Char> s, std::size_t& i) {
    Mantissa m;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (!m.nonZero && s[i] != u'0') {
            m.nonZero = true;
            m.leadingMagnitude = -m.intDigits;  // the digit count is added below
        }
        m.gather(s[i]);
        ++m.intDigits;
    }
    if (m.nonZero) m.leadingMagnitude += m.intDigits - 1;
    if (i < s.size() && s[i] == u'.') {
        m.point = true;
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            ++m.fracDigits;
            if (!m.nonZero && s[i] != u'0') {
                m.nonZero = true;
                m.leadingMagnitude = -m.fracDigits;
            }
            m.gather(s[i]);
        }
    }
    return m;
}

// An optional exponent from i on: "E" or "e", an optional sign, at least one digit. False when it
// is malformed. It saturates; beyond the fast path it only tells overflow from underflow.
template <class Char>
bool readExponent(std::basic_string_view<Char> s, std::size_t& i, std::int64_t& exponent) {
    exponent = 0;
    if (i >= s.size() || (s[i] != u'e' && s[i] != u'E')) return true;
    ++i;
    const bool neg = readSign(s, i);
    if (i == s.size() || !isDigit(s[i])) return false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (s[i] - u'0');
    }
    if (neg) exponent = -exponent;
    return true;
}

// A mantissa of at most 53 bits and a power of ten up to 10^22 are both exact doubles, so one
// multiplication or division rounds correctly, as from_chars would.
bool exactValue(const Mantissa& m, std::int64_t exponent, bool neg, double& value) {
    if (!m.exact) return false;
    if (m.value == 0) {
        value = neg ? -0.0 : 0.0;
        return true;
    }
    // The digits after the point count against the exponent, except the leading zeros, which
    // were never gathered.
    const std::int64_t scale = exponent - m.fracDigits;
    if (m.value > kMaxExactMantissa || scale < -kMaxExactPow10 || scale > kMaxExactPow10)
        return false;
    const double v = static_cast<double>(m.value);
    const double r = scale >= 0 ? v * kPow10[scale] : v / kPow10[-scale];
    value = neg ? -r : r;
    return true;
}

// ---- Reals: from_chars for the rest ------------------------------------------------------------

// The field [first, last) of s, checked to be ASCII, handed to from_chars: a byte text directly
// (with its "-" when there is one, which stands right before the field); UTF-16 small fields
// through a stack buffer, long ones through the heap (which may throw std::bad_alloc).
template <class Char>
std::errc parseDecimal(std::basic_string_view<Char> s, std::size_t first, std::size_t last,
                       bool neg, double& value) {
    if constexpr (std::is_same_v<Char, char>) {
        const char* from = s.data() + first - (neg ? 1 : 0);
        const auto res = std::from_chars(from, s.data() + last, value, std::chars_format::general);
        if (res.ec == std::errc() && res.ptr != s.data() + last) return std::errc::invalid_argument;
        return res.ec;
    }
    constexpr std::size_t kStackSize = 64;
    char stackBuf[kStackSize];
    std::string heapBuf;
    const std::size_t len = last - first + (neg ? 1 : 0);
    char* buf = stackBuf;
    if (len > kStackSize) {
        heapBuf.resize(len);
        buf = heapBuf.data();
    }
    std::size_t n = 0;
    if (neg) buf[n++] = '-';
    for (std::size_t i = first; i < last; ++i)
        buf[n++] = static_cast<char>(s[i]);
    const auto res = std::from_chars(buf, buf + n, value, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr != buf + n) return std::errc::invalid_argument;
    return res.ec;
}

// The checked number text from `start` (past the sign) through from_chars. Out of range, it
// leaves the value unset: a magnitude above Double's gives infinity, one below the smallest
// subnormal gives zero, both with the text's sign.
template <class Char>
double viaFromChars(std::basic_string_view<Char> s, std::size_t start, bool neg, const Mantissa& m,
                    std::int64_t exponent) {
    double value = 0.0;
    std::errc ec;
    try {
        ec = parseDecimal(s, start, s.size(), neg, value);
    } catch (...) {
        return 0.0;
    }
    if (ec == std::errc()) return value;
    if (ec != std::errc::result_out_of_range) return 0.0;
    const bool overflow = m.leadingMagnitude + exponent > 0;
    const double result = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return neg ? -result : result;
}

// Every form that is not a plain decimal: blanks, "+", exponents, long mantissas, out-of-range
// values. Kept out of line, so that the fast path has no large stack frame to set up.
template <class Char>
[[gnu::noinline]] double generalTextToFloat(std::basic_string_view<Char> s) {
    std::size_t i = skipBlanks(s);
    const bool neg = readSign(s, i);
    const std::size_t start = i;  // the field from_chars sees, after the sign
    const Mantissa m = readMantissa(s, i);
    if (m.intDigits == 0 && m.fracDigits == 0 && !m.point) return 0.0;
    std::int64_t exponent;
    if (!readExponent(s, i, exponent) || i != s.size()) return 0.0;
    // A mantissa without digits (a lone point) reads as zero.
    if (m.intDigits == 0 && m.fracDigits == 0) return 0.0;
    double value;
    if (exactValue(m, exponent, neg, value)) return value;
    return viaFromChars(s, start, neg, m, exponent);
}

}  // namespace

std::int32_t TextToInt(std::u16string_view s) {
    return textToInt(s);
}

std::int32_t AsciiToInt(std::string_view s) {
    return textToInt(s);
}

double TextToFloat(std::u16string_view s) {
    double v;
    return number_text::plainDecimal(s, v) ? v : generalTextToFloat(s);
}

double number_text::GeneralAsciiToFloat(std::string_view s) {
    return generalTextToFloat(s);
}

}  // namespace MyFunc
