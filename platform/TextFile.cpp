#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Backend.h"
#include "FileSystem.h"
#include "Utf8.h"

namespace platform {

namespace {

// Bytes read from the file at a time: blocks start small, for the usual small file, and double
// up to a megabyte. What is decoded at a time ends at a line end, so it grows past a block only
// for a longer line.
constexpr std::size_t kFirstBlock = std::size_t{1} << 16;
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

std::size_t nextBlock(std::size_t block) {
    return std::min(2 * block, kChunkSize);
}

using LineSink = std::function<void(std::u16string_view)>;
using BlockSink = std::function<void(TextBlock&)>;

// The lines of the block's decoded text, which ends after a line end or at the end of the file,
// so that only the last chunk can hold a line without an end. Room is then made after the text.
void findLines(TextBlock& block) {
    const char16_t* s = block.text.data();
    const std::size_t n = block.text.size();
    block.lines.clear();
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
            block.lines.push_back({start, i - start});
            start = i + 1;
        } else if (c == u'\r') {
            block.lines.push_back({start, i - start});
            if (i + 1 < n && s[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) block.lines.push_back({start, n - start});
    block.text.resize(n + kTextBlockRoom);
}

// A byte buffer that grows without clearing what it adds: the blocks read into it are
// overwritten by the reads at once.
class ByteBuffer {
  public:
    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    // Makes room for `more` bytes after the current ones and returns where they go.
    char* grow(std::size_t more) {
        if (size_ + more > capacity_) {
            const std::size_t capacity = std::max(size_ + more, 2 * capacity_);
            std::unique_ptr<char[]> bigger(new char[capacity]);
            if (size_) std::memcpy(bigger.get(), data_.get(), size_);
            data_ = std::move(bigger);
            capacity_ = capacity;
        }
        char* at = data_.get() + size_;
        size_ += more;
        return at;
    }
    void resize(std::size_t size) { size_ = size; }  // to a size not above the current one
    void dropFront(std::size_t n) {
        std::memmove(data_.get(), data_.get() + n, size_ - n);
        size_ -= n;
    }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// The length of the longest prefix of `bytes` that ends after a line end whose character is known
// to be complete: after an LF, or after a CR that is not the last unit (it might be followed by
// an LF in the next block). `unit` is 1 for byte encodings, 2 for UTF-16; `unitAt(i)` gives the
// code unit at unit index i. In UTF-8, in the ASCII-compatible code pages and in UTF-16 a CR or
// LF unit is never part of a longer character, so the cut splits no character.
template <class UnitAt>
std::size_t completeLines(std::size_t units, UnitAt unitAt) {
    for (std::size_t i = units; i > 0; --i) {
        const auto c = unitAt(i - 1);
        if (c == '\n') return i;
        if (c == '\r' && i < units) return i;
    }
    return 0;
}

// Reads the file from its current position (`start` bytes into it) to the end, or to its first
// NUL, in blocks, and hands each run of whole lines to `deliver` as raw bytes. A line that does
// not end within a block is carried into the next one. False on a read error.
template <class Deliver>
bool streamLines(InputFile& in, std::size_t start, std::size_t unitSize, bool bigEndian,
                 ReadProgress& progress, Deliver deliver) {
    ByteBuffer pending;
    bool end = false;
    progress.done = start;
    for (std::size_t block = kFirstBlock; !end; block = nextBlock(block)) {
        const std::size_t used = pending.size();
        const std::ptrdiff_t n = in.read(pending.grow(block), block);
        if (n < 0) return false;
        progress.done += static_cast<std::uint64_t>(n);
        pending.resize(used + static_cast<std::size_t>(n));
        end = n == 0;
        // A NUL ends the text; in UTF-16 a NUL unit, at an even offset.
        char* const data = pending.data();
        if (unitSize == 1) {
            if (const void* nul = std::memchr(data + used, 0, pending.size() - used)) {
                pending.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - data));
                end = true;
            }
        } else {
            const std::size_t whole = pending.size() / 2;
            for (std::size_t i = used / 2; i < whole; ++i) {
                if (data[2 * i] == '\0' && data[2 * i + 1] == '\0') {
                    pending.resize(2 * i);
                    end = true;
                    break;
                }
            }
        }
        const auto* b = reinterpret_cast<const unsigned char*>(data);
        const std::size_t units = pending.size() / unitSize;
        std::size_t cut =
            end ? units : completeLines(units, [b, unitSize, bigEndian](std::size_t i) -> char16_t {
                if (unitSize == 1) return b[i];
                return bigEndian ? static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1])
                                 : static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
            });
        if (cut > 0) {
            deliver(std::string_view(data, cut * unitSize));
            pending.dropFront(cut * unitSize);
        }
    }
    return true;
}

