// Keyboard, the program's own file and the number format on POSIX.
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <new>

#include "../Backend.h"
#include "../Utf8.h"

namespace platform::native {

// A headless POSIX machine has no keyboard whose state the program could ask for.
bool escapeKeyDown() {
    return false;
}

// The name's bytes need not be UTF-8: what is not is kept as escapes that give the same bytes
// back, so that the folder found is the program's own.
std::u16string programFileName() {
    try {
        std::string name(256, '\0');
        for (;;) {
            const ssize_t n = readlink("/proc/self/exe", name.data(), name.size());
            if (n < 0) return {};
            if (static_cast<std::size_t>(n) < name.size()) {
                name.resize(static_cast<std::size_t>(n));
                return utf8::DecodeEscaping(name);
            }
            if (name.size() >= (std::size_t{1} << 20)) return {};
            name.resize(name.size() * 2);  // the name may have been cut off: try a longer buffer
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The first character of the C locale's decimal point, read as UTF-8 when it is not ASCII.
char16_t decimalSeparator() {
    const std::lconv* lc = std::localeconv();
    const char* point = lc ? lc->decimal_point : nullptr;
    if (!point || point[0] == '\0') return u'.';
    if (static_cast<unsigned char>(point[0]) < 0x80) return static_cast<char16_t>(point[0]);
    char16_t units[8];
    const std::size_t n = utf8::DecodeLenient(std::string_view(point, strnlen(point, 4)), units);
    return n > 0 ? units[0] : u'.';
}

}  // namespace platform::native
