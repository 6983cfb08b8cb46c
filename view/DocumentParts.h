// The document as a sequence of parts, markup and pieces of entities, written in order into one
// buffer: threads format the pieces, each into a buffer of its own that it reuses, and copy each
// into the document as soon as the parts before it have their places, so that the document is
// the only large memory written. The head, whose style sheet depends on what the pieces used, is
// written last into room left before the body. Not part of the public interface.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "LayerPieces.h"
#include "Palette.h"
#include "SvgBuffer.h"
#include "SvgDrawing.h"

namespace JwwView::detail {

class DocumentParts {
  public:
    // The markup between the pieces; what is written here goes into the document in order with
    // the pieces added.
    SvgBuffer markup;

    // The entities of layer k of a state, a piece at a time; the reply's (`highlight`) in its
    // colour.
    void addLayer(const Layered& l, std::size_t k, bool highlight);

    // Writes the head of the document: its own markup and the style sheet of the classes used.
    using HeadWriter = std::function<void(SvgBuffer&, const StyleClasses&)>;
    // The document: every part in order after the head; the same whatever the threads. Given the
    // drawing's frame, it keeps the places of the entities for the page (placesOf).
    SvgDocument join(const Scale& scale, unsigned threads, const HeadWriter& head,
                     const Box* frame = nullptr);
    // The places (PlaceWriter) of the entities of state `l`, in its order, after join.
    std::vector<SvgBuffer> placesOf(const Layered& l);

  private:
    struct Part {
        const Layered* layered;  // null for markup
        std::size_t begin, end;  // in layered->order, or in markup
        bool highlight;
    };
    void cut();
    std::vector<Part> parts_;
    std::vector<SvgBuffer> places_;  // of each part
    std::size_t markStart_ = 0;
    std::size_t entities_ = 0;
};

}  // namespace JwwView::detail
