// The growth rule of the entity lists, the entity order and the reply buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "platform/Machine.h"

namespace JwwGaibu {

namespace detail {

// What a reader tells the growth rule while it reads: how many elements a list that has `count`
// now is expected to have in the end (0 when there is no estimate yet); and what it hears of the
// lists: that the `used` bytes at the start of the `capacity` bytes of `storage` are written,
// and `expected` bytes are likely in the end, so that pages can be made ready ahead.
class GrowthHints {
  public:
    virtual std::size_t expectedLength(std::size_t count) const = 0;
    virtual void filling(void* storage, std::size_t capacity, std::size_t used,
                         std::size_t expected) = 0;

  protected:
    ~GrowthHints() = default;
};

// Storage of this many bytes or more is asked to be backed by large pages.
inline constexpr std::size_t kLargePagesFrom = std::size_t{4} << 20;

}  // namespace detail

// GrowByOne's step at every thousandth element: the new length, and larger storage when needed.
// Kept out of line, so that the usual append is a test and a store.
template <class T>
[[gnu::noinline]] void growTo(std::vector<T>& list, std::size_t n, detail::GrowthHints* hints) {
    const std::size_t length = (n + 999) / 1000 * 1000;
    if (length > list.capacity()) {
        const std::size_t doubled = std::max(length, 2 * list.capacity());
        const std::size_t wanted = hints ? hints->expectedLength(n) : 0;
        std::vector<T> bigger;
        try {
            bigger.reserve(std::max(doubled, wanted));
        } catch (const std::bad_alloc&) {
            if (wanted <= doubled) throw;
            bigger.reserve(doubled);
        }
        // The fresh storage is advised before the elements are moved into it: their pages are
        // the first it touches.
        const std::size_t bytes = bigger.capacity() * sizeof(T);
        if (bytes >= detail::kLargePagesFrom) platform::AdviseLargePages(bigger.data(), bytes);
        bigger.insert(bigger.end(), std::make_move_iterator(list.begin()),
                      std::make_move_iterator(list.end()));
        list.swap(bigger);
    }
    list.resize(length);
    if (hints)
        hints->filling(list.data(), list.capacity() * sizeof(T), length * sizeof(T),
                       hints->expectedLength(n) * sizeof(T));
}

// Appends one element: raises the count by one and, when the new count leaves remainder 1 on
// division by 1000, sets the length to count + 999, so the length is always the smallest multiple
// of 1000 not below the count. Returns the new element (index count - 1).
//
// When the list must move to larger storage, it takes room for the larger of twice its capacity
// and the length the hints expect: a reader that knows how far it has come passes how many it
// expects in all, so that a large list moves once instead of at every doubling. Should that much
// room not be had, doubling is tried. Large storage is backed by large pages where the system
// has them.
template <class T>
T& GrowByOne(std::vector<T>& list, std::int32_t& count, detail::GrowthHints* hints = nullptr) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    // The second test only matters when a caller has put the public count and list out of step.
    if (count % 1000 == 1 || list.size() < n) growTo(list, n, hints);
    return list[n - 1];
}

}  // namespace JwwGaibu
