// Each entity kind: its extent, then its element. Marks and block insertions are in Markers.cpp.
#include "EntityWriter.h"

#include <array>
#include <cstring>

#include "util/CharacterClasses.h"
#include "util/Tolerance.h"

namespace JwwView::detail {

using namespace JwwGaibu;

namespace {

// The two characters of each number of 12 bits.
constexpr auto kPlaceDigits = [] {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::array<std::array<char, 2>, 1 << PlaceWriter::kBits> pairs{};
    // The upper six bits give the first character and the lower six the second, so 65 = 1 * 64 + 1
    // becomes "BB" and 64 becomes "BA".
    for (std::size_t v = 0; v < pairs.size(); ++v)
        pairs[v] = {kDigits[v >> 6], kDigits[v & 63]};
    return pairs;
}();

}  // namespace

// Each argument indexes the table unchecked, so it must be below 1 << kBits. The four pairs fill
// exactly the eight characters asked for, and advance then takes them into the buffer.
void PlaceWriter::put(unsigned a, unsigned b, unsigned c, unsigned d) {
    char* p = out_.room(8);
    std::memcpy(p, kPlaceDigits[a].data(), 2);
    std::memcpy(p + 2, kPlaceDigits[b].data(), 2);
    std::memcpy(p + 4, kPlaceDigits[c].data(), 2);
    std::memcpy(p + 6, kPlaceDigits[d].data(), 2);
    out_.advance(p + 8);
}

// ---- Segments: a <line>, or the consecutive segments of one polyline one <path> ----------------

void ExtentOf::operator()(std::int32_t, const TJwwEntLine& e) const {
    // The writer below makes the same test, so a segment that is not drawn does not widen the
    // extent either.
    if (!SegmentShown(e.x1, e.y1, e.x2, e.y2)) return;
    box.add(e.x1, e.y1);
    box.add(e.x2, e.y2);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntLine& e) {
    if (!SegmentShown(e.x1, e.y1, e.x2, e.y2)) return;
    // The place is written before the choice below, so a segment that joins a path still has a
    // place of its own.
    if (places_) places_->segment(e.x1, e.y1, e.x2, e.y2);
    const Style s = strokeOf(e.att);
    // A segment continues the open path only with the same non-zero CrvNo and the same style. This
    // branch must not call use(), which would close the path. Two segments (0,0)-(1,0) and
    // (1,0)-(1,1) of one curve give one M and two L; a third starting at (5,5) adds an M first.
    if (e.CrvNo != 0 && pathOpen_ && s == style_ && e.CrvNo == pathCrv_) {
        // No element is started here, so started_ stays as it is and joined_ records that the
        // segment went into an earlier one.
        joined_ = true;
        // The comparison is exact: any difference from the last end point starts a new subpath, so
        // a gap is not bridged by a line.
        if (e.x1 != lastX_ || e.y1 != lastY_) {
            out_.put('M');
            pair(e.x1, e.y1);
        }
        out_.put('L');
        pair(e.x2, e.y2);
    } else {
        use(s);
        ++started_;
        if (e.CrvNo != 0) {
            out_.put("<path d=\"M");
            pair(e.x1, e.y1);
            out_.put('L');
            pair(e.x2, e.y2);
            // The d attribute and its tag stay unfinished so that later segments can be appended.
            // closePath() must run before anything else is written; use() and finish() see to
            // that.
            pathOpen_ = true;
            pathCrv_ = e.CrvNo;
        } else {
            out_.put("<line x1=\"");
            out_.number(e.x1);
            out_.put("\" y1=\"");
            out_.number(e.y1);
            out_.put("\" x2=\"");
            out_.number(e.x2);
            out_.put("\" y2=\"");
            out_.number(e.y2);
            out_.put("\"/>\n");
        }
    }
    lastX_ = e.x2;
    lastY_ = e.y2;
}

// ---- Circles ------------------------------------------------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntCircle& e) const {
    if (const auto r = CircleRadius(e)) {
        box.add(e.cx - *r, e.cy - *r);
        box.add(e.cx + *r, e.cy + *r);
    }
}

