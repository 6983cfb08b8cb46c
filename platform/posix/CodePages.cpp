// Code pages on POSIX: what stands for the ANSI code page, and conversions through iconv.
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "../Backend.h"
#include "../Utf8.h"
#include "Charset.h"

namespace platform::native {

namespace {

// iconv converts to and from UCS-4 in this machine's byte order; the step between UCS-4 and
// UTF-16 is done here. glibc converts every character set through UCS-4 anyway, and its own
// UTF-16 step would more than double the time of a conversion.
constexpr const char* kUcs4Name =
    std::endian::native == std::endian::little ? "UCS-4LE" : "UCS-4BE";

// Open iconv descriptors, one per code page and direction, kept for the thread's life: the
// reader converts a file chunk by chunk.
class ConverterCache {
  public:
    ~ConverterCache() {
        for (const Entry& e : entries_) {
            if (e.cd != invalid()) iconv_close(e.cd);
        }
    }
    // The descriptor, reset to its initial state; invalid() when iconv lacks the code page.
    iconv_t get(CodePage cp, bool toUtf16) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.cp == cp && e.toUtf16 == toUtf16; });
        if (it == entries_.end()) {
            const std::string name = IconvNameOf(cp);
            iconv_t cd =
                toUtf16 ? iconv_open(kUcs4Name, name.c_str()) : iconv_open(name.c_str(), kUcs4Name);
            entries_.push_back({cp, toUtf16, cd});
            it = entries_.end() - 1;
        }
        if (it->cd != invalid()) iconv(it->cd, nullptr, nullptr, nullptr, nullptr);
        return it->cd;
    }
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

  private:
    struct Entry {
        CodePage cp;
        bool toUtf16;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

iconv_t converter(CodePage cp, bool toUtf16) {
    thread_local ConverterCache cache;
    return cache.get(cp, toUtf16);
}

bool isHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Units of one character at text[i]: 2 for a surrogate pair, else 1.
std::size_t characterUnits(std::u16string_view text, std::size_t i) {
    return isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1]) ? 2 : 1;
}

// Characters handed to or taken from iconv at a time.
constexpr std::size_t kBlockCharacters = 65536;

// Appends one UCS-4 character to UTF-8 text; iconv gives none above U+10FFFF, but one would
// become U+FFFD. Returns the end of what was written.
char* putUtf8(char32_t c, char* d) {
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        *d++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *d++ = static_cast<char>(0xC0 | (c >> 6));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *d++ = static_cast<char>(0xE0 | (c >> 12));
        *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *d++ = static_cast<char>(0xF0 | (c >> 18));
        *d++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return d;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::string IconvNameOf(CodePage cp) {
    switch (cp) {
        case 65001:
            return "UTF-8";
        case 932:
            return "CP932";
        case 20932:
        case 51932:
            return "EUC-JP";
        case 50220:
            return "ISO-2022-JP";
        case 20127:
            return "ANSI_X3.4-1968";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        case 51949:
            return "EUC-KR";
        case 54936:
            return "GB18030";
        default:
            break;
    }
    if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
    return "CP" + std::to_string(cp);
}

std::optional<CodePage> CodePageOfSetting(std::string_view value) {
    CodePage cp = 0;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, cp);
    if (value.empty() || ec != std::errc() || p != end || !supported(cp)) return std::nullopt;
    return cp;
}

// Known to iconv in both directions, as a file is read and a reply written.
bool supported(CodePage cp) {
    if (cp == kUtf8CodePage) return true;
    if (cp == 0 || cp > 65535) return false;
    const std::string name = IconvNameOf(cp);
    for (const bool toUtf16 : {true, false}) {
        const iconv_t cd =
            toUtf16 ? iconv_open(kUcs4Name, name.c_str()) : iconv_open(name.c_str(), kUcs4Name);
        if (cd == ConverterCache::invalid()) return false;
        iconv_close(cd);
    }
    return true;
}

// There is no ANSI code page on POSIX: a file without a byte-order mark is what the host writes on
// Japanese Windows, code page 932, whatever the locale says. JWW_ANSI_CODEPAGE chooses another.
CodePage resolve(CodePage cp) {
    if (cp != kAnsiCodePage) return cp;
    if (const char* chosen = std::getenv(kCodePageVariable)) {
        try {
            if (const std::optional<CodePage> c = CodePageOfSetting(chosen)) return *c;
        } catch (const std::bad_alloc&) {
            // Out of memory: the setting cannot be checked, and the default holds.
        }
    }
    return kDefaultAnsiCodePage;
}

