// Generates large, realistic hand-over files: the host's header records, then picked entities of
// every kind with attribute records between them, texts with Japanese characters, dimensions,
// polylines and solids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct DrawingPlan {
    std::size_t targetBytes = 10u << 20;  // roughly the UTF-8 size of the file
    std::uint32_t seed = 1;
    // Polylines of 2 to 8 segments among the other entities; 0 leaves them to the mix.
    std::size_t polylines = 0;
    // When set, the drawing ends after this many lines (header included).
    std::size_t lines = 0;
};

// The lines of a drawing, without line ends.
std::vector<std::u16string> GenerateDrawing(const DrawingPlan& plan);

}  // namespace bench
