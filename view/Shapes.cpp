/*
 * Turns the raw fields of hand-over entities into shapes to draw, or into nothing when a number is
 * out of range or a size vanishes. The shape functions check the fields first and derive axes,
 * sweeps and directions only from values that passed. The resulting ellipses and text frames then
 * widen a caller's Box through extent and TextExtent, so an entity's extent follows from the same
 * shape as its drawing. Nothing is kept between calls.
 */
#include "Shapes.h"

#include <algorithm>

#include "util/CharacterClasses.h"
#include "util/MyFunc.h"
#include "util/Tolerance.h"

namespace JwwView::detail {

namespace {

using namespace JwwGaibu;
namespace tol = MyFunc::tolerance;

constexpr double kRadPerDeg = tol::kPi / 180.0;

// Reduces an angle difference in degrees into (0, 360]; a whole turn (or none) gives 360.
double TurnOf(double degrees) {
    // fmod keeps the sign of its argument, so an arc from 350 to 10 gives -340, and adding 360
    // makes it 20.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d < tol::kTurnDegrees || d > 360.0 - tol::kTurnDegrees ? 360.0 : d;
}

// The ellipse of an arc or a circular solid of radius r (its size) and flattening he, when
// one can be drawn.
bool EllipseFine(double r, double he) {
    // The product needs its own test: r and he of 1e10 are each in range, but give a semi-axis of
    // 1e20.
    return !tol::NoRadius(r) && !tol::ZeroFactor(he) && Fine(r * he);
}

// The arc of a circular solid over sa to sa + da: a whole turn when |da| is 360 or more (or the
// shape is whole), nothing when da is 0.
std::optional<Ellipse> SolidEdge(double cx, double cy, double r, double he, double ka, double sa,
                                 double da, bool whole) {
    // A whole shape counts as full before da is looked at, so it is drawn even when da is 0.
    // Otherwise the sign of da is kept, and a negative one sweeps backwards.
    const bool full = whole || std::fabs(da) >= 360.0 - tol::kTurnDegrees;
    if (!full && std::fabs(da) < tol::kTurnDegrees) return std::nullopt;
    return Ellipse{cx, cy, r, r * he, ka, sa, full ? 360.0 : da, full};
}

}  // namespace

// The quarter turns are compared exactly, after -90 has become 270, because std::cos of a rounded
// 90 degrees leaves a tiny remainder that would tilt upright shapes.
Point CosSinDeg(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0) return {1, 0};
    if (r == 90) return {0, 1};
    if (r == 180) return {-1, 0};
    if (r == 270) return {0, -1};
    return {std::cos(r * kRadPerDeg), std::sin(r * kRadPerDeg)};
}

Point Ellipse::at(double t) const {
    const Point d = CosSinDeg(phi), p = CosSinDeg(t);
    const double u = a * p.x, v = b * p.y;
    return {cx + u * d.x - v * d.y, cy + u * d.y + v * d.x};
}

bool Ellipse::covers(double t) const {
    if (full) return true;
    // The distance from t0 is measured in the direction of the sweep: with t0 350 and sweep 20, t
    // = 5 gives -345, then 15, which lies on the arc.
    double d = sweep >= 0 ? t - t0 : t0 - t;
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    return d <= std::fabs(sweep);
}

void Ellipse::extent(Box& box) const {
    const Point d = CosSinDeg(phi);
    // Where the derivative of x or y by t is zero, the point is furthest out; the opposite extreme
    // lies 180 degrees on.
    const double tx = std::atan2(-b * d.y, a * d.x) / kRadPerDeg;
    const double ty = std::atan2(b * d.x, a * d.y) / kRadPerDeg;
    for (double t : {tx, tx + 180, ty, ty + 180}) {
        if (covers(t)) {
            const Point p = at(t);
            box.add(p.x, p.y);
        }
    }
    // A partial arc may stop short of those extremes, so its ends can bound it.
    if (!full) {
        const Point p = at(t0), q = at(t0 + sweep);
        box.add(p.x, p.y);
        box.add(q.x, q.y);
    }
}

bool SegmentShown(double x1, double y1, double x2, double y2) {
    return Fine(x1, y1, x2, y2) && !tol::Coincide(x1, y1, x2, y2);
}

