// Text files with encodings: read in blocks and handed out line by line, written in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A Windows code page number (932 Shift_JIS, 1252, 65001 UTF-8, ...). kAnsiCodePage stands for the
// system's ANSI code page: CP_ACP on Windows; on POSIX the character set of the locale that the
// environment names for LC_CTYPE, where the plain C/POSIX locale counts as UTF-8.
using CodePage = std::uint32_t;
inline constexpr CodePage kAnsiCodePage = 0;
inline constexpr CodePage kUtf8CodePage = 65001;

// Tests choose what counts as the system's ANSI code page (932 for Shift_JIS on any machine);
// nullopt restores the real one.
void SetAnsiCodePageForTesting(std::optional<CodePage> cp);

// How a loaded file was decoded: by its byte-order mark, or with the ANSI code page.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Ansi };

// How a file is written: UTF-8 preceded by EF BB BF, or the ANSI code page without a mark.
enum class SaveEncoding { Utf8Bom, Ansi };

struct TextLoadResult {
    bool ok = false;  // false: missing, unreadable or undecodable; then no line was delivered
    TextEncoding encoding = TextEncoding::Ansi;
};

// How far a reading has come: the bytes of the file taken so far, and its size (0 when the system
// gives none). ReadTextLines sets both before it hands out the lines of each block, so that a
// caller can size its storage for what is still to come.
struct ReadProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// Reads the whole file and calls onLine for every line, first to last. The encoding comes from a
// byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE) or else from `ansi`. Lines end at CR, LF or CR LF;
// a last line without an end is a line; a NUL ends the text. UTF-8 after its mark must be valid
// and UTF-16 must have an even number of bytes, or nothing is delivered; text in the ANSI code page
// is decoded with replacement characters. A view passed to onLine lives for that call only.
// `progress`, when given, follows the reading of the lines.
TextLoadResult ReadTextLines(std::u16string_view path,
                             const std::function<void(std::u16string_view)>& onLine,
                             CodePage ansi = kAnsiCodePage, ReadProgress* progress = nullptr);

// A block of decoded lines: line k is the lines[k].size units of text at lines[k].start, without
// its line end. At least kTextBlockRoom units (of no meaning) follow the last line in text, so
// that the text can be looked at in blocks of units.
struct TextBlock {
    struct Line {
        std::size_t start = 0, size = 0;
    };
    std::u16string text;
    std::vector<Line> lines;
};
inline constexpr std::size_t kTextBlockRoom = 32;

// ReadTextLines a block of whole lines at a time, in file order. onBlock may swap the block's
// text and lines with buffers of its own, which the reading then fills with the next block.
TextLoadResult ReadTextBlocks(std::u16string_view path,
                              const std::function<void(TextBlock&)>& onBlock,
                              CodePage ansi = kAnsiCodePage, ReadProgress* progress = nullptr);

// ReadTextLines collected into strings; nullopt on failure.
std::optional<std::vector<std::u16string>> LoadTextLines(std::u16string_view path,
                                                         TextEncoding* found = nullptr,
                                                         CodePage ansi = kAnsiCodePage);

// Encodes the lines, each followed by CR LF, as one byte string. Characters that the code page
// cannot represent become "?"; an unpaired surrogate in UTF-8 becomes U+FFFD.
std::string EncodeTextLines(std::span<const std::u16string> lines, SaveEncoding encoding,
                            CodePage ansi = kAnsiCodePage);

// Decodes bytes of one code page into UTF-16, with replacement characters for invalid input.
std::u16string DecodeCodePage(std::string_view bytes, CodePage cp);

// Writes the lines to `path`, replacing any earlier file in one step: the bytes go to a temporary
// file in the same folder, which is flushed and then renamed over `path`. On failure the
// temporary file is removed and false is returned; `path` itself is then untouched.
bool SaveTextLines(std::u16string_view path, std::span<const std::u16string> lines,
                   SaveEncoding encoding, CodePage ansi = kAnsiCodePage);

}  // namespace platform
