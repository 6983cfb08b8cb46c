// Windows code page numbers as iconv names their character sets, and the code page that stands
// for the ANSI code page on POSIX.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "../TextFile.h"

namespace platform::native {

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
