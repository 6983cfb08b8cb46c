// A text made of a view, for the helpers that must not throw. Not part of the public interface.
#pragma once

#include <string>
#include <string_view>

namespace MyFunc {

// The empty text when memory runs out.
inline std::u16string MakeText(std::u16string_view s) {
    try {
        return std::u16string(s);
    } catch (...) {
        return {};
    }
}

}  // namespace MyFunc
