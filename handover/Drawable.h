// What the host can draw, where the entity commands and the appenders must agree: the codes a
// circular solid may carry, and what a four-point solid with coinciding corners comes down to.
// Private to the hand-over layer.
#pragma once

#include <array>
#include <cstdint>

#include "JwwGaibu.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

// The codes of the circular solids: "sc" (kSolidC) takes −1, 0, 5 or 100, "se" (kSolidE) 0 or
// 100.
constexpr bool CircularSolidCode(EntKind kind, std::int32_t cod) {
    return cod == 0 || cod == 100 || (kind == kSolidC && (cod == -1 || cod == 5));
}

// The corners that a quadrilateral P1 P2 P3 P4 (indices 0 to 3) comes down to: all four, three
// of them, or none when the remaining corners would only form a line. The tests run in this order
// and the first that holds decides; a triangle is then tested for coinciding corners on its own.
struct QuadCorners {
    int count;                 // 4, 3 or 0
    std::array<int, 3> index;  // the three corners kept, when count is 3
};
inline QuadCorners ReduceQuadrilateral(const std::array<double, 4>& x,
                                       const std::array<double, 4>& y) {
    using MyFunc::tolerance::Coincide;
    auto same = [&](int a, int b) { return Coincide(x[a], y[a], x[b], y[b]); };
    if (same(0, 1)) return {3, {0, 2, 3}};
    if (same(2, 0)) return {0, {}};
    if (same(3, 0)) return {3, {0, 1, 2}};
    if (same(2, 1)) return {3, {0, 1, 3}};
    if (same(3, 1)) return {0, {}};
    if (same(3, 2)) return {3, {0, 1, 2}};
    return {4, {}};
}

}  // namespace JwwGaibu
