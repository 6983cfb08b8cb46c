// The number grammar of TextToInt and TextToFloat for texts of bytes, which the reader of the
// hand-over layer splits its lines into. A byte from 0x80 up matches no part of a number, as a
// unit from U+0080 up does not, so a byte text and the UTF-16 text it stands for give the same
// value: both go through the same reader. Not part of the public interface.
#pragma once

#include <cstdint>
#include <string_view>

#include "PlainDecimal.h"

namespace MyFunc {

std::int32_t AsciiToInt(std::string_view s);

namespace number_text {
// Every form that is not a plain decimal: blanks, "+", exponents, long mantissas, out of range.
double GeneralAsciiToFloat(std::string_view s);
}  // namespace number_text

// The plain decimal, the form of nearly every number in a hand-over file, is read in the caller's
// loop, inlined, as it is faster so than through a call (docs/performance.md); the rest out of
// line.
inline double AsciiToFloat(std::string_view s) {
    double v;
    return number_text::plainDecimal(s, v) ? v : number_text::GeneralAsciiToFloat(s);
}

// AsciiToFloat for a text after which number_text::kPaddedReadRoom bytes can be read: the plain
// decimals of up to 8 digits on either side of the point without a branch per digit, the rest as
// AsciiToFloat reads it.
inline double PaddedAsciiToFloat(std::string_view s) {
    double v;
    return number_text::plainDecimalPadded(s, v) ? v : AsciiToFloat(s);
}

}  // namespace MyFunc
