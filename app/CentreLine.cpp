#include "CentreLine.h"

#include <cmath>

#include "util/MyFunc.h"
#include "util/Tolerance.h"

using namespace MyFunc;

namespace {

// π and 2π to full precision, not the 15-digit turn inside LineAngle.
constexpr double kPi = MyFunc::tolerance::kPi;
constexpr double kTwoPi = 2 * kPi;

struct Point {
    double x = 0, y = 0;
};

Point indicated(const JwwGaibu::TJGdata& jg, int k) {
    if (static_cast<std::size_t>(k) >= jg.IPoints.size()) return {};
    return {jg.IPoints[k].x, jg.IPoints[k].y};
}

// The direction of the ray from the crossing point c along a segment, towards its end nearer to
// the indicated point p (on a tie the second end). When that end is the crossing point itself
// (the segment ends on the other one and was picked there), the ray runs towards the other end;
// when that is the crossing point too (a segment of no length), the ray has direction 0.
double rayDirection(Point c, Point p, Point e1, Point e2) {
    using MyFunc::tolerance::Coincide;
    const bool second = PointDistance(p.x, p.y, e1.x, e1.y) >= PointDistance(p.x, p.y, e2.x, e2.y);
    Point q = second ? e2 : e1;
    if (Coincide(q.x, q.y, c.x, c.y)) {
        q = second ? e1 : e2;
        if (Coincide(q.x, q.y, c.x, c.y)) return 0;
    }
    return LineAngle(q.x - c.x, q.y - c.y);
}

// The foot of the perpendicular from q to the line through (px, py) with direction ang: q is
// turned into the frame where the line is horizontal, put onto it, and turned back.
Point foot(Point q, double px, double py, double ang) {
    double rx, ry;
    RotatePoint(rx, ry, q.x, q.y, px, py, -ang);
    Point f;
    RotatePoint(f.x, f.y, rx, py, px, py, ang);
    return f;
}

}  // namespace

CentreLineGeometry ComputeCentreLine(const JwwGaibu::TJGdata& jg) {
    const JwwGaibu::TJwwEntLine& l1 = jg.EntLine[0];
    const JwwGaibu::TJwwEntLine& l2 = jg.EntLine[1];
    CentreLineGeometry g;
    g.cross = SegmentCross(g.px, g.py, l1.x1, l1.y1, l1.x2, l1.y2, l2.x1, l2.y1, l2.x2, l2.y2);
    if (g.cross == 0) {
        // Parallel: halfway between the two lines, in the direction of the first.
        g.ang = LineAngle(l1.x2 - l1.x1, l1.y2 - l1.y1);
        double rx, ry;
        RotatePoint(rx, ry, l2.x1, l2.y1, l1.x1, l1.y1, -g.ang);
        const double my = l1.y1 + (ry - l1.y1) / 2;
        RotatePoint(g.px, g.py, l1.x1, my, l1.x1, l1.y1, g.ang);
        if (g.ang >= kPi) g.ang -= kPi;
    } else {
        // Crossing: the bisector of the rays from the crossing point along the two segments,
        // each towards the end nearer to indicated point 1 or 2.
        const Point c{g.px, g.py};
        const double t1 = rayDirection(c, indicated(jg, 1), {l1.x1, l1.y1}, {l1.x2, l1.y2});
        const double t2 = rayDirection(c, indicated(jg, 2), {l2.x1, l2.y1}, {l2.x2, l2.y2});
        double d = t2 - t1;
        if (d < 0) d += kTwoPi;
        g.ang = t1 + d / 2;
        while (g.ang >= kTwoPi)
            g.ang -= kTwoPi;
        while (g.ang < 0)
            g.ang += kTwoPi;
        if (g.ang >= kPi) g.ang -= kPi;
    }
    const Point s = foot(indicated(jg, 3), g.px, g.py, g.ang);
    const Point e = foot(indicated(jg, 4), g.px, g.py, g.ang);
    g.sx = s.x;
    g.sy = s.y;
    g.ex = e.x;
    g.ey = e.y;
    return g;
}

std::u16string AngleComment(double ang) {
    return u"角度：" + TrimZeros(FloatToFixed(8, ang * 180 / kPi)) + u"°";
}

// Coordinates beyond the range of a double (1e400, say) read as infinities, and the
// construction then gives infinities or NaNs. Such a line cannot be drawn nor its angle written:
// no reply is written, and the host's file stays as with fewer than two segments.
void DrawCentreLine(JwwGaibu::TJGdata& jg, const std::u16string& appPath) {
    if (jg.EntLineN < 2 || jg.EntLine.size() < 2) return;
    const CentreLineGeometry g = ComputeCentreLine(jg);
    for (double v : {g.sx, g.sy, g.ex, g.ey, g.ang})
        if (!std::isfinite(v)) return;
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Col(jg.CurCol, 0);
    jg.S_Ltp(jg.CurLtp, 0);
    jg.S_Wid(jg.CurWid);
    jg.S_Line(g.sx, g.sy, g.ex, g.ey);
    jg.S_Comment(AngleComment(g.ang));
    jg.SaveTempFile(appPath + u"JWC_TEMP.TXT");
}
