#include "SvgBuffer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "SvgDrawing.h"
#include "util/PowersOfTen.h"

namespace JwwView {

namespace detail {

namespace {

using MyFunc::number_text::kPow10;
constexpr double kExactIntegers = static_cast<double>(MyFunc::number_text::kMaxExactMantissa);
struct ZeroStep {
    int zeros;
    std::uint64_t power;
};
constexpr ZeroStep kZeroSteps[] = {{8, 100000000}, {4, 10000}, {2, 100}, {1, 10}};
// "00" to "99".
constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// UTF-8 of one code point.
char* PutCodePoint(char* p, char32_t c) {
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

char* PutLiteral(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Two digits of k % 100 before q.
char* PutTwoDigits(char* q, std::uint64_t k) {
    q -= 2;
    std::memcpy(q, kTwoDigits + 2 * (k % 100), 2);
    return q;
}

// The decimal k / 10^d, and a "-" before it when negative (d below 16): the zeros at its end
// dropped, up to d of them in at most four steps, and its digits written from the last, two at a
// time, into a buffer of its own, from which kMost bytes are then copied, a copy of fixed length
// being a few moves where one of the number's own length would be a call. Needs kNumberRoom bytes
// at p.
char* PutDecimal(char* p, bool negative, std::uint64_t k, int d) {
    for (const auto& [zeros, power] : kZeroSteps) {
        if (d >= zeros && k % power == 0) {
            k /= power;
            d -= zeros;
        }
    }
    // At most a sign, "0." and 15 decimals, or 16 digits and a point, end at `end`, with kMost
    // bytes of the buffer after them for the copy to read.
    constexpr std::size_t kMost = 24;
    static_assert(kMost <= kNumberRoom);
    char digits[2 * kMost];
    char* const end = digits + kMost;
    char* q = end;
    for (int frac = d; frac > 0; frac -= 2) {
        if (frac == 1) {
            *--q = static_cast<char>('0' + k % 10);
            k /= 10;
            break;
        }
        q = PutTwoDigits(q, k);
        k /= 100;
    }
    if (d > 0) *--q = '.';
    for (; k >= 100; k /= 100)
        q = PutTwoDigits(q, k);
    if (k >= 10)
        q = PutTwoDigits(q, k);
    else
        *--q = static_cast<char>('0' + k);
    if (negative) *--q = '-';
    std::memcpy(p, q, kMost);
    return p + (end - q);
}

}  // namespace

// The decimal k / 10^d reads back as v when the division k / 10^d gives v: k and 10^d are exact
// doubles (k below 2^53), and both the division and the reading of a decimal round the same real
// number to its nearest double. k is v * 10^d rounded, with as many decimals d as k has room for.
// Any other number goes to std::to_chars.
char* WriteNumber(char* p, double v) {
    if (v == 0) {
        *p++ = '0';
        return p;
    }
    const double a = v < 0 ? -v : v;
    const int d = a < 9e6 ? 9 : a < 9e9 ? 6 : a < 9e12 ? 3 : a < 9e15 ? 0 : -1;
    if (d >= 0) {
        // Rounded to a whole number as std::nearbyint rounds (to nearest, ties to even), without
        // its call: adding 2^52 leaves no bits for a fraction.
        const double x = a * kPow10[d];
        const double s = x < 0x1p52 ? (x + 0x1p52) - 0x1p52 : x;
        if (s < kExactIntegers && s / kPow10[d] == a)
            return PutDecimal(p, v < 0, static_cast<std::uint64_t>(s), d);
    }
    return std::to_chars(p, p + kNumberRoom, v).ptr;
}

// The bytes of std::to_chars(general, 12), whose call takes about 770 instructions: for 1e-4 <=
// |v| < 1e11, the values of a drawing, they are the decimal k / 10^d with the 12 digits k that
// |v| * 10^d rounds to, d chosen so that the product lies in [10^11, 10^12). x, that product
// rounded once, is below 2^40, where every half of a whole number is a double; rounding keeps the
// order of x and that half, so x rounds to the same k unless it is the half itself, which goes to
// std::to_chars with every number outside that range. d is taken from the decade of |v| * 10^4,
// itself rounded: it is one too small only when that product is a power of ten, and then the
// digits are the power all the same. A k of 10^12 has a zero more to drop, not a digit more.
char* WriteRounded(char* p, double v) {
    if (v == 0) {
        *p++ = '0';
        return p;
    }
    const double a = v < 0 ? -v : v;
    if (a >= 1e-4 && a < 1e11) {
        const double y = a * 1e4;  // in [1, 1e15)
        int d = 15;
        for (int e = 1; e < 15; ++e)
            d -= y >= kPow10[e];
        const double x = a * kPow10[d];
        const auto whole = static_cast<std::uint64_t>(x);
        const double fraction = x - static_cast<double>(whole);  // exact
        if (fraction != 0.5) return PutDecimal(p, v < 0, whole + (fraction > 0.5), d);
    }
    return std::to_chars(p, p + kNumberRoom, v, std::chars_format::general, 12).ptr;
}

char* WriteXmlText(char* p, std::u16string_view text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F) {
            switch (c) {
                case u'&':
                    p = PutLiteral(p, "&amp;");
                    break;
                case u'<':
                    p = PutLiteral(p, "&lt;");
                    break;
                case u'>':
                    p = PutLiteral(p, "&gt;");
                    break;
                case u'"':
                    p = PutLiteral(p, "&quot;");
                    break;
                default:
                    *p++ = static_cast<char>(c);
            }
            continue;
        }
        char32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                     (static_cast<char32_t>(text[i + 1]) - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            cp = 0xFFFD;
        } else if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE ||
                   c == 0xFFFF) {
            cp = 0xFFFD;  // not a character of XML 1.0
        }
        p = PutCodePoint(p, cp);
    }
    return p;
}

void SvgBuffer::grow(std::size_t k) {
    std::size_t size = capacity_ < 4096 ? 4096 : capacity_ * 2;
    while (size - used_ < k)
        size *= 2;
    std::unique_ptr<char[]> bigger(new char[size]);
    if (used_) std::memcpy(bigger.get(), buf_.get(), used_);
    buf_ = std::move(bigger);
    capacity_ = size;
}

}  // namespace detail

}  // namespace JwwView
