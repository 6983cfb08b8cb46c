// The growth rule of the entity lists, the entity order and the reply buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace JwwGaibu {

// Appends one element: raises the count by one and, when the new count leaves remainder 1 on
// division by 1000, sets the length to count + 999, so the length is always the smallest multiple
// of 1000 not below the count. Returns the new element (index count - 1).
template <class T>
T& GrowByOne(std::vector<T>& list, std::int32_t& count) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    // The second test only matters when a caller has put the public count and list out of step.
    if (count % 1000 == 1 || list.size() < n) list.resize((n + 999) / 1000 * 1000);
    return list[n - 1];
}

}  // namespace JwwGaibu
