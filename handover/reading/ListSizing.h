// How long the lists are while a reading lasts, and what they are expected to hold.
#pragma once

#include <cstdint>

#include "handover/Growth.h"
#include "handover/JwwGaibu.h"

namespace JwwGaibu::reading {

// While a reading lasts, the lists size themselves by its progress: its rate so far, with a
// tenth to spare, once a sixty-fourth of the file has been read. A list seldom has to move
// again, and one that filled early in the file is not given room for more than 64 times what it
// holds.
class ListSizing final : public detail::GrowthHints {
  public:
    std::uint64_t done = 0, total = 0;  // bytes of the file read, and in all
    std::size_t expectedLength(std::size_t count) const override;
};

// While it lasts, the lists of g hold their entities alone (GrowByOne with hints), so that each
// element is written once, as it is filled; when it ends, however the reading ends, they take
// the length of the growth rule again.
class HeldToTheirCounts {
  public:
    explicit HeldToTheirCounts(TJGdata& g);
    ~HeldToTheirCounts();
    HeldToTheirCounts(const HeldToTheirCounts&) = delete;
    HeldToTheirCounts& operator=(const HeldToTheirCounts&) = delete;

  private:
    TJGdata& g_;
};

}  // namespace JwwGaibu::reading
