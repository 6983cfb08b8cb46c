// Building reply lines in a reused buffer: a key, then each value after one blank.
#pragma once

#include <cstdint>
#include <string>

#include "util/MyFunc.h"

namespace JwwGaibu::reply_line {

// A real with "." whatever the locale: the host reads no other decimal point.
inline void real(std::u16string& line, double v) {
    line.push_back(u' ');
    MyFunc::appendFloatField(line, v);
}

inline void integer(std::u16string& line, std::int32_t v) {
    line.push_back(u' ');
    MyFunc::appendIntText(line, v);
}

}  // namespace JwwGaibu::reply_line
