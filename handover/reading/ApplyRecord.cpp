// Records into the state: one function per family of records, in the order of the dispatch.
#include <algorithm>
#include <new>

#include "Applying.h"
#include "handover/AppendEntity.h"
#include "util/MyFunc.h"

namespace JwwGaibu::reading {

Applier::Applier(TJGdata& g, detail::GrowthHints* hints, std::size_t failsAt)
    : g_(g), hints_(hints), outer_(g.applier_), failsAt_(failsAt) {
    g.applier_ = this;
}

Applier::~Applier() {
    g_.applier_ = outer_;
}

void Applier::applyOne(const Record& r, const double* values, const char16_t* strings) {
    if (applied_++ == failsAt_) throw std::bad_alloc();
    const double* const v = values + r.value;
    const Text text(strings + r.text, r.textSize);
    if (r.row <= Row::kLyn)
        header(r, v, text);
    else if (r.row <= Row::kPn)
        attribute(r, v, text);
    else if (r.row <= Row::kHhp)
        modeAndPoints(r, v);
    else if (r.row == Row::kSegment)
        segment(v);
    else
        entity(r, v, text);
}

void Applier::apply(const Batch& b) {
    if (lines_) return applyNumbered(b);
    const double* const values = b.values.data();
    const char16_t* const strings = b.strings.data();
    for (const Record& r : b.records)
        applyOne(r, values, strings);
}

// The same records, each entity that one appends noted with the record's line and its text.
void Applier::applyNumbered(const Batch& b) {
    const double* const values = b.values.data();
    const char16_t* const strings = b.strings.data();
    for (std::size_t i = 0; i < b.records.size(); ++i) {
        const std::int32_t before = g_.EntN;
        applyOne(b.records.data()[i], values, strings);
        if (g_.EntN == before) continue;
        lines_->push_back(static_cast<std::uint32_t>(linesBefore_ + b.lines.data()[i] + 1));
        const std::size_t from = i > 0 ? b.lineTextEnds.data()[i - 1] : 0;
        texts_->append(b.lineText.data() + from, b.lineTextEnds.data()[i] - from);
        *texts_ += '\n';
    }
    linesBefore_ += b.lineCount;
}

namespace {
std::int32_t integer(const double* v, int k) {
    return static_cast<std::int32_t>(v[k]);
}
}  // namespace

// Settings of the drawing and the names of layer groups and layers.
void Applier::header(const Record& r, const double* v, Text text) {
    TJGdata& g = g_;
    switch (r.row) {
        case Row::kFile:
            g.ZumenFile = MyFunc::TextFrom(text, 5);
            return;
        case Row::kHk:
            g.Jikukaku = v[0];
            return;
        case Row::kHs:
            std::copy(v, v + 16, g.LGrpScale.begin());
            return;
        case Row::kHzs:
            g.ZumenXsize = v[0];
            g.ZumenYsize = v[1];
            return;
        case Row::kHcw:
        case Row::kHch:
        case Row::kHcd:
        case Row::kHcc:
            for (int k = 1; k <= 10; ++k) {
                MojisyuEntry& m = g.Mojisyu[k];
                if (r.row == Row::kHcw) m.MjsW = v[k - 1];
                if (r.row == Row::kHch) m.MjsH = v[k - 1];
                if (r.row == Row::kHcd) m.MjsD = v[k - 1];
                if (r.row == Row::kHcc) m.MjsC = integer(v, k - 1);
            }
            return;
        case Row::kBz:
            g.Zusun = true;
            return;
        case Row::kHn:
            g.AreaX1 = v[0];
            g.AreaY1 = v[1];
            g.AreaX2 = v[2];
            g.AreaY2 = v[3];
            return;
        case Row::kHrgb:
            for (int k = 1; k <= std::min(r.count - 1, 356); ++k)
                g.RGB[k] = integer(v, k - 1);
            return;
        case Row::kLgn:
            if (g.w_LGrp >= 0 && static_cast<std::size_t>(g.w_LGrp) < g.LGrpName.size())
                g.LGrpName[g.w_LGrp].assign(text);
            return;
        case Row::kLyn: {
            const std::int64_t at = std::int64_t{g.w_LGrp} * 16 + g.w_Lay;
            if (g.w_LGrp >= 0 && g.w_LGrp < 16 && g.w_Lay >= 0 && g.w_Lay < 16 &&
                static_cast<std::size_t>(at) < g.LayName.size())
                g.LayName[at].assign(text);
            return;
        }
        default:
            return;
    }
}

void Applier::take(bool& firstSeen, std::int32_t& current, std::int32_t& working,
                   std::int32_t value) {
    if (firstSeen) {
        current = value;
        firstSeen = false;
    }
    working = value;
}

// The attributes that the next entity receives; each ends polyline mode but the attribute bits.
void Applier::attribute(const Record& r, const double* v, Text text) {
    TJGdata& g = g_;
    if (r.row == Row::kZ) {
        g.w_Attr |= r.code;
        return;
    }
    g.w_CrvFl = false;
    if (r.row == Row::kFont) {
        g.w_Font.assign(text);
        if (g.CurFont.empty()) g.CurFont = g.w_Font;
        return;
    }
    const std::int32_t value = integer(v, 0);  // every other record has its value first
    switch (r.row) {
        case Row::kLg:
            take(g.w_FlgLGrp, g.CurLGrp, g.w_LGrp, value);
            if (r.count >= 2 && static_cast<std::size_t>(g.w_LGrp) < g.LGrpStat.size())
                g.LGrpStat[g.w_LGrp] = integer(v, 1);
            return;
        case Row::kLy:
            take(g.w_FlgLay, g.CurLay, g.w_Lay, value);
            if (r.count >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 &&
                static_cast<std::size_t>(g.w_LGrp * 16 + g.w_Lay) < g.LayStat.size())
                g.LayStat[g.w_LGrp * 16 + g.w_Lay] = integer(v, 1);
            return;
        case Row::kLc:
            take(g.w_FlgCol, g.CurCol, g.w_Col, value);
            if (value == 10 && r.count >= 2) g.w_SlCol = integer(v, 1);
            return;
        case Row::kLt:
            take(g.w_FlgLtp, g.CurLtp, g.w_Ltp, value);
            return;
        case Row::kLw:
            take(g.w_FlgWid, g.CurWid, g.w_Wid, value);
            g.WidF = true;
            return;
        case Row::kCn: {
            // Text kind 0 brings its width, height, spacing and colour.
            const bool sizes = value == 0 && r.count >= 5;
            if (g.w_FlgMjs) {
                g.CurMjs = value;
                if (sizes) {
                    g.CurMjsW = v[1];
                    g.CurMjsH = v[2];
                    g.CurMjsD = v[3];
                    g.CurMjsC = integer(v, 4);
                }
                g.w_FlgMjs = false;
            }
            g.w_Mjs = value;
            if (sizes) {
                g.w_MjsW = v[1];
                g.w_MjsH = v[2];
                g.w_MjsD = v[3];
                g.w_MjsC = integer(v, 4);
            }
            return;
        }
        case Row::kCc:
            g.w_Mbs = value;
            return;
        case Row::kPn:
            g.w_PtCol = value;
            return;
        default:
            return;
    }
}

// Polyline and dimension mode, the indicated points and the picked-point number.
void Applier::modeAndPoints(const Record& r, const double* v) {
    TJGdata& g = g_;
    switch (r.row) {
        case Row::kPl:
            ++g.w_CrvNo;
            g.w_CrvFl = true;
            g.w_DimFl = false;
            return;
        case Row::kMsg:
            g.w_DimFl = true;
            g.w_CrvFl = false;
            return;
        case Row::kHash:
            g.w_CrvFl = false;
            g.w_DimFl = false;
            return;
        case Row::kHp: {
            const std::int32_t k = integer(v, 0);
            if (static_cast<std::size_t>(k) < g.IPoints.size()) {
                TJwwIndPoint& p = g.IPoints[k];
                p.flg = true;
                p.x = v[1];
                p.y = v[2];
                p.sta = r.code;
                ++g.IPointN;
            }
            return;
        }
        case Row::kHhp:
            g.w_IPNo = integer(v, 0);
            return;
        default:
            return;
    }
}

// Entity records take the attribute bits and the picked-point number of the next entity back to
// 0; all but the line segment also end polyline and dimension mode.
void Applier::endEntity() {
    g_.w_Attr = 0;
    g_.w_IPNo = 0;
    g_.w_CrvFl = false;
    g_.w_DimFl = false;
}

// The entities other than texts, solids and line segments, which have functions of their own.
void Applier::entity(const Record& r, const double* v, Text text) {
    TJGdata& g = g_;
    switch (r.row) {
        case Row::kCircle: {
            TJwwEntCircle& e = g.AppendEntity(g.EntCirc, g.EntCircN, kCircle);
            e.cx = v[0];
            e.cy = v[1];
            e.cr = v[2];
            break;
        }
        case Row::kArc: {
            TJwwEntArc& e = g.AppendEntity(g.EntArc, g.EntArcN, kArc);
            e.cx = v[0];
            e.cy = v[1];
            e.cr = v[2];
            e.sa = v[3];
            e.ea = v[4];
            e.he = v[5];
            e.ka = v[6];
            break;
        }
        case Row::kText:
            textOrDimension(r, v, text);
            break;
        case Row::kPoint: {
            TJwwEntPnt& e = g.AppendEntity(g.EntPnt, g.EntPntN, kPoint);
            e.px = v[0];
            e.py = v[1];
            e.att.Col = g.w_PtCol;
            break;
        }
        case Row::kMark: {
            TJwwEntMark& e = g.AppendEntity(g.EntMark, g.EntMarkN, kMark);
            e.px = v[0];
            e.py = v[1];
            e.bai = v[2];
            e.ang = v[3];
            e.cod = integer(v, 4);
            e.att.Col = g.w_PtCol;
            break;
        }
        case Row::kBlock: {
            TJwwEntBlk& e = g.AppendEntity(g.EntBlk, g.EntBlkN, kBlock);
            e.px = v[0];
            e.py = v[1];
            SetEntityText(e.nam, text);
            break;
        }
        default:
            solid(r, v);
            break;
    }
    endEntity();
}

// A "cs" record in dimension mode completes the dimension: its measuring line is the one kept in
// EntSunLine. Any other text record is a text.
void Applier::textOrDimension(const Record& r, const double* v, Text text) {
    TJGdata& g = g_;
    TJwwEntText* t;
    if (g.w_DimFl && r.code == 2) {
        TJwwEntDim& d = g.AppendEntity(g.EntDim, g.EntDimN, kDim);
        d.lin.att = g.EntSunLine.att;
        d.lin.CrvNo = 0;
        d.lin.x1 = g.EntSunLine.x1;
        d.lin.y1 = g.EntSunLine.y1;
        d.lin.x2 = g.EntSunLine.x2;
        d.lin.y2 = g.EntSunLine.y2;
        g.GetCurAttr(d.txt.att);
        d.txt.no = 2;
        t = &d.txt;
    } else {
        t = &g.AppendEntity(g.EntText, g.EntTextN, kText);
        t->no = r.code;
    }
    g.fillTextFields(*t, v[0], v[1], v[2], v[3]);
    SetEntityText(t->st, text);
}

// Solids given by points, with the solid colour in force, and the circular solids.
void Applier::solid(const Record& r, const double* v) {
    TJGdata& g = g_;
    auto circular = [&](auto& e) {
        e.Color = g.w_SlCol;
        e.cx = v[0];
        e.cy = v[1];
        e.cr = v[2];
        e.he = v[3];
        e.ka = v[4];
        e.sa = v[5];
        e.da = v[6];
    };
    switch (r.row) {
        case Row::kSolid2:
            return g.appendSolid(v[0], v[1], v[2], v[3]);
        case Row::kSolid3:
            return g.appendSolid(v[0], v[1], v[2], v[3], v[4], v[5]);
        case Row::kSolid4:
            return g.appendSolid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        case Row::kSolidC:
        case Row::kSolidE: {
            TJwwEntSldC& e = r.row == Row::kSolidC ? g.AppendEntity(g.EntSldC, g.EntSldCN, kSolidC)
                                                   : g.AppendEntity(g.EntSldE, g.EntSldEN, kSolidE);
            circular(e);
            e.fl = integer(v, 7);
            return;
        }
        case Row::kSolidO:
        case Row::kSolidG: {
            TJwwEntSldD& e = r.row == Row::kSolidO ? g.AppendEntity(g.EntSldO, g.EntSldON, kSolidO)
                                                   : g.AppendEntity(g.EntSldG, g.EntSldGN, kSolidG);
            circular(e);
            e.ri = v[7];
            return;
        }
        default:
            return;
    }
}

// A line segment; in dimension mode the dimension's measuring line. Polyline and dimension mode
// stay as they are.
void Applier::segment(const double* v) {
    TJGdata& g = g_;
    TJwwEntLine* e = &g.EntSunLine;
    if (g.w_DimFl)
        g.GetCurAttr(g.EntSunLine.att);
    else
        e = &g.AppendEntity(g.EntLine, g.EntLineN, kLine);
    e->CrvNo = !g.w_DimFl && g.w_CrvFl ? g.w_CrvNo : 0;
    e->x1 = v[0];
    e->y1 = v[1];
    e->x2 = v[2];
    e->y2 = v[3];
    g.w_Attr = 0;
    g.w_IPNo = 0;
}

}  // namespace JwwGaibu::reading
