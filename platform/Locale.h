/// @file
/// Process-wide number format.
#pragma once

#include <optional>

namespace platform {

/// The decimal separator of the process-wide number format (localeconv() on POSIX, the user's
/// locale on Windows). The program never changes it, so it is "." unless a caller does.
char16_t DecimalSeparator();
/// Tests choose another separator; nullopt restores the real one.
void SetDecimalSeparatorForTesting(std::optional<char16_t> sep);

}  // namespace platform
