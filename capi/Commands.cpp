// The reply: its buffer, the attribute and entity commands, and the write-back of the stored
// entities. Each function is the layer's method of the same name, behind the guard.
#include "Boundary.h"

using jww_capi::WithHandle;

namespace {

// Runs `command(jg)` on the handle's state.
template <class Command>
jww_result Reply(jww_handover* h, Command&& command) {
    // The command's own return value, if it has one, is dropped, so JWW_OK says that the handle
    // was not NULL and that nothing was thrown. The UTF-8 copies of the reply's lines stay
    // untouched here: lines already sent do not change, and new ones are converted when they are
    // asked for.
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        command(handle.jg);
        return JWW_OK;
    });
}

// Runs `command(jg, text)` with the UTF-8 argument `s` as UTF-16.
template <class Command>
jww_result ReplyWithText(jww_handover* h, const char* s, Command&& command) {
    // The checks run in a fixed order: handle, then pointer, then encoding. A call that fails one
    // of them returns before the command runs, so the layer's state is as it was.
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        // FromUtf8 measures its argument up to the NUL and so needs a real pointer; NULL has to be
        // stopped before it.
        if (!s) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(s);
        if (!text) return JWW_ERROR_INVALID_UTF8;
        // The command gets a reference to a local string that ends with this call.
        command(handle.jg, *text);
        return JWW_OK;
    });
}

// Runs `command(jg)` that may empty the reply (an abort with Escape does): the lines' UTF-8 is
// made anew.
template <class Command>
jww_result Emptying(jww_handover* h, Command&& command) {
    // For commands after which the reply can be shorter than before. They must not go through
    // Reply, which would leave the old lines in the handle's cache.
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        // jww_get_reply_lines notices an emptied reply only by a list shorter than the cache. With
        // 3 lines cached, a reply emptied and then filled with 5 new ones passes that test, and
        // the first 3 would come out old. Clearing before the command also covers a command that
        // throws midway. Every line pointer handed out earlier ends here, whether or not the
        // command empties the reply.
        handle.replyChanged();
        command(handle.jg);
        return JWW_OK;
    });
}

using Data = JwwGaibu::TJGdata;
using Text = std::u16string;

}  // namespace

extern "C" {

// ---- The reply buffer ------------------------------------------------------------------------

jww_result jww_SendMem(jww_handover* h, const char* s) {
    // An empty string is a valid argument and reaches the layer as an empty text; NULL is an
    // error.
    return ReplyWithText(h, s, [](Data& d, const Text& t) { d.SendMem(t); });
}
jww_result jww_S_Init(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_Init(); });
}
jww_result jww_S_Comment(jww_handover* h, const char* s) {
    return ReplyWithText(h, s, [](Data& d, const Text& t) { d.S_Comment(t); });
}
jww_result jww_S_Area(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_Area(); });
}
jww_result jww_StopJwwGaibu(jww_handover* h) {
    // Goes through Emptying, so strings got from jww_get_reply_line before this call must not be
    // used after it.
    return Emptying(h, [](Data& d) { d.StopJwwGaibu(); });
}

// ---- Attribute commands ----------------------------------------------------------------------

