// Faults that the tests inject into a reading. Private to the reader and its tests.
#pragma once

#include <cstddef>

namespace JwwGaibu::reading {

struct Faults {
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    bool noThreads = false;  // the reading runs on the calling thread alone
    // Memory runs out when the record with this index (0-based, in the order of the file) is
    // applied, or when a splitting thread splits the piece with this index.
    std::size_t applyFailsAt = kNever;
    std::size_t splitFailsAt = kNever;
    std::size_t pieceBytes = 0;  // the size of the threads' buffers; 0 for the usual one
};

// Faults for every reading until reset with null.
void SetFaultsForTesting(const Faults* faults);
const Faults& CurrentFaults();

}  // namespace JwwGaibu::reading