void PieceWriter::operator()(std::int32_t, const TJwwEntCircle& e) {
    // An empty result means the circle is not drawn: it then gets neither place nor element, and
    // ExtentOf leaves it out by the same test.
    const auto r = CircleRadius(e);
    if (!r) return;
    if (places_) places_->box({e.cx - *r, e.cy - *r, e.cx + *r, e.cy + *r});
    use(strokeOf(e.att));
    ++started_;
    out_.put("<circle cx=\"");
    out_.number(e.cx);
    out_.put("\" cy=\"");
    out_.number(e.cy);
    out_.put("\" r=\"");
    out_.number(*r);
    out_.put("\"/>\n");
}

// ---- Arcs: a <path>, or the whole ellipse -------------------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntArc& e) const {
    if (const auto el = ArcShape(e)) el->extent(box);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntArc& e) {
    const auto el = ArcShape(e);
    if (!el) return;
    boxOf(*el);
    use(strokeOf(e.att));
    // A whole turn ends where it starts, and SVG draws nothing for an arc command between equal
    // points, so it becomes an element of its own. wholeEllipse() raises started_ itself, which is
    // why the count below comes after the return.
    if (el->full) {
        wholeEllipse(*el);
        return;
    }
    ++started_;
    out_.put("<path d=\"M");
    arc(*el);
    out_.put("\"/>\n");
}

// ---- Texts --------------------------------------------------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntText& e) const {
    if (const auto f = TextShape(e)) TextExtent(e, *f, box);
}

// Builds the value of a font-family attribute: one enclosing pair of angle brackets is removed,
// then the characters that could end the quoted name or its declaration. "<Abc>" gives 'Abc'
// followed by the fallback list; a name with nothing visible left gives the fallback list alone.
std::u16string FamilyOf(std::u16string_view fo) {
    std::u16string family;
    if (fo.size() >= 2 && fo.front() == u'<' && fo.back() == u'>') fo = fo.substr(1, fo.size() - 2);
    std::u16string name;
    for (char16_t c : fo)
        if (c >= 0x20 && c != u'\'' && c != u'"' && c != u'\\' && c != u';' && c != u'<' &&
            c != u'>')
            name += c;
    if (MyFunc::HasVisibleCharacter(name)) family = u"'" + name + u"', ";
    // Each char is widened on its own, which is right only while the fallback list is plain ASCII.
    for (const char* p = kFontFallback; *p; ++p)
        family += static_cast<char16_t>(*p);
    return family;
}

// At its start, turned to its direction, scaled from the font size kTextEm (inherited from the
// state's group) to its own; the characters' spacing in the text's own units.
void PieceWriter::text(const TJwwEntText& t) {
    // Without a shape nothing is written, and the font kept from the last text stays valid.
    const auto f = TextShape(t);
    if (!f) return;
    if (places_) {
        if (f->onScreen) {
            // Square characters, none wider than kFallbackTextPx.
            places_->place(t.x1, t.y1, kFallbackTextPx * (static_cast<double>(t.st.size()) + 1));
        } else {
            Box b;
            TextExtent(t, *f, b);
            places_->box(b);
        }
    }
    use(fillOf(t.att.Col));
    ++started_;
    // Once set by a text of fixed screen size, this stays set for the rest of the piece.
    screenText_ = screenText_ || f->onScreen;
    out_.put("<text transform=\"translate(");
    pair(t.x1, t.y1);
    out_.put(')');
    if (f->degrees != 0) {
        out_.put("rotate(");
        out_.rounded(f->degrees);
        out_.put(')');
    }
    // scale_.u is drawing units per pixel, so the product is the size in drawing units that shows
    // as kFallbackTextPx pixels. Texts with a size of their own use f->w and f->h instead.
    const double screen = kFallbackTextPx * scale_.u;
    const double kx = (f->onScreen ? screen : f->w) / kTextEm;
    const double ky = (f->onScreen ? screen : f->h) / kTextEm;
    out_.put("scale(");
    out_.rounded(kx);
    out_.put(' ');
    // y runs upwards in the drawing but downwards within glyphs, so the negative factor keeps the
    // characters upright.
    out_.rounded(-ky);
    out_.put(")\"");
    // The layer's default font is the family of the whole drawing.
    if (t.fo != kDefaultFont) {
        // The family is rebuilt only when the font differs from the last one written; the test for
        // empty covers the first such text, when nothing has been built yet.
        if (t.fo != font_ || family_.empty()) {
            font_ = t.fo;
            family_ = FamilyOf(t.fo);
        }
        out_.put(" font-family=\"");
        out_.text(family_);
        out_.put('"');
    }
    if (f->spacing != 0) {
        out_.put(" letter-spacing=\"");
        // The spacing is applied before the scale, so it is divided by the scale's size: a spacing
        // of 3 with kx = 2 is written as 1.5, which the scale turns back into 3.
        out_.rounded(f->spacing / std::fabs(kx));
        out_.put('"');
    }
    out_.put('>');
    out_.text(t.st);
    out_.put("</text>\n");
}

