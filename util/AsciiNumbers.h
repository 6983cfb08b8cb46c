// The number grammar of TextToInt and TextToFloat for texts of bytes, which the reader of the
// hand-over layer splits its lines into. A byte from 0x80 up matches no part of a number, as a
// unit from U+0080 up does not, so a byte text and the UTF-16 text it stands for give the same
// value. Not part of the public interface.
#pragma once

#include <cstdint>
#include <string_view>

namespace MyFunc {

std::int32_t AsciiToInt(std::string_view s);
double AsciiToFloat(std::string_view s);

}  // namespace MyFunc
