// Attribute commands: each writes its line only when its value differs from the value it last
// wrote, or when its force flag is set (after S_Init, or through a cross-effect).
#include "JwwGaibu.h"
#include "ReplyLine.h"
#include "util/MyFunc.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

using MyFunc::appendIntText;

namespace {

// Upper-case hexadecimal of the 32-bit pattern, without leading zeros.
void appendHex(std::u16string& line, std::int32_t v) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t buf[8];
    int n = 0;
    auto u = static_cast<std::uint32_t>(v);
    do {
        buf[n++] = kDigits[u & 15];
        u >>= 4;
    } while (u != 0);
    while (n > 0)
        line.push_back(buf[--n]);
}

}  // namespace

void TJGdata::S_LGrp(std::int32_t lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    line_.assign(u"lg");
    appendHex(line_, lgrp);
    SendMem(line_);
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;  // a new layer group needs its layer again
}

void TJGdata::S_Lay(std::int32_t lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    line_.assign(u"ly");
    appendHex(line_, lay);
    SendMem(line_);
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(std::int32_t col, std::int32_t mode) {
    if (mode == 1) col = MapColor(col);
    if (!w_FlgCol && col == w_Col) return;
    line_.assign(u"lc");
    appendIntText(line_, col);
    SendMem(line_);
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(std::int32_t ltp, std::int32_t mode) {
    if (mode == 1) ltp = MapLtp(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    line_.assign(u"lt");
    appendIntText(line_, ltp);
    SendMem(line_);
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(std::int32_t wid) {
    if (!WidF) return;
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    if (!w_FlgWid && wid == w_Wid) return;
    line_.assign(u"lw");
    appendIntText(line_, wid);
    SendMem(line_);
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
                    std::int32_t mode) {
    if (mode == 1) col = MapColor(col);
    hostTextKind(mjs, mw, mh, md, col);
    // A size that is not finite cannot be written: the command is left out and the last-sent
    // state stays that of the line written last.
    if (mjs == 0 && MyFunc::tolerance::AnyNonFinite({mw, mh, md})) return;
    const bool sizeChanged =
        mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
    if (mjs != 0) {
        line_.assign(u"cn");
        appendIntText(line_, mjs);
    } else {
        line_.assign(u"cn0");
        reply_line::real(line_, mw);
        reply_line::real(line_, mh);
        reply_line::real(line_, md);
        reply_line::real(line_, static_cast<double>(col));
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    }
    SendMem(line_);
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(std::int32_t mbs) {
    if (mbs < 0 || mbs > 8) mbs = 0;
    if (!w_FlgMbs && mbs == w_Mbs) return;
    line_.assign(u"cc");
    appendIntText(line_, mbs);
    SendMem(line_);
    w_Mbs = mbs;
    w_FlgMbs = false;
}

// The quote keeps blanks inside the name when the line is read back.
void TJGdata::S_Font(std::u16string_view fnt) {
    const std::u16string_view name =
        fnt.empty() || fnt == u"<>" ? std::u16string_view(CurFont) : fnt;
    if (!w_FlgFont && name == w_Font) return;
    line_.assign(u"cn\"$");
    line_.append(name);
    SendMem(line_);
    w_Font.assign(name);
    w_FlgFont = false;
}

void TJGdata::S_PCol(std::int32_t col, std::int32_t mode) {
    if (mode == 1) col = MapColor(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    line_.assign(u"pn");
    appendIntText(line_, col);
    SendMem(line_);
    w_PtCol = col;
    w_FlgPCol = false;
}

// The solid colour travels as line colour 10 with an RGB value, so it also records 10 as the
// last line colour written.
void TJGdata::S_SCol(std::int32_t col) {
    if (col < 0 || col > 0xFFFFFF) col = 0;
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    line_.assign(u"lc10 ");
    appendIntText(line_, col);
    SendMem(line_);
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
}

// Tests and records line colour 10 as S_SCol does, so that the host never misses a solid colour.
void TJGdata::S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    auto component = [](std::int32_t c) { return c < 0 || c > 255 ? 0 : c; };
    S_SCol(MyFunc::PackRGB(component(r), component(g), component(b)));
}

void TJGdata::S_Attr(std::int32_t att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

// Flag 4 goes only without flag 5.
void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    if (at1) SendMem(u"z1");
    if (at2) SendMem(u"z2");
    if (at3) SendMem(u"z3");
    if (at4 && !at5) SendMem(u"z4");
    if (at5) SendMem(u"z5");
}

void TJGdata::S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
                     std::int32_t at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::hostTextKind(std::int32_t& mjs, double& mw, double& mh, double& md,
                           std::int32_t& col) {
    if (mjs >= 0 && mjs <= 10) return;
    mjs = CurMjs;
    if (mjs == 0) {
        mw = CurMjsW;
        mh = CurMjsH;
        md = CurMjsD;
        col = CurMjsC;  // the host's own number, not mapped
    }
}

// Dense colour numbers of a caller: 0 or less the host's current colour, 1 to 9 as they are,
// 10 upward the extended colours from 101.
std::int32_t TJGdata::MapColor(std::int32_t col) {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(col) + 91u);
}

// Dense line-type numbers: 1 to 9, then 11 to 19, then 31 upward.
std::int32_t TJGdata::MapLtp(std::int32_t ltp) {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ltp) + 12u);
}

}  // namespace JwwGaibu
