#include "TextFile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "Backend.h"
#include "FileSystem.h"
#include "Utf8.h"

namespace platform {

namespace {

// Source bytes (UTF-16: units) decoded at a time. A chunk ends at a line end, so it grows past
// this size only for a longer line.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

using LineSink = std::function<void(std::u16string_view)>;

// Calls onLine for every line of a decoded chunk. A chunk ends after a line end or at the end of
// the text, so only the last chunk can hold a line without an end.
void splitLines(std::u16string_view chunk, const LineSink& onLine) {
    const char16_t* s = chunk.data();
    const std::size_t n = chunk.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Skip four units at a time while none of them is below U+000E.
        constexpr std::uint64_t kOnes = 0x0001000100010001ull, kSigns = 0x8000800080008000ull;
        while (i + 4 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            if ((w - kOnes * 0x0E) & ~w & kSigns) break;
            i += 4;
        }
        if (i == n) break;
        const char16_t c = s[i];
        if (c > u'\r') continue;
        if (c == u'\n') {
            onLine(std::u16string_view(s + start, i - start));
            start = i + 1;
        } else if (c == u'\r') {
            onLine(std::u16string_view(s + start, i - start));
            if (i + 1 < n && s[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) onLine(std::u16string_view(s + start, n - start));
}

// End of the chunk that begins at `begin`: just after the first line end at or past
// begin + kChunkSize (a CR LF pair counts as one), or the end of the text. `unit(i)` gives the
// code unit at index i. In UTF-8 and in the ASCII-compatible code pages a CR or LF byte is never
// part of a longer character, nor is a CR or LF unit in UTF-16, so the cut splits no character.
template <class UnitAt>
std::size_t chunkEnd(std::size_t begin, std::size_t size, UnitAt unit) {
    if (size - begin <= kChunkSize) return size;
    for (std::size_t i = begin + kChunkSize; i < size; ++i) {
        const auto c = unit(i);
        if (c == '\n') return i + 1;
        if (c == '\r') return (i + 1 < size && unit(i + 1) == '\n') ? i + 2 : i + 1;
    }
    return size;
}

// Text in a byte encoding: cut at the first NUL, then decoded chunk by chunk into one reused
// buffer. `decode(bytes, buffer)` returns the decoded view.
template <class Decode>
void deliverBytes(std::string_view text, const LineSink& onLine, Decode decode) {
    if (const void* nul = std::memchr(text.data(), 0, text.size())) {
        text =
            text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    }
    std::u16string buffer;
    const auto unit = [&text](std::size_t i) { return text[i]; };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = chunkEnd(pos, text.size(), unit);
        splitLines(decode(text.substr(pos, end - pos), buffer), onLine);
        pos = end;
    }
}

std::u16string_view decodeUtf8Into(std::string_view bytes, std::u16string& buffer) {
    if (buffer.size() < bytes.size()) buffer.resize(bytes.size());
    return std::u16string_view(buffer.data(), utf8::DecodeLenient(bytes, buffer.data()));
}

// UTF-16 after its mark (an even number of bytes), in the byte order given; a NUL unit ends it.
void deliverUtf16(std::string_view bytes, bool bigEndian, const LineSink& onLine) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const auto unit = [b, bigEndian](std::size_t i) -> char16_t {
        return bigEndian ? static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1])
                         : static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    };
    const bool nativeOrder = bigEndian == (std::endian::native == std::endian::big);
    std::u16string buffer;
    for (std::size_t pos = 0; pos < units;) {
        const std::size_t end = chunkEnd(pos, units, unit);
        const std::size_t n = end - pos;
        if (buffer.size() < n) buffer.resize(n);
        if (nativeOrder) {
            std::memcpy(buffer.data(), b + 2 * pos, 2 * n);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                buffer[i] = unit(pos + i);
        }
        std::u16string_view chunk(buffer.data(), n);
        const std::size_t nul = chunk.find(u'\0');
        if (nul != std::u16string_view::npos) {
            splitLines(chunk.substr(0, nul), onLine);
            return;
        }
        splitLines(chunk, onLine);
        pos = end;
    }
}

