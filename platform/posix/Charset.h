// Names of character sets (as locales and iconv give them), Windows code page numbers, and the
// code page that stands for the ANSI code page on POSIX.
#pragma once

#include <optional>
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

// What kAnsiCodePage stands for on POSIX, unless the variable JWW_ANSI_CODEPAGE names another.
inline constexpr CodePage kDefaultAnsiCodePage = 932;
inline constexpr const char* kCodePageVariable = "JWW_ANSI_CODEPAGE";
// The code page that a value of JWW_ANSI_CODEPAGE names: a decimal number from 1 to 65535 of a
// code page that iconv converts both ways (65001 is UTF-8); nullopt for any other value.
std::optional<CodePage> CodePageOfSetting(std::string_view value);

// Tests turn off the widening of ASCII runs outside iconv, to compare with iconv alone.
void SetAsciiRunsForTesting(bool on);

}  // namespace platform::native
