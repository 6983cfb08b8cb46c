// Records into the state: one function per family of records, in the order of the dispatch.
#include <algorithm>
#include <new>

#include "Applying.h"
#include "handover/AppendEntity.h"
#include "util/MyFunc.h"

namespace JwwGaibu::reading {

// Makes this applier the current one in the state and keeps the previous one in outer_, so that
// AddEntNo finds the growth hints through g.applier_. Appliers on one state therefore nest like a
// stack and must be destroyed in the reverse order of their construction.
Applier::Applier(TJGdata& g, detail::GrowthHints* hints, std::size_t failsAt)
    : g_(g), hints_(hints), outer_(g.applier_), failsAt_(failsAt) {
    g.applier_ = this;
}

// Runs during unwinding too, so an exception thrown by apply leaves no pointer to a dead applier
// in the state.
Applier::~Applier() {
    g_.applier_ = outer_;
}

void Applier::applyOne(const Record& r, const double* values, const char16_t* strings) {
    if (applied_++ == failsAt_) throw std::bad_alloc();
    const double* const v = values + r.value;
    const Text text(strings + r.text, r.textSize);
    switch (ClassOf(r.row).family) {
        case Family::kHeader:
            header(r, v, text);
            break;
        case Family::kAttribute:
            attribute(r, v, text);
            break;
        case Family::kModeOrPoint:
            modeAndPoints(r, v);
            break;
        case Family::kEntity:
            entity(r, v, text);
            break;
        case Family::kSegment:
            segment(v);
            break;
    }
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
// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The truncated value must fit in 32
// bits, since the language leaves the conversion undefined otherwise.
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
            // Takes 16 values without looking at r.count, so the record must bring them all.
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
            // Each of the four rows fills one column of the table; v[0] belongs to kind 1, and
            // entry 0 is left alone. fillTextFields copies from this table when a text is stored,
            // so a later change does not reach texts already stored.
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
            // Values count from 0 and colours from 1: with r.count at 4, RGB[1] to RGB[3] receive
            // v[0] to v[2].
            for (int k = 1; k <= std::min(r.count - 1, 356); ++k)
                g.RGB[k] = integer(v, k - 1);
            return;
        case Row::kLgn:
            // The record names no group itself; the name goes to the working layer group, so the
            // group's record has to come first. A group outside the list drops the name.
            if (g.w_LGrp >= 0 && static_cast<std::size_t>(g.w_LGrp) < g.LGrpName.size())
                g.LGrpName[g.w_LGrp].assign(text);
            return;
        case Row::kLyn: {
            // Group 2 with layer 5 gives 37. The product is formed in 64 bits so that a huge group
            // number cannot overflow before the range test. The layer needs its own test, as layer
            // 16 of group 0 would land on layer 0 of group 1.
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
    // Only the first value since resetAttributes becomes the current setting, while the working
    // value follows every record. Colours 3 and then 5 leave CurCol at 3 and w_Col at 5.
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
        // Bits of successive records add up until an entity or segment sets them back to 0.
        g.w_Attr |= r.code;
        return;
    }
    g.w_CrvFl = false;
    if (r.row == Row::kFont) {
        g.w_Font.assign(text);
        // An empty CurFont takes the place of a first-seen flag here, so an empty font name leaves
        // it open for the next font record.
        if (g.CurFont.empty()) g.CurFont = g.w_Font;
        return;
    }
    const std::int32_t value = integer(v, 0);  // every other record has its value first
    switch (r.row) {
        case Row::kLg:
            take(g.w_FlgLGrp, g.CurLGrp, g.w_LGrp, value);
            // The cast turns a negative group into a huge number, so one comparison rejects both
            // ends. The working group is already the new one at this point.
            if (r.count >= 2 && static_cast<std::size_t>(g.w_LGrp) < g.LGrpStat.size())
                g.LGrpStat[g.w_LGrp] = integer(v, 1);
            return;
        case Row::kLy:
            take(g.w_FlgLay, g.CurLay, g.w_Lay, value);
            // The state is filed under the working group, which must therefore be set before its
            // layers.
            if (r.count >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 &&
                static_cast<std::size_t>(g.w_LGrp * 16 + g.w_Lay) < g.LayStat.size())
                g.LayStat[g.w_LGrp * 16 + g.w_Lay] = integer(v, 1);
            return;
        case Row::kLc:
            take(g.w_FlgCol, g.CurCol, g.w_Col, value);
            // Only colour 10 brings an RGB value. It stays in force for later solids, but
            // solidColour writes it back only for those whose colour number is 10.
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
            // Kind and sizes move together, so take cannot serve here. A record without sizes
            // keeps the earlier ones; for kinds 1 to 10 fillTextFields uses the table instead.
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
            // The number rises at each start and is not lowered at the end, so two polylines in a
            // row never share one. Their segments carry it as CrvNo, which write-back uses to
            // group them.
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
            // The cast also rejects negative numbers. IPointN counts accepted records, so a point
            // number given twice counts twice.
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

// An entity record appends the kind of its row, by the function of that kind; then the attribute
// bits, the picked-point number and polyline and dimension mode end. Every kind has a case here
// (-Wswitch), and every case a function of its kind.
void Applier::entity(const Record& r, const double* v, Text text) {
    switch (ClassOf(r.row).kind) {
        case kCircle:
            make(Kind<kCircle>{}, v);
            break;
        case kArc:
            make(Kind<kArc>{}, v);
            break;
        case kText:
            make(Kind<kText>{}, r, v, text);
            break;
        case kPoint:
            make(Kind<kPoint>{}, v);
            break;
        case kMark:
            make(Kind<kMark>{}, v);
            break;
        case kBlock:
            make(Kind<kBlock>{}, v, text);
            break;
        case kSolid2:
            g_.appendSolid(v[0], v[1], v[2], v[3]);
            break;
        case kSolid3:
            g_.appendSolid(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case kSolid4:
            g_.appendSolid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            break;
        case kSolidC:
            makeCircular(Kind<kSolidC>{}, v);
            break;
        case kSolidE:
            makeCircular(Kind<kSolidE>{}, v);
            break;
        case kSolidO:
            makeCircular(Kind<kSolidO>{}, v);
            break;
        case kSolidG:
            makeCircular(Kind<kSolidG>{}, v);
            break;
        case kLine:  // the line segment's own family
        case kDim:   // made by a text record in dimension mode
            break;
    }
    endEntity();
}

void Applier::make(Kind<kCircle>, const double* v) {
    TJwwEntCircle& e = g_.AppendEntity<kCircle>();
    e.cx = v[0];
    e.cy = v[1];
    e.cr = v[2];
}

void Applier::make(Kind<kArc>, const double* v) {
    TJwwEntArc& e = g_.AppendEntity<kArc>();
    e.cx = v[0];
    e.cy = v[1];
    e.cr = v[2];
    e.sa = v[3];
    e.ea = v[4];
    e.he = v[5];
    e.ka = v[6];
}

// A "cs" record in dimension mode completes the dimension: its measuring line is the one kept in
// EntSunLine. Any other text record is a text.
void Applier::make(Kind<kText>, const Record& r, const double* v, Text text) {
    TJGdata& g = g_;
    TJwwEntText* t;
    if (g.w_DimFl && r.code == 2) {
        TJwwEntDim& d = g.AppendEntity<kDim>();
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
        t = &g.AppendEntity<kText>();
        t->no = r.code;
    }
    g.fillTextFields(*t, v[0], v[1], v[2], v[3]);
    SetEntityText(t->st, text);
}

void Applier::make(Kind<kPoint>, const double* v) {
    TJwwEntPnt& e = g_.AppendEntity<kPoint>();
    e.px = v[0];
    e.py = v[1];
    e.att.Col = g_.w_PtCol;
}

void Applier::make(Kind<kMark>, const double* v) {
    TJwwEntMark& e = g_.AppendEntity<kMark>();
    e.px = v[0];
    e.py = v[1];
    e.bai = v[2];
    e.ang = v[3];
    e.cod = integer(v, 4);
    e.att.Col = g_.w_PtCol;
}

void Applier::make(Kind<kBlock>, const double* v, Text text) {
    TJwwEntBlk& e = g_.AppendEntity<kBlock>();
    e.px = v[0];
    e.py = v[1];
    SetEntityText(e.nam, text);
}

// The circular solids, with the solid colour in force: seven reals, then an integer code ("sc",
// "se") or a real inner radius ("so", "sg").
template <EntKind K>
void Applier::makeCircular(Kind<K>, const double* v) {
    auto& e = g_.AppendEntity<K>();
    FillCircular(e, g_.w_SlCol, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    if constexpr (K == kSolidC || K == kSolidE)
        e.fl = integer(v, 7);
    else
        e.ri = v[7];
}

// A line segment; in dimension mode the dimension's measuring line. Polyline and dimension mode
// stay as they are.
void Applier::segment(const double* v) {
    TJGdata& g = g_;
    TJwwEntLine* e = &g.EntSunLine;
    if (g.w_DimFl)
        g.GetCurAttr(g.EntSunLine.att);
    else
        e = &g.AppendEntity<kLine>();
    e->CrvNo = !g.w_DimFl && g.w_CrvFl ? g.w_CrvNo : 0;
    e->x1 = v[0];
    e->y1 = v[1];
    e->x2 = v[2];
    e->y2 = v[3];
    g.w_Attr = 0;
    g.w_IPNo = 0;
}

}  // namespace JwwGaibu::reading