namespace {

// Code pages that read bytes below 0x80 as ASCII wherever a character starts, and whose
// characters hold no two such bytes in a row: the double-byte Japanese, Chinese and Korean ones
// (a trail byte may lie in the ASCII range, but at most one per character), GB18030, EUC, and
// the single-byte Windows, ISO 8859 and KOI8 pages.
bool readsAsciiRunsAsAscii(CodePage cp) {
    switch (cp) {
        case 874:
        case 932:
        case 936:
        case 949:
        case 950:
        case 20127:
        case 20866:
        case 20932:
        case 21866:
        case 28603:
        case 28605:
        case 51932:
        case 51949:
        case 54936:
            return true;
        default:
            return (cp >= 1250 && cp <= 1258) || (cp >= 28591 && cp <= 28599);
    }
}

bool& asciiRunsForTesting() {
    static bool on = true;
    return on;
}

}  // namespace

// A descriptor of its own, and a block for iconv's UCS-4 output: both set up here, on the thread
// that opens the decoder, so that decoding takes no memory.
struct Decoder {
    iconv_t cd = ConverterCache::invalid();
    bool asciiRuns = false;
    std::unique_ptr<char32_t[]> wide;
};

Decoder* openDecoder(CodePage cp) {
    auto* d = new (std::nothrow) Decoder;
    if (!d) return nullptr;
    try {
        d->wide.reset(new char32_t[kBlockCharacters]);
        const std::string name = IconvNameOf(cp);
        d->cd = iconv_open(kUcs4Name, name.c_str());
    } catch (const std::bad_alloc&) {
        delete d;
        return nullptr;
    }
    d->asciiRuns = readsAsciiRunsAsAscii(cp) && asciiRunsForTesting();
    return d;
}

void closeDecoder(Decoder* d) {
    if (d->cd != ConverterCache::invalid()) iconv_close(d->cd);
    delete d;
}

namespace {

// Converts the bytes with iconv into UTF-8 at out; invalid or incomplete input becomes U+FFFD
// for one byte, and the conversion goes on. Returns the end of what was written.
char* iconvToUtf8(Decoder* dec, std::string_view bytes, char* out) {
    iconv(dec->cd, nullptr, nullptr, nullptr, nullptr);
    // The input goes to iconv a slice at a time, into an output block that is large enough for
    // the slice: glibc is slow to stop at a full output buffer.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char32_t* const wide = dec->wide.get();
    while (inLeft > 0) {
        const std::size_t slice = std::min(inLeft, kBlockCharacters);
        const bool lastSlice = slice == inLeft;
        std::size_t sliceLeft = slice;
        char* outPtr = reinterpret_cast<char*>(wide);
        std::size_t outLeft = kBlockCharacters * 4;
        const std::size_t r = iconv(dec->cd, &in, &sliceLeft, &outPtr, &outLeft);
        const int err = errno;
        inLeft -= slice - sliceLeft;
        for (std::size_t i = 0, n = kBlockCharacters - outLeft / 4; i < n; ++i)
            out = putUtf8(wide[i], out);
        if (r != static_cast<std::size_t>(-1) || err == E2BIG) continue;
        // A character cut by the end of the slice is read whole with the next slice.
        if (err == EINVAL && !lastSlice && sliceLeft < slice) continue;
        if (err != EILSEQ && err != EINVAL) break;
        std::memcpy(out, kReplacement, 3);
        out += 3;
        ++in;
        --inLeft;
    }
    return out;
}

}  // namespace

void SetAsciiRunsForTesting(bool on) {
    asciiRunsForTesting() = on;
}

