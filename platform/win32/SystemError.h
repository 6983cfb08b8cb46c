// The system's text for a Win32 error code. Not part of the public interface.
#pragma once

#include <windows.h>

#include <string>

#include "Wide.h"

namespace platform::native {

inline std::u16string SystemErrorText(DWORD err) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string s;
    if (n && text) {
        s = FromWide(std::wstring_view(text, n));
    } else {
        const std::string number = "error " + std::to_string(err);
        s.assign(number.begin(), number.end());
    }
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == u'\r' || s.back() == u'\n' || s.back() == u' '))
        s.pop_back();
    return s;
}

}  // namespace platform::native
