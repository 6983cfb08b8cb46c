// Names of character sets (as locales and iconv give them) and Windows code page numbers.
#pragma once

#include <string>
#include <string_view>

#include "../TextFile.h"

namespace platform::native {

// The code page of a character set name such as "UTF-8", "SHIFT_JIS" or "ISO-8859-1", compared
// without regard to case, "-" and "_". The C/POSIX character set counts as UTF-8. A character set
// without a Windows number gets a number of its own (kFirstPrivateCodePage and up) that stands
// for its name for the rest of the run.
CodePage CodePageOfCharset(std::string_view name);
inline constexpr CodePage kFirstPrivateCodePage = 0x01000000;

// The iconv name of a code page ("CP932", "EUC-JP", "UTF-8", ...).
std::string IconvNameOf(CodePage cp);

// Tests turn off the widening of ASCII runs outside iconv, to compare with iconv alone.
void SetAsciiRunsForTesting(bool on);

}  // namespace platform::native
