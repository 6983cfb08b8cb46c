// Reading the hand-over file: loading, the tokenizer, the dispatch on the key, and every record.
//
// The file is read in pieces of whole lines (platform::TextPieces), in one byte form whatever its
// encoding, in which ASCII is ASCII: every key, separator and number of the format is ASCII, so
// lines are split and numbers read byte by byte, and only the strings that a record stores are
// converted to UTF-16. Reading a piece has two steps:
//
//  1. splitting: its lines are split into fields and matched against the rows of the dispatch
//     table, and each line that matches becomes a record: its row, the numbers that the row
//     reads (integers among them, which a double holds exactly) and the string it stores, if any;
//  2. applying: the records change the state, in the order of the file.
//
// Splitting needs nothing but the line, so pieces of a large file are split on threads of their
// own while the calling thread applies those already split. A small file, or any file when no
// thread can be had, is read piece by piece on the calling thread alone; both give the same state.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AppendEntity.h"
#include "ByteScanning.h"
#include "JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "util/AsciiNumbers.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

using namespace MyFunc;
using Bytes = std::string_view;

// ---- Records ------------------------------------------------------------------------------------

namespace detail {

// The row of the dispatch table that a line matched. A solid given by points is the solid it
// comes down to once coinciding corners are merged.
enum class Row : std::uint8_t {
    kFile,
    kHk,
    kHs,
    kHzs,
    kHcw,
    kHch,
    kHcd,
    kHcc,
    kBz,
    kHn,
    kHrgb,
    kLgn,
    kLyn,
    kLg,
    kLy,
    kLc,
    kLt,
    kLw,
    kFont,
    kCn,
    kCc,
    kZ,
    kPn,
    kPl,
    kMsg,
    kHash,
    kHp,
    kHhp,
    kCircle,
    kArc,
    kText,
    kPoint,
    kMark,
    kBlock,
    kSolid2,
    kSolid3,
    kSolid4,
    kSolidC,
    kSolidE,
    kSolidO,
    kSolidG,
    kSegment,
};

// One line that matched a row: its numbers are values[value...], its string, in UTF-16,
// strings[text...].
struct Record {
    std::uint32_t value;
    std::uint16_t count;  // N, the field count
    Row row;
    std::uint8_t code;  // the text key's code, the attribute bit, the marker of "hp"
    std::size_t text, textSize;
};

// An array of trivially copyable elements that the caller writes as it adds them: it grows by
// doubling and writes nothing of its own into what it adds.
template <class T>
class Array {
  public:
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return data_.get(); }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + size_; }
    void clear() { size_ = 0; }
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        std::unique_ptr<T[]> bigger(new T[n]);
        platform::AdviseLargePages(bigger.get(), n * sizeof(T));
        if (size_) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
        data_ = std::move(bigger);
        capacity_ = n;
    }
    // Gives back the last n elements.
    void drop(std::size_t n) { size_ -= n; }
    // Room for n more elements at the end, for the caller to write. Inline, as it is taken for
    // every record and number, with the growing kept out of line.
    [[gnu::always_inline]] T* extend(std::size_t n) {
        if (size_ + n > capacity_) [[unlikely]]
            grow(n);
        T* at = data_.get() + size_;
        size_ += n;
        return at;
    }

  private:
    [[gnu::noinline]] void grow(std::size_t n) { reserve(std::max(size_ + n, 2 * capacity_)); }

    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// The records of the lines of one piece, or of one line. A batch of fixed capacity takes no
// memory while it is filled: it stops before a line whose record might not fit, and says where.
struct Batch {
    Array<Record> records;
    Array<double> values;
    Array<char16_t> strings;     // the records' strings, decoded
    Array<std::uint64_t> masks;  // of the text being split, 64 bytes a word (LineMasks)
    const char* text = nullptr;  // the text being split
    bool fixed = false;
    std::size_t splitTo = 0;  // of the text: where splitting stopped
    platform::TextPieces::Text piece;

    void clear() {
        records.clear();
        values.clear();
        strings.clear();
        text = nullptr;
        splitTo = 0;
        piece = {};
    }
    // Capacity for a piece of `bytes` bytes of typical lines, taken now.
    void reserveFor(std::size_t bytes) {
        records.reserve(bytes / 16);
        values.reserve(bytes / 4);
        strings.reserve(bytes);
        masks.reserve(4 * (bytes / 64 + 3));
        fixed = true;
    }
    // Room for one more record of a line of `length` bytes with n fields: it has at most n + 1
    // values, and a string of at most as many units as the line has bytes.
    bool hasRoom(int n, std::size_t length) const {
        return !fixed || (records.size() < records.capacity() &&
                          values.size() + static_cast<std::size_t>(n) + 1 <= values.capacity() &&
                          strings.size() + length <= strings.capacity());
    }
};

// Splits the lines of text[from, size) into the batch's records, which the text keeps. A batch of
// fixed capacity stops before a line whose record might not fit: splitTo tells where.
void SplitLines(Batch& b, char* text, std::size_t size, std::size_t from);

}  // namespace detail

using detail::Row;

namespace {

using detail::Batch;
using detail::Record;
constexpr int kMaxFields = 400;

// ---- The tokenizer ------------------------------------------------------------------------------

// A field of a line: the bytes from `at` to `end`, counted from the line's start.
struct Field {
    std::size_t at = 0, end = 0;
    std::size_t size() const { return end - at; }
};

}  // namespace

detail::ByteClasses detail::ClassifyBytes(const char* s) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    auto mask = [](__m128i a, __m128i b) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(a, b)));
    };
    return ByteClasses{mask(is('\r'), is('\n')), mask(is(' '), is('\t')), mask(is('"'), is('='))};
#else
    return ClassifyBytesScalar(s);
#endif
}

detail::ByteClasses detail::ClassifyBytesScalar(const char* s) {
    ByteClasses m;
    for (unsigned i = 0; i < 16; ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') m.ends |= 1u << i;
        if (c == ' ' || c == '\t') m.separators |= 1u << i;
        if (c == '"' || c == '=') m.switches |= 1u << i;
    }
    return m;
}