// ---- Points: a dot of 2 pixels ------------------------------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntPnt& e) const {
    if (PlaceShown(e.px, e.py)) box.add(e.px, e.py);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntPnt& e) {
    if (!PlaceShown(e.px, e.py)) return;
    if (places_) places_->place(e.px, e.py, 3);
    use(fillOf(e.att.Col));
    ++started_;
    out_.put("<circle cx=\"");
    out_.number(e.px);
    out_.put("\" cy=\"");
    out_.number(e.py);
    out_.put("\" r=\"");
    // The radius is given in pixels and converted with the scale, unlike the centre, which is in
    // drawing units.
    PutPixels(out_, 2, scale_);
    out_.put("\"/>\n");
}

// ---- Dimensions: the measuring line and the text ------------------------------------------------

void ExtentOf::operator()(std::int32_t kind, const TJwwEntDim& e) const {
    (*this)(kind, e.lin);
    (*this)(kind, e.txt);
}

// Line and text are tested and written separately, so one dimension can give two elements and two
// places, or just one when the other part is not drawn. The line may also join an open path; the
// text then closes it through use().
void PieceWriter::operator()(std::int32_t kind, const TJwwEntDim& e) {
    (*this)(kind, e.lin);
    text(e.txt);
}

// ---- Solids of 2, 3 and 4 corners: filled polygons ----------------------------------------------

void ExtentOf::operator()(std::int32_t, const TJwwEntSld2& e) const {
    if (!SegmentShown(e.x1, e.y1, e.x2, e.y2)) return;
    box.add(e.x1, e.y1);
    box.add(e.x2, e.y2);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntSld2& e) {
    if (!SegmentShown(e.x1, e.y1, e.x2, e.y2)) return;
    // The style comes first because the polygon takes its paint from the group that is open when
    // it is written.
    use(solidOf(e.att, e.Color));
    // Two corners enclose no area, so what shows is the outline, whose width solidOf() sets.
    polygon({{e.x1, e.y1}, {e.x2, e.y2}});
}