// UTF-16 units of the bytes, in the byte order given, as the block's text.
void decodeUtf16Into(std::string_view bytes, bool bigEndian, std::u16string& buffer) {
    const std::size_t n = bytes.size() / 2;
    buffer.resize(n);
    if (bigEndian == (std::endian::native == std::endian::big)) {
        std::memcpy(buffer.data(), bytes.data(), 2 * n);
    } else {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1]);
    }
}

// The first byte of an eight-byte word (in memory order) that is below 0x0E or at least 0x80,
// as a bit position times eight; 64 when there is none. Subtracting 0x0E from each byte borrows
// only from a byte below 0x0E, so bytes before the first such byte are never flagged.
unsigned firstLineEndOrNonAscii(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const std::uint64_t flags = ((w - kOnes * 0x0E) | w) & kHigh;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<unsigned>(std::countr_zero(flags)) & ~7u;
    else
        return static_cast<unsigned>(std::countl_zero(flags)) & ~7u;
}

// UTF-8 lines, decoded in one pass over the bytes into the block: ASCII is widened 16 bytes at a
// time, and a CR or LF byte (never part of a longer character) ends a line. The lines lie one
// after the other in the text, without their ends.
void splitUtf8Lines(std::string_view bytes, TextBlock& block) {
    // No character takes more units than bytes; 16 more units take the last block's widening.
    std::u16string& buffer = block.text;
    const std::size_t room = std::max<std::size_t>(16, kTextBlockRoom);
    if (buffer.size() < bytes.size() + room) buffer.resize(bytes.size() + room);
    block.lines.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = s + bytes.size();
    char16_t* const out = buffer.data();
    char16_t* d = out;
    char16_t* line = out;  // where the current line's units begin
    while (s < end) {
        // Ordinary ASCII: a block of 16 is widened whole, then cut at its first other byte.
        while (end - s >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + 8, 8);
            utf8::Widen16(s, d);
            const unsigned at = firstLineEndOrNonAscii(a);
            const unsigned k = at < 64 ? at / 8 : 8 + firstLineEndOrNonAscii(b) / 8;
            s += k;
            d += k;
            if (k < 16) break;
        }
        while (s < end && *s >= 0x0E && *s < 0x80)
            *d++ = *s++;
        if (s == end) break;
        const unsigned char c = *s;
        if (c == '\n' || c == '\r') {
            block.lines.push_back(
                {static_cast<std::size_t>(line - out), static_cast<std::size_t>(d - line)});
            ++s;
            if (c == '\r' && s < end && *s == '\n') ++s;
            line = d;
        } else if (c < 0x80) {
            *d++ = c;  // a control character other than CR and LF
            ++s;
        } else {
            utf8::DecodeOneLenient(s, end, d);
        }
    }
    // Text after the last line end is the last line; a non-empty text decodes to some units.
    if (d != line)
        block.lines.push_back(
            {static_cast<std::size_t>(line - out), static_cast<std::size_t>(d - line)});
}

