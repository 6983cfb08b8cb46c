// Text and number conversions of unit MyFunc.
//
// Numbers are read with std::from_chars after a grammar check of our own and written with
// std::to_chars, so the results are locale-free, correctly rounded and the same on every platform.
// Halves are rounded away from zero on the exact binary value of the double: 100000000000000.5
// becomes 100000000000001 with 15 digits and 2.5 becomes 3 with no decimals. FloatToText and
// FloatToFixed share this rule so that both forms of one value agree.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "AsciiNumbers.h"
#include "MyFunc.h"
#include "platform/Locale.h"

namespace MyFunc {

namespace {

// The grammar of the number texts is one for UTF-16 texts and for the byte texts of the reader:
// every character it accepts is ASCII, and a byte from 0x80 up, like a unit from U+0080 up,
// matches none of them.
constexpr bool isDigit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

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

// A text made of a view; the empty text when memory runs out.
std::u16string makeText(std::u16string_view s) {
    try {
        return std::u16string(s);
    } catch (...) {
        return {};
    }
}

// ---- Reading numbers ---------------------------------------------------------------------------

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

// ---- Writing numbers ---------------------------------------------------------------------------

// Digits of a to_chars scientific form "d.ddd…e±xx": the mantissa digits and the exponent x with
// value = d.ddd… × 10^x.
struct SciDigits {
    char d[24];
    int count = 0;
    int exp = 0;
};

int parseExponent(const char* first, const char* last) {
    bool neg = false;
    if (first < last && (*first == '+' || *first == '-')) {
        neg = *first == '-';
        ++first;
    }
    int e = 0;
    for (; first < last; ++first)
        e = e * 10 + (*first - '0');
    return neg ? -e : e;
}

// The first precision + 1 significant digits of a (finite, positive), correctly rounded.
bool sciDigits(double a, int precision, SciDigits& out) {
    char buf[48];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
    if (res.ec != std::errc()) return false;
    out.count = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.' && out.count < static_cast<int>(sizeof out.d)) out.d[out.count++] = *p;
    }
    if (p == res.ptr || out.count != precision + 1) return false;
    out.exp = parseExponent(p + 1, res.ptr);
    return true;
}

// The digits of the shortest form that reads back as a (finite, positive), and its exponent.
bool shortestDigits(double a, SciDigits& out) {
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    if (res.ec != std::errc()) return false;
    out.count = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.' && out.count < static_cast<int>(sizeof out.d)) out.d[out.count++] = *p;
    }
    if (p == res.ptr) return false;
    out.exp = parseExponent(p + 1, res.ptr);
    return true;
}

// The digit of the exact decimal expansion of a (finite, positive) at the place of 10^place.
// A double has at most 767 significant decimal digits, so precision 770 is exact.
int exactDigitAt(double a, int place) {
    char buf[800];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 770);
    if (res.ec != std::errc()) return 0;
    const char* e = buf;
    while (e < res.ptr && *e != 'e')
        ++e;
    if (e == res.ptr) return 0;
    const long long t = static_cast<long long>(parseExponent(e + 1, res.ptr)) - place;
    if (t < 0) return 0;
    if (t == 0) return buf[0] - '0';
    // buf is "d.ddd…": digit t (t >= 1) stands at buf[t + 1].
    if (t + 1 < e - buf) return buf[t + 1] - '0';
    return 0;
}

// Adds one unit at the last of the first keep digits; true when the carry runs out of the first.
bool incrementDigits(char* d, int keep) {
    for (int i = keep - 1; i >= 0; --i) {
        if (d[i] != '9') {
            ++d[i];
            return false;
        }
        d[i] = '0';
    }
    return true;
}

// True when digits [from, to) are "5" followed by zeros only: the correctly rounded digits sit
// exactly on a half, and only the exact expansion can tell on which side the value lies.
bool onHalf(const char* d, int from, int to) {
    if (from >= to || d[from] != '5') return false;
    for (int i = from + 1; i < to; ++i) {
        if (d[i] != '0') return false;
    }
    return true;
}

