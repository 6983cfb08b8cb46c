// Drawing a picture with a log of what it drew, for the page that the picture goes into. Not part
// of the public interface.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "LayerPieces.h"
#include "Palette.h"
#include "SvgDrawing.h"

namespace JwwView::detail {

// One state: its entries of EntNo layer by layer, as the picture holds them, and the
// entityCode() of each entry of EntNo (0 for one that is no entity).
struct StateLog {
    std::vector<std::uint32_t> order;
    std::array<std::size_t, kLayers + 1> at{};
    std::vector<std::uint8_t> codes;
    std::vector<SvgBuffer> places;  // PlaceWriter's, in the order of `order`
};

struct DrawingLog {
    StateLog handOver, reply;
    Scale scale;        // drawing units per pixel of the picture
    Box frame;          // the drawing's part of the picture, in drawing units (y upwards)
    StyleClasses used;  // the classes of its style sheet
};

// DrawSvg, which also fills `log` when it is not null; throws std::bad_alloc.
SvgDocument Draw(const JwwGaibu::TJGdata& handOver, const DrawingOptions& options, DrawingLog* log);

}  // namespace JwwView::detail
