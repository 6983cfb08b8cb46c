// The growth rule of the entity lists, the entity order and the reply buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Machine.h"

namespace JwwGaibu {

namespace detail {

// What a reader tells the growth rule while it reads: how many elements a list that has `count`
// now is expected to have in the end (0 when there is no estimate yet).
class GrowthHints {
  public:
    virtual std::size_t expectedLength(std::size_t count) const = 0;

  protected:
    ~GrowthHints() = default;
};

}  // namespace detail

// Larger storage for a list that is to hold `length` elements: room for the larger of that,
// twice its capacity and `wanted`; should that much room not be had, doubling is tried. Large
// storage is backed by large pages where the system has them.
template <class T>
[[gnu::noinline]] void growStorage(std::vector<T>& list, std::size_t length, std::size_t wanted) {
    const std::size_t doubled = std::max(length, 2 * list.capacity());
    std::vector<T> bigger;
    try {
        bigger.reserve(std::max(doubled, wanted));
    } catch (const std::bad_alloc&) {
        if (wanted <= doubled) throw;
        bigger.reserve(doubled);
    }
    // The fresh storage is advised before the elements are moved into it: their pages are the
    // first it touches.
    platform::AdviseLargePages(bigger.data(), bigger.capacity() * sizeof(T));
    bigger.insert(bigger.end(), std::make_move_iterator(list.begin()),
                  std::make_move_iterator(list.end()));
    list.swap(bigger);
}

// The length of the growth rule for `count` elements: the smallest multiple of 1000 not below it.
inline std::size_t RuleLength(std::size_t count) {
    return (count + 999) / 1000 * 1000;
}

// GrowByOne's step at every thousandth element: the new length, and larger storage when needed.
// Kept out of line, so that the usual append is a test and a store.
template <class T>
[[gnu::noinline]] void growTo(std::vector<T>& list, std::size_t n) {
    const std::size_t length = RuleLength(n);
    if (length > list.capacity()) growStorage(list, length, 0);
    list.resize(length);
}

// Appends one element: raises the count by one and, when the new count leaves remainder 1 on
// division by 1000, sets the length to count + 999, so the length is always the smallest multiple
// of 1000 not below the count. Returns the new element (index count - 1). When the list must move
// to larger storage, it takes room for twice its capacity.
//
// A reader passes hints. While it reads, a list holds its elements and no empty ones past them,
// so that each element is written once, as it is filled; the reader gives every list the length
// of the rule when it ends (SettleLength). Storage takes room for what the reader expects in
// all, so that a large list moves once instead of at every doubling.
template <class T>
T& GrowByOne(std::vector<T>& list, std::int32_t& count, detail::GrowthHints* hints = nullptr) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    if (hints && list.size() + 1 == n) {
        if (n > list.capacity()) growStorage(list, RuleLength(n), hints->expectedLength(n));
        return list.emplace_back();
    }
    // The second test only matters when a caller has put the public count and list out of step.
    if (count % 1000 == 1 || list.size() < n) growTo(list, n);
    return list[n - 1];
}

// Sets an entity's string to s in storage of just its length, where it needs storage of its own:
// assign() would take room for 14 units for any string of 8 to 13 (twice the room inside the
// string), and a drawing's texts, fonts and block names are kept for as long as the drawing.
inline void SetEntityText(std::u16string& to, std::u16string_view s) {
    if (s.size() <= to.capacity())
        to.assign(s);
    else
        to = std::u16string(s);
}

// A list after a reading: its length that of the rule for its count, the elements past the count
// holding no entity.
template <class T>
void SettleLength(std::vector<T>& list, std::int32_t count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (list.size() < n) return;  // out of step already: left as it is
    if (list.size() == n) list.resize(RuleLength(n));
}

}  // namespace JwwGaibu
