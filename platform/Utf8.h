// UTF-8 <-> UTF-16 conversions of the platform layer: strict validation, lenient decoding and
// encoding, all with an ASCII fast path. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace platform::utf8 {

namespace detail {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Range of the second byte after a lead byte of three or four bytes: excludes overlong forms,
// UTF-16 surrogates (ED A0..BF) and code points above U+10FFFF (F4 90..).
inline void secondByteRange(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead == 0xE0) {
        lo = 0xA0;
    } else if (lead == 0xED) {
        hi = 0x9F;
    } else if (lead == 0xF0) {
        lo = 0x90;
    } else if (lead == 0xF4) {
        hi = 0x8F;
    }
}

inline bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace detail

// True when the bytes are well-formed UTF-8 throughout.
inline bool IsValid(std::string_view text) {
    using namespace detail;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    for (;;) {
        // A run of ASCII, 16 bytes at a time, then byte by byte up to the next other byte.
        while (end - s >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + 8, 8);
            if ((a | b) & kHighBits) break;
            s += 16;
        }
        while (s < end && *s < 0x80)
            ++s;
        if (s == end) return true;
        // A run of longer characters.
        do {
            const unsigned char c = *s;
            if (c < 0xC2 || c > 0xF4) return false;
            if (c < 0xE0) {
                if (end - s < 2 || !isContinuation(s[1])) return false;
                s += 2;
                continue;
            }
            unsigned char lo, hi;
            secondByteRange(c, lo, hi);
            const std::ptrdiff_t len = c < 0xF0 ? 3 : 4;
            if (end - s < len || s[1] < lo || s[1] > hi || !isContinuation(s[2])) return false;
            if (len == 4 && !isContinuation(s[3])) return false;
            s += len;
        } while (s < end && *s >= 0x80);
    }
}