namespace {

// The bytes of the block at s where the tokenizer stops: every class, or line ends only.
unsigned stopBytes(const char* s, bool ends) {
    const detail::ByteClasses c = detail::ClassifyBytes(s);
    return ends ? c.ends : c.ends | c.separators | c.switches;
}

// Splits the line that begins at s into at most 400 fields; the text ends at `end`, and at least
// 16 bytes after it can be read. Returns the line's length, up to its CR or LF or the end.
//
// Blanks and TABs separate while splitting is on, several in a row counting as one; the first
// double quote (dropped) or equals sign (kept) turns it off, and the rest of the line goes into
// the current field. The quote is taken out of the text, the rest of the line moving one byte
// back, so that every field is one stretch of text. Fields past the 400th are dropped.
std::size_t splitLine(char* s, const char* end, Field* fields, int& count) {
    const std::size_t left = static_cast<std::size_t>(end - s);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    enum { kSplitting, kRest, kDropped } mode = kSplitting;
    std::size_t begin = kNone;  // where the current field began; kNone while it is empty
    std::size_t quote = kNone;  // the double quote that ended splitting
    std::size_t pos = 0;        // the first byte not yet taken
    count = 0;
    std::size_t length = left;
    for (std::size_t base = 0; base < left; base += 16) {
        unsigned stops = stopBytes(s + base, mode != kSplitting);
        if (left - base < 16) stops &= (1u << (left - base)) - 1;
        bool lineEnds = false;
        for (; stops != 0; stops &= stops - 1) {
            const std::size_t j = base + static_cast<std::size_t>(std::countr_zero(stops));
            const char c = s[j];
            if (c == '\r' || c == '\n') {
                if (mode == kSplitting && j > pos && begin == kNone) begin = pos;
                length = j;
                lineEnds = true;
                break;
            }
            if (mode != kSplitting) continue;  // a stop taken before splitting ended
            if (j > pos && begin == kNone) begin = pos;
            if (c == '"' || c == '=') {
                if (c == '"') quote = j;
                if (begin == kNone) begin = c == '"' ? j + 1 : j;
                mode = kRest;
                // Only line ends stop the scan now: those of this block are looked for afresh.
                stops = stopBytes(s + base, true) & ~((2u << (j - base)) - 1);
                if (left - base < 16) stops &= (1u << (left - base)) - 1;
                if (stops == 0) break;
                stops |= 1u << (j - base);  // cleared by the loop's step
                continue;
            }
            if (begin != kNone) {  // a blank or TAB ends the current field
                fields[count++] = Field{begin, j};
                begin = kNone;
                if (count == kMaxFields) {
                    mode = kDropped;  // the rest of the line would start field 401 or later
                    stops = stopBytes(s + base, true) & ~((2u << (j - base)) - 1);
                    if (left - base < 16) stops &= (1u << (left - base)) - 1;
                    if (stops == 0) break;
                    stops |= 1u << (j - base);
                    continue;
                }
            }
            pos = j + 1;
        }
        if (lineEnds) break;
        if (mode == kSplitting && begin == kNone && pos < std::min(base + 16, left)) begin = pos;
    }
    if (mode == kDropped) return length;
    if (mode == kRest && quote != kNone && begin < quote) {
        // The quote stood inside the field: the rest of the line joins what came before it.
        std::memmove(s + quote, s + quote + 1, length - quote - 1);
        fields[count++] = Field{begin, length - 1};
        return length;
    }
    if (begin == kNone || begin > length) begin = length;  // the last field, perhaps empty
    fields[count++] = Field{begin, length};
    return length;
}

// ---- Numbers ------------------------------------------------------------------------------------

#if defined(__SSE2__) && defined(__x86_64__)
// The value of the first `count` (at most 8) digit values in the bytes of w, the first in the
// lowest byte: shifted up so that the digits not taken leave the word (in two steps, so that a
// count of 0 leaves 0), then combined in pairs, fours and eights.
std::uint64_t leadingDigits(std::uint64_t w, unsigned count) {
    w <<= 4 * (8 - count);
    w <<= 4 * (8 - count);
    w = w * 10 + (w >> 8);
    constexpr std::uint64_t kMask = 0x000000FF000000FFull;
    constexpr std::uint64_t kMul1 = 100 + (1000000ull << 32), kMul2 = 1 + (10000ull << 32);
    return (((w & kMask) * kMul1) + (((w >> 16) & kMask) * kMul2)) >> 32;
}
#endif

// The field of n bytes at p when it has the form the host writes nearly every number in: an
// optional "-", then at most 8 digits, and optionally a point and at most 8 more digits. Then the
// mantissa and the power of ten are exact doubles, and one division rounds the value correctly,
// as TextToFloat's own fast path does. At least 18 bytes must be readable from p: the field is
// looked at 16 bytes at a time. Without SSE2 (or on a 32-bit processor) no field has this form
// here, and every number goes through AsciiToFloat.
//
// The value is worked out whatever the field holds and tested only at the end: a branch on the
// form, taken before the division, costs more than the work it would save.
[[gnu::always_inline]] inline bool readPlainNumber(const char* p, std::size_t n, double& value) {
#if defined(__SSE2__) && defined(__x86_64__)
    // The byte at p can be read even in an empty field; a sign then leaves n out of range.
    const std::size_t neg = p[0] == '-';
    p += neg;
    n -= neg;
    if (n - 1 > 15) return false;  // no digit, or more than 16 bytes
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i nine = _mm_set1_epi8(9);
    const auto isDigit = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), nine), nine)));
    const unsigned inField = (1u << n) - 1;
    const unsigned point =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) &
        inField;
    // The digits before and after the point, eight bytes of the text each, less "0": subtracting
    // bytewise borrows only into bytes after a non-digit, which leadingDigits drops.
    const auto whole = std::min(static_cast<unsigned>(std::countr_zero(point | 0x10000u)),
                                static_cast<unsigned>(n));
    const unsigned decimals = static_cast<unsigned>(n) - whole - (point != 0);
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    std::uint64_t before, after;
    std::memcpy(&before, p, 8);
    std::memcpy(&after, p + whole + 1, 8);
    static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    const unsigned wholeDigits = std::min(whole, 8u), fraction = std::min(decimals, 8u);
    std::uint64_t mantissa;
    if (wholeDigits + fraction <= 8) {
        // All the digits in one word: those before the point, then those after it.
        // (Shifted in two steps each, so that 8 digits before the point shift by 64 bits.)
        const std::uint64_t keep = ~(~std::uint64_t{0} << (4 * wholeDigits) << (4 * wholeDigits));
        const std::uint64_t joined =
            (before & keep) | (after << (4 * wholeDigits) << (4 * wholeDigits));
        mantissa = leadingDigits(joined - kZeros, wholeDigits + fraction);
    } else {
        mantissa = leadingDigits(before - kZeros, wholeDigits) * kScale[fraction] +
                   leadingDigits(after - kZeros, fraction);
    }
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr double kSign[] = {1.0, -1.0};
    value = static_cast<double>(mantissa) / kPow10[fraction] * kSign[neg];
    // Digits and at most one point, a digit at least (a lone point reads as TextToFloat's general
    // way reads it), and at most 8 digits on either side of the point.
    return (((isDigit | point) & inField) == inField) & ((point & (point - 1)) == 0) &
           (whole + decimals != 0) & (whole <= 8) & (decimals <= 8);
#else
    (void)p;
    (void)n;
    (void)value;
    return false;
#endif
}

}  // namespace

bool detail::ReadPlainNumber(const char* p, std::size_t n, double& value) {
    return readPlainNumber(p, n, value);
}

