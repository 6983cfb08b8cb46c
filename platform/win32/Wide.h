// Text of the platform layer as the wide strings of the Win32 API. On Windows wchar_t is a UTF-16
// code unit, so the conversion copies unit for unit. Not part of the public interface.
#pragma once

#include <string>
#include <string_view>

namespace platform::native {

inline std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace platform::native