// Small writer into a caller's char16_t array.
struct Out {
    char16_t* p;
    void put(char16_t c) { *p++ = c; }
    void put(const char* s) {
        while (*s)
            *p++ = static_cast<char16_t>(*s++);
    }
    void putUnsigned(unsigned v, int minDigits) {
        char tmp[16];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        for (int k = static_cast<int>(res.ptr - tmp); k < minDigits; ++k)
            put(u'0');
        for (const char* q = tmp; q < res.ptr; ++q)
            put(static_cast<char16_t>(*q));
    }
};

// Room for the longest FloatToText result: "-0.000" + 15 digits, or "-d.dddddddddddddddE-308".
constexpr std::size_t kFloatTextSize = 32;

// Writes FloatToText(v) into out and returns its length.
std::size_t writeFloat(double v, char16_t sep, char16_t* out) {
    Out w{out};
    if (std::isnan(v)) {
        w.put("NAN");
    } else if (std::isinf(v)) {
        w.put(v < 0 ? "-INF" : "INF");
    } else if (v == 0.0) {
        w.put(u'0');
    } else {
        const double a = std::fabs(v);
        SciDigits s;
        int x = 0;  // value = d1.d2… × 10^x
        int k = 0;  // significant digits without trailing zeros
        if (a >= std::numeric_limits<double>::min() && shortestDigits(a, s) && s.count <= 15) {
            // The shortest form that reads back as the (normal) double has at most 15 digits: the
            // double lies within half an ulp of it, far inside half a unit of the 15th digit, so
            // it is also the double rounded to 15 digits.
            x = s.exp;
            k = s.count;
        } else {
            // 17 correctly rounded digits decide the 15-digit rounding unless digits 16 and 17
            // read exactly "50"; then the exact expansion decides.
            if (!sciDigits(a, 16, s)) return 0;
            x = s.exp;
            const bool up = onHalf(s.d, 15, 17) ? exactDigitAt(a, x - 15) >= 5 : s.d[15] >= '5';
            if (up && incrementDigits(s.d, 15)) {
                s.d[0] = '1';
                ++x;
            }
            k = 15;
        }
        while (k > 1 && s.d[k - 1] == '0')
            --k;
        const int e = x + 1;  // value = 0.d1d2…dk × 10^e
        if (v < 0) w.put(u'-');
        if (e >= -3 && e <= 15) {
            if (e <= 0) {
                w.put(u'0');
                w.put(sep);
                for (int i = 0; i < -e; ++i)
                    w.put(u'0');
                for (int i = 0; i < k; ++i)
                    w.put(static_cast<char16_t>(s.d[i]));
            } else {
                for (int i = 0; i < e; ++i)
                    w.put(i < k ? static_cast<char16_t>(s.d[i]) : u'0');
                if (k > e) {
                    w.put(sep);
                    for (int i = e; i < k; ++i)
                        w.put(static_cast<char16_t>(s.d[i]));
                }
            }
        } else {
            w.put(static_cast<char16_t>(s.d[0]));
            if (k > 1) {
                w.put(sep);
                for (int i = 1; i < k; ++i)
                    w.put(static_cast<char16_t>(s.d[i]));
            }
            w.put(u'E');
            if (x < 0) w.put(u'-');
            w.putUnsigned(static_cast<unsigned>(x < 0 ? -x : x), 1);
        }
    }
    return static_cast<std::size_t>(w.p - out);
}

constexpr int kFixedDigits = 18;  // significant digits that FloatToFixed produces at most

// Decimals that FloatToFixed works out: the 18th significant digit of the smallest double
// (4.94E-324) is its 341st decimal, so every later decimal of any double is a zero.
constexpr int kComputedDecimals = 341;

// Room for "-", 19 integer digits, the separator and the computed decimals with two more, and
// for the scientific form.
constexpr std::size_t kFixedTextSize = 400;

