// Writing back stored entities: every entity of the entity order, with its own attributes or
// with overridden ones, and the polylines kept together when asked.
#include <algorithm>
#include <vector>

#include "EntityLists.h"
#include "JwwGaibu.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

// Layer group and layer overrides apply from 0 to 15; the others unless they are -1.
std::int32_t layerOr(std::int32_t override, std::int32_t own) {
    return override >= 0 && override <= 15 ? override : own;
}
std::int32_t valueOr(std::int32_t override, std::int32_t own) {
    return override != -1 ? override : own;
}

template <class T>
bool validIndex(const std::vector<T>& list, std::int32_t count, std::int32_t i) {
    return i >= 0 && i < count && static_cast<std::size_t>(i) < list.size();
}

}  // namespace

// Always false: a static_assert on it fails only where a kind without a sender is instantiated.
// (Outside the unnamed namespace: clang counts a variable template there that is named only in
// such an assert as unused.)
template <class K>
inline constexpr bool kNoSender = false;

// ---- One sender per kind -----------------------------------------------------------------------

// Layer group and layer of an entity, or their overrides.
void TJGdata::layerOf(const TJwwEntAttr& att, std::int32_t a1, std::int32_t a2) {
    S_LGrp(layerOr(a1, att.LGrp));
    S_Lay(layerOr(a2, att.Lay));
}

// The line set: layer group, layer, colour, line type and width, each or its override.
void TJGdata::lineSet(const TJwwEntAttr& att, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                      std::int32_t a4, std::int32_t a5) {
    layerOf(att, a1, a2);
    S_Col(valueOr(a3, att.Col), 0);
    S_Ltp(valueOr(a4, att.Ltp), 0);
    S_Wid(valueOr(a5, att.Wid));
}

