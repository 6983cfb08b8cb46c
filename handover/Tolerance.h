// The tolerances of the entity commands and appenders, in drawing units, and the test for values
// that no reply may carry.
#pragma once

#include <cmath>
#include <initializer_list>

namespace JwwGaibu::tolerance {

inline constexpr double kEps = 1e-10;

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

}  // namespace JwwGaibu::tolerance
