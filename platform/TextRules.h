// What the text-file functions share: where a line ends, what a written line ends with, and the
// code page that kAnsiCodePage stands for. Not part of the public interface.
#pragma once

#include <string_view>

#include "TextFile.h"

namespace platform::text {

// A line ends at CR, at LF, or at CR LF, in every encoding; a NUL ends the text (the readers
// look for it themselves, as it ends more than a line).
constexpr bool IsLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r';
}
// True when `next`, right after the line end `c`, belongs to the same line end (the LF of CR LF).
constexpr bool JoinsLineEnd(char16_t c, char16_t next) {
    return c == u'\r' && next == u'\n';
}
// Every line written ends so, in every encoding.
inline constexpr std::string_view kWrittenLineEnd = "\r\n";
inline constexpr std::u16string_view kWrittenLineEnd16 = u"\r\n";

// kAnsiCodePage as the code page it stands for (the one chosen for this process, else the
// system's); any other code page as it is.
CodePage ResolveCodePage(CodePage cp);

}  // namespace platform::text
