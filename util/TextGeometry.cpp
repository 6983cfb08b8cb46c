// The length of a text along its direction: the measure of the pictures, offered to tools.
#include <cmath>
#include <cstddef>

#include "MyFunc.h"

namespace MyFunc {

double TextRunLength(std::u16string_view s, double mw, double md) {
    double units = 0;
    std::size_t chars = 0;
    for (char16_t c : s) {
        if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair
        ++chars;
        units += (c < 0x2E80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
    }
    return units * std::fabs(mw) + (chars > 1 ? static_cast<double>(chars - 1) * md : 0.0);
}

}  // namespace MyFunc
