// Marks and block insertions: symbols that keep their size on the screen, counted in the extent
// by their place only.
#include <algorithm>

#include "EntityWriter.h"
#include "util/Tolerance.h"

namespace JwwView::detail {

using namespace JwwGaibu;

// ---- Marks --------------------------------------------------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntMark& e) const {
    if (MarkShown(e)) box.add(e.px, e.py);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntMark& e) {
    if (!MarkShown(e)) return;
    use(markerOf(e.att));
    mark(e);
}

// A symbol of 8 pixels times its scale factor (1 for 0, at most 8), turned by its angle; the
// shape from the code's absolute value (outside -7 to 11: a plus, as -3).
void PieceWriter::mark(const TJwwEntMark& e) {
    const double bai = MyFunc::tolerance::ZeroFactor(e.bai) ? 1.0 : std::min(std::fabs(e.bai), 8.0);
    const double h = 4 * bai * scale_.u;
    int code = e.cod < 0 ? -e.cod : e.cod;
    if (e.cod < -7 || e.cod > 11) code = 3;
    const bool filled = code == 0 || (code >= 7 && code <= 10);
    const bool round = code == 0 || code == 1 || code == 7;
    // It reaches its corners, half a diagonal of 8 pixels times its factor away.
    if (places_) places_->place(e.px, e.py, 6 * bai + 1);
    ++started_;
    out_.put(round ? "<circle" : "<path");
    if (filled) {
        out_.put(" class=\"");
        used_.fill(out_, style_.colour);
        out_.put('"');
    }
    out_.put(" transform=\"translate(");
    pair(e.px, e.py);
    out_.put(')');
    if (e.ang != 0) {
        out_.put("rotate(");
        out_.number(e.ang);
        out_.put(')');
    }
    out_.put('"');
    if (round) {
        out_.put(" r=\"");
        out_.rounded(code == 0 ? h / 2 : h);
        out_.put("\"/>\n");
        return;
    }
    out_.put(" d=\"");
    markPath(code, h);
    out_.put("\"/>\n");
}

void PieceWriter::markPath(int code, double h) {
    const double t = h * 0.866025403784439;  // half the side of the triangle
    switch (code) {
        case 2:  // a cross
            cross(h);
            break;
        case 4:  // a square
        case 8:
            out_.put('M');
            pairRounded(-h, -h);
            out_.put('L');
            pairRounded(h, -h);
            out_.put('L');
            pairRounded(h, h);
            out_.put('L');
            pairRounded(-h, h);
            out_.put('Z');
            break;
        case 5:  // a triangle
        case 9:
            out_.put('M');
            pairRounded(0, h);
            out_.put('L');
            pairRounded(-t, -h / 2);
            out_.put('L');
            pairRounded(t, -h / 2);
            out_.put('Z');
            break;
        case 6:  // a diamond
        case 10:
            out_.put('M');
            pairRounded(0, h);
            out_.put('L');
            pairRounded(-h, 0);
            out_.put('L');
            pairRounded(0, -h);
            out_.put('L');
            pairRounded(h, 0);
            out_.put('Z');
            break;
        case 11:  // a plus and a cross
            cross(h);
            plus(h);
            break;
        default:  // 3: a plus
            plus(h);
            break;
    }
}

void PieceWriter::cross(double h) {
    out_.put('M');
    pairRounded(-h, -h);
    out_.put('L');
    pairRounded(h, h);
    out_.put('M');
    pairRounded(-h, h);
    out_.put('L');
    pairRounded(h, -h);
}

void PieceWriter::plus(double h) {
    out_.put('M');
    pairRounded(-h, 0);
    out_.put('L');
    pairRounded(h, 0);
    out_.put('M');
    pairRounded(0, -h);
    out_.put('L');
    pairRounded(0, h);
}

// ---- Block insertions: a square of 8 pixels with a cross, and the block's name beside it --------

void ExtentOf::operator()(std::int32_t, const TJwwEntBlk& e) const {
    if (PlaceShown(e.px, e.py)) box.add(e.px, e.py);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntBlk& e) {
    if (!PlaceShown(e.px, e.py)) return;
    use(markerOf(e.att));
    const double h = 4 * scale_.u;
    // The marker, and the name beside it, 11 pixels high, no character wider than that.
    if (places_) places_->place(e.px, e.py, 17 + 11 * static_cast<double>(e.nam.size()));
    ++started_;
    out_.put("<g transform=\"translate(");
    pair(e.px, e.py);
    out_.put(")\"><path d=\"M");
    pairRounded(-h, -h);
    out_.put('H');
    out_.rounded(h);
    out_.put('V');
    out_.rounded(h);
    out_.put('H');
    out_.rounded(-h);
    out_.put('Z');
    cross(h);
    // The name in pixels: 11 of them high, 2 beside the square.
    out_.put("\"/><text class=\"");
    used_.fill(out_, style_.colour);
    out_.put("\" stroke=\"none\" transform=\"scale(");
    pairRounded(scale_.u, -scale_.u);
    out_.put(")\" x=\"6\" y=\"-6\" font-size=\"11\" font-family=\"sans-serif\">");
    out_.text(e.nam);
    out_.put("</text></g>\n");
}

}  // namespace JwwView::detail