bool SolidShown(const TJwwEntSld3& e) {
    return Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

bool SolidShown(const TJwwEntSld4& e) {
    return Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

std::optional<double> CircleRadius(const TJwwEntCircle& e) {
    const double r = std::fabs(e.cr);
    if (!Fine(e.cx, e.cy, e.cr) || tol::NoRadius(r)) return std::nullopt;
    return r;
}

std::optional<Ellipse> ArcShape(const TJwwEntArc& e) {
    const double r = std::fabs(e.cr);
    if (!Fine(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka) || !EllipseFine(r, e.he))
        return std::nullopt;
    const double turn = TurnOf(e.ea - e.sa);
    // The exact comparison holds because TurnOf returns the literal 360.0 for whole turns.
    return Ellipse{e.cx, e.cy, r, r * e.he, e.ka, e.sa, turn, turn == 360.0};
}

bool PlaceShown(double x, double y) {
    return Fine(x, y);
}

bool MarkShown(const TJwwEntMark& e) {
    return Fine(e.px, e.py, e.bai, e.ang);
}

std::optional<TextFrame> TextShape(const TJwwEntText& t) {
    if (!Fine(t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md) || tol::ZeroVector(t.x2, t.y2) ||
        !MyFunc::HasVisibleCharacter(t.st))
        return std::nullopt;
    // This is the frame for a text running along +x; (x2, y2) is used as a direction, not as an
    // end point.
    TextFrame f{1, 0, 0, t.mw, t.mh, t.md, false};
    if (!(t.y2 == 0 && t.x2 > 0)) {  // the direction of most texts needs no computing
        const double n = std::hypot(t.x2, t.y2);
        f.cosA = t.x2 / n;
        f.sinA = t.y2 / n;
        f.degrees = std::atan2(t.y2, t.x2) / kRadPerDeg;
    }
    const bool noWidth = tol::ZeroFactor(t.mw), noHeight = tol::ZeroFactor(t.mh);
    if (noWidth && noHeight) {
        f.onScreen = true;
        f.spacing = 0;
        return f;
    }
    // A missing size takes the other's, unmirrored.
    if (noWidth) f.w = std::fabs(t.mh);
    // Both sizes being zero was handled above, so the borrowed one is not: mw 0 and mh -3 give w 3
    // and h -3.
    if (noHeight) f.h = std::fabs(t.mw);
    return f;
}

void TextExtent(const TJwwEntText& t, const TextFrame& f, Box& box) {
    box.add(t.x1, t.y1);
    if (f.onScreen) return;
    const double run = MyFunc::TextRunLength(t.st, f.w, f.spacing);
    const double along = f.w < 0 ? -run : run;
    const double lx = along * f.cosA, ly = along * f.sinA;
    // The height points a quarter turn left of the run: at 90 degrees, a height of 3 moves the
    // corner by (-3, 0).
    const double hx = -f.h * f.sinA, hy = f.h * f.cosA;
    box.add(t.x1 + lx, t.y1 + ly);
    box.add(t.x1 + hx, t.y1 + hy);
    box.add(t.x1 + lx + hx, t.y1 + ly + hy);
}

std::optional<RoundSolid> RoundSolidShape(std::int32_t kind, const TJwwEntSldC& e) {
    const double r = std::fabs(e.cr);
    if (!Fine(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da) || !EllipseFine(r, e.he))
        return std::nullopt;
    // The flag 5 matters only for kSolidC, as other kinds are segments unless whole. A sector or
    // segment with |da| of 360 keeps its shape here while its edge is marked full.
    const SolidShape shape = kind == kSolidC
                                 ? (e.fl == 100 ? SolidShape::Whole
                                    : e.fl == 5 ? SolidShape::Segment
                                                : SolidShape::Sector)
                                 : (e.fl == 100 ? SolidShape::Whole : SolidShape::Segment);
    const auto edge = SolidEdge(e.cx, e.cy, r, e.he, e.ka, e.sa, e.da, shape == SolidShape::Whole);
    if (!edge) return std::nullopt;
    return RoundSolid{*edge, shape};
}

std::optional<Ring> RingShape(const TJwwEntSldD& e) {
    const double r = std::fabs(e.cr), ri = std::fabs(e.ri);
    if (!Fine(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri) || tol::RingDegenerate(r, e.he, ri) ||
        !Fine(r * e.he))
        return std::nullopt;
    const auto outer = SolidEdge(e.cx, e.cy, r, e.he, e.ka, e.sa, e.da, false);
    if (!outer) return std::nullopt;
    // The inner edge shares centre, angles and flattening: cr 10, ri 5 and he 0.5 give semi-axes
    // 10 by 5 and 5 by 2.5.
    Ellipse inner = *outer;
    inner.a = ri;
    inner.b = ri * e.he;
    return Ring{*outer, inner};
}

}  // namespace JwwView::detail
