// Text files read in pieces: the byte-order mark, the lines of each stretch of the file, and the
// decoding of every encoding into the one byte form that the reader splits.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Backend.h"
#include "FileSystem.h"
#include "Machine.h"
#include "TextFile.h"
#include "TextRules.h"
#include "Utf8.h"

namespace platform {

namespace {

// The first read past a stretch, in search of its last line's end; later reads double.
constexpr std::size_t kFirstStep = 4096;

using text::IsLineEnd;

// The code units of raw bytes: single bytes, or UTF-16 units in either byte order. The bytes are
// those of a buffer that may move as it grows.
struct Units {
    char* const& data;
    std::size_t unit;  // 1 or 2
    bool bigEndian;
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data); }
    char16_t at(std::size_t byte) const {
        const unsigned char* b = bytes();
        if (unit == 1) return b[byte];
        return bigEndian ? static_cast<char16_t>((b[byte] << 8) | b[byte + 1])
                         : static_cast<char16_t>(b[byte] | (b[byte + 1] << 8));
    }
    // The byte offset of the first unit in [from, to) that ends a line (or is a NUL when `nul`);
    // `to` when there is none.
    // Eight bytes at a time are passed over while none of their units is below 14, as no line end
    // and no NUL is: one line may be the whole file.
    std::size_t find(std::size_t from, std::size_t to, bool nul) const {
        const unsigned char* b = bytes();
        auto stops = [nul](char16_t c) { return IsLineEnd(c) || (nul && c == 0); };
        const std::uint64_t ones = unit == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
        const std::uint64_t tops = ones << (8 * unit - 1);
        std::size_t i = from;
        for (; i + 8 <= to; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            // Each two-byte place of the word holds a unit as the machine reads it.
            if (unit == 2 && bigEndian != (std::endian::native == std::endian::big))
                w = ((w & 0x00FF00FF00FF00FFull) << 8) | ((w >> 8) & 0x00FF00FF00FF00FFull);
            // A unit below 14 sets the top bit of its own place (and perhaps of later ones).
            if (((w - 14 * ones) & ~w & tops) == 0) continue;
            for (std::size_t j = i; j < i + 8; j += unit)
                if (stops(at(j))) return j;
        }
        for (; i + unit <= to; i += unit)
            if (stops(at(i))) return i;
        return to;
    }
    // The byte offset just past the last line end in [from, to); `from` when there is none. A CR
    // whose LF follows it is passed together with the LF.
    std::size_t afterLastLineEnd(std::size_t from, std::size_t to, std::size_t readable) const {
        for (std::size_t i = to; i >= from + unit; i -= unit) {
            const char16_t c = at(i - unit);
            if (!IsLineEnd(c)) continue;
            if (i + unit <= readable && text::JoinsLineEnd(c, at(i))) return i + unit;
            return i;
        }
        return from;
    }
};