void TJGdata::S_EntLine(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                        std::int32_t a4, std::int32_t a5) {
    const TJwwEntLine& e = EntLine[i];
    lineSet(e.att, a1, a2, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
}

// A segment of a polyline: "pl" before its first segment, "#" after its last, where the next
// position of the entity order no longer continues the open polyline.
bool TJGdata::S_EntLinep(std::int32_t i, std::int32_t p, std::int32_t& open, std::int32_t a1,
                         std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5) {
    const TJwwEntLine& e = EntLine[i];
    lineSet(e.att, a1, a2, a3, a4, a5);
    if (e.CrvNo > 0 && e.CrvNo != open) {
        S_PLineStart();
        open = e.CrvNo;
    }
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
    bool staysOpen = false;
    if (open > 0 && p >= 0 && p + 1 <= EntN - 1 && static_cast<std::size_t>(p) + 1 < EntNo.size()) {
        const TJwwEntNo& next = EntNo[p + 1];
        staysOpen = next.yn == kLine && validIndex(EntLine, EntLineN, next.no) &&
                    EntLine[next.no].CrvNo == open;
    }
    if (!staysOpen) {
        if (open > 0) S_PLineEnd();
        open = 0;
    }
    return staysOpen;
}

void TJGdata::S_EntCircle(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a4, std::int32_t a5) {
    const TJwwEntCircle& e = EntCirc[i];
    lineSet(e.att, a1, a2, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::S_EntArc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a4, std::int32_t a5) {
    const TJwwEntArc& e = EntArc[i];
    lineSet(e.att, a1, a2, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

// The text kind with the text's own size and colour, or kind 0 with its size and the colour a6.
void TJGdata::textKind(const TJwwEntText& t, std::int32_t a6) {
    if (a6 == -1)
        S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
}

void TJGdata::S_EntText(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a6,
                        std::int32_t a7) {
    const TJwwEntText& e = EntText[i];
    layerOf(e.att, a1, a2);
    textKind(e, a6);
    S_Mbs(valueOr(a7, e.cc));
    S_Font(e.fo);
    S_Attr(e.att.Attr);
    S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::S_EntTen(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a5) {
    const TJwwEntPnt& e = EntPnt[i];
    layerOf(e.att, a1, a2);
    S_PCol(valueOr(a3, e.att.Col), 0);
    S_Wid(valueOr(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Ten(e.px, e.py);
}

void TJGdata::S_EntMark(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                        std::int32_t a5) {
    const TJwwEntMark& e = EntMark[i];
    layerOf(e.att, a1, a2);
    S_PCol(valueOr(a3, e.att.Col), 0);
    S_Wid(valueOr(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

// Layer group and layer from the dimension, line colour, type and width from its line, the text
// settings from its text.
void TJGdata::S_EntDim(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7) {
    const TJwwEntDim& e = EntDim[i];
    layerOf(e.att, a1, a2);
    S_Col(valueOr(a3, e.lin.att.Col), 0);
    S_Ltp(valueOr(a4, e.lin.att.Ltp), 0);
    S_Wid(valueOr(a5, e.lin.att.Wid));
    textKind(e.txt, a6);
    S_Mbs(valueOr(a7, e.txt.cc));
    S_Font(e.txt.fo);
    S_Attr(e.att.Attr);
    S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

// The colour of a solid: its RGB value when its colour number is 10, unless a3 overrides it
// (10 selects the RGB colour a8).
void TJGdata::solidColour(const TJwwEntAttr& att, std::int32_t color, std::int32_t a3,
                          std::int32_t a8) {
    if (a3 == -1) {
        if (att.Col == 10)
            S_SCol(color);
        else
            S_Col(att.Col, 0);
    } else if (a3 == 10) {
        S_SCol(a8);
    } else {
        S_Col(a3, 0);
    }
}

// Of the solids only the two-point one and the circular solid "se" write a width (a5 or their
// own) before them: the write-back has always sent the width with these two and with no other
// solid, and replies that tools and hosts compare keep that form. The other solids go out in
// whatever width is in force.
void TJGdata::S_EntSolid2(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8, std::int32_t a5) {
    const TJwwEntSld2& e = EntSld2[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Wid(valueOr(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntSolid3(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8) {
    const TJwwEntSld3& e = EntSld3[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::S_EntSolid4(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8) {
    const TJwwEntSld4& e = EntSld4[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::S_EntSolidC(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8) {
    const TJwwEntSldC& e = EntSldC[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

// The sender of the circular solid "se" (the list EntSldE): named after the command it ends with,
// S_SolidD, which writes the "se" line.
void TJGdata::S_EntSolidD(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8, std::int32_t a5) {
    const TJwwEntSldC& e = EntSldE[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Wid(valueOr(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSolidO(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8) {
    const TJwwEntSldD& e = EntSldO[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::S_EntSolidG(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                          std::int32_t a8) {
    const TJwwEntSldD& e = EntSldG[i];
    layerOf(e.att, a1, a2);
    solidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// Writes the entity of one entry of the entity order; segments as plain segments. Block
// insertions, unknown kinds and indices outside their list write nothing. A kind without a
// sender here does not compile.
void TJGdata::sendEntity(const TJwwEntNo& en, const Overrides& o) {
    const std::int32_t i = en.no;
    visitEntity(*this, en, [&](auto kind, const auto&) {
        if constexpr (kind == kLine)
            S_EntLine(i, o.a1, o.a2, o.a3, o.a4, o.a5);
        else if constexpr (kind == kCircle)
            S_EntCircle(i, o.a1, o.a2, o.a3, o.a4, o.a5);
        else if constexpr (kind == kArc)
            S_EntArc(i, o.a1, o.a2, o.a3, o.a4, o.a5);
        else if constexpr (kind == kText)
            S_EntText(i, o.a1, o.a2, o.a6, o.a7);
        else if constexpr (kind == kPoint)
            S_EntTen(i, o.a1, o.a2, o.a3, o.a5);
        else if constexpr (kind == kMark)
            S_EntMark(i, o.a1, o.a2, o.a3, o.a5);
        else if constexpr (kind == kDim)
            S_EntDim(i, o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7);
        else if constexpr (kind == kBlock)
            return;  // block insertions have no command
        else if constexpr (kind == kSolid2)
            S_EntSolid2(i, o.a1, o.a2, o.a3, o.a8, o.a5);
        else if constexpr (kind == kSolid3)
            S_EntSolid3(i, o.a1, o.a2, o.a3, o.a8);
        else if constexpr (kind == kSolid4)
            S_EntSolid4(i, o.a1, o.a2, o.a3, o.a8);
        else if constexpr (kind == kSolidC)
            S_EntSolidC(i, o.a1, o.a2, o.a3, o.a8);
        else if constexpr (kind == kSolidE)
            S_EntSolidD(i, o.a1, o.a2, o.a3, o.a8, o.a5);
        else if constexpr (kind == kSolidO)
            S_EntSolidO(i, o.a1, o.a2, o.a3, o.a8);
        else if constexpr (kind == kSolidG)
            S_EntSolidG(i, o.a1, o.a2, o.a3, o.a8);
        else
            static_assert(kNoSender<decltype(kind)>, "every entity kind needs a sender");
    });
}

// The positions of the entity order that hold entries, whatever a caller did to the count.
std::int32_t TJGdata::entityOrderLength() const {
    return std::max<std::int32_t>(
        0, std::min<std::int32_t>(EntN, static_cast<std::int32_t>(EntNo.size())));
}

// ---- Writing everything ------------------------------------------------------------------------

// The Escape key, held down at entity 0, 100, 200, ..., abandons the whole reply.
void TJGdata::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                       std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(u"bz");
    const std::int32_t n = entityOrderLength();
    for (std::int32_t i = 0; i < n; ++i) {
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            StopJwwGaibu();
            break;
        }
        sendEntity(EntNo[i], o);
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// Everything but the polyline segments in the entity order, then each polyline 1, 2, ... as one
// "pl" ... "#" block of its segments in that order.
//
// The polyline pass gathers each polyline's positions once (a counting sort by polyline number),
// so that the whole call stays linear in the number of entities; it writes exactly what a scan of
// the whole entity order per polyline number would write. The Escape key is still tested once
// per polyline number.
void TJGdata::S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                        std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(u"bz");
    const std::int32_t n = entityOrderLength();
    std::int32_t open = 0;
    std::int32_t highest = 0;
    bool aborted = false;
    std::vector<std::int32_t> members;  // positions of polyline segments, in entity order
    for (std::int32_t i = 0; i < n; ++i) {
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            aborted = true;
            break;
        }
        const TJwwEntNo& en = EntNo[i];
        if (en.yn == kLine && validIndex(EntLine, EntLineN, en.no)) {
            const std::int32_t crv = EntLine[en.no].CrvNo;
            if (crv > 0) {
                highest = std::max(highest, crv);
                members.push_back(i);
            } else {
                S_EntLinep(en.no, i, open, a1, a2, a3, a4, a5);
            }
            continue;
        }
        sendEntity(en, o);
    }

    if (!aborted && highest > 0) {
        const std::vector<std::int32_t> order = byPolyline(members, highest);
        std::size_t at = 0;
        for (std::int32_t c = 1; c <= highest; ++c) {
            if (MyFunc::EscPressed()) {
                aborted = true;
                break;
            }
            open = 0;
            while (at < order.size() && EntLine[EntNo[order[at]].no].CrvNo == c) {
                const std::int32_t i = order[at++];
                const bool last = at == order.size() || EntLine[EntNo[order[at]].no].CrvNo != c;
                // The position before the next member keeps the polyline open; past the end of
                // the entity order closes it.
                const std::int32_t p = last ? n + 1 : order[at] - 1;
                S_EntLinep(EntNo[i].no, p, open, a1, a2, a3, a4, a5);
            }
        }
    }
    if (aborted) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// The positions of polyline segments ordered by polyline number, in entity order within each
// number: a counting sort when the numbers are dense, a stable sort when a caller numbered
// its polylines sparsely.
std::vector<std::int32_t> TJGdata::byPolyline(const std::vector<std::int32_t>& members,
                                              std::int32_t highest) const {
    auto crvAt = [this](std::int32_t pos) { return EntLine[EntNo[pos].no].CrvNo; };
    std::vector<std::int32_t> order(members.size());
    if (static_cast<std::size_t>(highest) <= 4 * members.size() + 1024) {
        std::vector<std::int32_t> start(static_cast<std::size_t>(highest) + 2, 0);
        for (std::int32_t pos : members)
            ++start[crvAt(pos) + 1];
        for (std::size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        for (std::int32_t pos : members)
            order[start[crvAt(pos)]++] = pos;
    } else {
        order = members;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int32_t x, std::int32_t y) { return crvAt(x) < crvAt(y); });
    }
    return order;
}

}  // namespace JwwGaibu
