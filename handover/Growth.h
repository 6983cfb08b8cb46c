// The growth rule of the entity lists, the entity order and the reply buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/Memory.h"

namespace JwwGaibu {

namespace detail {

// What a reader tells the growth rule while it reads: how many elements a list that has `count`
// now is expected to have in the end (0 when there is no estimate), and a way to have pages that
// will be written soon faulted in on another thread.
class GrowthHints {
  public:
    virtual std::size_t expectedLength(std::size_t count) const = 0;
    virtual void prefaultSoon(void* p, std::size_t bytes) = 0;

  protected:
    ~GrowthHints() = default;
};

}  // namespace detail

// GrowByOne's step at every thousandth element: the new length, and larger storage when needed.
// Kept out of line, so that the usual append is a test and a store.
template <class T>
[[gnu::noinline]] void growTo(std::vector<T>& list, std::size_t n, detail::GrowthHints* hints) {
    const std::size_t length = (n + 999) / 1000 * 1000;
    if (length > list.capacity()) {
        const std::size_t doubled = std::max(length, 2 * list.capacity());
        const std::size_t wanted = hints ? hints->expectedLength(n) : 0;
        try {
            list.reserve(std::max(doubled, wanted));
        } catch (const std::bad_alloc&) {
            if (wanted <= doubled) throw;
            list.reserve(doubled);
        }
    }
    // With hints, these were asked for at the last step (unless the storage moved since); the
    // thousand after them are asked for now, to be faulted in while these are written.
    if (length > list.size() && !hints)
        platform::PrefaultForWriting(list.data() + list.size(), (length - list.size()) * sizeof(T));
    list.resize(length);
    if (hints && list.capacity() > length)
        hints->prefaultSoon(list.data() + length,
                            std::min<std::size_t>(list.capacity() - length, 1000) * sizeof(T));
}

// Appends one element: raises the count by one and, when the new count leaves remainder 1 on
// division by 1000, sets the length to count + 999, so the length is always the smallest multiple
// of 1000 not below the count. Returns the new element (index count - 1).
//
// When the list must move to larger storage, it takes room for the larger of twice its capacity
// and the length the hints expect: a reader that knows how far it has come passes how many it
// expects in all, so that a large list moves once instead of at every doubling. Should that much
// room not be had, doubling is tried. Without hints, the pages of each new thousand elements are
// faulted in with one request before they are first written; with hints, those of the thousand
// after them are handed to the hints, to be faulted in elsewhere while these are written.
template <class T>
T& GrowByOne(std::vector<T>& list, std::int32_t& count, detail::GrowthHints* hints = nullptr) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    // The second test only matters when a caller has put the public count and list out of step.
    if (count % 1000 == 1 || list.size() < n) growTo(list, n, hints);
    return list[n - 1];
}

}  // namespace JwwGaibu
