// One SVG element per entity kind, and the extent of each: both take what they draw from the
// kind's test in Shapes.h. Not part of the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "Palette.h"
#include "Shapes.h"
#include "SvgBuffer.h"
#include "handover/JwwGaibu.h"

namespace JwwView::detail {

// The extent of one entity: what its picture covers; markers and texts that keep their size on
// the screen count by their position only.
struct ExtentOf {
    Box& box;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntLine& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntCircle& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntArc& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntText& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntPnt& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntMark& e) const;
    void operator()(std::int32_t kind, const JwwGaibu::TJwwEntDim& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntBlk& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld2& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld3& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld4& e) const;
    void operator()(std::int32_t kind, const JwwGaibu::TJwwEntSldC& e) const;
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSldD& e) const;
};

// The font-family value of a text's font: the name without its angle brackets and without the
// characters that would end a quoted family name, then the Japanese fallbacks.
std::u16string FamilyOf(std::u16string_view fo);
inline constexpr const char* kFontFallback =
    "'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', sans-serif";
// The font size of every text; its size in the drawing is a scale. Viewers refuse font sizes far
// from the ordinary (librsvg those of a hundred thousand units).
inline constexpr double kTextEm = 100;

// What an entity's picture is, as the page's script reads it: the number of elements it began
// (0 to 2: a dimension's line and text), whether it went on the path of the segment before it
// (a polyline), and whether it has a text drawn at a size of the screen.
inline constexpr std::uint8_t kJoined = 4;
inline constexpr std::uint8_t kScreenText = 8;

// For the page's pointer, where each element that an entity began is, and each segment that went
// on a path, in their order: four numbers of 12 bits over the longer side of the drawing's frame,
// two characters of base64url each. A segment's two ends; a box that holds what scales with the
// zoom; or the place of what keeps its size on the screen, how far it reaches from there in
// pixels at most, and 0. Coarse, so cheap to write and to read, and fine enough that the script
// measures exactly only the elements near the pointer.
class PlaceWriter {
  public:
    static constexpr int kBits = 12;
    // The length that the numbers' steps divide.
    static double Side(const Box& frame) {
        return std::max(frame.x1 - frame.x0, frame.y1 - frame.y0);
    }
    PlaceWriter(SvgBuffer& out, const Box& frame)
        : out_(out),
          x0_(frame.x0),
          y0_(frame.y0),
          perUnit_(Side(frame) > 0 ? kSteps / Side(frame) : 0) {}

    void segment(double x1, double y1, double x2, double y2) { put(x(x1), y(y1), x(x2), y(y2)); }
    void box(const Box& b) { put(x(b.x0), y(b.y0), x(b.x1), y(b.y1)); }
    void place(double px, double py, double reachPx) { put(x(px), y(py), step(reachPx), 0); }

  private:
    static constexpr double kSteps = (1 << kBits) - 1;
    unsigned x(double v) const { return step((v - x0_) * perUnit_); }
    unsigned y(double v) const { return step((v - y0_) * perUnit_); }
    static unsigned step(double v) {
        return static_cast<unsigned>(std::clamp(v + 0.5, 0.0, kSteps));
    }
    void put(unsigned a, unsigned b, unsigned c, unsigned d);

    SvgBuffer& out_;
    double x0_, y0_, perUnit_;
};

// Writes the entities of one piece of a layer, in their order, opening a group of style classes
// whenever the style changes; consecutive segments of one polyline become one path. For the page,
// the places of what it writes go to `places`.
class PieceWriter {
  public:
    PieceWriter(SvgBuffer& out, const Scale& scale, bool highlight, PlaceWriter* places = nullptr)
        : out_(out), scale_(scale), highlight_(highlight), places_(places) {}

    const StyleClasses& used() const { return used_; }
    void finish();

    // What the entity visited after beginEntity() wrote: the page finds its elements by it.
    void beginEntity() {
        started_ = 0;
        joined_ = screenText_ = false;
    }
    std::uint8_t entityCode() const {
        return static_cast<std::uint8_t>(std::min(started_, 3u) | (joined_ ? kJoined : 0) |
                                         (screenText_ ? kScreenText : 0));
    }

    void operator()(std::int32_t, const JwwGaibu::TJwwEntLine& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntCircle& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntArc& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntText& e) { text(e); }
    void operator()(std::int32_t, const JwwGaibu::TJwwEntPnt& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntMark& e);
    void operator()(std::int32_t kind, const JwwGaibu::TJwwEntDim& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntBlk& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld2& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld3& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSld4& e);
    void operator()(std::int32_t kind, const JwwGaibu::TJwwEntSldC& e);
    void operator()(std::int32_t, const JwwGaibu::TJwwEntSldD& e);

  private:
    std::uint8_t colourOf(std::int32_t col) const;
    Style strokeOf(const JwwGaibu::TJwwEntAttr& att) const;
    Style markerOf(const JwwGaibu::TJwwEntAttr& att) const;
    Style fillOf(std::int32_t col) const;
    Style solidOf(const JwwGaibu::TJwwEntAttr& att, std::int32_t rgb) const;
    void use(const Style& s);
    void closePath();

    void pair(double x, double y);
    void commaPair(double x, double y);
    void pairRounded(double x, double y);
    void polygon(std::initializer_list<Point> corners);
    void arc(const Ellipse& el);
    void wholeEllipse(const Ellipse& el);
    void boxOf(const Ellipse& el);
    void text(const JwwGaibu::TJwwEntText& t);
    void mark(const JwwGaibu::TJwwEntMark& e);
    void markPath(int code, double h);
    void cross(double h);
    void plus(double h);

    SvgBuffer& out_;
    const Scale& scale_;
    bool highlight_;
    PlaceWriter* places_;
    Style style_;
    StyleClasses used_;
    unsigned started_ = 0;  // elements begun; a block's group is one
    bool joined_ = false, screenText_ = false;
    bool pathOpen_ = false;
    std::int32_t pathCrv_ = 0;
    double lastX_ = 0, lastY_ = 0;
    std::u16string font_, family_;
};

}  // namespace JwwView::detail
