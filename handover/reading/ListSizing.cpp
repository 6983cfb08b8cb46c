// The expected lengths of the lists while a reading lasts.
#include "ListSizing.h"

#include <algorithm>

#include "handover/EntityLists.h"

namespace JwwGaibu::reading {

std::size_t ListSizing::expectedLength(std::size_t count) const {
    // The integer division gives 0 for a total under 64, so done == 0 needs its own test before
    // the division below.
    if (total == 0 || done == 0 || done < total / 64) return 0;
    const double ahead = static_cast<double>(total) / static_cast<double>(done);
    // With 1000 entities after a quarter of the file, about 1000 * 4 * 1.1 = 4400.
    return static_cast<std::size_t>(static_cast<double>(count) * std::min(ahead, 64.0) * 1.1);
}

HeldToTheirCounts::HeldToTheirCounts(TJGdata& g) : g_(g) {
    forEachList(g_, [](auto& list, std::int32_t n) {
        // Only shrinks: a negative count, or one past the list's length, leaves the list alone.
        if (n >= 0 && list.size() > static_cast<std::size_t>(n))
            list.resize(static_cast<std::size_t>(n));
    });
}

HeldToTheirCounts::~HeldToTheirCounts() {
    forEachList(g_, [](auto& list, std::int32_t n) { SettleLength(list, n); });
}

}  // namespace JwwGaibu::reading