namespace {

// ---- Splitting: lines into records --------------------------------------------------------------

// Two corners of a solid count as one when both coordinates differ by at most 1e-12.
bool sameCorner(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// Whether field f is the key, or begins with it: compared byte by byte, the keys being short.
template <std::size_t N>
bool is(Bytes f, const char (&key)[N]) {
    if (f.size() != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (f[i] != key[i]) return false;
    return true;
}
template <std::size_t N>
bool begins(Bytes f, const char (&key)[N]) {
    if (f.size() < N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (f[i] != key[i]) return false;
    return true;
}

// Code of a text record's key, or -1 when the key is none of the ten.
int textKeyCode(Bytes key) {
    if (key.size() != 2 || key[0] != 'c') return -1;
    static constexpr char kSecond[] = "hvsroptkz2";
    for (int i = 0; i < 10; ++i)
        if (key[1] == kSecond[i]) return i;
    return -1;
}

// The value of the single character at position `pos` of f read by TextToInt with a prefix ("$"
// for a hexadecimal digit, "" for a decimal one); 0 when the character is missing. A byte from
// 0x80 up starts a character that is no digit.
std::int32_t digitAt(Bytes f, std::size_t pos, bool hex) {
    if (f.size() <= pos) return 0;
    const char text[2] = {'$', f[pos]};
    return hex ? AsciiToInt(Bytes(text, 2)) : AsciiToInt(Bytes(text + 1, 1));
}

// Makes the record of one split line, when it matches a row of the dispatch table.
class RecordMaker {
  public:
    RecordMaker(Batch& batch, char* line, const Field* fields, int count)
        : b_(batch), line_(line), f_(fields), n_(count) {}

    Bytes field(int k) const { return k < n_ ? Bytes(line_ + f_[k].at, f_[k].size()) : Bytes(); }
    [[gnu::always_inline]] double real(int k) const {
        if (k >= n_) return 0.0;
        double v;
        if (readPlainNumber(line_ + f_[k].at, f_[k].size(), v)) return v;
        return AsciiToFloat(field(k));
    }
    std::int32_t integer(int k) const { return AsciiToInt(field(k)); }

    // The records rows 1 to 42 make, tried in the order of the table: all the rows of the key's
    // first character, then the line segment, which takes any line of four fields.
    void make();

  private:
    Record& add(Row row, std::uint8_t code = 0) {
        Record& r = *b_.records.extend(1);
        r = Record{static_cast<std::uint32_t>(b_.values.size()),
                   static_cast<std::uint16_t>(n_),
                   row,
                   code,
                   0,
                   0};
        return r;
    }
    void put(double v) { *b_.values.extend(1) = v; }
    // The reals of fields First to Last; the bounds are constants, so that the loop unrolls and
    // costs no branch on its end, whose place varies from record to record.
    template <int First, int Last>
    void reals() {
        double* out = b_.values.extend(Last - First + 1);
        for (int k = First; k <= Last; ++k)
            *out++ = real(k);
    }
    // The record's string: `size` bytes at s, in the line.
    // Decoded here, on the thread that splits, and not where the records are applied.
    void text(Record& r, const char* s, std::size_t size) {
        char16_t* const out = b_.strings.extend(size);  // no character takes more units than bytes
        const std::size_t units = platform::utf8::DecodeTrusted(Bytes(s, size), out);
        b_.strings.drop(size - units);
        r.text = static_cast<std::size_t>(out - b_.strings.data());
        r.textSize = units;
    }
    void text(Record& r, Bytes s) { text(r, s.data(), s.size()); }
    bool headerRow(Bytes f0);
    bool attributeRow(Bytes f0);
    bool entityRow(Bytes f0);
    void solid();

    Batch& b_;
    char* line_;
    const Field* f_;
    int n_;
};

void RecordMaker::make() {
    const Bytes f0 = field(0);
    if (n_ == 1 && f0.empty()) return;
    // Row 1: the drawing file; the equals sign has put the rest of the line into field 0. A field
    // 0 holds an equals sign only when splitting ended inside it, which leaves one field.
    if (n_ == 1 && f0.find("file=") != Bytes::npos) {
        text(add(Row::kFile), f0);
        return;
    }
    if (headerRow(f0) || attributeRow(f0) || entityRow(f0)) return;
    // Row 42: any four fields are a line segment; in dimension mode, the dimension's line.
    if (n_ == 4) {
        add(Row::kSegment);
        reals<0, 3>();
    }
}

bool RecordMaker::headerRow(Bytes f0) {
    switch (f0[0]) {
        case 'h':
            if (is(f0, "hk") && n_ >= 2) {
                add(Row::kHk);
                put(real(1));
                return true;
            }
            if (is(f0, "hs") && n_ >= 17) {
                add(Row::kHs);
                reals<1, 16>();
                return true;
            }
            if (is(f0, "hzs") && n_ >= 3) {
                add(Row::kHzs);
                reals<1, 2>();
                return true;
            }
            if (n_ >= 11 && (is(f0, "hcw") || is(f0, "hch") || is(f0, "hcd"))) {
                add(f0[2] == 'w' ? Row::kHcw : f0[2] == 'h' ? Row::kHch : Row::kHcd);
                reals<1, 10>();
                return true;
            }
            if (n_ >= 11 && is(f0, "hcc")) {
                add(Row::kHcc);
                for (int k = 1; k <= 10; ++k)
                    put(integer(k));
                return true;
            }
            if (is(f0, "hn") && n_ >= 5) {
                add(Row::kHn);
                reals<1, 4>();
                return true;
            }
            if (is(f0, "hrgb") && n_ >= 9) {
                add(Row::kHrgb);
                const int last = n_ - 1 < 356 ? n_ - 1 : 356;  // values past the table are dropped
                for (int k = 1; k <= last; ++k)
                    put(integer(k));
                return true;
            }
            if (begins(f0, "hp") && n_ >= 3) {
                // "hp", the point number, then an optional marker; a later marker of the list
                // wins, and the number is what stands between the key and that marker. A marker
                // is ASCII, so its first occurrence is the same in the bytes as in the text.
                static constexpr Bytes kMarkers[] = {"-", "ln", "ci", "ch"};
                Bytes number = f0.substr(2);
                std::uint8_t code = 0;
                for (std::uint8_t m = 0; m < 4; ++m) {
                    const std::size_t at = f0.find(kMarkers[m]);
                    if (at != Bytes::npos) {
                        number = at >= 2 ? f0.substr(2, at - 2) : Bytes();
                        code = m + 1;
                    }
                }
                const std::int32_t k = AsciiToInt(number);
                if (k >= 1 && k <= 99) {
                    add(Row::kHp, code);
                    put(k);
                    reals<1, 2>();
                }
                return true;
            }
            if (begins(f0, "hhp")) {
                std::size_t length = f0.size();
                for (Bytes marker : {Bytes("ln"), Bytes("ci"), Bytes("ch")}) {
                    const std::size_t at = f0.find(marker);
                    if (at != Bytes::npos && at >= 3) length = at - 3;
                }
                add(Row::kHhp);
                put(AsciiToInt(f0.substr(3, length)));
                return true;
            }
            return false;
        case 'b':
            if (is(f0, "bz")) {
                add(Row::kBz);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool RecordMaker::attributeRow(Bytes f0) {
    switch (f0[0]) {
        case 'l':
            if (begins(f0, "lgn") || begins(f0, "lyn")) {
                // The name: field 0 after the key, then each further field after one blank. The
                // fields are joined where they stand, each moved back next to the one before.
                Record& r = add(f0[1] == 'g' ? Row::kLgn : Row::kLyn);
                char* const name = line_ + f_[0].at + 3;
                std::size_t size = f_[0].size() - 3;
                for (int k = 1; k < n_; ++k) {
                    name[size++] = ' ';
                    std::memmove(name + size, line_ + f_[k].at, f_[k].size());
                    size += f_[k].size();
                }
                text(r, name, size);
                return true;
            }
            if (f0.size() >= 2) {
                // Current attributes: the value follows the key; field 1 is optional.
                switch (f0[1]) {
                    case 'g':
                    case 'y':
                        add(f0[1] == 'g' ? Row::kLg : Row::kLy);
                        put(digitAt(f0, 2, true));
                        if (n_ >= 2) put(integer(1));
                        return true;
                    case 'c':
                    case 't':
                    case 'w':
                        add(f0[1] == 'c' ? Row::kLc : f0[1] == 't' ? Row::kLt : Row::kLw);
                        put(AsciiToInt(f0.substr(2)));
                        if (n_ >= 2) put(integer(1));
                        return true;
                    default:
                        break;
                }
            }
            return false;
        case 'c':
            if (begins(f0, "cn$")) {
                text(add(Row::kFont), f0.substr(3));
                return true;
            }
            if (begins(f0, "cn")) {
                add(Row::kCn);
                const std::int32_t kind = AsciiToInt(f0.substr(2));
                put(kind);
                if (kind == 0 && n_ >= 5) {
                    reals<1, 3>();
                    put(integer(4));
                }
                return true;
            }
            if (begins(f0, "cc")) {
                add(Row::kCc);
                const std::int32_t v = digitAt(f0, 2, false);
                put(v >= 0 && v <= 8 ? v : 0);
                return true;
            }
            return false;
        case 'z':
            if (f0.size() == 2 && f0[1] >= '1' && f0[1] <= '5') {
                add(Row::kZ, static_cast<std::uint8_t>(1 << (f0[1] - '1')));
                return true;
            }
            return false;
        case 'p':
            if (begins(f0, "pn")) {
                add(Row::kPn);
                put(AsciiToInt(f0.substr(2)));
                return true;
            }
            if (is(f0, "pl")) {
                add(Row::kPl);
                return true;
            }
            return false;
        case 'm':
            if (is(f0, "msg")) {
                add(Row::kMsg);
                return true;
            }
            return false;
        case '#':
            if (f0.size() == 1) {
                add(Row::kHash);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool RecordMaker::entityRow(Bytes f0) {
    switch (f0[0]) {
        case 'c':
            if (is(f0, "ci")) {
                if (n_ == 4) {
                    add(Row::kCircle);
                    reals<1, 3>();
                    return true;
                }
                if (n_ >= 8) {
                    add(Row::kArc);
                    reals<1, 7>();
                    return true;
                }
                return false;
            }
            if (n_ >= 6) {
                const int code = textKeyCode(f0);
                if (code < 0) return false;
                Record& r = add(Row::kText, static_cast<std::uint8_t>(code));
                reals<1, 4>();
                text(r, field(5));
                return true;
            }
            return false;
        case 'p':
            if (is(f0, "pt")) {
                if (n_ == 3) {
                    add(Row::kPoint);
                    reals<1, 2>();
                    return true;
                }
                if (n_ >= 6) {
                    add(Row::kMark);
                    reals<1, 4>();
                    put(integer(5));
                    return true;
                }
            }
            return false;
        case 'B':
            if (is(f0, "BL") && n_ >= 4) {
                Record& r = add(Row::kBlock);
                reals<1, 2>();
                text(r, field(3));
                return true;
            }
            return false;
        case 's':
            if (is(f0, "sl") && (n_ == 5 || n_ == 7 || n_ >= 9)) {
                solid();
                return true;
            }
            if (n_ >= 9 && f0.size() == 2 &&
                (f0[1] == 'c' || f0[1] == 'e' || f0[1] == 'o' || f0[1] == 'g')) {
                const bool integral = f0[1] == 'c' || f0[1] == 'e';
                add(f0[1] == 'c'   ? Row::kSolidC
                    : f0[1] == 'e' ? Row::kSolidE
                    : f0[1] == 'o' ? Row::kSolidO
                                   : Row::kSolidG);
                reals<1, 7>();
                put(integral ? integer(8) : real(8));
                return true;
            }
            return false;
        default:
            return false;
    }
}

// A solid given by 2, 3 or 4 points, with coinciding corners merged: the tests in order, the
// first that holds deciding.
void RecordMaker::solid() {
    const double x1 = real(1), y1 = real(2), x2 = real(3), y2 = real(4);
    auto two = [&](double ax, double ay, double bx, double by) {
        add(Row::kSolid2);
        for (double v : {ax, ay, bx, by})
            put(v);
    };
    auto three = [&](double ax, double ay, double bx, double by, double cx, double cy) {
        add(Row::kSolid3);
        for (double v : {ax, ay, bx, by, cx, cy})
            put(v);
    };
    if (n_ == 5) return two(x1, y1, x2, y2);
    const double x3 = real(5), y3 = real(6);
    const bool s12 = sameCorner(x1, y1, x2, y2);
    const bool s23 = sameCorner(x2, y2, x3, y3);
    if (n_ == 7) {
        if (s12) return two(x1, y1, x3, y3);
        if (s23) return two(x1, y1, x2, y2);
        return three(x1, y1, x2, y2, x3, y3);
    }
    const double x4 = real(7), y4 = real(8);
    const bool s13 = sameCorner(x1, y1, x3, y3);
    const bool s14 = sameCorner(x1, y1, x4, y4);
    const bool s24 = sameCorner(x2, y2, x4, y4);
    const bool s34 = sameCorner(x3, y3, x4, y4);
    if (s12 && s13) return two(x1, y1, x4, y4);
    if (s23 && s24) return two(x1, y1, x2, y2);
    if (s12 && s34) return two(x1, y1, x3, y3);
    if (s14 || s24 || s34) return three(x1, y1, x2, y2, x3, y3);
    if (s13 || s23) return three(x1, y1, x2, y2, x4, y4);
    if (s12) return three(x1, y1, x3, y3, x4, y4);
    add(Row::kSolid4);
    for (double v : {x1, y1, x2, y2, x3, y3, x4, y4})
        put(v);
}

}  // namespace

namespace {

// The number of bits set, without the processor's own count, which x86-64 need not have.
int popcount64(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Where the tokenizer stops, in the bytes of a text from a given start on, as bit masks of 64
// bytes a word: line ends (CR, LF, and the end of the text), the first byte of every field and
// the first byte after it, taking fields as runs of bytes that are no separator and no line end,
// and the double quotes and equals signs. A line with neither of the last two is split from the
// masks alone; the other lines go through splitLine.
class LineMasks {
  public:
    // Masks for the text from `from` on, the text ending at `size`, as far as the capacity of
    // `words` reaches (4 words for each 64 bytes).
    LineMasks(const char* text, std::size_t size, std::size_t from,
              detail::Array<std::uint64_t>& words)
        : first_(from / 64) {
        const std::size_t start = first_ * 64;
        // And a word of each kind more, no stops in them, for windows that reach past the last.
        count_ = std::min((size + 1 - start + 63) / 64, words.capacity() / 4 - 1);
        words.clear();
        masks_ = words.extend(4 * (count_ + 1));
        std::fill(masks_ + 4 * count_, masks_ + 4 * (count_ + 1), 0);
        std::uint64_t carry = 0;  // the byte before the word belongs to a field
        for (std::size_t w = 0; w < count_; ++w) {
            const std::size_t base = start + 64 * w;
            std::uint64_t ends = 0, separators = 0, switches = 0;
            for (unsigned k = 0; k < 4; ++k) {
                const detail::ByteClasses c = detail::ClassifyBytes(text + base + 16 * k);
                ends |= std::uint64_t{c.ends} << (16 * k);
                separators |= std::uint64_t{c.separators} << (16 * k);
                switches |= std::uint64_t{c.switches} << (16 * k);
            }
            std::uint64_t valid = ~std::uint64_t{0};
            if (size < base + 64) {
                // The end of the text ends a line; what lies past it is no text.
                const std::size_t in = size - std::min(size, base);
                valid = in == 0 ? 0 : ~std::uint64_t{0} >> (64 - in);
                ends = (ends & valid) | (std::uint64_t{1} << in);
            }
            const std::uint64_t field = ~(separators | ends) & valid;
            const std::uint64_t before = (field << 1) | carry;
            masks_[4 * w] = ends;
            masks_[4 * w + 1] = field & ~before;
            masks_[4 * w + 2] = ~field & before;
            masks_[4 * w + 3] = switches & valid;
            carry = field >> 63;
        }
        limit_ = std::min(size, start + 64 * count_ - 1);
    }
    // Bytes from the text's start that these masks reach: lines that end past it are not split.
    std::size_t limit() const { return limit_; }

    enum Kind { kEnds, kFieldStarts, kFieldEnds, kSwitches };
    // The first position of that kind at or after `from`, below `to`; `to` when there is none.
    std::size_t next(Kind kind, std::size_t from, std::size_t to) const {
        for (std::size_t at = from; at < to;) {
            const std::size_t w = at / 64 - first_;
            const std::uint64_t bits = masks_[4 * w + kind] & (~std::uint64_t{0} << (at % 64));
            if (bits) return std::min(to, (at / 64) * 64 + std::countr_zero(bits));
            at = (at / 64 + 1) * 64;
        }
        return to;
    }
    // The 64 positions of that kind from `at` on, as the bits of a word, `at` the lowest.
    std::uint64_t window(Kind kind, std::size_t at) const {
        const std::size_t w = at / 64 - first_, shift = at % 64;
        return (masks_[4 * w + kind] >> shift) | (masks_[4 * (w + 1) + kind] << (63 - shift) << 1);
    }
    // Calls f(position) for each position of that kind in [from, to), in order; stops early when
    // f gives false.
    template <class F>
    bool forEach(Kind kind, std::size_t from, std::size_t to, F f) const {
        for (std::size_t at = from; at < to;) {
            const std::size_t w = at / 64 - first_;
            std::uint64_t bits = masks_[4 * w + kind] & (~std::uint64_t{0} << (at % 64));
            const std::size_t base = (at / 64) * 64;
            if (to - base < 64) bits &= (std::uint64_t{1} << (to - base)) - 1;
            for (; bits != 0; bits &= bits - 1)
                if (!f(base + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
            at = base + 64;
        }
        return true;
    }

  private:
    std::size_t first_, count_ = 0, limit_ = 0;
    std::uint64_t* masks_ = nullptr;
};

}  // namespace

void detail::SplitLines(Batch& b, char* text, std::size_t size, std::size_t from) {
    b.text = text;
    b.splitTo = size;
    if (from >= size) return;  // a piece in which no line begins has no text at all
    if (!b.fixed) b.masks.reserve(4 * ((size + 1 - from / 64 * 64 + 63) / 64 + 1));
    const LineMasks masks(text, size, from, b.masks);
    Field fields[kMaxFields + 1];
    const char* const end = text + size;
    std::size_t at = from;
    while (at < size) {
        // Lines that begin past what the masks reach are left to the caller; a window there would
        // read past the masks.
        if (at > masks.limit()) break;
        // A line shorter than 64 bytes, the usual one, is split from one window of each mask,
        // without branches on how many fields it has up to eight.
        if (const std::uint64_t ends = masks.window(LineMasks::kEnds, at)) {
            const auto length = static_cast<unsigned>(std::countr_zero(ends));
            if (length == 0) {  // an empty line, as between the CR and the LF of a line end
                ++at;
                continue;
            }
            const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
            if (!(masks.window(LineMasks::kSwitches, at) & inLine)) {
                std::uint64_t starts = masks.window(LineMasks::kFieldStarts, at) & inLine;
                std::uint64_t fieldEnds =
                    masks.window(LineMasks::kFieldEnds, at) & ((inLine << 1) | 1);
                const int count = popcount64(starts);
                for (int i = 0; i < 8; ++i) {
                    fields[i] = Field{static_cast<std::size_t>(std::countr_zero(starts)),
                                      static_cast<std::size_t>(std::countr_zero(fieldEnds))};
                    starts &= starts - 1;
                    fieldEnds &= fieldEnds - 1;
                }
                for (int i = 8; i < count; ++i) {
                    fields[i] = Field{static_cast<std::size_t>(std::countr_zero(starts)),
                                      static_cast<std::size_t>(std::countr_zero(fieldEnds))};
                    starts &= starts - 1;
                    fieldEnds &= fieldEnds - 1;
                }
                int n = count;
                const char last = text[at + length - 1];
                if (n == 0 || last == ' ' || last == '\t') fields[n++] = Field{length, length};
                if (!b.hasRoom(n, length)) break;
                RecordMaker(b, text + at, fields, n).make();
                at += length + 1;
                continue;
            }
        }
        const std::size_t lineEnd = masks.next(LineMasks::kEnds, at, masks.limit() + 1);
        if (lineEnd > masks.limit()) break;  // past what the masks reach
        if (lineEnd > at) {
            int count = 0;
            // Fields past the 400th, and the quote or equals sign, need splitLine.
            bool plain = masks.next(LineMasks::kSwitches, at, lineEnd) == lineEnd;
            if (plain) {
                plain = masks.forEach(LineMasks::kFieldStarts, at, lineEnd, [&](std::size_t p) {
                    if (count == kMaxFields) return false;
                    fields[count++].at = p - at;
                    return true;
                });
                int k = 0;
                masks.forEach(LineMasks::kFieldEnds, at + 1, lineEnd + 1, [&](std::size_t p) {
                    if (k < count) fields[k++].end = p - at;
                    return k < count;
                });
            }
            if (plain) {
                // The last field counts even when it is empty: after separators that end the
                // line, and in a line of separators only.
                const char last = text[lineEnd - 1];
                if (count == 0 || last == ' ' || last == '\t')
                    fields[count++] = Field{lineEnd - at, lineEnd - at};
            } else {
                splitLine(text + at, end, fields, count);
            }
            if (!b.hasRoom(count, lineEnd - at)) break;
            RecordMaker(b, text + at, fields, count).make();
        }
        at = lineEnd + 1;  // past the line end; a CR LF is a line end and an empty line
    }
    b.splitTo = std::min(at, size);
}

// ---- Reading a file -----------------------------------------------------------------------------

namespace {

// The pieces of a large file, split into batches on threads of their own; the calling thread
// takes the batches in the order of the file. Piece k goes into slot k mod kSlots, whose buffers
// are reused once the piece before it in that slot has been given back. The threads take no
// memory of their own: the slots are set up here, before they start.
class SplittingThreads {
  public:
    // Starts the threads; throws std::system_error when none can be started (after stopping
    // those that were), and std::bad_alloc.
    SplittingThreads(const platform::TextPieces& file, unsigned threads, std::size_t pieceBytes)
        : file_(file), slots_(threads + 2) {
        for (Slot& s : slots_) {
            s.reader = std::make_unique<platform::TextPieces::Reader>(file, pieceBytes);
            s.batch.reserveFor(pieceBytes);
        }
        for (std::size_t j = 0; j < slots_.size(); ++j)
            slots_[j].freeFor = static_cast<std::int64_t>(j);
        threads_.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i)
                threads_.emplace_back([this] { split(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~SplittingThreads() { stop(); }
    SplittingThreads(const SplittingThreads&) = delete;
    SplittingThreads& operator=(const SplittingThreads&) = delete;

    // The batch of piece k, once it is split; the pieces are taken in order, each given back
    // before the next is taken.
    Batch& take(std::size_t k) {
        Slot& s = slot(k);
        std::unique_lock<std::mutex> lock(mutex_);
        split_.wait(lock, [&] { return s.ready == static_cast<std::int64_t>(k); });
        return s.batch;
    }
    void giveBack(std::size_t k) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot(k).freeFor = static_cast<std::int64_t>(k + slots_.size());
        }
        free_.notify_all();
    }

  private:
    struct Slot {
        std::unique_ptr<platform::TextPieces::Reader> reader;
        Batch batch;
        std::int64_t ready = -1;   // the piece whose batch it holds
        std::int64_t freeFor = 0;  // the piece that may fill it next
    };
    Slot& slot(std::size_t k) { return slots_[k % slots_.size()]; }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        free_.notify_all();
        threads_.clear();  // each waits for its thread to end
    }

    // A splitting thread: takes the next piece, waits for its slot, reads and splits it.
    void split() {
        for (;;) {
            const std::size_t k = next_.fetch_add(1);
            if (k >= file_.count()) return;
            Slot& s = slot(k);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                free_.wait(lock,
                           [&] { return stopping_ || s.freeFor == static_cast<std::int64_t>(k); });
                if (stopping_) return;
            }
            s.batch.clear();
            s.batch.piece = s.reader->read(k);
            platform::TextPieces::Text& piece = s.batch.piece;
            // After the end of the text a piece is only read: its faults still count.
            if (piece.status == platform::TextPieces::Text::kRead &&
                k <= textEndsIn_.load(std::memory_order_relaxed)) {
                detail::SplitLines(s.batch, piece.data, piece.size, 0);
                if (piece.endsText) {
                    std::size_t was = textEndsIn_.load();
                    while (k < was && !textEndsIn_.compare_exchange_weak(was, k)) {
                    }
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                s.ready = static_cast<std::int64_t>(k);
            }
            split_.notify_one();
        }
    }

    const platform::TextPieces& file_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> textEndsIn_{static_cast<std::size_t>(-1)};
    // The slots' pieces, and whether the reading has stopped: the calling thread waits on split_
    // for a piece to be split, the splitting threads on free_ for a slot to be given back.
    std::mutex mutex_;
    std::condition_variable split_, free_;
    bool stopping_ = false;
    std::vector<platform::SmallThread> threads_;  // last: started after everything they use
};

// While a reading lasts, the lists size themselves by its progress: its rate so far, with a tenth
// to spare, once a sixty-fourth of the file has been read. A list seldom has to move again, and
// one that filled early in the file is not given room for more than 64 times what it holds.
//
// With threads, one more thread faults in the pages of the large lists a little ahead of where
// they are being filled, up to what they are expected to hold, so that the page faults and the
// zeroing of fresh memory, a good part of the work of applying, run beside it.
class ReadingHints final : public detail::GrowthHints {
  public:
    std::uint64_t done = 0, total = 0;

    ~ReadingHints() { stopFaulting(); }

    std::size_t expectedLength(std::size_t count) const override {
        if (total == 0 || done == 0 || done < total / 64) return 0;
        const double ahead = static_cast<double>(total) / static_cast<double>(done);
        return static_cast<std::size_t>(static_cast<double>(count) * std::min(ahead, 64.0) * 1.1);
    }

    // Starts the faulting thread; without it the pages are faulted in as they are written.
    void startFaulting() {
        try {
            faulting_.emplace([this] { faultPages(); });
        } catch (const std::system_error&) {
        }
    }

    void filling(void* storage, std::size_t capacity, std::size_t used,
                 std::size_t expected) override {
        if (!faulting_ || capacity < platform::kLargePagesFrom) return;
        // The storage's pages up to `ahead` bytes past what is written are asked for, in steps
        // of `ahead`, and never past what the list is expected to hold.
        constexpr std::size_t kAhead = std::size_t{2} << 20;
        auto* const base = static_cast<char*>(storage);
        std::size_t* asked = nullptr;
        for (Asked& a : asked_)
            if (a.storage == base) asked = &a.upTo;
        if (!asked) {
            if (used_ == asked_.size()) return;
            asked_[used_] = Asked{base, used};
            asked = &asked_[used_++].upTo;
        }
        // `expected` has the tenth to spare of the storage in it; the pages of that are not asked.
        const auto likely = static_cast<std::size_t>(static_cast<double>(expected) / 1.1);
        const std::size_t limit = std::min(capacity, std::max(likely, used));
        if (*asked >= std::min(limit, used + kAhead)) return;
        const std::size_t to = std::min(limit, std::max(*asked, used) + 2 * kAhead);
        post(base + std::max(*asked, used), to - std::max(*asked, used));
        *asked = to;
    }

  private:
    struct Asked {
        char* storage = nullptr;
        std::size_t upTo = 0;
    };
    struct Request {
        void* at = nullptr;
        std::size_t bytes = 0;
    };

    // Requests wait in a ring of fixed size, so that the faulting thread takes no memory; one
    // that finds the ring full is dropped, the pages being faulted in as they are written.
    void post(void* at, std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (tail_ - head_ == ring_.size()) return;
            ring_[tail_++ % ring_.size()] = Request{at, bytes};
        }
        ready_.notify_one();
    }
    void faultPages() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stopping_ || head_ != tail_; });
            if (stopping_) return;
            const Request r = ring_[head_++ % ring_.size()];
            lock.unlock();
            platform::PrefaultForWriting(r.at, r.bytes);
            lock.lock();
        }
    }
    void stopFaulting() {
        if (!faulting_) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_one();
        faulting_.reset();
    }

    std::array<Asked, 64> asked_{};
    std::size_t used_ = 0;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::array<Request, 64> ring_{};
    std::size_t head_ = 0, tail_ = 0;
    bool stopping_ = false;
    std::optional<platform::SmallThread> faulting_;
};

// Brings a list back to what it held before a reading: its length and count, the elements past
// the count holding no entity, and no more storage than that.
struct ListMark {
    std::size_t length;
    std::int32_t count;

    template <class T>
    void restore(std::vector<T>& list, std::int32_t& n) const {
        if (length == 0) {
            std::vector<T>().swap(list);
        } else {
            list.resize(length);
            for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < length; ++i)
                list[i] = T{};
            list.shrink_to_fit();
        }
        n = count;
    }
};

// Calls f(list, count) for the entity order and every typed list.
template <class G, class F>
void forEachList(G& g, F f) {
    f(g.EntNo, g.EntN);
    f(g.EntLine, g.EntLineN);
    f(g.EntCirc, g.EntCircN);
    f(g.EntArc, g.EntArcN);
    f(g.EntText, g.EntTextN);
    f(g.EntPnt, g.EntPntN);
    f(g.EntMark, g.EntMarkN);
    f(g.EntDim, g.EntDimN);
    f(g.EntBlk, g.EntBlkN);
    f(g.EntSld2, g.EntSld2N);
    f(g.EntSld3, g.EntSld3N);
    f(g.EntSld4, g.EntSld4N);
    f(g.EntSldC, g.EntSldCN);
    f(g.EntSldE, g.EntSldEN);
    f(g.EntSldO, g.EntSldON);
    f(g.EntSldG, g.EntSldGN);
}

template <class... T>
std::tuple<T...> copyOf(const std::tuple<T&...>& fields) {
    return fields;
}

}  // namespace

// Every field that a reading may change, but the entity lists.
auto TJGdata::readingFields() {
    return std::tie(
        w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont, w_FlgPCol,
        w_FlgSCol, w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Mjs, w_MjsW, w_MjsH, w_MjsD,
        w_MjsC, w_Mbs, w_Font, w_Attr, w_CrvNo, w_CrvFl, w_DimFl, w_PtCol, w_SlCol, MojiCode,
        Jikukaku, ZumenFile, LGrpScale, ZumenXsize, ZumenYsize, Mojisyu, RGB, Zusun, AreaX1, AreaY1,
        AreaX2, AreaY2, CurLGrp, CurLay, CurCol, CurLtp, CurWid, CurMjs, CurMjsW, CurMjsH, CurMjsD,
        CurMjsC, CurFont, IPoints, IPointN, WidF, LGrpStat, LGrpName, LayStat, LayName, EntSunLine);
}

// A file that cannot be read or decoded leaves the state as it was: what its first pieces put
// there is taken back. Running out of memory keeps what was read up to there.
bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    try {
        if (!FileThere(fn)) return false;
        auto saved = copyOf(readingFields());
        std::vector<ListMark> marks;
        forEachList(*this, [&marks](auto& list, std::int32_t n) {
            marks.push_back({list.size(), n});
        });
        const ReadingEnd end = readPieces(fn);
        if (end == ReadingEnd::kFailed) {
            readingFields() = std::move(saved);
            std::size_t i = 0;
            forEachList(*this, [&](auto& list, std::int32_t& n) { marks[i++].restore(list, n); });
        }
        if (end != ReadingEnd::kRead) MojiCode = false;
    } catch (const std::exception&) {
        // Out of memory before the reading began: nothing escapes.
    }
    return false;
}

TJGdata::ReadingEnd TJGdata::readPieces(const std::u16string& fn) {
    platform::TextPieces file;
    if (!file.open(fn)) return ReadingEnd::kFailed;
    ReadingHints hints;
    hints.total = file.fileSize();
    // While the reading lasts the lists hold their entities alone (GrowByOne with hints); they
    // take the length of the growth rule again when it ends, however it ends.
    struct Lengths {
        TJGdata& g;
        explicit Lengths(TJGdata& data) : g(data) {
            forEachList(g, [](auto& list, std::int32_t n) {
                if (n >= 0 && list.size() > static_cast<std::size_t>(n))
                    list.resize(static_cast<std::size_t>(n));
            });
            g.growth_ = nullptr;
        }
        ~Lengths() {
            g.growth_ = nullptr;
            forEachList(g, [](auto& list, std::int32_t n) { SettleLength(list, n); });
        }
    } lengths{*this};
    growth_ = &hints;
    const ReadingFaults noFaults;
    const ReadingFaults& faults = readingFaults_ ? *readingFaults_ : noFaults;
    applied_ = 0;
    appliedFailsAt_ = faults.applyFailsAt;

    // A file of a megabyte or more is split on threads of its own, as many as there are
    // processors to run them, up to four; a smaller one would take longer to start them.
    constexpr std::uint64_t kThreadedFrom = std::uint64_t{1} << 20;
    // A thread's buffers hold a piece and half as much again, for a last line that runs on.
    constexpr std::size_t kPiece = platform::TextPieces::kPieceBytes;
    const std::size_t pieceBytes = faults.pieceBytes ? faults.pieceBytes : kPiece + kPiece / 2;
    const unsigned processors = platform::UsableProcessors();
    std::optional<SplittingThreads> threads;
    if (!faults.noThreads && processors > 1 && file.fileSize() >= kThreadedFrom) {
        try {
            threads.emplace(file, std::min(processors, 4u), pieceBytes);
            hints.startFaulting();
        } catch (const std::system_error&) {
            // No threads to be had: the reading runs on this thread alone.
        }
    }

    // The pieces in order, split on the threads or here; the lines of a piece that its batch
    // could not hold are read and split here.
    platform::TextPieces::Reader own(file, 0);
    detail::Batch ownBatch;
    bool ended = false;  // a NUL ended the text: the rest is read only for its faults
    try {
        for (std::size_t k = 0; k < file.count(); ++k) {
            hints.done = file.startOf(k);
            std::optional<std::uint64_t> rest;
            bool failed = false;
            auto applyPiece = [&](detail::Batch& b) {
                const platform::TextPieces::Text& piece = b.piece;
                if (piece.status != platform::TextPieces::Text::kRead) {
                    failed = true;
                    return;
                }
                if (!ended) {
                    applyBatch(b);
                    if (b.splitTo < piece.size) {
                        ownBatch.clear();
                        detail::SplitLines(ownBatch, piece.data, piece.size, b.splitTo);
                        applyBatch(ownBatch);
                    }
                }
                ended = ended || piece.endsText;
                rest = piece.restAt;
            };
            if (threads) {
                detail::Batch& b = threads->take(k);
                applyPiece(b);
                threads->giveBack(k);
            } else {
                ownBatch.clear();
                ownBatch.piece = own.read(k);
                if (ownBatch.piece.status == platform::TextPieces::Text::kRead)
                    detail::SplitLines(ownBatch, ownBatch.piece.data, ownBatch.piece.size, 0);
                applyPiece(ownBatch);
            }
            while (!failed && rest) {
                detail::Batch restBatch;
                restBatch.piece = own.read(k, rest);
                if (restBatch.piece.status == platform::TextPieces::Text::kRead)
                    detail::SplitLines(restBatch, restBatch.piece.data, restBatch.piece.size, 0);
                applyPiece(restBatch);
            }
            if (failed) return ReadingEnd::kFailed;
        }
    } catch (const std::bad_alloc&) {
        return ReadingEnd::kOutOfMemory;
    }
    if (file.encoding() == platform::TextEncoding::Utf8) MojiCode = true;
    return ReadingEnd::kRead;
}

void TJGdata::ParseTempLine(std::u16string_view s) {
    try {
        std::string line(platform::utf8::EncodedLength(s) + platform::TextPieces::kTextRoom, '\0');
        const std::size_t size = static_cast<std::size_t>(
            platform::utf8::EncodeKeepingSurrogates(s, line.data()) - line.data());
        detail::Batch b;
        detail::SplitLines(b, line.data(), size, 0);
        applyBatch(b);
    } catch (const std::bad_alloc&) {
        // Out of memory: the line changes nothing more.
    }
}

void TJGdata::applyBatch(const detail::Batch& b) {
    for (const Record& r : b.records) {
        if (applied_++ == appliedFailsAt_) throw std::bad_alloc();
        applyRecord(r, b.values.data() + r.value, b.strings.data() + r.text);
    }
}

// The effect of one record. Entity records append to their lists and then take the attribute
// bits and the picked-point number of the next entity back to 0; all but the line segment also
// end polyline and dimension mode.
void TJGdata::applyRecord(const detail::Record& r, const double* v, const char16_t* text) {
    const int N = r.count;
    auto integer = [v](int k) { return static_cast<std::int32_t>(v[k]); };
    auto endEntity = [this] {
        w_Attr = 0;
        w_IPNo = 0;
        w_CrvFl = false;
        w_DimFl = false;
    };
    // The current attributes: the first record of each kind fixes the host's current value; each
    // ends polyline mode.
    auto take = [this](bool& firstSeen, std::int32_t& current, std::int32_t& working,
                       std::int32_t value) {
        if (firstSeen) {
            current = value;
            firstSeen = false;
        }
        working = value;
        w_CrvFl = false;
    };
    switch (r.row) {
        case Row::kFile:
            ZumenFile = TextFrom(std::u16string_view(text, r.textSize), 5);
            return;
        case Row::kHk:
            Jikukaku = v[0];
            return;
        case Row::kHs:
            for (int j = 0; j < 16; ++j)
                LGrpScale[j] = v[j];
            return;
        case Row::kHzs:
            ZumenXsize = v[0];
            ZumenYsize = v[1];
            return;
        case Row::kHcw:
        case Row::kHch:
        case Row::kHcd:
        case Row::kHcc:
            for (int k = 1; k <= 10; ++k) {
                MojisyuEntry& m = Mojisyu[k];
                if (r.row == Row::kHcw) m.MjsW = v[k - 1];
                if (r.row == Row::kHch) m.MjsH = v[k - 1];
                if (r.row == Row::kHcd) m.MjsD = v[k - 1];
                if (r.row == Row::kHcc) m.MjsC = integer(k - 1);
            }
            return;
        case Row::kBz:
            Zusun = true;
            return;
        case Row::kHn:
            AreaX1 = v[0];
            AreaY1 = v[1];
            AreaX2 = v[2];
            AreaY2 = v[3];
            return;
        case Row::kHrgb:
            for (int k = 1; k <= std::min(N - 1, 356); ++k)
                RGB[k] = integer(k - 1);
            return;
        case Row::kLgn:
            if (w_LGrp >= 0 && static_cast<std::size_t>(w_LGrp) < LGrpName.size())
                LGrpName[w_LGrp].assign(text, r.textSize);
            return;
        case Row::kLyn: {
            const std::int64_t at = std::int64_t{w_LGrp} * 16 + w_Lay;
            if (w_LGrp >= 0 && w_LGrp < 16 && w_Lay >= 0 && w_Lay < 16 &&
                static_cast<std::size_t>(at) < LayName.size())
                LayName[at].assign(text, r.textSize);
            return;
        }
        case Row::kLg:
            take(w_FlgLGrp, CurLGrp, w_LGrp, integer(0));
            if (N >= 2 && static_cast<std::size_t>(w_LGrp) < LGrpStat.size())
                LGrpStat[w_LGrp] = integer(1);
            return;
        case Row::kLy:
            take(w_FlgLay, CurLay, w_Lay, integer(0));
            if (N >= 2 && w_LGrp >= 0 && w_LGrp < 16 &&
                static_cast<std::size_t>(w_LGrp * 16 + w_Lay) < LayStat.size())
                LayStat[w_LGrp * 16 + w_Lay] = integer(1);
            return;
        case Row::kLc:
            take(w_FlgCol, CurCol, w_Col, integer(0));
            if (integer(0) == 10 && N >= 2) w_SlCol = integer(1);
            return;
        case Row::kLt:
            take(w_FlgLtp, CurLtp, w_Ltp, integer(0));
            return;
        case Row::kLw:
            take(w_FlgWid, CurWid, w_Wid, integer(0));
            WidF = true;
            return;
        case Row::kFont:
            w_Font.assign(text, r.textSize);
            if (CurFont.empty()) CurFont = w_Font;
            w_CrvFl = false;
            return;
        case Row::kCn: {
            const std::int32_t kind = integer(0);
            const bool sizes = kind == 0 && N >= 5;
            if (w_FlgMjs) {
                CurMjs = kind;
                if (sizes) {
                    CurMjsW = v[1];
                    CurMjsH = v[2];
                    CurMjsD = v[3];
                    CurMjsC = integer(4);
                }
                w_FlgMjs = false;
            }
            w_Mjs = kind;
            if (sizes) {
                w_MjsW = v[1];
                w_MjsH = v[2];
                w_MjsD = v[3];
                w_MjsC = integer(4);
            }
            w_CrvFl = false;
            return;
        }
        case Row::kCc:
            w_Mbs = integer(0);
            w_CrvFl = false;
            return;
        case Row::kZ:
            w_Attr |= r.code;
            return;
        case Row::kPn:
            w_PtCol = integer(0);
            w_CrvFl = false;
            return;
        case Row::kPl:
            ++w_CrvNo;
            w_CrvFl = true;
            w_DimFl = false;
            return;
        case Row::kMsg:
            w_DimFl = true;
            w_CrvFl = false;
            return;
        case Row::kHash:
            w_CrvFl = false;
            w_DimFl = false;
            return;
        case Row::kHp: {
            const std::int32_t k = integer(0);
            if (static_cast<std::size_t>(k) < IPoints.size()) {
                TJwwIndPoint& p = IPoints[k];
                p.flg = true;
                p.x = v[1];
                p.y = v[2];
                p.sta = r.code;
                ++IPointN;
            }
            return;
        }
        case Row::kHhp:
            w_IPNo = integer(0);
            return;
        case Row::kCircle: {
            TJwwEntCircle& e = AppendEntity(EntCirc, EntCircN, kCircle);
            e.cx = v[0];
            e.cy = v[1];
            e.cr = v[2];
            endEntity();
            return;
        }
        case Row::kArc: {
            TJwwEntArc& e = AppendEntity(EntArc, EntArcN, kArc);
            e.cx = v[0];
            e.cy = v[1];
            e.cr = v[2];
            e.sa = v[3];
            e.ea = v[4];
            e.he = v[5];
            e.ka = v[6];
            endEntity();
            return;
        }
        case Row::kText: {
            // A "cs" record in dimension mode completes the dimension: its measuring line is
            // the one kept in EntSunLine.
            TJwwEntText* t;
            if (w_DimFl && r.code == 2) {
                TJwwEntDim& d = AppendEntity(EntDim, EntDimN, kDim);
                d.lin.att = EntSunLine.att;
                d.lin.CrvNo = 0;
                d.lin.x1 = EntSunLine.x1;
                d.lin.y1 = EntSunLine.y1;
                d.lin.x2 = EntSunLine.x2;
                d.lin.y2 = EntSunLine.y2;
                GetCurAttr(d.txt.att);
                d.txt.no = 2;
                t = &d.txt;
            } else {
                t = &AppendEntity(EntText, EntTextN, kText);
                t->no = r.code;
            }
            fillTextFields(*t, v[0], v[1], v[2], v[3]);
            SetEntityText(t->st, std::u16string_view(text, r.textSize));
            endEntity();
            return;
        }
        case Row::kPoint: {
            TJwwEntPnt& e = AppendEntity(EntPnt, EntPntN, kPoint);
            e.px = v[0];
            e.py = v[1];
            e.att.Col = w_PtCol;
            endEntity();
            return;
        }
        case Row::kMark: {
            TJwwEntMark& e = AppendEntity(EntMark, EntMarkN, kMark);
            e.px = v[0];
            e.py = v[1];
            e.bai = v[2];
            e.ang = v[3];
            e.cod = integer(4);
            e.att.Col = w_PtCol;
            endEntity();
            return;
        }
        case Row::kBlock: {
            TJwwEntBlk& e = AppendEntity(EntBlk, EntBlkN, kBlock);
            e.px = v[0];
            e.py = v[1];
            SetEntityText(e.nam, std::u16string_view(text, r.textSize));
            endEntity();
            return;
        }
        case Row::kSolid2:
            appendSolid(v[0], v[1], v[2], v[3]);
            endEntity();
            return;
        case Row::kSolid3:
            appendSolid(v[0], v[1], v[2], v[3], v[4], v[5]);
            endEntity();
            return;
        case Row::kSolid4:
            appendSolid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            endEntity();
            return;
        case Row::kSolidC:
        case Row::kSolidE:
        case Row::kSolidO:
        case Row::kSolidG: {
            auto fill = [&](auto& e) {
                e.Color = w_SlCol;
                e.cx = v[0];
                e.cy = v[1];
                e.cr = v[2];
                e.he = v[3];
                e.ka = v[4];
                e.sa = v[5];
                e.da = v[6];
            };
            if (r.row == Row::kSolidC || r.row == Row::kSolidE) {
                TJwwEntSldC& e = r.row == Row::kSolidC ? AppendEntity(EntSldC, EntSldCN, kSolidC)
                                                       : AppendEntity(EntSldE, EntSldEN, kSolidE);
                fill(e);
                e.fl = integer(7);
            } else {
                TJwwEntSldD& e = r.row == Row::kSolidO ? AppendEntity(EntSldO, EntSldON, kSolidO)
                                                       : AppendEntity(EntSldG, EntSldGN, kSolidG);
                fill(e);
                e.ri = v[7];
            }
            endEntity();
            return;
        }
        case Row::kSegment: {
            // In dimension mode, the dimension's measuring line; polyline and dimension mode stay.
            TJwwEntLine* e = &EntSunLine;
            if (w_DimFl) {
                GetCurAttr(EntSunLine.att);
            } else {
                e = &AppendEntity(EntLine, EntLineN, kLine);
            }
            e->CrvNo = !w_DimFl && w_CrvFl ? w_CrvNo : 0;
            e->x1 = v[0];
            e->y1 = v[1];
            e->x2 = v[2];
            e->y2 = v[3];
            w_Attr = 0;
            w_IPNo = 0;
            return;
        }
    }
}

}  // namespace JwwGaibu
