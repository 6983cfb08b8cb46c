// Plane geometry: rotation, direction angle, distance, tolerance, point on segment, line crossing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "util/MyFunc.h"

namespace {

using namespace MyFunc;

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 6.28318530717958;  // the offset that LineAngle adds, not 2π

TEST(Geometry, RotatePoint) {
    struct Case {
        double x, y, cx, cy, a, ex, ey;
    };
    const Case cases[] = {
        {2, 1, 1, 1, kPi / 2, 1, 2},
        {3, 4, 0, 0, kPi, -3, -4},
        {3, 4, 0, 0, -kPi / 2, 4, -3},
        {3, 4, 1, 1, 0, 3, 4},
        {5, 1, 3, 1, kPi / 4, 3 + std::sqrt(2.0), 1 + std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        double rx = 0, ry = 0;
        RotatePoint(rx, ry, c.x, c.y, c.cx, c.cy, c.a);
        EXPECT_NEAR(rx, c.ex, 1e-14) << c.x << "," << c.y << " by " << c.a;
        EXPECT_NEAR(ry, c.ey, 1e-14) << c.x << "," << c.y << " by " << c.a;
        EXPECT_EQ(rx, RotateX(c.x, c.y, c.cx, c.cy, c.a));
        EXPECT_EQ(ry, RotateY(c.x, c.y, c.cx, c.cy, c.a));
    }
    // The outputs may alias the inputs' variables.
    double x = 2, y = 1;
    RotatePoint(x, y, x, y, 1, 1, kPi / 2);
    EXPECT_NEAR(x, 1, 1e-14);
    EXPECT_NEAR(y, 2, 1e-14);
}

TEST(Geometry, LineAngle) {
    struct Case {
        double dx, dy, expected;
    };
    const Case cases[] = {
        {1, 0, 0},
        {0, 1, kPi / 2},
        {-1, 0, kPi},
        {1, 1, kPi / 4},
        {0, -1, kTurn - kPi / 2},
        {-1, -1, kTurn - 3 * kPi / 4},
        {1, -1e-12, 0},            // snapped to 0 below the axis
        {1, 1e-11, 0},             // and above it
        {1, -1e-9, kTurn - 1e-9},  // outside the snap
        {1e-15, -1e-15, 0},        // zero vector
        {0, 0, 0},
        {0, 1e-14, kPi / 2},  // 1e-14 is no longer a zero vector
        {-1e-13, 0, kPi},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LineAngle(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(LineAngle(0, -1), -kPi / 2 + kTurn);  // the 15-digit constant, exactly
    EXPECT_LT(LineAngle(1, -1e-9), kTurn);
}

TEST(Geometry, DistanceAndTolerance) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(PointDistance(-1, -1, 2, 3), 5.0);
    EXPECT_EQ(PointDistance(2, 2, 2, 2), 0.0);

    struct Case {
        double a, b;
        bool expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1, 1 + 1e-11, true}, {1, 1 + 1e-9, false}, {0, 1e-10, true}, {0, -1.0001e-10, false},
        {-5, -5, true},       {nan, nan, false},    {nan, 0, false},  {0, nan, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearlyEqual(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST(Geometry, PointOnSegment) {
    struct Case {
        double x1, y1, x2, y2, px, py;
        bool expected;
        double off;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 5, 3, true, 3},
        {0, 0, 10, 0, 5, -2, true, -2},
        {0, 0, 10, 0, -1e-11, 0, true, 0},
        {0, 0, 10, 0, 10, 7, true, 7},
        {0, 0, 10, 0, 10.001, 0, false, 0},
        {0, 0, 10, 0, -0.001, 0, false, 0},
        // slanted segment of length 5 along (0.6, 0.8); the left normal is (-0.8, 0.6)
        {1, 1, 4, 5, 0.9, 4.2, true, 2},
        {4, 5, 1, 1, 0.9, 4.2, true, -2},
        {1, 1, 4, 5, 4.6, 5.8, false, 0},
        // downwards: the left side is +x
        {0, 0, 0, -10, 1, -5, true, 1},
        {0, 0, 0, -10, 1, 5, false, 1},
    };
    for (const Case& c : cases) {
        double off = 99;
        EXPECT_EQ(PointOnSegment(off, c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.expected)
            << c.px << "," << c.py;
        EXPECT_NEAR(off, c.off, 1e-9) << c.px << "," << c.py;
    }
}

TEST(Geometry, SegmentCross) {
    struct Case {
        double ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
        std::int32_t expected;
        double px, py;
    };
    constexpr double kUntouched = -777;
    const Case cases[] = {
        {0, 0, 10, 0, 5, -5, 5, 5, 1, 5, 0},               // B vertical, within both
        {5, -5, 5, 5, 0, 0, 10, 0, 1, 5, 0},               // A vertical
        {0, 0, 1, 0, 5, -5, 5, 5, 2, 5, 0},                // outside A
        {0, 0, 10, 0, 5, 1, 5, 2, 2, 5, 0},                // outside B
        {0, 0, 10, 10, 0, 10, 10, 0, 1, 5, 5},             // diagonals
        {0, 0, 10, 0, 10, -5, 10, 5, 1, 10, 0},            // meeting at an end
        {0, 0, 2, 1, 10, 0, 9, 1, 2, 20.0 / 3, 10.0 / 3},  // outside both
        // no point: the output stays as it was
        {0, 0, 10, 0, 0, 1, 10, 1, 0, kUntouched, kUntouched},
        {0, 0, 1, 1, 0, 1, 1, 2, 0, kUntouched, kUntouched},
        {0, 0, 10, 0, 5, 0, 15, 0, 0, kUntouched, kUntouched},    // collinear
        {0, 0, 1, 1e-11, 0, 1, 1, 1, 0, kUntouched, kUntouched},  // slopes within 1e-10
        {0, 0, 0, 10, 5, 0, 5, 10, 0, kUntouched, kUntouched},    // both vertical
        {0, 0, 1e-11, 10, 5, 0, 5, 10, 0, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        double px = kUntouched, py = kUntouched;
        EXPECT_EQ(SegmentCross(px, py, c.ax1, c.ay1, c.ax2, c.ay2, c.bx1, c.by1, c.bx2, c.by2),
                  c.expected)
            << "A " << c.ax1 << "," << c.ay1 << " " << c.ax2 << "," << c.ay2;
        EXPECT_NEAR(px, c.px, 1e-12);
        EXPECT_NEAR(py, c.py, 1e-12);
    }
}

}  // namespace