// FloatToFixed for |v| >= 1e18, where 18 significant digits no longer reach the decimal point:
// d.ddddddddddddddddd (18 significant digits), "E", the exponent's sign, and the exponent with at
// least min(n, 4) digits, zero-padded ("1.00000000000000000E+0020" for n = 8).
std::size_t writeFixedScientific(int n, double v, char16_t sep, char16_t* out) {
    Out w{out};
    const double a = std::fabs(v);
    SciDigits s;
    if (!sciDigits(a, kFixedDigits + 1, s)) return 0;
    int x = s.exp;
    const bool up = onHalf(s.d, kFixedDigits, kFixedDigits + 2)
                        ? exactDigitAt(a, x - kFixedDigits) >= 5
                        : s.d[kFixedDigits] >= '5';
    if (up && incrementDigits(s.d, kFixedDigits)) {
        s.d[0] = '1';
        ++x;
    }
    if (v < 0) w.put(u'-');
    w.put(static_cast<char16_t>(s.d[0]));
    w.put(sep);
    for (int i = 1; i < kFixedDigits; ++i)
        w.put(static_cast<char16_t>(s.d[i]));
    w.put(u'E');
    w.put(x < 0 ? u'-' : u'+');
    w.putUnsigned(static_cast<unsigned>(x < 0 ? -x : x), std::min(n, 4));
    return static_cast<std::size_t>(w.p - out);
}

// Writes FloatToFixed(n, v) into out and returns its length, for 0 <= n <= kComputedDecimals.
std::size_t writeFixed(int n, double v, char16_t sep, char16_t* out) {
    if (std::isnan(v) || std::isinf(v)) return writeFloat(v, sep, out);
    const double a = std::fabs(v);
    if (a >= 1e18) return writeFixedScientific(n, v, sep, out);

    // Two more decimals than asked, correctly rounded; their "50" means the exact value decides.
    char buf[kFixedTextSize];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, n + 2);
    if (res.ec != std::errc()) return 0;
    char d[kFixedTextSize + 1];
    int len = 0;
    int intLen = 0;
    for (const char* p = buf; p < res.ptr; ++p) {
        if (*p == '.') {
            intLen = len;
        } else {
            d[len++] = *p;
        }
    }
    int first = 0;  // first significant digit
    while (first < len && d[first] == '0')
        ++first;
    // Round at the n-th decimal, or at the 18th significant digit when that comes earlier.
    const int keep = std::min(intLen + n, first + kFixedDigits);
    const bool up = onHalf(d, keep, len) ? exactDigitAt(a, intLen - 1 - keep) >= 5 : d[keep] >= '5';
    len = intLen + n;
    for (int i = keep; i < len; ++i)
        d[i] = '0';
    if (up && incrementDigits(d, keep)) {
        for (int i = len; i > 0; --i)
            d[i] = d[i - 1];
        d[0] = '1';
        ++intLen;
        ++len;
    }
    // A value that rounds to zero is written without a sign.
    Out w{out};
    const bool nonZero = std::any_of(d, d + len, [](char c) { return c != '0'; });
    if (v < 0 && nonZero) w.put(u'-');
    int i = 0;
    while (i < intLen - 1 && d[i] == '0')
        ++i;
    for (; i < intLen; ++i)
        w.put(static_cast<char16_t>(d[i]));
    if (n > 0) {
        w.put(sep);
        for (i = intLen; i < len; ++i)
            w.put(static_cast<char16_t>(d[i]));
    }
    return static_cast<std::size_t>(w.p - out);
}

// Room for "-2147483648".
constexpr std::size_t kIntTextSize = 12;

std::size_t writeInt(std::int32_t i, char16_t* out) {
    char buf[kIntTextSize];
    const auto res = std::to_chars(buf, buf + sizeof buf, i);
    std::size_t n = 0;
    for (const char* p = buf; p < res.ptr; ++p)
        out[n++] = static_cast<char16_t>(*p);
    return n;
}

}  // namespace

// ---- Number conversions ------------------------------------------------------------------------

