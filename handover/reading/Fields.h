// The first stage of the reader: a line's bytes split into fields. It knows no keys.
#pragma once

#include <cstddef>

namespace JwwGaibu::reading {

// A line holds at most this many fields; those past it are dropped.
inline constexpr int kMaxFields = 400;

// A field of a line: the bytes from `at` to `end`, counted from the line's start.
struct Field {
    std::size_t at = 0, end = 0;
    std::size_t size() const { return end - at; }
};

// One line split into fields[0, count). Its length runs up to its CR or LF or the end of the
// text. A double quote that ended splitting inside a field stands at `quote`: the field's bytes
// are those of the line with that byte taken out, which JoinAroundQuote does.
struct SplitLine {
    std::size_t length = 0;
    int count = 0;
    std::size_t quote = kNoQuote;
    static constexpr std::size_t kNoQuote = static_cast<std::size_t>(-1);
};

// Splits the line at s, of at most `left` bytes, into fields, changing none of its bytes.
//
// Blanks and TABs separate while splitting is on, several in a row counting as one; the first
// double quote (dropped) or equals sign (kept) turns it off, and the rest of the line goes into
// the current field. The last field counts even when it is empty, after separators that end the
// line or in a line of separators only.
SplitLine Split(const char* s, std::size_t left, Field* fields);

// Takes the double quote that ended splitting out of the line: the rest moves one byte back, so
// that the field around it is one stretch of bytes.
void JoinAroundQuote(char* s, const SplitLine& line);

}  // namespace JwwGaibu::reading
