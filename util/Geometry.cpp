// Plane geometry of unit MyFunc: rotation, direction, distance and the intersection of two lines.
#include <cmath>
#include <cstdint>

#include "MyFunc.h"
#include "Tolerance.h"

namespace MyFunc {

using tolerance::kEps;
using tolerance::kFullTurn15;
using tolerance::kZeroVector;

// Rotates points about a centre and builds the segment tests on that. PointOnSegment takes the
// direction from LineAngle and turns the segment level, so its test becomes a comparison of x
// values. SegmentCross solves for the crossing of the two infinite lines, then asks PointOnSegment
// whether it lies within both segments.
double RotateX(double x, double y, double cx, double cy, double a) {
    return cx + std::cos(a) * (x - cx) - std::sin(a) * (y - cy);
}

double RotateY(double x, double y, double cx, double cy, double a) {
    return cy + std::sin(a) * (x - cx) + std::cos(a) * (y - cy);
}

void RotatePoint(double& rx, double& ry, double x, double y, double cx, double cy, double a) {
    const double nx = RotateX(x, y, cx, cy, a);
    const double ny = RotateY(x, y, cx, cy, a);
    rx = nx;
    ry = ny;
}

double LineAngle(double dx, double dy) {
    if (std::fabs(dx) < kZeroVector && std::fabs(dy) < kZeroVector) return 0.0;
    const double a = std::atan2(dy, dx);
    // An angle a hair below zero must become 0 here, or the next line would lift it to almost a
    // full turn.
    if (NearlyEqual(a, 0.0)) return 0.0;
    return a < 0.0 ? a + kFullTurn15 : a;
}

double PointDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) <= kEps;
}

// The result only says that the point's foot lies along the segment, ends widened by kEps; the
// signed sideways distance goes to off. For (0,0)-(10,0) and the point (4,3) it returns true with
// off 3.
bool PointOnSegment(double& off, double x1, double y1, double x2, double y2, double px, double py) {
    // Turn the point and the far end about the near end so that the segment runs along +x.
    const double a = LineAngle(x2 - x1, y2 - y1);
    const double t0 = RotateX(px, py, x1, y1, -a);
    const double t1 = RotateX(x2, y2, x1, y1, -a);
    off = RotateY(px, py, x1, y1, -a) - y1;
    return x1 - kEps <= t0 && t0 <= t1 + kEps;
}

// Returns 0 for parallel lines, 1 for a crossing within both segments and 2 for one beyond either.
// The segments (0,0)-(2,2) and (0,2)-(2,0) have slopes 1 and -1, cross at (1,1) and give 1.
std::int32_t SegmentCross(double& px, double& py, double ax1, double ay1, double ax2, double ay2,
                          double bx1, double by1, double bx2, double by2) {
    const bool aVertical = std::fabs(ax1 - ax2) <= kEps;
    const bool bVertical = std::fabs(bx1 - bx2) <= kEps;
    double x = 0.0;
    double y = 0.0;
    // Vertical lines have no usable slope, so they are sorted out before any division by a
    // difference in x.
    if (aVertical && bVertical) return 0;
    if (aVertical) {
        const double mb = (by2 - by1) / (bx2 - bx1);
        x = ax1;
        y = by1 + (ax1 - bx1) * mb;
    } else if (bVertical) {
        const double ma = (ay2 - ay1) / (ax2 - ax1);
        x = bx1;
        y = ay1 + (bx1 - ax1) * ma;
    } else {
        const double ma = (ay2 - ay1) / (ax2 - ax1);
        const double ca = ay1 - ma * ax1;
        const double mb = (by2 - by1) / (bx2 - bx1);
        const double cb = by1 - mb * bx1;
        if (std::fabs(ma - mb) <= kEps) return 0;  // parallel: the point stays untouched
        x = (cb - ca) / (ma - mb);
        y = ma * x + ca;
    }
    px = x;
    py = y;
    double off = 0.0;
    const bool within = PointOnSegment(off, ax1, ay1, ax2, ay2, x, y) &&
                        PointOnSegment(off, bx1, by1, bx2, by2, x, y);
    return within ? 1 : 2;
}

}  // namespace MyFunc
