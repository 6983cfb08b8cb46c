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
// loop; the rest out of line. Inlined, a host's coordinate reads in 0.90 of the time it takes
// through a call (bench/NumberBench.cpp), and the hand-over reader that reads every real this way
// takes 0.93 to 0.99 of the processor time it takes with the call, on 1, 2 and 15 cores
// (read_once on a generated 100 MB file, alternating runs on a loaded machine).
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
