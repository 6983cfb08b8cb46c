// Keyboard, the program's own file and the number format on Windows.
#include <windows.h>

#include <clocale>
#include <cstring>
#include <new>

#include "../Backend.h"
#include "Wide.h"

namespace platform::native {

// The most significant bit of the asynchronous state: the key is down at this moment.
bool escapeKeyDown() {
    return (static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000u) != 0;
}

// The wide API gives the whole name whatever its length; the buffer grows until it fits.
std::u16string programFileName() {
    try {
        std::wstring name(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n =
                GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
            if (n == 0) return {};
            if (n < name.size()) {
                name.resize(n);
                return FromWide(name);
            }
            if (name.size() >= 32768) return {};  // longer than any Windows path
            name.resize(name.size() * 2);
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The first character of the C locale's decimal point; the C runtime gives it in the ANSI code
// page.
char16_t decimalSeparator() {
    const std::lconv* lc = std::localeconv();
    const char* point = lc ? lc->decimal_point : nullptr;
    if (!point || point[0] == '\0') return u'.';
    if (static_cast<unsigned char>(point[0]) < 0x80) return static_cast<char16_t>(point[0]);
    wchar_t units[4];
    const int n =
        MultiByteToWideChar(CP_ACP, 0, point, static_cast<int>(strnlen(point, 4)), units, 4);
    return n > 0 ? static_cast<char16_t>(units[0]) : u'.';
}

}  // namespace platform::native
