/*
 * Gives the decimal separator from a process-wide test override when one is set, otherwise from
 * the native backend.
 */
#include "Locale.h"

#include "Backend.h"

namespace platform {

namespace {
std::optional<char16_t>& testSeparator() {
    static std::optional<char16_t> sep;
    return sep;
}
}  // namespace

char16_t DecimalSeparator() {
    const auto& sep = testSeparator();
    return sep ? *sep : native::decimalSeparator();
}

void SetDecimalSeparatorForTesting(std::optional<char16_t> sep) {
    testSeparator() = sep;
}

}  // namespace platform
