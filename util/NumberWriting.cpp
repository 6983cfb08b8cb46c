// Writing numbers: IntToText, FloatToText (15 significant digits), FloatToFixed (n decimals) and
// TrimZeros.
//
// Digits come from std::to_chars, so the texts are locale-free and the same on every platform;
// only the decimal separator is the process's. Both real writers round through one helper,
// roundDigits: halves away from zero on the exact binary value of the double, so that
// 100000000000000.5 becomes 100000000000001 with 15 digits and 2.5 becomes 3 with no decimals,
// and both forms of one value agree.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "MakeText.h"
#include "MyFunc.h"
#include "platform/Locale.h"

namespace MyFunc {

namespace {

// ---- Digits and rounding -----------------------------------------------------------------------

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

// The first precision + 1 significant digits of a (finite, positive), correctly rounded; with
// no precision, the digits of the shortest form that reads back as a.
bool sciDigits(double a, int precision, SciDigits& out) {
    char buf[48];
    const auto res =
        precision < 0
            ? std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
    if (res.ec != std::errc()) return false;
    out.count = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.' && out.count < static_cast<int>(sizeof out.d)) out.d[out.count++] = *p;
    }
    if (p == res.ptr || (precision >= 0 && out.count != precision + 1)) return false;
    out.exp = parseExponent(p + 1, res.ptr);
    return true;
}

bool shortestDigits(double a, SciDigits& out) {
    return sciDigits(a, -1, out);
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

// Rounds the correctly rounded digits d[0, len) of a (finite, positive), the first of them at the
// place of 10^top, to their first keep digits (keep < len), halves away from zero on the exact
// value: two digits past keep decide unless they read "50", then the exact expansion does. The
// digits from keep on become zeros. True when the carry runs out of the first digit: d then reads
// all zeros and stands for 1 at the place of 10^(top + 1).
bool roundDigits(char* d, int keep, int len, double a, int top) {
    const bool up = onHalf(d, keep, len) ? exactDigitAt(a, top - keep) >= 5 : d[keep] >= '5';
    std::fill(d + keep, d + len, '0');
    return up && incrementDigits(d, keep);
}

// ---- Output ------------------------------------------------------------------------------------

// Small writer into a caller's char16_t array.
struct Out {
    char16_t* p;
    void put(char16_t c) { *p++ = c; }
    void put(const char* s) {
        while (*s)
            *p++ = static_cast<char16_t>(*s++);
    }
    void putDigits(const char* d, int from, int to) {
        for (int i = from; i < to; ++i)
            *p++ = static_cast<char16_t>(d[i]);
    }
    void putUnsigned(unsigned v, int minDigits) {
        char tmp[16];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        for (int k = static_cast<int>(res.ptr - tmp); k < minDigits; ++k)
            put(u'0');
        putDigits(tmp, 0, static_cast<int>(res.ptr - tmp));
    }
    // INF, -INF or NAN; false when v is finite.
    bool putNonFinite(double v) {
        if (std::isnan(v)) {
            put("NAN");
        } else if (std::isinf(v)) {
            put(v < 0 ? "-INF" : "INF");
        } else {
            return false;
        }
        return true;
    }
};

// ---- FloatToText -------------------------------------------------------------------------------

// Room for the longest FloatToText result: "-0.000" + 15 digits, or "-d.dddddddddddddddE-308".
constexpr std::size_t kFloatTextSize = 32;

constexpr int kTextDigits = 15;

// The largest double cut (not rounded) to 15 significant digits, × 10^308: the largest 15-digit
// text that reads back as a finite number. The 15-digit rounding of the four largest doubles,
// 1.79769313486232E308, lies beyond the largest double and would read back as infinity.
constexpr char kLargestText[] = "179769313486231";
static_assert(sizeof kLargestText == kTextDigits + 1);
constexpr int kLargestExponent = std::numeric_limits<double>::max_exponent10;

// The digits of a (finite, positive) rounded to 15 significant digits, and the exponent x with
// value = d1.d2… × 10^x; returns how many digits there are without trailing zeros, 0 on failure.
int textDigits(double a, SciDigits& s, int& x) {
    int k = 0;
    if (a >= std::numeric_limits<double>::min() && shortestDigits(a, s) && s.count <= kTextDigits) {
        // The shortest form that reads back as the (normal) double has at most 15 digits: the
        // double lies within half an ulp of it, far inside half a unit of the 15th digit, so it is
        // also the double rounded to 15 digits.
        x = s.exp;
        k = s.count;
    } else {
        if (!sciDigits(a, kTextDigits + 1, s)) return 0;
        x = s.exp;
        if (roundDigits(s.d, kTextDigits, kTextDigits + 2, a, x)) {
            s.d[0] = '1';
            ++x;
        }
        // Rounded up beyond the largest double: towards zero instead, so the text stays finite.
        if (x == kLargestExponent && std::memcmp(s.d, kLargestText, kTextDigits) > 0)
            std::memcpy(s.d, kLargestText, kTextDigits);
        k = kTextDigits;
    }
    while (k > 1 && s.d[k - 1] == '0')
        --k;
    return k;
}

// Writes FloatToText(v) into out and returns its length.
std::size_t writeFloat(double v, char16_t sep, char16_t* out) {
    Out w{out};
    if (w.putNonFinite(v)) return static_cast<std::size_t>(w.p - out);
    if (v == 0.0) {
        w.put(u'0');
        return 1;
    }
    SciDigits s;
    int x = 0;  // value = d1.d2… × 10^x
    const int k = textDigits(std::fabs(v), s, x);
    if (k == 0) return 0;
    const int e = x + 1;  // value = 0.d1d2…dk × 10^e
    if (v < 0) w.put(u'-');
    if (e >= -3 && e <= 0) {
        w.put(u'0');
        w.put(sep);
        for (int i = 0; i < -e; ++i)
            w.put(u'0');
        w.putDigits(s.d, 0, k);
    } else if (e > 0 && e <= 15) {
        for (int i = 0; i < e; ++i)
            w.put(i < k ? static_cast<char16_t>(s.d[i]) : u'0');
        if (k > e) {
            w.put(sep);
            w.putDigits(s.d, e, k);
        }
    } else {
        w.put(static_cast<char16_t>(s.d[0]));
        if (k > 1) {
            w.put(sep);
            w.putDigits(s.d, 1, k);
        }
        w.put(u'E');
        if (x < 0) w.put(u'-');
        w.putUnsigned(static_cast<unsigned>(x < 0 ? -x : x), 1);
    }
    return static_cast<std::size_t>(w.p - out);
}

// ---- FloatToFixed ------------------------------------------------------------------------------

constexpr int kFixedDigits = 18;  // significant digits that FloatToFixed produces at most

// Decimals that FloatToFixed works out: the 18th significant digit of the smallest double
// (4.94E-324) is its 341st decimal, so every later decimal of any double is a zero.
constexpr int kComputedDecimals = 341;

// Room for "-", 19 integer digits, the separator and the computed decimals with two more, and
// for the scientific form.
constexpr std::size_t kFixedTextSize = 400;

// FloatToFixed for |v| >= 1e18, where 18 significant digits no longer reach the decimal point:
// d.ddddddddddddddddd (18 significant digits), "E", the exponent's sign, and the exponent with at
// least min(n, 4) digits, zero-padded ("1.00000000000000000E+0020" for n = 8). Rounding at the
// 18th digit moves a value by far less than half an ulp, so even the largest double's text reads
// back as that double.
std::size_t writeFixedScientific(int n, double v, char16_t sep, char16_t* out) {
    Out w{out};
    const double a = std::fabs(v);
    SciDigits s;
    if (!sciDigits(a, kFixedDigits + 1, s)) return 0;
    int x = s.exp;
    if (roundDigits(s.d, kFixedDigits, kFixedDigits + 2, a, x)) {
        s.d[0] = '1';
        ++x;
    }
    if (v < 0) w.put(u'-');
    w.put(static_cast<char16_t>(s.d[0]));
    w.put(sep);
    w.putDigits(s.d, 1, kFixedDigits);
    w.put(u'E');
    w.put(x < 0 ? u'-' : u'+');
    w.putUnsigned(static_cast<unsigned>(x < 0 ? -x : x), std::min(n, 4));
    return static_cast<std::size_t>(w.p - out);
}

// Writes FloatToFixed(n, v) into out and returns its length, for 0 <= n <= kComputedDecimals.
std::size_t writeFixed(int n, double v, char16_t sep, char16_t* out) {
    if (!std::isfinite(v)) return writeFloat(v, sep, out);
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
    const bool carry = roundDigits(d, keep, len, a, intLen - 1);
    len = intLen + n;
    if (carry) {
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
    w.putDigits(d, i, intLen);
    if (n > 0) {
        w.put(sep);
        w.putDigits(d, intLen, len);
    }
    return static_cast<std::size_t>(w.p - out);
}

// ---- IntToText ---------------------------------------------------------------------------------

// Room for "-2147483648".
constexpr std::size_t kIntTextSize = 12;

std::size_t writeInt(std::int32_t i, char16_t* out) {
    char buf[kIntTextSize];
    const auto res = std::to_chars(buf, buf + sizeof buf, i);
    Out w{out};
    w.putDigits(buf, 0, static_cast<int>(res.ptr - buf));
    return static_cast<std::size_t>(w.p - out);
}

// Appends n units of buf to out; out keeps what it had when memory runs out.
void appendUnits(std::u16string& out, const char16_t* buf, std::size_t n) {
    try {
        out.append(buf, n);
    } catch (...) {
    }
}

}  // namespace

std::u16string IntToText(std::int32_t i) {
    char16_t buf[kIntTextSize];
    return MakeText(std::u16string_view(buf, writeInt(i, buf)));
}

void appendIntText(std::u16string& out, std::int32_t i) {
    char16_t buf[kIntTextSize];
    appendUnits(out, buf, writeInt(i, buf));
}

std::u16string FloatToText(double v) {
    char16_t buf[kFloatTextSize];
    return MakeText(std::u16string_view(buf, writeFloat(v, platform::DecimalSeparator(), buf)));
}

void appendFloatText(std::u16string& out, double v) {
    char16_t buf[kFloatTextSize];
    appendUnits(out, buf, writeFloat(v, platform::DecimalSeparator(), buf));
}

// The reply's numbers: a "," of the locale would read as the end of the number (0 for "0,5").
void appendFloatField(std::u16string& out, double v) {
    char16_t buf[kFloatTextSize];
    appendUnits(out, buf, writeFloat(v, u'.', buf));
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

}  // namespace MyFunc
