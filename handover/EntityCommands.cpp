// Entity commands: one reply line per entity (three for a dimension, a bracketed group for a
// polyline). Entities the host cannot draw are left out, and so is every entity with a value
// that is not finite: no reply line carries an infinity or a NaN.
#include "Drawable.h"
#include "JwwGaibu.h"
#include "ReplyLine.h"
#include "util/CharacterClasses.h"
#include "util/MyFunc.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

using namespace MyFunc::tolerance;
using reply_line::real;

namespace {

// The text key of a text kind code; "ch" for any other value.
std::u16string_view textKey(std::int32_t no) {
    static constexpr std::u16string_view kKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                    u"cp", u"ct", u"ck", u"cz", u"c2"};
    return no >= 0 && no <= 9 ? kKeys[no] : kKeys[0];
}

}  // namespace

// A line of four values without a key: the host takes any such line for a segment.
void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (AnyNonFinite({x1, y1, x2, y2}) || Coincide(x1, y1, x2, y2)) return;
    line_.clear();
    MyFunc::appendFloatField(line_, x1);
    real(line_, y1);
    real(line_, x2);
    real(line_, y2);
    SendMem(line_);
}

void TJGdata::S_PLineStart() {
    SendMem(u"pl");
}

void TJGdata::S_PLineEnd() {
    SendMem(u"#");
}

// A single segment goes alone; two or more between "pl" and "#". The buffer stays as it is.
void TJGdata::S_PLine() {
    const std::size_t n =
        t_PLineN > 0 ? std::min(static_cast<std::size_t>(t_PLineN), t_PLine.size()) : 0;
    if (n == 0) return;
    if (n == 1) {
        const TJwwPLine& s = t_PLine[0];
        S_Line(s.x1, s.y1, s.x2, s.y2);
        return;
    }
    S_PLineStart();
    for (std::size_t i = 0; i < n; ++i) {
        const TJwwPLine& s = t_PLine[i];
        S_Line(s.x1, s.y1, s.x2, s.y2);
    }
    S_PLineEnd();
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    t_PLine.clear();
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    ++t_PLineN;
    t_PLine.resize(static_cast<std::size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_Ten(double x, double y) {
    if (AnyNonFinite({x, y})) return;
    line_.assign(u"pt");
    real(line_, x);
    real(line_, y);
    SendMem(line_);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, std::int32_t cod) {
    if (AnyNonFinite({x, y, bai, ang})) return;
    if (cod < -7 || cod > 11) cod = -3;
    line_.assign(u"pt");
    real(line_, x);
    real(line_, y);
    real(line_, ZeroFactor(bai) ? 1.0 : bai);
    real(line_, ang);
    reply_line::integer(line_, cod);
    SendMem(line_);
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (AnyNonFinite({x, y, r}) || NoRadius(r)) return;
    line_.assign(u"ci");
    real(line_, x);
    real(line_, y);
    real(line_, r);
    SendMem(line_);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (AnyNonFinite({x, y, r, sa, ea, h, ka}) || NoRadius(r) || ZeroFactor(h)) return;
    line_.assign(u"ci");
    for (double v : {x, y, r, sa, ea, h, ka})
        real(line_, v);
    SendMem(line_);
}

// (x2, y2) is the text's direction vector; the text follows a double quote, blanks and all.
void TJGdata::S_Text(std::int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
    if (AnyNonFinite({x1, y1, x2, y2}) || ZeroVector(x2, y2) || !MyFunc::HasVisibleCharacter(m))
        return;
    line_.assign(textKey(no));
    for (double v : {x1, y1, x2, y2})
        real(line_, v);
    line_.append(u" \"");
    line_.append(m);
    SendMem(line_);
}

// "msg", the measuring line, and its text as a "cs" line; without a visible text the length,
// and then nothing when the length comes out infinite (its square overflows a double).
void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
    if (AnyNonFinite({lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2}) || Coincide(lx1, ly1, lx2, ly2) ||
        ZeroVector(tx2, ty2))
        return;
    const bool given = MyFunc::HasVisibleCharacter(m);
    const double length = given ? 0 : RoundedLength(MyFunc::PointDistance(lx1, ly1, lx2, ly2));
    if (AnyNonFinite({length})) return;
    SendMem(u"msg");
    S_Line(lx1, ly1, lx2, ly2);
    line_.assign(u"cs");
    for (double v : {tx1, ty1, tx2, ty2})
        real(line_, v);
    line_.append(u" \"");
    if (given)
        line_.append(m);
    else
        MyFunc::appendFloatText(line_, length);  // a text, in the locale's form as FloatToText
    SendMem(line_);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (AnyNonFinite({x1, y1, x2, y2}) || Coincide(x1, y1, x2, y2)) return;
    line_.assign(u"sl");
    for (double v : {x1, y1, x2, y2})
        real(line_, v);
    SendMem(line_);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (AnyNonFinite({x1, y1, x2, y2, x3, y3}) || Coincide(x1, y1, x2, y2) ||
        Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1))
        return;
    line_.assign(u"sl");
    for (double v : {x1, y1, x2, y2, x3, y3})
        real(line_, v);
    SendMem(line_);
}

// A quadrilateral with two coinciding corners becomes a triangle, or nothing when the remaining
// corners would only form a line. A corner that is not finite coincides with no other, so every
// reduction would keep it: such a solid is left out whole.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    if (AnyNonFinite({x1, y1, x2, y2, x3, y3, x4, y4})) return;
    ReduceQuadrilateral(
        x1, y1, x2, y2, x3, y3, x4, y4, [this](auto... corners) { S_Solid3(corners...); },
        [&] {
            line_.assign(u"sl");
            for (double v : {x1, y1, x2, y2, x3, y3, x4, y4})
                real(line_, v);
            SendMem(line_);
        });
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       std::int32_t cod) {
    if (AnyNonFinite({x, y, r, h, ka, sa, da}) || NoRadius(r) || ZeroFactor(h) ||
        !CircularSolidCode(kSolidC, cod))
        return;
    line_.assign(u"sc");
    for (double v : {x, y, r, h, ka, sa, da})
        real(line_, v);
    reply_line::integer(line_, cod);
    SendMem(line_);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       std::int32_t cod) {
    if (AnyNonFinite({x, y, r, h, ka, sa, da}) || NoRadius(r) || ZeroFactor(h) ||
        !CircularSolidCode(kSolidE, cod))
        return;
    line_.assign(u"se");
    for (double v : {x, y, r, h, ka, sa, da})
        real(line_, v);
    reply_line::integer(line_, cod);
    SendMem(line_);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (AnyNonFinite({x, y, r, h, ka, sa, da, ri}) || RingDegenerate(r, h, ri)) return;
    line_.assign(u"so");
    for (double v : {x, y, r, h, ka, sa, da, ri})
        real(line_, v);
    SendMem(line_);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (AnyNonFinite({x, y, r, h, ka, sa, da, ri}) || RingDegenerate(r, h, ri)) return;
    line_.assign(u"sg");
    for (double v : {x, y, r, h, ka, sa, da, ri})
        real(line_, v);
    SendMem(line_);
}

}  // namespace JwwGaibu
