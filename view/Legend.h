// The lines under the drawing: the caption, then a legend that names every kind of thing drawn,
// laid out in pixels. Not part of the public interface.
#pragma once

#include <string>
#include <vector>

#include "Palette.h"
#include "SvgBuffer.h"

namespace JwwView::detail {

inline constexpr double kCaptionLinePx = 20.0;
inline constexpr double kCaptionFontPx = 14.0;
inline constexpr std::uint32_t kIndicatedColour = 0x7B2FBE;
inline constexpr std::uint32_t kCaptionColour = 0x333333;

// What the picture holds, for its legend.
struct Drawn {
    bool handOver = false, reply = false, indicated = false, caption = false;
};

// The legend's entries in rows no wider than the picture, and the width the widest entry needs.
class Legend {
  public:
    explicit Legend(const Drawn& drawn);
    // Pixels the picture must be wide for each entry to fit on a row.
    double neededPx() const;
    // Lays the entries out in rows within a picture of this width.
    void layOut(double widthPx);
    std::size_t rows() const { return rows_; }
    // The entries, the first row's base line at y (pixels from the top of the caption).
    void put(SvgBuffer& out, double y) const;

  private:
    enum class Swatch { Entities, Reply, Indicated, Caption };
    struct Entry {
        Swatch swatch;
        const char* label;
        double x = 0;
        std::size_t row = 0;
        double widthPx() const;
    };
    void putSwatch(SvgBuffer& out, const Entry& e, double y) const;
    std::vector<Entry> entries_;
    std::size_t rows_ = 0;
};

// The caption group: the lines of text, then the legend, in pixels from the picture's lower
// left corner (x0, bottom) on, whose drawing units per pixel are s.
void PutCaption(SvgBuffer& out, const std::vector<std::u16string>& lines, const Legend& legend,
                double x0, double bottom, const Scale& s);

}  // namespace JwwView::detail
