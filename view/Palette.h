// Colours, line types and widths, and the style classes that carry them: a class name reaches
// the document only through StyleClasses, which notes it, and the style sheet is written from
// those notes, so every class used is defined and no other. Not part of the public interface.
#pragma once

#include <cstdint>
#include <string_view>

#include "SvgBuffer.h"

namespace JwwView::detail {

// Drawing units per pixel of the picture.
struct Scale {
    double u = 1;
};

// A length in pixels as drawing units, to 6 significant digits.
void PutPixels(SvgBuffer& out, double pixels, const Scale& s);
// "#rrggbb".
void PutColour(SvgBuffer& out, std::uint32_t rgb);
// An RGB value of the host (red in the lowest byte) as 0xRRGGBB; out of range is black.
std::uint32_t HostRgb(std::int32_t rgb);

// Colour classes: 0 for the numbers without a colour of their own, 1 to 9, 10 to 25 for 101 to
// 116, and the highlight; kRgb marks a solid colour given as an RGB value.
inline constexpr std::uint8_t kHighlightClass = 26;
inline constexpr int kColourClasses = 27;
inline constexpr std::uint8_t kRgb = 255;
std::uint8_t ColourClass(std::int32_t col);
std::uint32_t ClassColour(int c);

// Dash classes: 0 solid, 1 to 8 line types 2 to 9, 9 solid (11), 10 to 17 line types 12 to 19.
inline constexpr int kDashKinds = 18;
int DashOf(std::int32_t ltp);
// Pixels of a line width: 1 to 16; the reply's are 2 more.
inline constexpr int kMostPx = 18;
int PxOf(std::int32_t wid);

enum class Paint : std::uint8_t { None, Stroke, Fill, Solid };

// The style of a group of entities: a stroke (colour, dash pattern, pixels of width), a fill
// (texts, points) or a solid (fill and an outline of the same colour).
struct Style {
    Paint paint = Paint::None;
    std::uint8_t colour = 0;  // a colour class, or kRgb
    std::uint8_t dash = 0;
    std::uint8_t px = 0;
    std::uint32_t rgb = 0;  // with kRgb
    friend bool operator==(const Style&, const Style&) = default;
};

// The style classes a part of the document uses. Each function writes one class name ("c3",
// "f105", "w2", "t12", "ch" for the highlight) and notes it.
class StyleClasses {
  public:
    void stroke(SvgBuffer& out, std::uint8_t colourClass);
    void fill(SvgBuffer& out, std::uint8_t colourClass);
    void width(SvgBuffer& out, int px);
    void dash(SvgBuffer& out, int dashKind);
    // Opens the group of a style: <g class="…"> with the classes it needs.
    void openGroup(SvgBuffer& out, const Style& s);

    void add(const StyleClasses& o);
    // Every class there is: the longest style sheet.
    static StyleClasses Every();
    // The style sheet of the classes noted.
    void putStyleSheet(SvgBuffer& out, const Scale& s) const;
    // Its rules alone, each selector after `prefix`.
    void putRules(SvgBuffer& out, const Scale& s, std::string_view prefix = {}) const;

  private:
    std::uint32_t stroke_ = 0, fill_ = 0, widths_ = 0, dashes_ = 0;
};

}  // namespace JwwView::detail
