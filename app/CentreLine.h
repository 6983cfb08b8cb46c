// The centre line of two picked line segments, cut at the feet of the perpendiculars from the
// indicated start and end points.
#pragma once

#include <cstdint>
#include <string>

#include "handover/JwwGaibu.h"

// The construction's result: the line runs through (px, py) with direction ang in [0, pi), and
// is drawn from the foot of the start point (sx, sy) to the foot of the end point (ex, ey).
struct CentreLineGeometry {
    std::int32_t cross = 0;  // SegmentCross of the two segments: 0 parallel, 1 inside, 2 outside
    double px = 0, py = 0;
    double ang = 0;
    double sx = 0, sy = 0, ex = 0, ey = 0;
};

// From the first two line segments and indicated points 1 to 4 of jg (points the host did not
// send count as (0, 0)). jg must hold at least two line segments.
CentreLineGeometry ComputeCentreLine(const JwwGaibu::TJGdata& jg);

// The angle comment: "角度：" and the angle in degrees with at most 8 decimals, then "°".
std::u16string AngleComment(double ang);

// Writes the reply into jg (the host's current attributes, the centre line, its angle as a
// comment) and saves it over appPath + "JWC_TEMP.TXT". Does nothing with fewer than two segments,
// or when the line's end points or its angle are not finite.
void DrawCentreLine(JwwGaibu::TJGdata& jg, const std::u16string& appPath);
