// The geometry of what is drawn: boxes, elliptic arcs, text frames, and for every entity kind
// the one test of whether it can be drawn, which hands back the shape to draw. The writer of
// an entity and its extent both take the shape from here. Not part of the public interface.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "handover/JwwGaibu.h"

namespace JwwView::detail {

// Larger coordinates and sizes are not drawn.
inline constexpr double kHuge = 1e15;

inline bool Fine(double v) {
    return std::isfinite(v) && std::fabs(v) <= kHuge;
}
template <class... T>
bool Fine(double v, T... rest) {
    return Fine(v) && Fine(rest...);
}

struct Point {
    double x, y;
};

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    bool empty() const { return x0 > x1; }
    void add(double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (b.empty()) return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
};

// Cosine and sine of an angle in degrees, exact at the quarter turns.
Point CosSinDeg(double degrees);

// An elliptic arc: centre, semi-axis a along the direction phi, signed semi-axis b across it,
// from the eccentric angle t0 over `sweep`; all angles in degrees, counter-clockwise when sweep
// and b are positive.
struct Ellipse {
    double cx, cy, a, b, phi, t0, sweep;
    bool full;
    Point at(double t) const;
    // Whether the eccentric angle t lies on the arc.
    bool covers(double t) const;
    // Adds the end points and the points where the arc is furthest left, right, down and up.
    void extent(Box& box) const;
};

// ---- Can it be drawn, and as what: one test per kind --------------------------------------------

// Segments and solids of two corners: a length.
bool SegmentShown(double x1, double y1, double x2, double y2);
// Solids of three and four corners: corners that are numbers in range.
bool SolidShown(const JwwGaibu::TJwwEntSld3& e);
bool SolidShown(const JwwGaibu::TJwwEntSld4& e);
// A circle's radius as drawn (a negative one by its size).
std::optional<double> CircleRadius(const JwwGaibu::TJwwEntCircle& e);
std::optional<Ellipse> ArcShape(const JwwGaibu::TJwwEntArc& e);
// Points, marks and block insertions: a place (and for marks a size and angle).
bool PlaceShown(double x, double y);
bool MarkShown(const JwwGaibu::TJwwEntMark& e);

// A text: its direction and the size of a full-width character (signed: a negative width runs
// the text backwards mirrored, a negative height hangs it mirrored under its base line). Sized on
// the screen (kFallbackTextPx pixels, square characters, no spacing) when both sizes are zero;
// its extent is then its start point.
inline constexpr double kFallbackTextPx = 12;
struct TextFrame {
    double cosA, sinA, degrees;
    double w, h;     // drawing units; unused when onScreen
    double spacing;  // between characters, along the run
    bool onScreen;
};
std::optional<TextFrame> TextShape(const JwwGaibu::TJwwEntText& t);
// Adds the corners of a text's frame: from its start along its direction by its run (each
// character by its width, a half-width one by half of it, and the spacing), and up its height.
void TextExtent(const JwwGaibu::TJwwEntText& t, const TextFrame& f, Box& box);

// Circular solids "sc" and "se": a sector, a segment (the arc closed by its chord) or the whole
// ellipse; rings "so" and "sg": the outer and the inner edge.
enum class SolidShape { Sector, Segment, Whole };
struct RoundSolid {
    Ellipse edge;
    SolidShape shape;
};
std::optional<RoundSolid> RoundSolidShape(std::int32_t kind, const JwwGaibu::TJwwEntSldC& e);
struct Ring {
    Ellipse outer, inner;
};
std::optional<Ring> RingShape(const JwwGaibu::TJwwEntSldD& e);

}  // namespace JwwView::detail