// Checks that the rest of the file is well-formed UTF-8, block by block; a character cut by the
// end of a block is checked with the next one.
bool restIsValidUtf8(InputFile& in) {
    ByteBuffer block;
    for (std::size_t size = kFirstBlock;; size = nextBlock(size)) {
        const std::size_t carried = block.size();
        const std::ptrdiff_t n = in.read(block.grow(size), size);
        if (n < 0) return false;
        const std::size_t held = carried + static_cast<std::size_t>(n);
        block.resize(held);
        if (n == 0) return utf8::IsValid(std::string_view(block.data(), held));
        // Hold back the last character when it may continue in the next block.
        std::size_t keep = 0;
        for (std::size_t back = 1; back <= 3 && back <= held; ++back) {
            const auto c = static_cast<unsigned char>(block.data()[held - back]);
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back) keep = back;
            break;
        }
        if (!utf8::IsValid(std::string_view(block.data(), held - keep))) return false;
        block.dropFront(held - keep);
    }
}

// Reads up to `size` bytes at the start of the file (fewer only at its end).
std::size_t readHead(InputFile& in, char* head, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::ptrdiff_t n = in.read(head + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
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

// The file is read in blocks, twice when it must be checked whole before any line is given
// out (UTF-8 after its mark must be valid throughout, UTF-16 must have an even length), so that
// no buffer the size of the file is needed. An exception thrown by onLine propagates, except
// std::bad_alloc, which ends the reading with a failure like the reader's own allocations do.
TextLoadResult ReadTextBlocks(std::u16string_view path, const BlockSink& onBlock, CodePage ansi,
                              ReadProgress* progressOut) {
    TextLoadResult result;
    ReadProgress unused;
    ReadProgress& progress = progressOut ? *progressOut : unused;
    progress = ReadProgress{};
    try {
        InputFile in(path);
        if (!in.isOpen()) return result;
        progress.total = in.size();
        char head[3];
        const std::size_t got = readHead(in, head, 3);
        const std::string_view mark(head, got);
        TextBlock block;
        if (startsWith(mark, "\xEF\xBB\xBF")) {
            result.encoding = TextEncoding::Utf8;
            if (!restIsValidUtf8(in) || !in.rewind() || readHead(in, head, 3) != 3) return result;
            if (!streamLines(in, 3, 1, false, progress, [&](std::string_view bytes) {
                    splitUtf8Lines(bytes, block);
                    onBlock(block);
                }))
                return result;
        } else if (startsWith(mark, "\xFF\xFE") || startsWith(mark, "\xFE\xFF")) {
            const bool bigEndian = head[0] == '\xFE';
            result.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
            // The length first: the units after the mark must come in whole pairs.
            std::size_t total = got - 2;
            std::unique_ptr<char[]> piece(new char[kFirstBlock]);
            for (std::ptrdiff_t n; (n = in.read(piece.get(), kFirstBlock)) != 0;) {
                if (n < 0) return result;
                total += static_cast<std::size_t>(n);
            }
            if (total % 2 != 0 || !in.rewind() || readHead(in, head, 2) != 2) return result;
            if (!streamLines(in, 2, 2, bigEndian, progress, [&](std::string_view bytes) {
                    decodeUtf16Into(bytes, bigEndian, block.text);
                    findLines(block);
                    onBlock(block);
                }))
                return result;
        } else {
            result.encoding = TextEncoding::Ansi;
            const CodePage cp = resolve(ansi);
            if (!in.rewind()) return result;
            const bool ok = streamLines(in, 0, 1, false, progress, [&](std::string_view bytes) {
                if (cp == kUtf8CodePage) {
                    splitUtf8Lines(bytes, block);
                } else {
                    block.text = native::decode(bytes, cp);
                    findLines(block);
                }
                onBlock(block);
            });
            if (!ok) return result;
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result.ok = false;
    }
    return result;
}

TextLoadResult ReadTextLines(std::u16string_view path, const LineSink& onLine, CodePage ansi,
                             ReadProgress* progress) {
    return ReadTextBlocks(
        path,
        [&onLine](TextBlock& block) {
            for (const TextBlock::Line& line : block.lines)
                onLine(std::u16string_view(block.text.data() + line.start, line.size));
        },
        ansi, progress);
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
