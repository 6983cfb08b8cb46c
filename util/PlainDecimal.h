// The one number reader's common parts, for UTF-16 texts and for the byte texts that the reader of
// the hand-over layer splits its lines into: the character tests of the number grammar and the
// fast path for plain decimals. Every character the grammar accepts is ASCII, and a byte from 0x80
// up, like a unit from U+0080 up, matches none of them, so a byte text and the UTF-16 text it
// stands for give the same value. Not part of the public interface.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "PowersOfTen.h"

namespace MyFunc::number_text {

constexpr bool isDigit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

// Four characters that are all decimal digits, and their value, looked at one by one: the way of
// a big-endian processor, where the words below would hold the digits the other way round.
template <class Char>
bool fourDigitsOneByOne(const Char* p, std::uint32_t& value) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        if (!isDigit(static_cast<std::make_unsigned_t<Char>>(p[k]))) return false;
        v = v * 10 + static_cast<std::uint32_t>(p[k] - u'0');
    }
    value = v;
    return true;
}

// Four bytes that are all decimal digits, and their value as one number: the bytes as one 32-bit
// word, tested lane by lane and combined two digits at a time.
inline bool fourDigits(const char* p, std::uint32_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return fourDigitsOneByOne(p, value);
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
inline bool fourDigits(const char16_t* p, std::uint32_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return fourDigitsOneByOne(p, value);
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
// optional point, no exponent. With a mantissa of at most 53 bits and at most 19 decimals, the
// mantissa and the power of ten are exact doubles and one division rounds correctly, as the
// general way does. False, and value untouched, for every other text.
template <class Char>
inline bool plainDecimal(std::basic_string_view<Char> s, double& value) {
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
    if (p != end || digits == 0 || digits > 19 || mantissa > kMaxExactMantissa) return false;
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    value = neg ? -v : v;
    return true;
}

}  // namespace MyFunc::number_text