namespace {

template <class Char>
std::int32_t textToInt(std::basic_string_view<Char> s) {
    std::size_t i = skipBlanks(s);
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    if (i == s.size()) return 0;

    bool hex = false;
    if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X') {
        hex = true;
        ++i;
    } else if (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size()) return 0;

    if (hex) {
        // A 32-bit pattern: at most 8 digits after leading zeros; a "-" negates it modulo 2^32.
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

    // Decimal: accumulate until the magnitude exceeds 2^31, keep checking the grammar after that.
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

}  // namespace

std::int32_t TextToInt(std::u16string_view s) {
    return textToInt(s);
}

std::int32_t AsciiToInt(std::string_view s) {
    return textToInt(s);
}

std::u16string IntToText(std::int32_t i) {
    char16_t buf[kIntTextSize];
    return makeText(std::u16string_view(buf, writeInt(i, buf)));
}

void appendIntText(std::u16string& out, std::int32_t i) {
    char16_t buf[kIntTextSize];
    const std::size_t n = writeInt(i, buf);
    try {
        out.append(buf, n);
    } catch (...) {
        // Out of memory: the buffer keeps what it had.
    }
}

namespace {

// Four bytes that are all decimal digits, and their value as one number: the bytes as one 32-bit
// word, tested lane by lane and combined two digits at a time.
bool fourDigits(const char* p, std::uint32_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            if (!isDigit(static_cast<unsigned char>(p[k]))) return false;
            v = v * 10 + static_cast<std::uint32_t>(p[k] - '0');
        }
        value = v;
        return true;
    } else {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        const std::uint32_t d = w - 0x30303030u;
        if ((d | (w + 0x46464646u)) & 0x80808080u) return false;
        const std::uint32_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FFu;
        value = (pairs & 0xFF) * 100 + (pairs >> 16);
        return true;
    }
}

// Four UTF-16 code units that are all decimal digits, and their value as one number: the units
// as one 64-bit word, tested lane by lane and combined two digits at a time.
bool fourDigits(const char16_t* p, std::uint32_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            if (!isDigit(p[k])) return false;
            v = v * 10 + static_cast<std::uint32_t>(p[k] - u'0');
        }
        value = v;
        return true;
    } else {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t d = w - 0x0030003000300030ull;
        // A lane below "0" sets its top bit in d; one above "9" sets it in w + 0x7FC6 per lane.
        if ((d | (w + 0x7FC67FC67FC67FC6ull)) & 0x8000800080008000ull) return false;
        // Lane k holds digit k, the first digit in the lowest lane.
        const std::uint64_t pairs = (d * 10 + (d >> 16)) & 0x0000FFFF0000FFFFull;
        value = static_cast<std::uint32_t>((pairs & 0xFFFF) * 100 + (pairs >> 32));
        return true;
    }
}

// Digits from p on, four at a time where possible, into the mantissa; returns the end of them.
template <class Char>
const Char* gatherDigits(const Char* p, const Char* end, std::uint64_t& mantissa) {
    std::uint32_t four;
    while (end - p >= 4 && fourDigits(p, four)) {
        mantissa = mantissa * 10000 + four;
        p += 4;
    }
    for (; p < end && isDigit(static_cast<std::make_unsigned_t<Char>>(*p)); ++p)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - u'0');
    return p;
}

// The form the host writes nearly every number in: an optional "-", up to 19 digits with an
// optional point, no exponent. With a mantissa of at most 53 bits and at most 22 decimals, the
// mantissa and the power of ten are exact doubles and one division rounds correctly.
template <class Char>
bool plainDecimal(std::basic_string_view<Char> s, double& value) {
    const Char* p = s.data();
    const Char* const end = p + s.size();
    const bool neg = p < end && *p == u'-';
    if (neg) ++p;
    std::uint64_t mantissa = 0;  // wraps for more than 19 digits, which are refused below
    const Char* const intStart = p;
    p = gatherDigits(p, end, mantissa);
    std::ptrdiff_t digits = p - intStart, decimals = 0;
    if (p < end && *p == u'.') {
        const Char* const fracStart = ++p;
        p = gatherDigits(p, end, mantissa);
        decimals = p - fracStart;
        digits += decimals;
    }
    if (p != end || digits == 0 || digits > 19 || mantissa > (std::uint64_t{1} << 53)) return false;
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    value = neg ? -v : v;
    return true;
}

