// File, keyboard and colour utilities of unit MyFunc, over the platform layer.
#include <cstdint>

#include "MyFunc.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"

namespace MyFunc {

bool FileThere(std::u16string_view name) {
    if (name.empty()) return false;
    try {
        return platform::FileExists(name);
    } catch (...) {
        return false;
    }
}

bool RemoveFile(std::u16string_view name) {
    if (name.empty()) return false;
    try {
        return platform::DeleteFileChecked(name);
    } catch (...) {
        return false;
    }
}

bool EscPressed() {
    try {
        return platform::EscapeKeyDown();
    } catch (...) {
        return false;  // a substituted key state that throws counts as "not pressed"
    }
}

std::int32_t PackRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Unsigned arithmetic wraps modulo 2^32; the conversion back keeps the bit pattern.
    const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                            static_cast<std::uint32_t>(b) * 65536u;
    return static_cast<std::int32_t>(v);
}

}  // namespace MyFunc
