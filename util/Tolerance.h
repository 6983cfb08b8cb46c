// The tolerances of the layer in one place: the geometry helpers, the entity commands and
// appenders, the reader and the pictures all read them from here. Absolute values, in drawing
// units unless a name says degrees. Also the values of π that angles are measured with. Private
// to the library and the programs built with it; not installed.
#pragma once

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace MyFunc::tolerance {

// ---- Values ------------------------------------------------------------------------------------

// Coordinates, radii, factors and slopes: the entity commands, the appenders and the geometry.
inline constexpr double kEps = 1e-10;
// A vector shorter than this in both components has no direction (LineAngle gives 0).
inline constexpr double kZeroVector = 1e-14;
// The reader's own test of the corners of a solid given by points: it merges two corners when
// both coordinates differ by at most this (<=, where Coincide has <). It decides only what the
// record is read as; the entity commands and appenders, when the solid is written back or
// appended, then leave out or reduce by Coincide what the host cannot draw. So corners between
// 1e-12 and 1e-10 apart are read as given and reduced when the solid is written back.
inline constexpr double kSolidCorner = 1e-12;
// The pictures: angles (degrees) this close to a whole turn, or to none, are one.
inline constexpr double kTurnDegrees = 1e-9;
// The pictures: a drawing whose extent is no larger than this is framed as one of 10 units.
inline constexpr double kNoExtent = 1e-9;

// π to full precision, as the centre line and the pictures use it.
inline constexpr double kPi = std::numbers::pi;
// 2π written with 15 significant digits: LineAngle adds exactly this to a negative angle, so the
// directions it gives, and the replies made of them, keep that offset.
inline constexpr double kFullTurn15 = 6.28318530717958;

// ---- Tests -------------------------------------------------------------------------------------

// Two points coincide when both coordinates differ by less than the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < kEps && std::fabs(y1 - y2) < kEps;
}
// A vector, such as a text's direction, is zero when both components are within the tolerance.
inline bool ZeroVector(double x, double y) {
    return std::fabs(x) <= kEps && std::fabs(y) <= kEps;
}
// A radius is missing when it is within the tolerance or negative.
inline bool NoRadius(double r) {
    return r <= kEps;
}
// A factor (flattening, scale) is zero when its size is within the tolerance.
inline bool ZeroFactor(double v) {
    return std::fabs(v) <= kEps;
}
// A ring needs an inner radius above the tolerance and clearly inside the outer one.
inline bool RingDegenerate(double r, double h, double ri) {
    return NoRadius(r) || ri <= kEps || ri >= r - kEps || ZeroFactor(h);
}

// True when a value is an infinity or not a number, as a number beyond the range of a double
// reads: the host cannot take it, so an entity with one is left out like a degenerate one.
inline bool AnyNonFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return true;
    return false;
}

// The length of a dimension line rounded to a multiple of the tolerance, its default text.
inline double RoundedLength(double d) {
    return std::trunc(d / kEps + 0.5) * kEps;
}

}  // namespace MyFunc::tolerance
