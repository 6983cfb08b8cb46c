// The hand-over state: initial values, release, and how entities enter the entity order.
#include "AppendEntity.h"
#include "EntityLists.h"
#include "Growth.h"
#include "JwwGaibu.h"

namespace JwwGaibu {

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::resetAttributes() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font.assign(kDefaultFont);
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::DataInit() {
    resetAttributes();
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    MojiCode = false;
    readStatus_ = TReadStatus::NotRead;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    Mojisyu.fill(MojisyuEntry{});
    // RGB keeps what it holds: a new object has it all 0.
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();

    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());

    forEachList(*this, [](auto& list, std::int32_t& count) {
        list.clear();
        count = 0;
    });
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;

    t_MemN = 0;
    t_Mem.clear();
    t_PLineN = 0;
    t_PLine.clear();
    aCol = 0;
    aSCol = 0;
}

namespace {
template <class T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}
}  // namespace

// Releases the arrays. The counts are set to 0 with them, so that no count ever points past the
// end of its released list.
void TJGdata::DataFree() {
    release(LGrpStat);
    release(LGrpName);
    release(LayStat);
    release(LayName);
    release(IPoints);
    forEachList(*this, [](auto& list, std::int32_t& count) {
        release(list);
        count = 0;
    });
    release(t_Mem);
    release(t_PLine);
    t_MemN = t_PLineN = IPointN = 0;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
    a1 = a2;
}

void TJGdata::AddEntNo(std::int32_t kind, std::int32_t index) {
    TJwwEntNo& e = GrowByOne(EntNo, EntN, reading::HintsOf(applier_));
    e.yn = kind;
    e.no = index;
}

void TJGdata::GetCurAttr(TJwwEntAttr& a) {
    a.IPNo = w_IPNo;
    a.LGrp = w_LGrp;
    a.Lay = w_Lay;
    a.Col = w_Col;
    a.Ltp = w_Ltp;
    a.Wid = w_Wid;
    a.Attr = w_Attr;
}

// The text's own fields: the digit, the text kind with its size and colour (from the text-kind
// table for kinds 1 to 10, else the kind-0 values), the coordinates, the font; fillText also the
// string.
void TJGdata::fillText(TJwwEntText& t, double x1, double y1, double x2, double y2,
                       std::u16string_view st) {
    fillTextFields(t, x1, y1, x2, y2);
    SetEntityText(t.st, st);
}

void TJGdata::fillTextFields(TJwwEntText& t, double x1, double y1, double x2, double y2) {
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    if (t.cn >= 1 && t.cn <= 10) {
        const MojisyuEntry& m = Mojisyu[t.cn];
        t.mw = m.MjsW;
        t.mh = m.MjsH;
        t.md = m.MjsD;
        t.att.Col = m.MjsC;
    } else {
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
    }
    t.x1 = x1;
    t.y1 = y1;
    t.x2 = x2;
    t.y2 = y2;
    SetEntityText(t.fo, w_Font);
}

// Solids of two, three and four corners with the solid colour in force, for the reader and the
// appenders.
void TJGdata::appendSolid(double x1, double y1, double x2, double y2) {
    TJwwEntSld2& e = AppendEntity<kSolid2>();
    e.Color = w_SlCol;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
}

void TJGdata::appendSolid(double x1, double y1, double x2, double y2, double x3, double y3) {
    TJwwEntSld3& e = AppendEntity<kSolid3>();
    e.Color = w_SlCol;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.x3 = x3;
    e.y3 = y3;
}

void TJGdata::appendSolid(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4) {
    TJwwEntSld4& e = AppendEntity<kSolid4>();
    e.Color = w_SlCol;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.x3 = x3;
    e.y3 = y3;
    e.x4 = x4;
    e.y4 = y4;
}

}  // namespace JwwGaibu