std::optional<CodePage>& testAnsiCodePage() {
    static std::optional<CodePage> cp;
    return cp;
}

// kAnsiCodePage stands for the system's ANSI code page, or the one a test chose.
CodePage resolve(CodePage cp) {
    if (cp == kAnsiCodePage && testAnsiCodePage()) cp = *testAnsiCodePage();
    return native::resolve(cp);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

void SetAnsiCodePageForTesting(std::optional<CodePage> cp) {
    testAnsiCodePage() = cp;
}

// An exception thrown by onLine propagates, except std::bad_alloc, which ends the reading with a
// failure like the reader's own allocations do.
TextLoadResult ReadTextLines(std::u16string_view path, const LineSink& onLine, CodePage ansi) {
    TextLoadResult result;
    try {
        const std::optional<std::string> file = ReadWholeFile(path);
        if (!file) return result;
        const std::string_view bytes(*file);
        if (startsWith(bytes, "\xEF\xBB\xBF")) {
            result.encoding = TextEncoding::Utf8;
            const std::string_view text = bytes.substr(3);
            if (!utf8::IsValid(text)) return result;
            deliverBytes(text, onLine, decodeUtf8Into);
        } else if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
            const bool bigEndian = bytes[0] == '\xFE';
            result.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
            const std::string_view text = bytes.substr(2);
            if (text.size() % 2 != 0) return result;
            deliverUtf16(text, bigEndian, onLine);
        } else {
            result.encoding = TextEncoding::Ansi;
            const CodePage cp = resolve(ansi);
            if (cp == kUtf8CodePage) {
                deliverBytes(bytes, onLine, decodeUtf8Into);
            } else {
                deliverBytes(bytes, onLine, [cp](std::string_view chunk, std::u16string& buffer) {
                    buffer = native::decode(chunk, cp);
                    return std::u16string_view(buffer);
                });
            }
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result.ok = false;
    }
    return result;
}

std::optional<std::vector<std::u16string>> LoadTextLines(std::u16string_view path,
                                                         TextEncoding* found, CodePage ansi) {
    std::vector<std::u16string> lines;
    const TextLoadResult result = ReadTextLines(
        path, [&lines](std::u16string_view line) { lines.emplace_back(line); }, ansi);
    if (!result.ok) return std::nullopt;
    if (found) *found = result.encoding;
    return lines;
}

std::string EncodeTextLines(std::span<const std::u16string> lines, SaveEncoding encoding,
                            CodePage ansi) {
    const bool bom = encoding == SaveEncoding::Utf8Bom;
    const CodePage cp = bom ? kUtf8CodePage : resolve(ansi);
    if (cp == kUtf8CodePage) {
        std::size_t size = bom ? 3 : 0;
        for (const std::u16string& line : lines)
            size += utf8::EncodedLength(line) + 2;
        std::string out(size, '\0');
        char* p = out.data();
        if (bom) {
            std::memcpy(p, "\xEF\xBB\xBF", 3);
            p += 3;
        }
        for (const std::u16string& line : lines) {
            p = utf8::EncodeLenient(line, p);
            *p++ = '\r';
            *p++ = '\n';
        }
        return out;
    }
    // One conversion of the whole text: the code page converter is set up once, not per line.
    std::size_t units = 0;
    for (const std::u16string& line : lines)
        units += line.size() + 2;
    std::u16string joined;
    joined.reserve(units);
    for (const std::u16string& line : lines) {
        joined += line;
        joined += u"\r\n";
    }
    return native::encode(joined, cp);
}

std::u16string DecodeCodePage(std::string_view bytes, CodePage cp) {
    cp = resolve(cp);
    return cp == kUtf8CodePage ? utf8::DecodeLenient(bytes) : native::decode(bytes, cp);
}

bool SaveTextLines(std::u16string_view path, std::span<const std::u16string> lines,
                   SaveEncoding encoding, CodePage ansi) {
    try {
        return ReplaceFileContents(path, EncodeTextLines(lines, encoding, ansi));
    } catch (...) {
        return false;
    }
}

}  // namespace platform