// Decodes the character or ill-formed subsequence that starts at the byte *s, which is 0x80 or
// above, advancing s past it and d past the units written (one, or two for a surrogate pair).
// Each maximal ill-formed subsequence becomes one U+FFFD.
inline void DecodeOneLenient(const unsigned char*& s, const unsigned char* end, char16_t*& d) {
    using namespace detail;
    const unsigned char c = *s;
    const std::ptrdiff_t left = end - s;
    if (c >= 0xC2 && c < 0xE0) {
        if (left >= 2 && isContinuation(s[1])) {
            *d++ = static_cast<char16_t>(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else {
            *d++ = 0xFFFD;
            ++s;
        }
        return;
    }
    if (c < 0xE0 || c > 0xF4) {
        *d++ = 0xFFFD;  // a continuation byte without a lead, C0, C1, F5 to FF
        ++s;
        return;
    }
    // Three or four bytes: the well-formed prefix is the lead, a second byte in its range, then
    // continuation bytes.
    const std::ptrdiff_t length = c < 0xF0 ? 3 : 4;
    unsigned char lo, hi;
    secondByteRange(c, lo, hi);
    std::ptrdiff_t valid = 1;
    if (left >= 2 && s[1] >= lo && s[1] <= hi) {
        valid = 2;
        while (valid < length && valid < left && isContinuation(s[valid]))
            ++valid;
    }
    if (valid < length) {
        *d++ = 0xFFFD;
        s += valid;
        return;
    }
    char32_t cp = c & (length == 3 ? 0x0Fu : 0x07u);
    for (std::ptrdiff_t k = 1; k < length; ++k)
        cp = (cp << 6) | (s[k] & 0x3Fu);
    if (cp > 0xFFFF) {
        *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        *d++ = static_cast<char16_t>(cp);
    }
    s += length;
}

// Widens 16 ASCII bytes to 16 UTF-16 units. The copy into a local block is one that `d` cannot
// alias, so the loop vectorizes.
inline void Widen16(const unsigned char* s, char16_t* d) {
    unsigned char block[16];
    std::memcpy(block, s, 16);
    for (int k = 0; k < 16; ++k)
        d[k] = block[k];
}

// Widens the ASCII at s, 16 bytes at a time, as long as 16 bytes of it remain before `end`.
inline void WidenAsciiBlocks(const unsigned char*& s, const unsigned char* end, char16_t*& d) {
    while (end - s >= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + 8, 8);
        if ((a | b) & detail::kHighBits) return;
        Widen16(s, d);
        s += 16;
        d += 16;
    }
}

// Decodes UTF-8 into `out`, which must have room for text.size() units (no character takes more
// units than bytes). Each maximal ill-formed subsequence becomes one U+FFFD. Returns the units
// written.
inline std::size_t DecodeLenient(std::string_view text, char16_t* out) {
    using namespace detail;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    char16_t* d = out;
    for (;;) {
        // A run of ASCII, widened 16 bytes at a time, then byte by byte up to the next other byte.
        WidenAsciiBlocks(s, end, d);
        while (s < end && *s < 0x80)
            *d++ = *s++;
        if (s == end) break;
        // A run of longer characters and ill-formed bytes.
        do {
            DecodeOneLenient(s, end, d);
        } while (s < end && *s >= 0x80);
    }
    return static_cast<std::size_t>(d - out);
}

inline std::u16string DecodeLenient(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    out.resize(DecodeLenient(text, out.data()));
    return out;
}

// Number of bytes that EncodeLenient writes for the text: one per unit, one more from U+0080, two
// more from U+0800 (surrogates too, as U+FFFD when unpaired), but four for a surrogate pair.
inline std::size_t EncodedLength(std::u16string_view text) {
    using namespace detail;
    const char16_t* t = text.data();
    const std::size_t size = text.size();
    std::size_t n = size;
    for (std::size_t i = 0; i < size; ++i) {
        while (size - i >= 4) {  // skip ASCII four units at a time
            std::uint64_t w;
            std::memcpy(&w, t + i, 8);
            if (w & 0xFF80FF80FF80FF80ull) break;
            i += 4;
        }
        if (i == size) break;
        const char16_t c = t[i];
        if (c < 0x80) continue;
        n += 1 + (c >= 0x800);
        if (isLowSurrogate(c) && i > 0 && isHighSurrogate(t[i - 1])) n -= 2;
    }
    return n;
}

// Encodes UTF-16 as UTF-8 at `out` (EncodedLength(text) bytes); an unpaired surrogate becomes
// U+FFFD. Returns the end of what was written.
inline char* EncodeLenient(std::u16string_view text, char* out) {
    using namespace detail;
    const char16_t* t = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // A run of ASCII, eight units at a time, then unit by unit up to the next other unit.
        while (size - i >= 8) {
            char16_t block[8];  // a copy that `out` cannot alias, so the loop below vectorizes
            std::memcpy(block, t + i, 16);
            std::uint64_t a, b;
            std::memcpy(&a, block, 8);
            std::memcpy(&b, block + 4, 8);
            if ((a | b) & 0xFF80FF80FF80FF80ull) break;
            for (int k = 0; k < 8; ++k)
                out[k] = static_cast<char>(block[k]);
            i += 8;
            out += 8;
        }
        while (i < size && t[i] < 0x80)
            *out++ = static_cast<char>(t[i++]);
        // A run of other characters.
        while (i < size && t[i] >= 0x80) {
            char32_t c = t[i++];
            if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i < size && isLowSurrogate(t[i])) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (t[i++] - 0xDC00u);
                    *out++ = static_cast<char>(0xF0 | (c >> 18));
                    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    *out++ = static_cast<char>(0x80 | (c & 0x3F));
                    continue;
                }
                c = 0xFFFD;
            }
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Encodes UTF-16 as UTF-8 at `out` (EncodedLength(text) bytes), keeping an unpaired surrogate as
// its own three-byte form (ED A0 80 to ED BF BF) instead of replacing it, so that DecodeTrusted
// gives back exactly the same units. Returns the end of what was written.
inline char* EncodeKeepingSurrogates(std::u16string_view text, char* out) {
    using namespace detail;
    const char16_t* t = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char16_t c = t[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(t[i + 1])) {
            const char32_t cp = 0x10000 + ((c - 0xD800u) << 10) + (t[i + 1] - 0xDC00u);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            i += 2;
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        ++i;
    }
    return out;
}

