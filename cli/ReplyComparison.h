// A reply compared with the expected one, in the terms of its records: the lines of two replies
// (their bytes, each in its own encoding) side by side, and the first place where they differ,
// down to the field of a line and, for numbers, by how much.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace cli {

// How a reply's bytes are encoded: by their byte-order mark, else in the ANSI code page.
platform::TextEncoding ReplyEncoding(std::string_view bytes);

// Why the bytes are not valid in their encoding ("invalid UTF-8 after its byte-order mark",
// "UTF-16 with an odd number of bytes"); empty when they are.
std::u16string ReplyInvalidity(std::string_view bytes);

// How a line ends: CR LF, LF, CR, or not at all (the last line of a file without an end).
enum class LineEnd { kCrLf, kLf, kCr, kNone };

// "CR LF", "LF", "CR", "no line end".
std::u16string LineEndName(LineEnd end);

// One line of a reply as its bytes: its text, without the line end, and the end.
struct RawLine {
    std::string_view text;
    LineEnd end = LineEnd::kNone;
};

// The lines of a reply's bytes in order, split as the layer's reader splits them: at CR, LF or
// CR LF, in UTF-16 by its 16-bit units.
class RawLines {
  public:
    explicit RawLines(std::string_view bytes);
    platform::TextEncoding encoding() const { return encoding_; }
    // The next line; false after the last. Where the next line begins: position().
    bool next(RawLine& line);
    std::size_t position() const { return at_; }

  private:
    char16_t unit(std::size_t i) const;
    std::string_view bytes_;
    platform::TextEncoding encoding_;
    std::size_t unitBytes_ = 1;
    std::size_t at_ = 0;
};

// The lines of a reply decoded (invalid bytes as U+FFFD), a stretch of whole lines at a time, so
// that a large reply is never held decoded whole.
class TextLines {
  public:
    explicit TextLines(std::string_view bytes);
    platform::TextEncoding encoding() const { return raw_.encoding(); }
    // The next line, valid until the following call, and its end; false after the last.
    bool next(std::u16string_view& line, LineEnd& end);

  private:
    bool decodeStretch();
    std::string_view bytes_;
    RawLines raw_;
    std::u16string stretch_;
    std::size_t at_ = 0;
};

// One line decoded, as TextLines decodes it.
std::u16string DecodeLine(std::string_view line, platform::TextEncoding encoding);

// The fields of a line as the layer's reader splits them: at blanks and TABs; after a double
// quote (no part of the field) or an equals sign (part of it) the rest of the line belongs to the
// field that it is in.
std::vector<std::u16string> SplitFields(std::u16string_view line);

// actual − expected for two fields that are numbers (or the same key followed by a number, as in
// "lc2"), exactly, as a decimal ("2e-14", "-0.5", "3"); nullopt when one is no number.
std::optional<std::string> NumberDifference(std::u16string_view actual,
                                            std::u16string_view expected);

// The first line of two replies that differs.
struct LineDifference {
    std::size_t line = 0;                    // 1-based
    std::optional<std::u16string> expected;  // nullopt: the expected reply has no such line
    std::optional<std::u16string> actual;    // nullopt: the reply has no such line
    LineEnd expectedEnd = LineEnd::kNone, actualEnd = LineEnd::kNone;
    bool endOnly = false;   // the texts are the same; the line ends differ
    std::size_t field = 0;  // 1-based position of the first field that differs; 0 for none
    std::optional<std::string> delta;  // NumberDifference of that field
};

// What a reply is when it is compared: the tool's rewritten JWC_TEMP.TXT, no reply (the file as
// it was), or the file gone.
enum class ReplyState { kNone, kWritten, kGone };

// How a reply compares with the expected one.
struct ReplyComparison {
    bool same = true;
    ReplyState expectedState = ReplyState::kNone, actualState = ReplyState::kNone;
    // Of two replies, their encodings.
    platform::TextEncoding expectedEncoding = platform::TextEncoding::Ansi;
    platform::TextEncoding actualEncoding = platform::TextEncoding::Ansi;
    bool encodingDiffers = false;
    std::optional<LineDifference> difference;
};

// Compares two replies byte for byte and finds where they differ in record terms: lines are
// compared as decoded text, and the encodings too.
ReplyComparison CompareReplies(std::string_view expected, std::string_view actual);

// Compares what the tool left with the contents of an expected REPLY file. An empty REPLY expects
// no reply (JWC_TEMP.TXT left as it was): a real reply is never empty. `reply` is the rewritten
// file's bytes when `state` is kWritten.
ReplyComparison CompareWithExpected(std::string_view expectedFile, ReplyState state,
                                    std::string_view reply);

}  // namespace cli