// Every other form: blanks, "+", exponents, long mantissas, out-of-range values. Kept out of line,
// so that the fast path has no large stack frame to set up.
template <class Char>
[[gnu::noinline]] double generalTextToFloat(std::basic_string_view<Char> s) {
    std::size_t i = skipBlanks(s);
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    const std::size_t start = i;  // the field from_chars sees, after the sign

    // Mantissa: digits, optionally "." and digits; the first non-zero digit fixes the magnitude.
    // Up to 19 significant digits are also gathered into an integer for the fast path below.
    std::uint64_t mantissa = 0;
    int significant = 0;
    bool exact = true;  // every significant digit is in `mantissa`
    auto gather = [&](Char c) {
        if (significant == 0 && c == u'0') return;
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - u'0');
            ++significant;
        } else {
            exact = false;
        }
    };
    std::int64_t intDigits = 0;
    std::int64_t leadingMagnitude = 0;  // decimal exponent of the first non-zero digit
    bool nonZero = false;
    while (i < s.size() && isDigit(s[i])) {
        if (!nonZero && s[i] != u'0') {
            nonZero = true;
            leadingMagnitude = -intDigits;  // adjusted by the digit count below
        }
        gather(s[i]);
        ++intDigits;
        ++i;
    }
    if (nonZero) leadingMagnitude += intDigits - 1;
    bool point = false;
    std::int64_t fracDigits = 0;
    if (i < s.size() && s[i] == u'.') {
        point = true;
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++fracDigits;
            if (!nonZero && s[i] != u'0') {
                nonZero = true;
                leadingMagnitude = -fracDigits;
            }
            gather(s[i]);
            ++i;
        }
    }
    if (intDigits == 0 && fracDigits == 0 && !point) return 0.0;

    // Exponent: "E" or "e", an optional sign, at least one digit. It saturates; beyond the
    // fast path it only tells overflow from underflow.
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            expNeg = s[i] == u'-';
            ++i;
        }
        if (i == s.size() || !isDigit(s[i])) return 0.0;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (s[i] - u'0');
        }
        if (expNeg) exponent = -exponent;
    }
    if (i != s.size()) return 0.0;
    // A mantissa without digits (a lone point) reads as zero.
    if (intDigits == 0 && fracDigits == 0) return 0.0;

    // Fast path: a mantissa of at most 53 bits and a power of ten up to 10^22 are both exact
    // doubles, so one multiplication or division rounds correctly, as from_chars would.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact) {
        // The value is mantissa x 10^scale: the digits after the point count against it, except
        // those dropped as leading zeros, which were never gathered.
        const std::int64_t scale = exponent - fracDigits;
        if (mantissa == 0) return neg ? -0.0 : 0.0;
        if (mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
            const double m = static_cast<double>(mantissa);
            const double v = scale >= 0 ? m * kPow10[scale] : m / kPow10[-scale];
            return neg ? -v : v;
        }
    }

    double value = 0.0;
    std::errc ec;
    try {
        ec = parseDecimal(s, start, s.size(), neg, value);
    } catch (...) {
        return 0.0;
    }
    if (ec == std::errc()) return value;
    if (ec != std::errc::result_out_of_range) return 0.0;
    // from_chars leaves the value unset when it is out of range: a magnitude above Double's gives
    // infinity, one below the smallest subnormal gives zero, both with the text's sign.
    const bool overflow = leadingMagnitude + exponent > 0;
    const double result = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return neg ? -result : result;
}

}  // namespace

double TextToFloat(std::u16string_view s) {
    double v;
    return plainDecimal(s, v) ? v : generalTextToFloat(s);
}