// UTF-16 units in the byte form: ASCII eight units at a time, a pair as its four-byte character,
// a surrogate without its pair as its own three-byte form. Returns the bytes written.
std::size_t utf16ToByteForm(const unsigned char* b, std::size_t units, bool bigEndian, char* out) {
    auto at = [b, bigEndian](std::size_t i) {
        return bigEndian ? static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1])
                         : static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    };
    char* d = out;
    const std::uint64_t ascii = bigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
    std::size_t i = 0;
    while (i < units) {
        while (units - i >= 8) {
            std::uint64_t w0, w1;
            std::memcpy(&w0, b + 2 * i, 8);
            std::memcpy(&w1, b + 2 * i + 8, 8);
            if ((w0 | w1) & ascii) break;
            for (std::size_t k = 0; k < 8; ++k)
                d[k] = static_cast<char>(b[2 * (i + k) + (bigEndian ? 1 : 0)]);
            d += 8;
            i += 8;
        }
        if (i == units) break;
        const char16_t c = at(i);
        if (c < 0x80) {
            *d++ = static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t n = c >= 0xD800 && c <= 0xDBFF && i + 1 < units && at(i + 1) >= 0xDC00 &&
                                      at(i + 1) <= 0xDFFF
                                  ? 2
                                  : 1;
        const char16_t pair[2] = {c, n == 2 ? at(i + 1) : u'\0'};
        d = utf8::EncodeKeepingSurrogates(std::u16string_view(pair, n), d);
        i += n;
    }
    return static_cast<std::size_t>(d - out);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Buffers are allocated at the start of a page, with a page more than asked for: a piece's bytes
// go in at their own place within a page.
constexpr std::size_t kPage = 4096;

char* allocateBuffer(std::size_t bytes) {
    const std::size_t size = bytes + kPage + TextPieces::kTextRoom;
    void* p = ::operator new[](size, std::align_val_t{kPage});
    // The buffer of a long line: large pages, where the system has them, are faulted in faster.
    AdviseLargePages(p, size);
    return static_cast<char*>(p);
}

void TextPieces::Reader::Release::operator()(char* p) const {
    ::operator delete[](p, std::align_val_t{kPage});
}

TextPieces::TextPieces() = default;
TextPieces::~TextPieces() = default;

bool TextPieces::open(std::u16string_view path, CodePage ansi) {
    error_ = TextError::Unreadable;  // until the file is open and its mark read
    file_ = std::make_unique<InputFile>(path);
    if (!file_->isOpen()) {
        if (file_->isMissing()) error_ = TextError::Missing;
        return false;
    }
    char head[3];
    const std::ptrdiff_t got = file_->readAt(0, head, 3);
    if (got < 0) return false;
    error_ = TextError::None;
    const std::string_view mark(head, static_cast<std::size_t>(got));
    encoding_ = TextEncoding::Ansi;
    textStart_ = 0;
    if (startsWith(mark, "\xEF\xBB\xBF")) {
        encoding_ = TextEncoding::Utf8;
        textStart_ = 3;
    } else if (startsWith(mark, "\xFF\xFE") || startsWith(mark, "\xFE\xFF")) {
        encoding_ = head[0] == '\xFE' ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        textStart_ = 2;
    } else {
        codePage_ = text::ResolveCodePage(ansi);
    }
    size_ = file_->size();
    count_ = size_ > textStart_
                 ? static_cast<std::size_t>((size_ - textStart_ + kPieceBytes - 1) / kPieceBytes)
                 : 1;
    return true;
}

// The converter of a code page, for files without a mark in one other than UTF-8.
struct TextPieces::Reader::Converter {
    native::Decoder* decoder = nullptr;
    ~Converter() {
        if (decoder) native::closeDecoder(decoder);
    }
};

TextPieces::Reader::Reader(const TextPieces& file, std::size_t bytes)
    : file_(file), grows_(bytes == 0) {
    const bool codePage = file.encoding_ == TextEncoding::Ansi && file.codePage_ != kUtf8CodePage;
    if (codePage) {
        converter_ = std::make_unique<Converter>();
        converter_->decoder = native::openDecoder(file.codePage_);
        if (!converter_->decoder) throw std::bad_alloc();
    }
    if (grows_) return;
    // And the unit before a stretch.
    const std::size_t rawBytes = bytes + 2;
    raw_.data.reset(allocateBuffer(rawBytes));
    raw_.capacity = rawBytes;
    // The byte form takes up to three bytes for a byte of a code page and for a UTF-16 unit.
    std::size_t convertedBytes = 0;
    if (file.encoding_ == TextEncoding::Utf16LE || file.encoding_ == TextEncoding::Utf16BE)
        convertedBytes = rawBytes / 2 * 3;
    else if (file.encoding_ == TextEncoding::Ansi)
        convertedBytes = 3 * rawBytes;
    if (convertedBytes) {
        converted_.data.reset(allocateBuffer(convertedBytes));
        converted_.capacity = convertedBytes;
    }
}

TextPieces::Reader::~Reader() = default;

// Room for `bytes` bytes in the buffer, keeping what it holds (raw_ holds rawSize_ bytes):
// buffers that grow double; fixed ones have what they have.
bool TextPieces::Reader::reserve(Buffer& b, std::size_t bytes) {
    if (bytes <= b.capacity) return true;
    if (!grows_) return false;
    const std::size_t capacity = std::max(bytes, 2 * b.capacity);
    std::unique_ptr<char[], Release> bigger(allocateBuffer(capacity));
    if (&b == &raw_) {
        const std::size_t at = rawBegin_ ? static_cast<std::size_t>(rawBegin_ - b.data.get()) : 0;
        if (rawSize_) std::memcpy(bigger.get() + at, rawBegin_, rawSize_);
        rawBegin_ = bigger.get() + at;
    }
    b.data = std::move(bigger);
    b.capacity = capacity;
    return true;
}

// Reads up to `bytes` more bytes of the file, those after the `rawSize_` held from `offset` on:
// fewer where fixed buffers are full (`full`) and at the end of the file (`eof`). False on a
// read error.
bool TextPieces::Reader::readRaw(std::uint64_t offset, std::size_t bytes, bool& eof, bool& full) {
    std::size_t asked = bytes;
    if (!reserve(raw_, rawSize_ + bytes)) asked = raw_.capacity - rawSize_;
    full = asked < bytes;
    if (asked == 0) return true;
    const std::ptrdiff_t n = file_.file_->readAt(offset + rawSize_, rawBegin_ + rawSize_, asked);
    if (n < 0) return false;
    rawSize_ += static_cast<std::size_t>(n);
    eof = static_cast<std::size_t>(n) < asked;
    return true;
}

// The lines of piece k are those that begin in its stretch [startOf(k), startOf(k + 1)), the
// last piece's stretch running to the end of the file. A line begins at the start of the text
// and after every line end; the LF of a CR LF belongs to the line end that its CR begins.
TextPieces::Text TextPieces::Reader::read(std::size_t k, std::optional<std::uint64_t> from) {
    Text t = readPiece(k, from);
    if (t.status == Text::kReadFailed) file_.error_ = TextError::Unreadable;
    if (t.status == Text::kUndecodable) file_.error_ = TextError::Undecodable;
    return t;
}

// Where the steps of reading one piece are: its stretch in the file and in raw_, and how far the
// reading got.
struct TextPieces::Reader::Stretch {
    std::size_t unit;        // bytes of a code unit: 2 for UTF-16, else 1
    bool last;               // the last piece: its stretch runs to the end of the file
    bool knownStart;         // the stretch begins the text, so a line begins there
    std::uint64_t start;     // where the stretch (or its rest) begins in the file
    std::uint64_t readFrom;  // where reading begins: the unit before start, unless knownStart
    std::size_t begin;       // the stretch in raw_, from rawBegin_ on: [begin, end)
    std::size_t end = 0;
    bool eof = false;   // the file's end has been read
    bool full = false;  // fixed buffers hold no more
    // The bytes of raw_ that make whole units.
    std::size_t whole(std::size_t rawSize) const { return rawSize / unit * unit; }
};

TextPieces::Text TextPieces::Reader::readPiece(std::size_t k, std::optional<std::uint64_t> from) {
    Stretch s = stretchOf(k, from);
    Text t;
    t.status = readStretch(k, s);
    if (t.status != Text::kRead) return t;

    if (!s.knownStart && s.end < s.begin) return t;  // not even the unit before it was read
    const std::size_t begin = s.knownStart ? s.begin : firstLineBegin(s);
    if (begin >= s.end) {
        // Fixed buffers that did not hold the whole stretch: the rest of it is read elsewhere.
        if (s.full) t.restAt = s.start;
        return t;
    }
    std::size_t end = s.end;
    bool cut = s.full;  // fixed buffers that do not hold the whole stretch
    if (!s.last && !cut) {
        t.status = lastLineEnd(s, end, cut);
        if (t.status != Text::kRead) return t;
    }
    if (cut) {
        // Fixed buffers are full: the lines before the one that does not fit are given, and
        // restAt tells where the others begin.
        const Units u{rawBegin_, s.unit, file_.encoding_ == TextEncoding::Utf16BE};
        end = u.afterLastLineEnd(begin, end, s.whole(rawSize_));
        if (end <= begin) {
            t.restAt = s.readFrom + begin;
            return t;
        }
        t.restAt = s.readFrom + end;
    }
    return convert(t, begin, end, s.unit);
}

// Piece k, or its rest from `from` on. Unless it begins the text, the unit before it is read too:
// it tells whether a line begins there (after the CR of a CR LF, the LF begins none).
TextPieces::Reader::Stretch TextPieces::Reader::stretchOf(std::size_t k,
                                                          std::optional<std::uint64_t> from) {
    const TextEncoding enc = file_.encoding_;
    Stretch s;
    s.unit = enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE ? 2 : 1;
    s.last = k + 1 >= file_.count_;
    s.start = from ? *from : file_.startOf(k);
    s.knownStart = s.start == file_.textStart_;
    s.readFrom = s.knownStart ? s.start : s.start - s.unit;
    s.begin = static_cast<std::size_t>(s.start - s.readFrom);
    rawSize_ = 0;
    if (!raw_.data) reserve(raw_, kFirstStep);
    rawBegin_ = raw_.data.get() + s.readFrom % kPage;
    return s;
}

// A UTF-16 file whose end has been read must end with a whole unit.
bool TextPieces::Reader::oddEnd(const Stretch& s) const {
    return s.eof && s.unit == 2 && (s.readFrom + rawSize_ - file_.textStart_) % 2 != 0;
}

// Reads the stretch: the last one to the end of the file, or as far as fixed buffers reach.
TextPieces::Text::Status TextPieces::Reader::readStretch(std::size_t k, Stretch& s) {
    if (!s.last) {
        const auto want = static_cast<std::size_t>(file_.startOf(k + 1) - s.readFrom);
        if (want > 0 && !readRaw(s.readFrom, want, s.eof, s.full)) return Text::kReadFailed;
    } else {
        for (std::size_t step = kFirstStep; !s.eof && !s.full; step = std::max(step, rawSize_))
            if (!readRaw(s.readFrom, step, s.eof, s.full)) return Text::kReadFailed;
    }
    if (oddEnd(s)) return Text::kUndecodable;
    s.end = std::min(rawSize_, s.whole(rawSize_));
    return Text::kRead;
}

// Where the stretch's first line begins: after the line end of the line that runs into it from
// before; the stretch's end when no line begins in what was read of it.
std::size_t TextPieces::Reader::firstLineBegin(const Stretch& s) const {
    const Units u{rawBegin_, s.unit, file_.encoding_ == TextEncoding::Utf16BE};
    std::size_t lineEnd = 0;  // the unit that ends the line running into the stretch
    if (!IsLineEnd(u.at(0))) {
        lineEnd = u.find(s.begin, s.end, false);
        if (lineEnd >= s.end) return s.end;
    }
    std::size_t begin = lineEnd + s.unit;
    if (begin + s.unit <= s.whole(rawSize_) && text::JoinsLineEnd(u.at(lineEnd), u.at(begin)))
        begin += s.unit;
    return begin;
}

// Where the stretch's last line ends: at its line end, which may lie past the stretch, read in
// steps that double. `cut` is set when fixed buffers are full before it.
TextPieces::Text::Status TextPieces::Reader::lastLineEnd(Stretch& s, std::size_t& end, bool& cut) {
    const Units u{rawBegin_, s.unit, file_.encoding_ == TextEncoding::Utf16BE};
    if (IsLineEnd(u.at(s.end - s.unit))) return Text::kRead;
    std::size_t scanned = s.end;
    for (std::size_t step = kFirstStep;; step *= 2) {
        const std::size_t whole = s.whole(rawSize_);
        const std::size_t at = u.find(scanned, whole, false);
        if (at < whole) {
            end = at + s.unit;
            return Text::kRead;
        }
        scanned = whole;
        if (s.eof) {
            end = scanned;
            return Text::kRead;
        }
        if (s.full) {
            cut = true;
            return Text::kRead;
        }
        if (!readRaw(s.readFrom, step, s.eof, s.full)) return Text::kReadFailed;
        if (oddEnd(s)) return Text::kUndecodable;
    }
}

namespace {
TextPieces::Text undecodable() {
    TextPieces::Text t;
    t.status = TextPieces::Text::kUndecodable;
    return t;
}
}  // namespace

// The text of [begin, end) of raw_ in the byte form, up to its first NUL.
TextPieces::Text TextPieces::Reader::convert(Text t, std::size_t begin, std::size_t end,
                                             std::size_t unit) {
    char* const raw = rawBegin_;
    const Units u{rawBegin_, unit, file_.encoding_ == TextEncoding::Utf16BE};
    std::size_t textEnd = end;
    if (unit == 1) {
        if (const void* nul = std::memchr(raw + begin, 0, end - begin))
            textEnd = static_cast<std::size_t>(static_cast<const char*>(nul) - raw);
    } else {
        for (std::size_t i = begin; i < end; i += 2) {
            if (u.at(i) == 0) {
                textEnd = i;
                break;
            }
        }
    }
    t.endsText = textEnd < end;
    const std::string_view part(raw + begin, textEnd - begin);
    switch (file_.encoding_) {
        case TextEncoding::Utf8:
            // The whole of the piece must be well formed, after a NUL too.
            if (!utf8::IsValid(std::string_view(raw + begin, end - begin))) return undecodable();
            t.data = raw + begin;
            t.size = part.size();
            return t;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            if (!reserve(converted_, part.size() / 2 * 3)) return undecodable();
            t.data = converted_.data.get();
            t.size =
                utf16ToByteForm(reinterpret_cast<const unsigned char*>(part.data()),
                                part.size() / 2, file_.encoding_ == TextEncoding::Utf16BE, t.data);
            return t;
        case TextEncoding::Ansi:
            break;
    }
    if (!converter_) {
        // UTF-8 as the ANSI code page: bad bytes become U+FFFD, well-formed text stays where it is.
        if (utf8::IsValid(part)) {
            t.data = raw + begin;
            t.size = part.size();
            return t;
        }
        if (!reserve(converted_, 3 * part.size())) return undecodable();
        t.data = converted_.data.get();
        t.size = utf8::Repair(part, t.data);
        return t;
    }
    if (!reserve(converted_, 3 * part.size())) return undecodable();
    t.data = converted_.data.get();
    t.size = native::decodeToUtf8(converter_->decoder, part, t.data);
    return t;
}

}  // namespace platform
