// What counts as a blank, in one place: StripBlanks drops these code units, and a text without
// any other character is one the host cannot draw (the entity commands, the appenders and the
// pictures leave it out). Not part of the public interface.
#pragma once

#include <string_view>

namespace MyFunc {

// Spaces, control characters (U+0000 to U+001F) and the ideographic space U+3000.
constexpr bool IsBlank(char16_t c) {
    return c <= u' ' || c == u'\u3000';
}

// True when `s` holds a code unit that is not a blank: StripBlanks(s) would not be empty.
constexpr bool HasVisibleCharacter(std::u16string_view s) {
    for (const char16_t c : s)
        if (!IsBlank(c)) return true;
    return false;
}

}  // namespace MyFunc