jww_result jww_S_LGrp(jww_handover* h, std::int32_t lgrp) {
    // Like the other number commands, this one hands its values on as they come. No range is
    // checked on this side, and the result code does not tell what the layer made of them.
    return Reply(h, [=](Data& d) { d.S_LGrp(lgrp); });
}
jww_result jww_S_Lay(jww_handover* h, std::int32_t lay) {
    return Reply(h, [=](Data& d) { d.S_Lay(lay); });
}
jww_result jww_S_Col(jww_handover* h, std::int32_t col, std::int32_t mode) {
    return Reply(h, [=](Data& d) { d.S_Col(col, mode); });
}
jww_result jww_S_Ltp(jww_handover* h, std::int32_t ltp, std::int32_t mode) {
    return Reply(h, [=](Data& d) { d.S_Ltp(ltp, mode); });
}
jww_result jww_S_Wid(jww_handover* h, std::int32_t wid) {
    return Reply(h, [=](Data& d) { d.S_Wid(wid); });
}
// The three sizes are doubles between integers; since C converts between the two silently, a
// changed order here would still compile.
jww_result jww_S_Mjs(jww_handover* h, std::int32_t mjs, double mw, double mh, double md,
                     std::int32_t col, std::int32_t mode) {
    return Reply(h, [=](Data& d) { d.S_Mjs(mjs, mw, mh, md, col, mode); });
}
jww_result jww_S_Mbs(jww_handover* h, std::int32_t mbs) {
    return Reply(h, [=](Data& d) { d.S_Mbs(mbs); });
}
jww_result jww_S_Font(jww_handover* h, const char* fnt) {
    // The font name takes the text path, so a name that is not valid UTF-8 gives
    // JWW_ERROR_INVALID_UTF8 and the command is not run.
    return ReplyWithText(h, fnt, [](Data& d, const Text& t) { d.S_Font(t); });
}
jww_result jww_S_PCol(jww_handover* h, std::int32_t col, std::int32_t mode) {
    return Reply(h, [=](Data& d) { d.S_PCol(col, mode); });
}
jww_result jww_S_SCol(jww_handover* h, std::int32_t col) {
    return Reply(h, [=](Data& d) { d.S_SCol(col); });
}
jww_result jww_S_SColRGB(jww_handover* h, std::int32_t r, std::int32_t g, std::int32_t b) {
    return Reply(h, [=](Data& d) { d.S_SColRGB(r, g, b); });
}
jww_result jww_S_Attr(jww_handover* h, std::int32_t att) {
    return Reply(h, [=](Data& d) { d.S_Attr(att); });
}
// C has no overloading, so the forms of S_Attr get separate names here. The lambda's copies keep
// the parameter types, and these types choose the overload: bool in this function, 32-bit integers
// in the next. Changing a type here can silently call another form.
jww_result jww_S_Attr_bool(jww_handover* h, bool at1, bool at2, bool at3, bool at4, bool at5) {
    return Reply(h, [=](Data& d) { d.S_Attr(at1, at2, at3, at4, at5); });
}
jww_result jww_S_Attr_int(jww_handover* h, std::int32_t at1, std::int32_t at2, std::int32_t at3,
                          std::int32_t at4, std::int32_t at5) {
    return Reply(h, [=](Data& d) { d.S_Attr(at1, at2, at3, at4, at5); });
}

// ---- Entity commands -------------------------------------------------------------------------

