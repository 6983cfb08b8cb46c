// Appending entities in memory: working attributes for the next entities, and the entities
// themselves, tested as the entity commands test them, so that the write-back can send them all:
// an entity with a value that is not finite is not appended either.
#include "AppendEntity.h"
#include "Drawable.h"
#include "EntityLists.h"
#include "JwwGaibu.h"
#include "util/CharacterClasses.h"
#include "util/MyFunc.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

using namespace MyFunc::tolerance;

// ---- Working attributes ------------------------------------------------------------------------

// The RGB value of a host colour number; 0 for numbers without a pen colour.
std::int32_t TJGdata::PenRGB(std::int32_t col) {
    struct Pen {
        std::int32_t r, g, b;
    };
    static constexpr Pen kBasic[] = {{0, 192, 192}, {0, 0, 0},     {0, 192, 0},
                                     {192, 192, 0}, {192, 0, 192}, {0, 0, 255},
                                     {0, 128, 128}, {255, 0, 128}, {255, 128, 255}};
    static constexpr Pen kExtended[] = {
        {0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
        {255, 255, 0}, {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
        {192, 0, 128}, {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
        {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
    const Pen* pen = nullptr;
    // The two ranges index their tables from zero: colour 6 reads kBasic[5], which is (0, 0, 255),
    // and colour 116 reads the last entry, kExtended[15]. A number between or outside the ranges,
    // such as 0, 10 or 117, leaves pen null. When a table gains or loses an entry, its bound here
    // has to follow.
    if (col >= 1 && col <= 9) pen = &kBasic[col - 1];
    if (col >= 101 && col <= 116) pen = &kExtended[col - 101];
    return pen ? MyFunc::PackRGB(pen->r, pen->g, pen->b) : 0;
}

// Stored as given, with no range test; it holds for entities appended from now on and changes
// nothing already in the lists.
void TJGdata::A_LGrp(std::int32_t lgrp) {
    w_LGrp = lgrp;
}

void TJGdata::A_Lay(std::int32_t lay) {
    w_Lay = lay;
}

void TJGdata::A_Col(std::int32_t col, std::int32_t mode) {
    // The mapping comes first, so that w_Col and aCol describe the same colour. With any mode but
    // 1 the number is taken as it stands, and one that PenRGB has no pen for leaves aCol at 0.
    if (mode == 1) col = MapColor(col);
    w_Col = col;
    aCol = PenRGB(col);
}

void TJGdata::A_Ltp(std::int32_t ltp, std::int32_t mode) {
    if (mode == 1) ltp = MapLtp(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(std::int32_t wid) {
    // -1 is replaced by the host's width before the range test, so a host width outside 0 to 30000
    // ends as 0 as well. Given 30000 the width stays; given 30001 or -2 it becomes 0.
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    w_Wid = wid;
}

void TJGdata::A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
                    std::int32_t mode) {
    if (mode == 1) col = MapColor(col);
    // Runs on the mapped colour and before anything is stored, because the fields below are filled
    // from these same variables.
    hostTextKind(mjs, mw, mh, md, col);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    // Overwrites the aCol that A_Col set: the two share it, and the later call wins. A_CurAttr
    // orders its calls by this.
    aCol = PenRGB(col);
}

void TJGdata::A_Mbs(std::int32_t mbs) {
    // A digit outside 0 to 8 becomes 0 and is not clamped to the nearest: 9 gives 0, not 8.
    w_Mbs = mbs < 0 || mbs > 8 ? 0 : mbs;
}

void TJGdata::A_Font(std::u16string_view fnt) {
    // Both an empty name and "<>" ask for the host's current font. CurFont is copied as it is
    // here, while A_CurAttr puts kDefaultFont in place of an empty one.
    if (fnt.empty() || fnt == u"<>")
        w_Font = CurFont;
    else
        w_Font.assign(fnt);
}

void TJGdata::A_PCol(std::int32_t col, std::int32_t mode) {
    if (mode == 1) col = MapColor(col);
    // Points and marks have a colour of their own: A_Ten and A_Mark copy w_PtCol over the line
    // colour, so A_Col does not affect them. Only aCol is shared between the two setters.
    w_PtCol = col;
    aCol = PenRGB(col);
}

void TJGdata::A_SCol(std::int32_t col) {
    // The value must fit in 24 bits; 0x1000000 or a negative number becomes 0.
    if (col < 0 || col > 0xFFFFFF) col = 0;
    w_SlCol = col;
    aSCol = col;
}

void TJGdata::A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Each component is tested by itself, and a bad one becomes 0 without touching the others:
    // (300, 128, -5) is packed as (0, 128, 0).
    auto component = [](std::int32_t c) { return c < 0 || c > 255 ? 0 : c; };
    w_SlCol = MyFunc::PackRGB(component(r), component(g), component(b));
    aSCol = w_SlCol;
}

// The five attribute flags; flag 4 only without flag 5, as S_Attr writes them.
void TJGdata::A_Attr(std::int32_t att) {
    // Built anew on each call, so flags from an earlier call do not linger and higher bits are
    // dropped: 47 gives 15, and 24 gives 16 because bit 16 suppresses bit 8.
    w_Attr = 0;
    if (att & 1) w_Attr += 1;
    if (att & 2) w_Attr += 2;
    if (att & 4) w_Attr += 4;
    if ((att & 8) && !(att & 16)) w_Attr += 8;
    if (att & 16) w_Attr += 16;
}

// The current attributes that the host handed over, with the force flags of their commands set,
// so that what a reply wrote before cannot make a later command leave its line out.
void TJGdata::A_CurAttr() {
    w_LGrp = CurLGrp;
    w_Lay = CurLay;
    // Mode 0 here and below: these values are already the host's own numbers, so they must not go
    // through the mapping.
    A_Ltp(CurLtp, 0);
    A_Wid(-1);
    A_Mjs(CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC, 0);
    w_Font = CurFont.empty() ? std::u16string(kDefaultFont) : CurFont;
    A_Col(CurCol, 0);  // last, so that aCol is the line colour's
    // No assignment here covers the point colour, the solid colour, the text digit or the
    // attribute flags. A caller that depends on them sets them itself, as the examples do with
    // A_Mbs.
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = w_FlgMjs = w_FlgFont = true;
}

// ---- Entities with the working attributes ------------------------------------------------------
// Unlike reading, appending leaves w_Attr and w_IPNo as they are.

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // The tests must stay ahead of AppendEntity, which enters the entity in the order and grows
    // the list at once. A rejected line therefore leaves EntN unchanged, and giveAttributes relies
    // on that to see that nothing was added.
    if (AnyNonFinite({ax1, ay1, ax2, ay2}) || Coincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntLine& e = AppendEntity<kLine>();
    e.CrvNo = 0;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
    if (AnyNonFinite({ax, ay})) return;
    TJwwEntPnt& e = AppendEntity<kPoint>();
    e.px = ax;
    e.py = ay;
    // Has to follow AppendEntity, which fills e.att from the working attributes and would
    // overwrite the point colour.
    e.att.Col = w_PtCol;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod) {
    if (AnyNonFinite({ax, ay, abai, aang})) return;
    TJwwEntMark& e = AppendEntity<kMark>();
    e.px = ax;
    e.py = ay;
    // A zero scale or an unknown code is replaced and the mark kept: scale 0 becomes 1, and code
    // 12 becomes -3, while -7 and 11 pass unchanged.
    e.bai = ZeroFactor(abai) ? 1.0 : abai;
    e.ang = aang;
    e.cod = acod < -7 || acod > 11 ? -3 : acod;
    e.att.Col = w_PtCol;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    // The finiteness test stands first, so that NoRadius is not asked about a NaN or an infinity.
    if (AnyNonFinite({ax, ay, ar}) || NoRadius(ar)) return;
    TJwwEntCircle& e = AppendEntity<kCircle>();
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
}

// Unlike the arc command, a zero flattening becomes 1 and the arc is kept.
void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    if (AnyNonFinite({ax, ay, ar, asa, aea, ah, aka}) || NoRadius(ar)) return;
    TJwwEntArc& e = AppendEntity<kArc>();
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    e.he = ZeroFactor(ah) ? 1.0 : ah;
    e.ka = aka;
}

void TJGdata::A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
    // A number outside 0 to 9 is replaced by 0, whereas a zero direction or a text with nothing
    // visible drops the whole entity. (ax2, ay2) is a direction and not an end point, hence the
    // test against the zero vector.
    if (ano < 0 || ano > 9) ano = 0;
    if (AnyNonFinite({ax1, ay1, ax2, ay2}) || ZeroVector(ax2, ay2) ||
        !MyFunc::HasVisibleCharacter(am))
        return;
    TJwwEntText& t = AppendEntity<kText>();
    t.no = ano;
    fillText(t, ax1, ay1, ax2, ay2, am);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
    if (AnyNonFinite({lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2}) || Coincide(lx1, ly1, lx2, ly2) ||
        ZeroVector(tx2, ty2))
        return;
    std::u16string text(m);
    // A blank text is replaced by the measured length of the line: from (0, 0) to (3, 4) the
    // distance is 5, which is then rounded and formatted. This is settled before AppendEntity
    // because the overflow case still has to return with nothing added.
    if (!MyFunc::HasVisibleCharacter(m)) {
        const double length = RoundedLength(MyFunc::PointDistance(lx1, ly1, lx2, ly2));
        if (AnyNonFinite({length})) return;  // its square overflows a double
        text = MyFunc::FloatToText(length);
    }
    TJwwEntDim& d = AppendEntity<kDim>();
    // AppendEntity gave the attributes to the dimension alone; its line and its text each hold
    // their own set and need it separately.
    GetCurAttr(d.lin.att);
    d.lin.CrvNo = 0;
    d.lin.x1 = lx1;
    d.lin.y1 = ly1;
    d.lin.x2 = lx2;
    d.lin.y2 = ly2;
    GetCurAttr(d.txt.att);
    d.txt.no = 2;
    fillText(d.txt, tx1, ty1, tx2, ty2, text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (AnyNonFinite({ax1, ay1, ax2, ay2}) || Coincide(ax1, ay1, ax2, ay2)) return;
    appendSolid(ax1, ay1, ax2, ay2);
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    // The third pair is the closing side, from the last corner back to the first. Dropping it
    // would let through a triangle whose ends meet.
    if (AnyNonFinite({ax1, ay1, ax2, ay2, ax3, ay3}) || Coincide(ax1, ay1, ax2, ay2) ||
        Coincide(ax2, ay2, ax3, ay3) || Coincide(ax3, ay3, ax1, ay1))
        return;
    appendSolid(ax1, ay1, ax2, ay2, ax3, ay3);
}

// A quadrilateral with two coinciding corners is kept as a triangle, or not at all; one with a
// corner that is not finite not at all, as the four-point solid command leaves it out.
void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
    if (AnyNonFinite({ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4})) return;
    // One of the two callbacks takes the result. Corners (0, 0), (1, 0), (1, 0), (0, 1) leave
    // three distinct points, which go to A_Solid3; its own tests then drop the solid if two of
    // those still coincide.
    ReduceQuadrilateral(
        ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4, [this](auto... corners) { A_Solid3(corners...); },
        [&] { appendSolid(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, std::int32_t acod) {
    // A zero flattening rejects the solid here, while A_Arc turns it into 1. The code is checked
    // against the kind being appended, so the kind in this test and in AppendEntity must match.
    if (AnyNonFinite({ax, ay, ar, ah, aka, asa, ada}) || NoRadius(ar) || ZeroFactor(ah) ||
        !CircularSolidCode(kSolidC, acod))
        return;
    TJwwEntSldC& e = AppendEntity<kSolidC>();
    // The solid colour goes into e.Color, apart from e.att.Col, which keeps the working line
    // colour.
    FillCircular(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.fl = acod;
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, std::int32_t acod) {
    if (AnyNonFinite({ax, ay, ar, ah, aka, asa, ada}) || NoRadius(ar) || ZeroFactor(ah) ||
        !CircularSolidCode(kSolidE, acod))
        return;
    // The kind behind this method is kSolidE, in the code test as well as in the list it grows.
    TJwwEntSldC& e = AppendEntity<kSolidE>();
    FillCircular(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    // RingDegenerate judges both radii and the flattening together, in place of the separate
    // radius and flattening tests of A_SolidC.
    if (AnyNonFinite({ax, ay, ar, ah, aka, asa, ada, ari}) || RingDegenerate(ar, ah, ari)) return;
    TJwwEntSldD& e = AppendEntity<kSolidO>();
    FillCircular(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (AnyNonFinite({ax, ay, ar, ah, aka, asa, ada, ari}) || RingDegenerate(ar, ah, ari)) return;
    TJwwEntSldD& e = AppendEntity<kSolidG>();
    FillCircular(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.ri = ari;
}

// ---- Entities with given attributes ------------------------------------------------------------

// The entity appended last is the last entry of the entity order. A dimension gives the
// attributes to itself, its line and its text, whose colour then comes back from its text kind.
// A four-point solid reduced to three points gets them too, like any solid appended.
void TJGdata::giveAttributes(std::int32_t before, const TJwwEntAttr& at) {
    // An unchanged EntN means that the appender refused its values; going on would give the
    // attributes to whatever entity came before. The other two conditions keep EntN - 1 a valid
    // index.
    if (EntN == before || EntN <= 0 || static_cast<std::size_t>(EntN) > EntNo.size()) return;
    visitEntity(*this, EntNo[EntN - 1], [&](auto kind, auto& e) {
        // Replaces the whole set, including the point colour that A_Ten and A_Mark have just
        // written. The Color field of a circular solid lies outside att and keeps w_SlCol.
        e.att = at;
        // Must be decided at compile time, since the lambda is instantiated for the other kinds
        // too, and they need not have a line and a text inside.
        if constexpr (kind == kDim) {
            e.lin.att = e.txt.att = at;
            // Text kinds 1 to 10 index Mojisyu directly: kind 3 takes Mojisyu[3].MjsC. With any
            // other kind the text keeps the colour of at.
            if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[e.txt.cn].MjsC;
        }
    });
}

// This and the overloads below note EntN, let the plain appender test and add, then overwrite the
// attributes of what was added. The working attributes stay as they were, so the next plain append
// is not affected by at.
void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    const std::int32_t before = EntN;
    A_Line(ax1, ay1, ax2, ay2);
    giveAttributes(before, at);
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
    const std::int32_t before = EntN;
    A_Ten(ax, ay);
    giveAttributes(before, at);
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                     std::int32_t acod) {
    const std::int32_t before = EntN;
    A_Mark(ax, ay, abai, aang, acod);
    giveAttributes(before, at);
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
    const std::int32_t before = EntN;
    A_Circle(ax, ay, ar);
    giveAttributes(before, at);
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    const std::int32_t before = EntN;
    A_Arc(ax, ay, ar, asa, aea, ah, aka);
    giveAttributes(before, at);
}

void TJGdata::A_Text(const TJwwEntAttr& at, std::int32_t ano, double ax1, double ay1, double ax2,
                     double ay2, std::u16string_view am) {
    const std::int32_t before = EntN;
    A_Text(ano, ax1, ay1, ax2, ay2, am);
    // A plain text keeps at.Col; only the text inside a dimension gets its colour back from its
    // text kind.
    giveAttributes(before, at);
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, std::u16string_view m) {
    const std::int32_t before = EntN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    giveAttributes(before, at);
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    const std::int32_t before = EntN;
    A_Solid2(ax1, ay1, ax2, ay2);
    giveAttributes(before, at);
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
    const std::int32_t before = EntN;
    A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    giveAttributes(before, at);
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
    const std::int32_t before = EntN;
    // However the corners are reduced, at most one solid is added, so comparing EntN with before
    // still finds it.
    A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    giveAttributes(before, at);
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, std::int32_t acod) {
    const std::int32_t before = EntN;
    A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod);
    // The fill colour still comes from the last A_SCol or A_SColRGB, also in the three overloads
    // below; at does not carry it.
    giveAttributes(before, at);
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, std::int32_t acod) {
    const std::int32_t before = EntN;
    A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod);
    giveAttributes(before, at);
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
    const std::int32_t before = EntN;
    A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari);
    giveAttributes(before, at);
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
    const std::int32_t before = EntN;
    A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari);
    giveAttributes(before, at);
}

}  // namespace JwwGaibu
