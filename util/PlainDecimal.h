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

// ---- Plain decimals in a byte text with room after it ---------------------------------------

// The number of bytes that must be readable after a text given to plainDecimalPadded.
inline constexpr std::size_t kPaddedReadRoom = 16;

// How many of the eight digit values in d (bytes less "0", the first in the lowest byte) stand
// before the first byte that is no digit: from the word's classification, without a branch per
// digit. Subtracting "0" from the bytes borrows only out of a byte below "0", and adding 6 carries
// only out of one above "9", so the bytes before the first non-digit are classified exactly; those
// after it do not count.
constexpr unsigned leadingDigitCount(std::uint64_t d) {
    const std::uint64_t nonDigits = (d | (d + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
    return static_cast<unsigned>(std::countr_zero(nonDigits)) / 8;
}

// The value of the first `count` (at most 8) digit values in the bytes of w, the first in the
// lowest byte: shifted up so that the digits not taken leave the word (in two steps, so that a
// count of 0 leaves 0), then combined in pairs, fours and eights.
constexpr std::uint64_t leadingDigitsValue(std::uint64_t w, unsigned count) {
    w <<= 4 * (8 - count);
    w <<= 4 * (8 - count);
    w = w * 10 + (w >> 8);
    constexpr std::uint64_t kMask = 0x000000FF000000FFull;
    constexpr std::uint64_t kMul1 = 100 + (1000000ull << 32), kMul2 = 1 + (10000ull << 32);
    return (((w & kMask) * kMul1) + (((w >> 16) & kMask) * kMul2)) >> 32;
}

inline std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// plainDecimal for a byte text after which at least kPaddedReadRoom bytes can be read, as in the
// buffers of the hand-over reader: an optional "-", at most 8 digits, optionally a point and at
// most 8 more. The digits are read eight bytes at a time, their count taken from the word's
// classification, and the form tested once at the end, so that no branch depends on how many
// digits a number has: the loop over the digits mispredicted on nearly every number. A text it
// refuses (every other form, and plain decimals with more digits) goes to plainDecimal or the
// general way; one it takes has the mantissa and power of ten that plainDecimal gives it, so the
// value is the same bit for bit. The value is written whether or not the text is taken.
inline bool plainDecimalPadded(std::string_view s, double& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return plainDecimal(s, value);
    } else {
        const char* p = s.data();
        // The byte at p can be read even in an empty text; a sign there then moves p past the
        // end, which the test of the end refuses.
        const std::size_t neg = p[0] == '-';
        p += neg;
        const char* const end = s.data() + s.size();
        const std::uint64_t kZeros = 0x3030303030303030ull;
        const std::uint64_t whole = load8(p) - kZeros;
        const unsigned wholeDigits = leadingDigitCount(whole);
        const char* const afterWhole = p + wholeDigits;
        // Bitwise, not && or ?: : a branch on whether there is a point would mispredict too.
        const unsigned point = (*afterWhole == '.') & (afterWhole < end);
        const std::uint64_t fraction = load8(afterWhole + 1) - kZeros;
        const unsigned decimals = leadingDigitCount(fraction) & (0u - point);
        const char* const last = afterWhole + point + decimals;
        // At most 16 digits: signed conversions, each one instruction, are exact.
        const std::int64_t mantissa = static_cast<std::int64_t>(
            leadingDigitsValue(whole, wholeDigits) * static_cast<std::int64_t>(kPow10[decimals]) +
            leadingDigitsValue(fraction, decimals));
        // The sign put into the quotient's sign bit: a branch on it would mispredict on half of
        // the host's coordinates. The same as negating it, -0 included.
        value = std::bit_cast<double>(
            std::bit_cast<std::uint64_t>(static_cast<double>(mantissa) / kPow10[decimals]) |
            (static_cast<std::uint64_t>(neg) << 63));
        // 8 digits on a side may be followed by more: the end then lies elsewhere, unless the
        // text ends there.
        return (last == end) & (wholeDigits + decimals != 0) &
               (mantissa <= static_cast<std::int64_t>(kMaxExactMantissa));
    }
}

}  // namespace MyFunc::number_text
