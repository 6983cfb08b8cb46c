// The growth rule of the entity lists, the entity order and the reply buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/Memory.h"

namespace JwwGaibu {

// GrowByOne's step at every thousandth element: the new length, and larger storage when needed.
// Kept out of line, so that the usual append is a test and a store.
template <class T, class Expected>
[[gnu::noinline]] void growTo(std::vector<T>& list, std::size_t n, Expected expected) {
    const std::size_t length = (n + 999) / 1000 * 1000;
    if (length > list.capacity()) {
        const std::size_t doubled = std::max(length, 2 * list.capacity());
        const std::size_t wanted = expected(n);
        try {
            list.reserve(std::max(doubled, wanted));
        } catch (const std::bad_alloc&) {
            if (wanted <= doubled) throw;
            list.reserve(doubled);
        }
    }
    if (length > list.size())
        platform::PrefaultForWriting(list.data() + list.size(), (length - list.size()) * sizeof(T));
    list.resize(length);
}

// Appends one element: raises the count by one and, when the new count leaves remainder 1 on
// division by 1000, sets the length to count + 999, so the length is always the smallest multiple
// of 1000 not below the count. Returns the new element (index count - 1).
//
// When the list must move to larger storage, it takes room for the larger of twice its capacity
// and expected(count) elements: a reader that knows how far it has come passes how many it
// expects in all, so that a large list moves once instead of at every doubling. Should that much
// room not be had, doubling is tried. The pages of each new thousand elements are faulted in with
// one request before they are first written.
template <class T, class Expected>
T& GrowByOne(std::vector<T>& list, std::int32_t& count, Expected expected) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    // The second test only matters when a caller has put the public count and list out of step.
    if (count % 1000 == 1 || list.size() < n) growTo(list, n, expected);
    return list[n - 1];
}

template <class T>
T& GrowByOne(std::vector<T>& list, std::int32_t& count) {
    return GrowByOne(list, count, [](std::size_t) { return std::size_t{0}; });
}

}  // namespace JwwGaibu