jww_result jww_S_Line(jww_handover* h, double x1, double y1, double x2, double y2) {
    return Reply(h, [=](Data& d) { d.S_Line(x1, y1, x2, y2); });
}
// This function and the four after it share nothing on the C side but the handle. Their order is
// not checked here, and a call out of turn still returns JWW_OK unless the layer throws.
jww_result jww_S_PLineStart(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_PLineStart(); });
}
jww_result jww_S_PLineEnd(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_PLineEnd(); });
}
jww_result jww_S_PLine(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_PLine(); });
}
jww_result jww_S_PLineReset(jww_handover* h) {
    return Reply(h, [](Data& d) { d.S_PLineReset(); });
}
jww_result jww_S_PLineSet(jww_handover* h, double px1, double py1, double px2, double py2) {
    return Reply(h, [=](Data& d) { d.S_PLineSet(px1, py1, px2, py2); });
}
jww_result jww_S_Ten(jww_handover* h, double x, double y) {
    return Reply(h, [=](Data& d) { d.S_Ten(x, y); });
}
jww_result jww_S_Mark(jww_handover* h, double x, double y, double bai, double ang,
                      std::int32_t cod) {
    return Reply(h, [=](Data& d) { d.S_Mark(x, y, bai, ang, cod); });
}
jww_result jww_S_Circle(jww_handover* h, double x, double y, double r) {
    return Reply(h, [=](Data& d) { d.S_Circle(x, y, r); });
}
// The angles sa and ea come before hf and ka here, while the jww_S_Solid functions with a radius
// take hf and ka first. All are doubles, so a mix-up compiles without a word.
jww_result jww_S_Arc(jww_handover* h, double x, double y, double r, double sa, double ea, double hf,
                     double ka) {
    return Reply(h, [=](Data& d) { d.S_Arc(x, y, r, sa, ea, hf, ka); });
}
// The text is the last C argument and arrives in the lambda as `t`, already converted; the
// coordinates are captured by value.
jww_result jww_S_Text(jww_handover* h, std::int32_t no, double x1, double y1, double x2, double y2,
                      const char* m) {
    return ReplyWithText(h, m, [=](Data& d, const Text& t) { d.S_Text(no, x1, y1, x2, y2, t); });
}
// The pair of l points goes first and the pair of t points second, in the same order as the
// layer's method takes them.
jww_result jww_S_Dim(jww_handover* h, double lx1, double ly1, double lx2, double ly2, double tx1,
                     double ty1, double tx2, double ty2, const char* m) {
    return ReplyWithText(
        h, m, [=](Data& d, const Text& t) { d.S_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, t); });
}
jww_result jww_S_Solid2(jww_handover* h, double x1, double y1, double x2, double y2) {
    return Reply(h, [=](Data& d) { d.S_Solid2(x1, y1, x2, y2); });
}
jww_result jww_S_Solid3(jww_handover* h, double x1, double y1, double x2, double y2, double x3,
                        double y3) {
    return Reply(h, [=](Data& d) { d.S_Solid3(x1, y1, x2, y2, x3, y3); });
}
jww_result jww_S_Solid4(jww_handover* h, double x1, double y1, double x2, double y2, double x3,
                        double y3, double x4, double y4) {
    return Reply(h, [=](Data& d) { d.S_Solid4(x1, y1, x2, y2, x3, y3, x4, y4); });
}
// The last argument is an integer code here and in jww_S_SolidD, but the double `ri` in
// jww_S_SolidO and jww_S_SolidG. The other seven numbers have the same order in all four.
jww_result jww_S_SolidC(jww_handover* h, double x, double y, double r, double hf, double ka,
                        double sa, double da, std::int32_t cod) {
    return Reply(h, [=](Data& d) { d.S_SolidC(x, y, r, hf, ka, sa, da, cod); });
}
jww_result jww_S_SolidD(jww_handover* h, double x, double y, double r, double hf, double ka,
                        double sa, double da, std::int32_t cod) {
    return Reply(h, [=](Data& d) { d.S_SolidD(x, y, r, hf, ka, sa, da, cod); });
}
jww_result jww_S_SolidO(jww_handover* h, double x, double y, double r, double hf, double ka,
                        double sa, double da, double ri) {
    return Reply(h, [=](Data& d) { d.S_SolidO(x, y, r, hf, ka, sa, da, ri); });
}
jww_result jww_S_SolidG(jww_handover* h, double x, double y, double r, double hf, double ka,
                        double sa, double da, double ri) {
    return Reply(h, [=](Data& d) { d.S_SolidG(x, y, r, hf, ka, sa, da, ri); });
}

// ---- Writing back ----------------------------------------------------------------------------

jww_result jww_S_EntAll(jww_handover* h, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                        std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7,
                        std::int32_t a8) {
    // Takes the Emptying path because the write-back can be aborted, which drops the reply. If it
    // runs through, the cleared cache costs no more than converting the lines again.
    return Emptying(h, [=](Data& d) { d.S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8); });
}
jww_result jww_S_EntAllp(jww_handover* h, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                         std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7,
                         std::int32_t a8) {
    // The same rule as for jww_S_EntAll holds: line strings fetched before the call are invalid
    // after it.
    return Emptying(h, [=](Data& d) { d.S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8); });
}

}  // extern "C"