// Decodes UTF-8 that is known to be well formed, or that EncodeKeepingSurrogates wrote, into
// `out` (room for text.size() units); the three-byte form of a surrogate gives that surrogate.
// Returns the units written.
inline std::size_t DecodeTrusted(std::string_view text, char16_t* out) {
    using namespace detail;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    char16_t* d = out;
    while (s < end) {
        WidenAsciiBlocks(s, end, d);
        if (s == end) break;
        const unsigned char c = *s;
        if (c < 0x80) {
            *d++ = c;
            ++s;
        } else if (c < 0xE0) {
            *d++ = static_cast<char16_t>(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            *d++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else {
            const char32_t cp = ((c & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) |
                                ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
            *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            s += 4;
        }
    }
    return static_cast<std::size_t>(d - out);
}

// Copies UTF-8 to `out` (room for three times text.size() bytes) with each maximal ill-formed
// subsequence replaced by the three bytes of U+FFFD, as DecodeOneLenient reads it. Returns the
// bytes written.
inline std::size_t Repair(std::string_view text, char* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    char* d = out;
    while (s < end) {
        if (*s < 0x80) {
            *d++ = static_cast<char>(*s++);
            continue;
        }
        const unsigned char* from = s;
        char16_t units[2];
        char16_t* u = units;
        DecodeOneLenient(s, end, u);
        if (units[0] == 0xFFFD &&
            !(s - from == 3 && from[0] == 0xEF && from[1] == 0xBF && from[2] == 0xBD)) {
            std::memcpy(d, "\xEF\xBF\xBD", 3);
            d += 3;
        } else {
            std::memcpy(d, from, static_cast<std::size_t>(s - from));
            d += s - from;
        }
    }
    return static_cast<std::size_t>(d - out);
}

// Names as the system gives them and takes them (POSIX): the bytes of a name need not be UTF-8,
// yet the name must name the same file after its way through UTF-16. Well-formed UTF-8 is
// decoded; each byte that is not part of a well-formed character, 0x80 to 0xFF, becomes the
// unpaired low surrogate U+DC80 to U+DCFF, which no well-formed UTF-8 decodes to, and
// EncodeEscaped turns exactly those back into their bytes.
inline constexpr char16_t kFirstEscape = 0xDC80;
inline constexpr char16_t kLastEscape = 0xDCFF;

// The length of the well-formed character of UTF-8 at s[0] (a byte 0x80 or above), 0 when the
// bytes there are no such character.
inline std::size_t WellFormedLength(const unsigned char* s, std::size_t left) {
    using namespace detail;
    const unsigned char c = s[0];
    if (c < 0xC2 || c > 0xF4) return 0;
    if (c < 0xE0) return left >= 2 && isContinuation(s[1]) ? 2 : 0;
    unsigned char lo, hi;
    secondByteRange(c, lo, hi);
    const std::size_t len = c < 0xF0 ? 3 : 4;
    if (left < len || s[1] < lo || s[1] > hi || !isContinuation(s[2])) return 0;
    if (len == 4 && !isContinuation(s[3])) return 0;
    return len;
}

// The bytes of a name as UTF-16, with the escapes above.
inline std::u16string DecodeEscaping(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::u16string out(n, u'\0');
    char16_t* d = out.data();
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            *d++ = s[i++];
            continue;
        }
        const std::size_t len = WellFormedLength(s + i, n - i);
        if (len == 0) {
            *d++ = static_cast<char16_t>(0xDC00 + s[i++]);
            continue;
        }
        const unsigned char* p = s + i;
        DecodeOneLenient(p, s + n, d);  // well formed: one character
        i += len;
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
    return out;
}

// UTF-16 to the bytes of a name: characters as UTF-8, U+DC80 to U+DCFF as the bytes 0x80 to 0xFF
// that DecodeEscaping made them of; nullopt for any other unpaired surrogate, which no name holds.
inline std::optional<std::string> EncodeEscaped(std::u16string_view text) {
    using namespace detail;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            char buffer[4];
            const char* end = EncodeLenient(text.substr(i, 2), buffer);
            out.append(buffer, static_cast<std::size_t>(end - buffer));
            ++i;
        } else if (c >= kFirstEscape && c <= kLastEscape) {
            out.push_back(static_cast<char>(c - 0xDC00));
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            return std::nullopt;
        } else {
            char buffer[3];
            const char* end = EncodeLenient(text.substr(i, 1), buffer);
            out.append(buffer, static_cast<std::size_t>(end - buffer));
        }
    }
    return out;
}

}  // namespace platform::utf8