double AsciiToFloat(std::string_view s) {
    double v;
    return plainDecimal(s, v) ? v : generalTextToFloat(s);
}

std::u16string FloatToText(double v) {
    char16_t buf[kFloatTextSize];
    return makeText(std::u16string_view(buf, writeFloat(v, platform::DecimalSeparator(), buf)));
}

void appendFloatText(std::u16string& out, double v) {
    char16_t buf[kFloatTextSize];
    const std::size_t n = writeFloat(v, platform::DecimalSeparator(), buf);
    try {
        out.append(buf, n);
    } catch (...) {
        // Out of memory: the buffer keeps what it had.
    }
}

// The decimals past those worked out are zeros, appended to the text: as many as asked for,
// while memory lasts (the empty text when it does not).
std::u16string FloatToFixed(std::int32_t n, double v) {
    const int decimals = std::max(n, 0);
    const int computed = std::min(decimals, kComputedDecimals);
    char16_t buf[kFixedTextSize];
    const std::size_t len = writeFixed(computed, v, platform::DecimalSeparator(), buf);
    const bool fixedForm = std::isfinite(v) && std::fabs(v) < 1e18;
    const std::size_t zeros = fixedForm ? static_cast<std::size_t>(decimals - computed) : 0;
    try {
        std::u16string text;
        text.reserve(len + zeros);
        text.append(buf, len);
        text.append(zeros, u'0');
        return text;
    } catch (...) {
        return {};
    }
}

std::u16string TrimZeros(std::u16string_view s) {
    try {
        std::u16string exponent;
        std::u16string mantissa(s);
        const std::int32_t p = TextPos(u"E", mantissa);
        if (p >= 0) {
            exponent = TextFrom(mantissa, p);
            mantissa = TextMid(mantissa, 0, p);
        }
        const std::int32_t q = TextPos(u".", mantissa);
        if (q == -1) return mantissa + exponent;
        std::int32_t k = TextLength(mantissa) - 1;
        while (k > q && mantissa[static_cast<std::size_t>(k)] == u'0')
            --k;
        if (k == q) k = q - 1;
        return TextMid(mantissa, 0, k + 1) + exponent;
    } catch (...) {
        return {};
    }
}

// ---- Text slicing ------------------------------------------------------------------------------

std::int32_t TextLength(std::u16string_view s) {
    return static_cast<std::int32_t>(s.size());
}

std::u16string TextCharAt(std::u16string_view s, std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};
    return makeText(s.substr(static_cast<std::size_t>(i), 1));
}

std::int32_t TextPos(std::u16string_view sub, std::u16string_view s) {
    if (sub.empty()) return -1;
    const std::size_t p = s.find(sub);
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::u16string TextFrom(std::u16string_view s, std::int32_t i) {
    if (i < 0) return makeText(s);
    if (static_cast<std::size_t>(i) >= s.size()) return {};
    return makeText(s.substr(static_cast<std::size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, std::int32_t i, std::int32_t n) {
    if (i < 0) i = 0;
    if (n <= 0 || static_cast<std::size_t>(i) >= s.size()) return {};
    return makeText(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
}

// ---- Character classes -------------------------------------------------------------------------

std::u16string StripBlanks(std::u16string_view s) {
    try {
        std::u16string out;
        out.reserve(s.size());
        for (const char16_t c : s) {
            if (c > u' ' && c != u'\u3000') out.push_back(c);
        }
        return out;
    } catch (...) {
        return {};
    }
}

bool IsHalfWidth(std::u16string_view s) {
    using V = std::u16string_view;
    return (s >= V(u" ") && s <= V(u"~")) || (s >= V(u"\uFF61") && s <= V(u"\uFF9F"));
}

std::int32_t SurrogateKind(std::u16string_view s) {
    if (s.empty()) return 0;
    const char16_t c = s[0];
    if (c >= 0xD800 && c <= 0xDBFF) return 1;
    if (c >= 0xDC00 && c <= 0xDFFF) return 2;
    return 0;
}

}  // namespace MyFunc
