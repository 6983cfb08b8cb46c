// Bytes into lines and fields, and each line handed to the keys as its fields.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ByteClasses.h"
#include "Fields.h"
#include "RecordKeys.h"
#include "Records.h"

namespace JwwGaibu::reading {

ByteClasses ClassifyBytes(const char* s) {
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

ByteClasses ClassifyBytesScalar(const char* s) {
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

// What the splitter does with a byte: every other byte belongs to the current field.
enum ByteClass : std::uint8_t { kOther, kSeparator, kSwitch, kLineEnd };

constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> c{};
    c[' '] = c['\t'] = kSeparator;
    c['"'] = c['='] = kSwitch;
    c['\r'] = c['\n'] = kLineEnd;
    return c;
}();

// The bytes at which the splitter stops among the n (at most 16) at s: separators, switches and
// line ends, or line ends only. A whole block is looked at in one step; the few bytes at the end
// of a text one by one, as nothing past the text need be readable.
unsigned stopsIn(const char* s, std::size_t n, bool endsOnly) {
    if (n == 16) {
        const ByteClasses c = ClassifyBytes(s);
        return endsOnly ? c.ends : c.ends | c.separators | c.switches;
    }
    unsigned stops = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t c = kClasses[static_cast<unsigned char>(s[i])];
        if (endsOnly ? c == kLineEnd : c != kOther) stops |= 1u << i;
    }
    return stops;
}

// The position of the first CR or LF at or after `from`, or `left` when there is none.
std::size_t lineEnd(const char* s, std::size_t from, std::size_t left) {
    for (; from < left; from += 16) {
        const std::size_t n = std::min<std::size_t>(16, left - from);
        if (const unsigned ends = stopsIn(s + from, n, true))
            return from + static_cast<std::size_t>(std::countr_zero(ends));
    }
    return left;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Splits a line shorter than 64 bytes with no switch, the common one, from the masks of the 64
// bytes at s at once: fields start at the bytes that are no stop and follow a stop or the line's
// start, and end at the stops that follow a byte that is none; the n-th start pairs with the n-th
// end. The loop over the fields is its one branch that the data decides. Returns the line's
// length, or kNone, writing nothing, for any other line. It spares the byte-by-byte splitting
// most of its mispredicted branches (docs/performance.md has the figures).
std::size_t splitShortLine(const char* s, Field* fields, int& count) {
    std::uint64_t ends = 0, separators = 0, switches = 0;  // bit i for byte i
    for (unsigned k = 0; k < 4; ++k) {
        const ByteClasses c = ClassifyBytes(s + 16 * k);
        ends |= std::uint64_t{c.ends} << (16 * k);
        separators |= std::uint64_t{c.separators} << (16 * k);
        switches |= std::uint64_t{c.switches} << (16 * k);
    }
    const std::uint64_t lineEnd = ends & (0 - ends), inLine = lineEnd - 1;
    if (lineEnd == 0 || (switches & inLine) != 0) return kNone;
    const std::uint64_t stops = separators | ~inLine, afterStop = stops << 1 | 1;
    std::uint64_t starts = ~stops & afterStop, fieldEnds = stops & ~afterStop;
    auto next = [](std::uint64_t& bits) {
        const auto at = static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        return at;
    };
    while (starts != 0) {
        const std::size_t at = next(starts);
        fields[count++] = Field{at, next(fieldEnds)};
    }
    const auto length = static_cast<std::size_t>(std::countr_zero(lineEnd));
    if (afterStop & lineEnd) fields[count++] = Field{length, length};  // after separators
    return length;
}

}  // namespace

// The bytes between two stops belong to a field. A short line without a switch is split from
// one window of 64 bytes; any other line is looked at 16 bytes at a time, stop by stop.
SplitLine Split(const char* s, std::size_t left, Field* fields) {
    int count = 0;  // kept here, not in the result, which `fields` might alias
    if (left > 0 && kClasses[static_cast<unsigned char>(s[0])] == kLineEnd) {  // the LF of CR LF
        fields[0] = Field{0, 0};
        return SplitLine{0, 1};
    }
    if (left >= 64) {
        const std::size_t length = splitShortLine(s, fields, count);
        if (length != kNone) return SplitLine{length, count};
    }
    std::size_t begin = kNone;  // where the current field began; kNone while it is empty
    for (std::size_t base = 0; base < left; base += 16) {
        const std::size_t n = std::min<std::size_t>(16, left - base);
        std::size_t pos = base;  // the first byte of the block not yet taken
        for (unsigned stops = stopsIn(s + base, n, false); stops != 0; stops &= stops - 1) {
            const std::size_t j = base + static_cast<std::size_t>(std::countr_zero(stops));
            if (begin == kNone && j > pos) begin = pos;
            const std::uint8_t c = kClasses[static_cast<unsigned char>(s[j])];
            if (c == kLineEnd) {  // the last field, perhaps empty
                fields[count++] = Field{begin == kNone ? j : begin, j};
                return SplitLine{j, count};
            }
            if (c == kSwitch) {  // the rest of the line is the current field
                const std::size_t length = lineEnd(s, j + 1, left);
                if (s[j] == '=') {
                    fields[count++] = Field{begin == kNone ? j : begin, length};
                } else if (begin == kNone) {
                    fields[count++] = Field{j + 1, length};
                } else {
                    fields[count++] = Field{begin, length - 1};
                    return SplitLine{length, count, j};
                }
                return SplitLine{length, count};
            }
            if (begin != kNone) {  // a separator ends the current field
                fields[count++] = Field{begin, j};
                begin = kNone;
                if (count == kMaxFields)  // the rest would start field 401 or later
                    return SplitLine{lineEnd(s, j, left), count};
            }
            pos = j + 1;
        }
        if (begin == kNone && pos < base + n) begin = pos;
    }
    fields[count++] = Field{begin == kNone ? left : begin, left};
    return SplitLine{left, count};
}

void JoinAroundQuote(char* s, const SplitLine& line) {
    if (line.quote != SplitLine::kNoQuote)
        std::memmove(s + line.quote, s + line.quote + 1, line.length - line.quote - 1);
}

namespace {

// Numbered, it also notes each record's line: a loop of its own, so that a reading that numbers
// no lines runs the loop it always ran.
template <bool Numbered>
void splitLines(Batch& b, char* text, std::size_t size, std::size_t from) {
    Field fields[kMaxFields];
    std::size_t at = from;
    [[maybe_unused]] std::uint32_t line = 0;
    while (at < size) {
        char* const s = text + at;
        const SplitLine split = Split(s, size - at, fields);
        // An empty line, as between the CR and the LF of a line end, is none.
        if (split.length > 0) {
            if (!b.hasRoom(split.count, split.length)) break;  // the text is still as it was
            if constexpr (Numbered) {
                if (b.fixed && b.lineText.size() + split.length > b.lineText.capacity()) break;
                std::memcpy(b.lineText.extend(split.length), s, split.length);
            }
            JoinAroundQuote(s, split);
            [[maybe_unused]] const std::size_t values = b.values.size(), units = b.strings.size();
            [[maybe_unused]] const std::size_t records = b.records.size();
            MakeRecord(b, s, fields, split.count);
            // The room contract, which hasRoom relies on.
            assert(b.values.size() - values <= static_cast<std::size_t>(split.count) + 1);
            assert(b.strings.size() - units <= split.length);
            if constexpr (Numbered) {
                if (b.records.size() > records) {
                    *b.lines.extend(1) = line;
                    *b.lineTextEnds.extend(1) = b.lineText.size();
                } else {
                    b.lineText.drop(split.length);
                }
            }
        }
        at += split.length + 1;  // past the line end
        // The LF of a CR LF ends an empty line, which makes no record: it is stepped over here.
        if (at < size && text[at] == '\n' && text[at - 1] == '\r') ++at;
        if constexpr (Numbered) ++line;
    }
    b.splitTo = at < size ? at : size;
    if constexpr (Numbered) b.lineCount = line;
}

}  // namespace

void SplitLines(Batch& b, char* text, std::size_t size, std::size_t from) {
    if (b.numbered)
        splitLines<true>(b, text, size, from);
    else
        splitLines<false>(b, text, size, from);
}

}  // namespace JwwGaibu::reading