// Where the code page allows it, runs of ASCII are copied here and only the bytes between them
// go through iconv: hand-over files are mostly ASCII, and iconv takes far longer per byte.
std::size_t decodeToUtf8(Decoder* dec, std::string_view bytes, char* out) {
    char* d = out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (dec->cd == ConverterCache::invalid()) {
        // iconv lacks the code page: ASCII passes, every other byte is unknown.
        for (std::size_t i = 0; i < n; ++i) {
            if (b[i] < 0x80) {
                *d++ = static_cast<char>(b[i]);
            } else {
                std::memcpy(d, kReplacement, 3);
                d += 3;
            }
        }
        return static_cast<std::size_t>(d - out);
    }
    if (!dec->asciiRuns) return static_cast<std::size_t>(iconvToUtf8(dec, bytes, d) - out);
    std::size_t i = 0;
    while (i < n) {
        // A run of ASCII, which starts a character; looked for eight bytes at a time.
        std::size_t j = i;
        for (std::uint64_t w; j + 8 <= n; j += 8) {
            std::memcpy(&w, b + j, 8);
            if (w & 0x8080808080808080ull) break;
        }
        while (j < n && b[j] < 0x80)
            ++j;
        std::memcpy(d, b + i, j - i);
        d += j - i;
        if (j == n) break;
        // Then iconv takes the bytes up to the next two ASCII bytes in a row, and the first of
        // them, which may still be a trail byte; the second starts a character.
        std::size_t k = j + 1;
        while (k < n && !(b[k] < 0x80 && k + 1 < n && b[k + 1] < 0x80))
            ++k;
        if (k < n) ++k;
        d = iconvToUtf8(dec, bytes.substr(j, k - j), d);
        i = k;
    }
    return static_cast<std::size_t>(d - out);
}

// Invalid or incomplete input becomes U+FFFD for one byte, and the conversion goes on: the
// decoder of the reader, its UTF-8 turned into UTF-16.
std::u16string decode(std::string_view bytes, CodePage cp) {
    if (cp == kUtf8CodePage) return utf8::DecodeLenient(bytes);
    const std::unique_ptr<Decoder, void (*)(Decoder*)> dec(openDecoder(cp), closeDecoder);
    if (!dec) throw std::bad_alloc();
    std::string text(3 * bytes.size(), '\0');
    text.resize(decodeToUtf8(dec.get(), bytes, text.data()));
    std::u16string out(text.size(), u'\0');
    out.resize(utf8::DecodeTrusted(text, out.data()));
    return out;
}

// A character that the code page lacks becomes "?" (a surrogate pair counts as one character),
// and the conversion goes on.
std::string encode(std::u16string_view text, CodePage cp) {
    if (cp == kUtf8CodePage) {
        std::string out(utf8::EncodedLength(text), '\0');
        utf8::EncodeLenient(text, out.data());
        return out;
    }
    std::string out;
    iconv_t cd = converter(cp, false);
    if (cd == ConverterCache::invalid()) {
        for (std::size_t i = 0; i < text.size(); i += characterUnits(text, i)) {
            out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
        }
        return out;
    }
    // Grows by doubling when the text needs more than a byte and a quarter per unit.
    out.resize(text.size() + text.size() / 4 + 64);
    std::size_t used = 0;  // bytes written
    char* in = nullptr;
    std::size_t inLeft = 0;
    // One iconv step; with flush set it writes what returns a stateful encoding to its initial
    // state. Returns 0 on success, else errno.
    const auto step = [&](bool flush) {
        for (;;) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t r = flush ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            const int err = errno;
            used = out.size() - outLeft;
            if (r != static_cast<std::size_t>(-1)) return 0;
            if (err != E2BIG) return err;
            out.resize(out.size() * 2);
        }
    };
    // The text goes to iconv as UCS-4, a block at a time: a pair becomes one character, and an
    // unpaired surrogate stays as it is, for iconv to refuse like any character it lacks.
    const std::unique_ptr<char32_t[]> wide(new char32_t[kBlockCharacters]);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        for (; n < kBlockCharacters && i < text.size(); ++n) {
            char32_t c = text[i];
            if (characterUnits(text, i) == 2) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            }
            wide[n] = c;
            ++i;
        }
        in = reinterpret_cast<char*>(wide.get());
        inLeft = n * 4;
        while (inLeft > 0) {
            const int err = step(false);
            if (err == 0) break;
            if (err != EILSEQ && err != EINVAL) {
                step(true);
                out.resize(used);
                return out;
            }
            step(true);  // "?" is written in the initial state
            if (used == out.size()) out.resize(out.size() * 2);
            out[used++] = '?';
            in += 4;
            inLeft -= 4;
        }
    }
    step(true);
    out.resize(used);
    return out;
}

}  // namespace platform::native