void ExtentOf::operator()(std::int32_t, const TJwwEntSld3& e) const {
    if (!SolidShown(e)) return;
    box.add(e.x1, e.y1);
    box.add(e.x2, e.y2);
    box.add(e.x3, e.y3);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntSld3& e) {
    if (!SolidShown(e)) return;
    use(solidOf(e.att, e.Color));
    polygon({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
}

void ExtentOf::operator()(std::int32_t, const TJwwEntSld4& e) const {
    if (!SolidShown(e)) return;
    box.add(e.x1, e.y1);
    box.add(e.x2, e.y2);
    box.add(e.x3, e.y3);
    box.add(e.x4, e.y4);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntSld4& e) {
    if (!SolidShown(e)) return;
    use(solidOf(e.att, e.Color));
    polygon({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
}

// Expects corners already tested by the caller and the style already set by use().
void PieceWriter::polygon(std::initializer_list<Point> corners) {
    if (places_) {
        Box b;
        for (const Point& p : corners)
            b.add(p.x, p.y);
        places_->box(b);
    }
    ++started_;
    out_.put("<polygon points=\"");
    bool first = true;
    for (const Point& p : corners) {
        if (!first) out_.put(' ');
        first = false;
        commaPair(p.x, p.y);
    }
    out_.put("\"/>\n");
}

// ---- Circular solids: a sector, a segment or the whole ellipse; rings ---------------------------

void ExtentOf::operator()(std::int32_t kind, const TJwwEntSldC& e) const {
    const auto s = RoundSolidShape(kind, e);
    if (!s) return;
    s->edge.extent(box);
    // The edge alone may not reach the centre. A sector from 30 to 60 degrees with radius 10 about
    // (0,0) has an edge spanning about 5 to 8.7 in x and y; the centre widens that down to 0. A
    // segment or a whole ellipse does not need it.
    if (s->shape == SolidShape::Sector && !s->edge.full) box.add(e.cx, e.cy);
}

void PieceWriter::operator()(std::int32_t kind, const TJwwEntSldC& e) {
    const auto s = RoundSolidShape(kind, e);
    if (!s) return;
    boxOf(s->edge);
    use(solidOf(e.att, e.Color));
    if (s->edge.full) {
        wholeEllipse(s->edge);
        return;
    }
    ++started_;
    out_.put("<path d=\"M");
    // A sector starts at its centre, so Z draws the second straight side back to it. A segment
    // starts on the edge, so Z draws its chord. arc() begins with a bare point and can therefore
    // follow either the M or the L.
    if (s->shape == SolidShape::Sector) {
        pair(e.cx, e.cy);
        out_.put('L');
    }
    arc(s->edge);
    out_.put("Z\"/>\n");
}

void ExtentOf::operator()(std::int32_t, const TJwwEntSldD& e) const {
    if (const auto ring = RingShape(e)) ring->outer.extent(box);
}

void PieceWriter::operator()(std::int32_t, const TJwwEntSldD& e) {
    const auto ring = RingShape(e);
    if (!ring) return;
    boxOf(ring->outer);
    use(solidOf(e.att, e.Color));
    ++started_;
    // With the even-odd rule the area inside both closed outlines stays empty, although both are
    // drawn in the same direction.
    out_.put("<path fill-rule=\"evenodd\" d=\"M");
    arc(ring->outer);
    if (ring->outer.full) {
        out_.put("ZM");
        arc(ring->inner);
    } else {
        // Back along the inner edge.
        out_.put('L');
        // The inner edge is run from its end to its start: t0 = 30 and sweep = 60 become t0 = 90
        // and sweep = -60. The L thus joins the ends of both edges and Z their starts; without the
        // reversal the sides would cross.
        Ellipse back = ring->inner;
        back.t0 = ring->inner.t0 + ring->inner.sweep;
        back.sweep = -ring->inner.sweep;
        arc(back);
    }
    out_.put("Z\"/>\n");
}

// ---- Styles and numbers -------------------------------------------------------------------------

void PieceWriter::finish() {
    closePath();
    if (style_.paint != Paint::None) out_.put("</g>\n");
    style_ = {};
}

std::uint8_t PieceWriter::colourOf(std::int32_t col) const {
    return highlight_ ? kHighlightClass : ColourClass(col);
}

// The reply's strokes, markers and solids' outlines are 2 pixels wider than their own.
Style PieceWriter::strokeOf(const TJwwEntAttr& att) const {
    // A highlighted stroke whose own width is 1 pixel becomes 3.
    const int px = PxOf(att.Wid) + (highlight_ ? 2 : 0);
    return {Paint::Stroke, colourOf(att.Col), static_cast<std::uint8_t>(DashOf(att.Ltp)),
            static_cast<std::uint8_t>(px), 0};
}
// Marks and block markers: solid, thin.
Style PieceWriter::markerOf(const TJwwEntAttr& att) const {
    return {Paint::Stroke, colourOf(att.Col), 0, static_cast<std::uint8_t>(highlight_ ? 3 : 1), 0};
}
Style PieceWriter::fillOf(std::int32_t col) const {
    return {Paint::Fill, colourOf(col), 0, 0, 0};
}
Style PieceWriter::solidOf(const TJwwEntAttr& att, std::int32_t rgb) const {
    const auto px = static_cast<std::uint8_t>(highlight_ ? 3 : 1);
    // Only a solid with Col 10 outside the reply takes its own colour, carried in the style's last
    // field; the others leave that field 0 and use a colour class.
    if (highlight_ || att.Col != 10) return {Paint::Solid, colourOf(att.Col), 0, px, 0};
    return {Paint::Solid, kRgb, 0, px, HostRgb(rgb)};
}

void PieceWriter::closePath() {
    if (!pathOpen_) return;
    out_.put("\"/>\n");
    pathOpen_ = false;
}

// Every new element passes through here first. An open path ends even when the style is unchanged,
// since the next tag cannot begin inside its attribute. Neighbours of equal style share one group:
// styles A, A, B open two groups, while A, B, A open three.
void PieceWriter::use(const Style& s) {
    closePath();
    if (s == style_) return;
    if (style_.paint != Paint::None) out_.put("</g>\n");
    style_ = s;
    // The group is opened through used_, which join() later merges over all pieces to choose the
    // classes of the style sheet.
    if (s.paint != Paint::None) used_.openGroup(out_, s);
}

void PieceWriter::pair(double x, double y) {
    out_.number(x);
    out_.put(' ');
    out_.number(y);
}
void PieceWriter::commaPair(double x, double y) {
    out_.number(x);
    out_.put(',');
    out_.number(y);
}
void PieceWriter::pairRounded(double x, double y) {
    out_.rounded(x);
    out_.put(' ');
    out_.rounded(y);
}

// The arc's start point, then "A" commands to its end: one for less than a whole turn, two
// halves for a whole one.
void PieceWriter::arc(const Ellipse& el) {
    const Point p = el.at(el.t0);
    pairRounded(p.x, p.y);
    // One command from a point back to itself would draw nothing, so a whole turn is split into
    // two.
    const int pieces = el.full ? 2 : 1;
    const double step = el.sweep / pieces;
    // A negative b mirrors the ellipse and reverses the direction in which growing angles run. A
    // step of 90 gives flag 1 with b = 3 and flag 0 with b = -3; the radius itself is written
    // without its sign.
    const bool sweepFlag = (step > 0) == (el.b > 0);
    // The halves of a whole turn are exactly 180 degrees and do not count as large; a single sweep
    // of 270 does.
    const bool large = std::fabs(step) > 180.0;
    for (int i = 1; i <= pieces; ++i) {
        const Point q = el.at(el.t0 + step * i);
        out_.put('A');
        out_.rounded(el.a);
        out_.put(' ');
        out_.rounded(std::fabs(el.b));
        out_.put(' ');
        out_.rounded(el.phi);
        out_.put(large ? " 1" : " 0");
        out_.put(sweepFlag ? " 1 " : " 0 ");
        pairRounded(q.x, q.y);
    }
}

// The place of an arc's or a solid's element: the box of the circle around its whole ellipse,
// which holds a sector's centre too and takes no angles to work out.
void PieceWriter::boxOf(const Ellipse& el) {
    if (!places_) return;
    // b may be negative, so its size is compared: a = 5 and b = -8 give a box reaching 8 to each
    // side of the centre.
    const double r = std::max(el.a, std::fabs(el.b));
    places_->box({el.cx - r, el.cy - r, el.cx + r, el.cy + r});
}

// A <circle> where the semi-axes are equal, else an <ellipse> turned by its direction.
void PieceWriter::wholeEllipse(const Ellipse& el) {
    // When the axes are equal within the tolerance the direction makes no visible difference, so
    // the circle is written without a rotation.
    const bool round = std::fabs(std::fabs(el.b) - el.a) <= MyFunc::tolerance::kEps;
    ++started_;
    out_.put(round ? "<circle cx=\"" : "<ellipse cx=\"");
    out_.number(el.cx);
    out_.put("\" cy=\"");
    out_.number(el.cy);
    if (round) {
        out_.put("\" r=\"");
        out_.number(el.a);
    } else {
        out_.put("\" rx=\"");
        out_.number(el.a);
        out_.put("\" ry=\"");
        out_.rounded(std::fabs(el.b));
        if (el.phi != 0) {
            // The rotation names the centre as its pivot; without it the ellipse would swing
            // around the origin.
            out_.put("\" transform=\"rotate(");
            out_.number(el.phi);
            out_.put(' ');
            pair(el.cx, el.cy);
            out_.put(')');
        }
    }
    out_.put("\"/>\n");
}

}  // namespace JwwView::detail
