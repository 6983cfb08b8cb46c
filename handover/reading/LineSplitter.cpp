// Bytes into lines and fields, and each line handed to the keys as its fields.
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "Fields.h"
#include "RecordKeys.h"
#include "Records.h"

namespace JwwGaibu::reading {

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

// The position of the first CR or LF at or after `from`, or `left` when there is none.
std::size_t lineEnd(const char* s, std::size_t from, std::size_t left) {
    while (from < left && kClasses[static_cast<unsigned char>(s[from])] != kLineEnd)
        ++from;
    return from;
}

}  // namespace

SplitLine Split(const char* s, std::size_t left, Field* fields) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    SplitLine line;
    std::size_t begin = kNone;  // where the current field began; kNone while it is empty
    std::size_t j = 0;
    for (; j < left; ++j) {
        const std::uint8_t c = kClasses[static_cast<unsigned char>(s[j])];
        if (c == kOther) {
            if (begin == kNone) begin = j;
            continue;
        }
        if (c == kLineEnd) break;
        if (c == kSeparator) {
            if (begin == kNone) continue;
            fields[line.count++] = Field{begin, j};
            begin = kNone;
            if (line.count == kMaxFields) {  // the rest would start field 401 or later
                line.length = lineEnd(s, j, left);
                return line;
            }
            continue;
        }
        // A double quote or an equals sign: the rest of the line is the current field.
        line.length = lineEnd(s, j + 1, left);
        if (s[j] == '=') {
            fields[line.count++] = Field{begin == kNone ? j : begin, line.length};
        } else if (begin == kNone) {
            fields[line.count++] = Field{j + 1, line.length};
        } else {
            line.quote = j;
            fields[line.count++] = Field{begin, line.length - 1};
        }
        return line;
    }
    line.length = j;
    fields[line.count++] = Field{begin == kNone ? j : begin, j};
    return line;
}

void JoinAroundQuote(char* s, const SplitLine& line) {
    if (line.quote != SplitLine::kNoQuote)
        std::memmove(s + line.quote, s + line.quote + 1, line.length - line.quote - 1);
}

void SplitLines(Batch& b, char* text, std::size_t size, std::size_t from) {
    Field fields[kMaxFields];
    std::size_t at = from;
    while (at < size) {
        char* const s = text + at;
        const SplitLine line = Split(s, size - at, fields);
        if (line.length >
            0) {  // an empty line, as between the CR and the LF of a line end, is none
            if (!b.hasRoom(line.count, line.length)) break;  // the text is still as it was
            JoinAroundQuote(s, line);
            [[maybe_unused]] const std::size_t values = b.values.size(), units = b.strings.size();
            MakeRecord(b, s, fields, line.count);
            // The room contract, which hasRoom relies on.
            assert(b.values.size() - values <= static_cast<std::size_t>(line.count) + 1);
            assert(b.strings.size() - units <= line.length);
        }
        at += line.length + 1;  // past the line end; a CR LF is a line end and an empty line
    }
    b.splitTo = at < size ? at : size;
}

}  // namespace JwwGaibu::reading
