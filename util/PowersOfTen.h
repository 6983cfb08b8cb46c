// The powers of ten that are exact doubles, for the number reader and for any writer that scales a
// value by them. Not part of the public interface.
#pragma once

#include <cstdint>

namespace MyFunc::number_text {

// 10^0 to 10^22: a mantissa of at most 53 bits multiplied or divided by one of them rounds
// correctly in one step.
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxExactPow10 = 22;
// 2^53: every integer up to it is an exact double.
inline constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;

}  // namespace MyFunc::number_text
