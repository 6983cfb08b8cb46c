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

}  // namespace

// The decimal k / 10^d reads back as v when the division k / 10^d gives v: k and 10^d are exact
// doubles (k below 2^53), and both the division and the reading of a decimal round the same real
// number to its nearest double. k is v * 10^d rounded, with as many decimals d as k has room for;
// the zeros at its end are then dropped, and its digits written from the last, two at a time. Any
// other number goes to std::to_chars.
char* WriteNumber(char* p, double v) {
    if (v == 0) {
        *p++ = '0';
        return p;
    }
    const double a = v < 0 ? -v : v;
    int d = a < 9e6 ? 9 : a < 9e9 ? 6 : a < 9e12 ? 3 : a < 9e15 ? 0 : -1;
    if (d >= 0) {
        // Rounded to a whole number as std::nearbyint rounds (to nearest, ties to even), without
        // its call: adding 2^52 leaves no bits for a fraction.
        const double x = a * kPow10[d];
        const double s = x < 0x1p52 ? (x + 0x1p52) - 0x1p52 : x;
        if (s < kExactIntegers && s / kPow10[d] == a) {
            auto k = static_cast<std::uint64_t>(s);
            // The zeros at its end, up to d of them, in at most four steps (d is below 16).
            for (const auto& [zeros, power] : kZeroSteps) {
                if (d >= zeros && k % power == 0) {
                    k /= power;
                    d -= zeros;
                }
            }
            char digits[24];
            char* const end = digits + sizeof digits;
            char* q = end;
            for (int frac = d; frac > 0; frac -= 2) {
                if (frac == 1) {
                    *--q = static_cast<char>('0' + k % 10);
                    k /= 10;
                    break;
                }
                q -= 2;
                std::memcpy(q, kTwoDigits + 2 * (k % 100), 2);
                k /= 100;
            }
            if (d > 0) *--q = '.';
            do {
                *--q = static_cast<char>('0' + k % 10);
                k /= 10;
            } while (k != 0);
            if (v < 0) *--q = '-';
            return PutLiteral(p, std::string_view(q, static_cast<std::size_t>(end - q)));
        }
    }
    return std::to_chars(p, p + kNumberRoom, v).ptr;
}

char* WriteRounded(char* p, double v) {
    if (v == 0) {
        *p++ = '0';
        return p;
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

void AppendXmlText(std::string& out, std::u16string_view text) {
    const std::size_t used = out.size();
    out.resize(used + 6 * text.size());
    char* end = detail::WriteXmlText(out.data() + used, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace JwwView
