// What the host can draw, where the entity commands and the appenders must agree: the codes a
// circular solid may carry, and what a four-point solid with coinciding corners comes down to.
// Private to the hand-over layer.
#pragma once

#include <cstdint>

#include "JwwGaibu.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

// The codes of the circular solids: "sc" (kSolidC) takes −1, 0, 5 or 100, "se" (kSolidE) 0 or
// 100.
constexpr bool CircularSolidCode(EntKind kind, std::int32_t cod) {
    return cod == 0 || cod == 100 || (kind == kSolidC && (cod == -1 || cod == 5));
}

// What a quadrilateral P1 P2 P3 P4 with coinciding corners comes down to: three(x1, y1, x2, y2,
// x3, y3) with the triangle it becomes, four() when it keeps its four corners, and neither when
// the remaining corners would only form a line. The tests run in this order and the first that
// holds decides; the triangle is then tested for coinciding corners on its own.
template <class Three, class Four>
void ReduceQuadrilateral(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, Three three, Four four) {
    using MyFunc::tolerance::Coincide;
    if (Coincide(x1, y1, x2, y2)) return three(x1, y1, x3, y3, x4, y4);
    if (Coincide(x3, y3, x1, y1)) return;
    if (Coincide(x4, y4, x1, y1)) return three(x1, y1, x2, y2, x3, y3);
    if (Coincide(x3, y3, x2, y2)) return three(x1, y1, x2, y2, x4, y4);
    if (Coincide(x4, y4, x2, y2)) return;
    if (Coincide(x4, y4, x3, y3)) return three(x1, y1, x2, y2, x3, y3);
    four();
}

}  // namespace JwwGaibu
