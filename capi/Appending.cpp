// Appending entities in memory: the attribute setters and the appenders in both forms. Each
// function is the layer's method of the same name; a form `_at` is the method whose first
// argument gives the attributes.
#include "Boundary.h"

using jww_capi::WithHandle;

namespace {

using Data = JwwGaibu::TJGdata;
using Attr = JwwGaibu::TJwwEntAttr;
using Text = std::u16string;

// A setter: changes the working attributes, no record.
template <class Setter>
jww_result Set(jww_handover* h, Setter&& setter) {
    // No storeChanged here: a setter adds no record, so the strings already made for the records
    // still match them. A call that does add one has to go through Append or AppendText instead.
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        setter(handle.jg);
        return JWW_OK;
    });
}

// An appender: the records' strings are made anew on the next request.
template <class Appender>
jww_result Append(jww_handover* h, Appender&& appender) {
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        // Marked before the appender runs, not after: should the appender throw with a record half
        // added, the strings are already due to be made anew and cannot lag behind the records.
        handle.storeChanged();
        appender(handle.jg);
        return JWW_OK;
    });
}

// An appender with given attributes.
template <class Appender>
jww_result AppendWith(jww_handover* h, const jww_attr* at, Appender&& appender) {
    // A null `at` is answered here only when there is a handle. With both null the call goes on to
    // WithHandle, so a missing handle is reported in the same way as by the functions that take no
    // attributes. The dereference below relies on WithHandle not running the lambda without a
    // handle.
    if (h && !at) return JWW_ERROR_NULL_ARGUMENT;
    // The conversion happens inside the lambda, so it runs under WithHandle too. The converted
    // attributes are a temporary that lives until the appender returns, which is why appenders may
    // take them by reference.
    return Append(h, [&](Data& d) { appender(d, jww_capi::FromC(*at)); });
}

// An appender of a text: the UTF-8 argument `s` as UTF-16.
template <class Appender>
jww_result AppendText(jww_handover* h, const char* s, Appender&& appender) {
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        // Checked inside WithHandle, so a bad handle is reported ahead of a bad text. Both text
        // checks come before storeChanged: a refused text adds no record and leaves the store
        // unmarked.
        if (!s) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(s);
        if (!text) return JWW_ERROR_INVALID_UTF8;
        handle.storeChanged();
        // The UTF-16 text belongs to this call and is gone once the lambda ends; an appender gets
        // it by reference and must not keep that reference.
        appender(handle.jg, *text);
        return JWW_OK;
    });
}

}  // namespace

extern "C" {

// ---- Setters ---------------------------------------------------------------------------------

jww_result jww_A_LGrp(jww_handover* h, std::int32_t lgrp) {
    // The arguments are captured by value and handed on as they came. The setters here check no
    // ranges, so an unusual number reaches the layer's method unchanged.
    return Set(h, [=](Data& d) { d.A_LGrp(lgrp); });
}
jww_result jww_A_Lay(jww_handover* h, std::int32_t lay) {
    return Set(h, [=](Data& d) { d.A_Lay(lay); });
}
jww_result jww_A_Col(jww_handover* h, std::int32_t col, std::int32_t mode) {
    return Set(h, [=](Data& d) { d.A_Col(col, mode); });
}
jww_result jww_A_Ltp(jww_handover* h, std::int32_t ltp, std::int32_t mode) {
    return Set(h, [=](Data& d) { d.A_Ltp(ltp, mode); });
}
jww_result jww_A_Wid(jww_handover* h, std::int32_t wid) {
    return Set(h, [=](Data& d) { d.A_Wid(wid); });
}
jww_result jww_A_Mjs(jww_handover* h, std::int32_t mjs, double mw, double mh, double md,
                     std::int32_t col, std::int32_t mode) {
    // The order is integer, three doubles, two integers. Numbers convert silently between the two
    // types, so a swapped argument would still compile.
    return Set(h, [=](Data& d) { d.A_Mjs(mjs, mw, mh, md, col, mode); });
}
jww_result jww_A_Mbs(jww_handover* h, std::int32_t mbs) {
    return Set(h, [=](Data& d) { d.A_Mbs(mbs); });
}
jww_result jww_A_Font(jww_handover* h, const char* fnt) {
    // Written out because neither helper fits: Set has no way to refuse a text, and AppendText
    // would call storeChanged although no record is added.
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        if (!fnt) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(fnt);
        // Returning here leaves the working font as it was, since A_Font has not been called yet.
        if (!text) return JWW_ERROR_INVALID_UTF8;
        handle.jg.A_Font(*text);
        return JWW_OK;
    });
}
jww_result jww_A_PCol(jww_handover* h, std::int32_t col, std::int32_t mode) {
    return Set(h, [=](Data& d) { d.A_PCol(col, mode); });
}
jww_result jww_A_SCol(jww_handover* h, std::int32_t col) {
    return Set(h, [=](Data& d) { d.A_SCol(col); });
}
jww_result jww_A_SColRGB(jww_handover* h, std::int32_t r, std::int32_t g, std::int32_t b) {
    // The three parts go on separately and unclamped: 300 is passed as 300.
    return Set(h, [=](Data& d) { d.A_SColRGB(r, g, b); });
}
jww_result jww_A_Attr(jww_handover* h, std::int32_t att) {
    return Set(h, [=](Data& d) { d.A_Attr(att); });
}
jww_result jww_A_CurAttr(jww_handover* h) {
    return Set(h, [](Data& d) { d.A_CurAttr(); });
}

// ---- Appenders -------------------------------------------------------------------------------

jww_result jww_A_Line(jww_handover* h, double ax1, double ay1, double ax2, double ay2) {
    return Append(h, [=](Data& d) { d.A_Line(ax1, ay1, ax2, ay2); });
}
jww_result jww_A_Line_at(jww_handover* h, const jww_attr* at, double ax1, double ay1, double ax2,
                         double ay2) {
    // The leading `a` picks the overload that takes attributes. Without it the call would still
    // compile, as the plain form, and the caller's `at` would be silently ignored; the same holds
    // for the other `_at` forms.
    return AppendWith(h, at, [=](Data& d, const Attr& a) { d.A_Line(a, ax1, ay1, ax2, ay2); });
}
jww_result jww_A_Ten(jww_handover* h, double ax, double ay) {
    return Append(h, [=](Data& d) { d.A_Ten(ax, ay); });
}
jww_result jww_A_Ten_at(jww_handover* h, const jww_attr* at, double ax, double ay) {
    return AppendWith(h, at, [=](Data& d, const Attr& a) { d.A_Ten(a, ax, ay); });
}
jww_result jww_A_Mark(jww_handover* h, double ax, double ay, double abai, double aang,
                      std::int32_t acod) {
    return Append(h, [=](Data& d) { d.A_Mark(ax, ay, abai, aang, acod); });
}
jww_result jww_A_Mark_at(jww_handover* h, const jww_attr* at, double ax, double ay, double abai,
                         double aang, std::int32_t acod) {
    return AppendWith(h, at,
                      [=](Data& d, const Attr& a) { d.A_Mark(a, ax, ay, abai, aang, acod); });
}
jww_result jww_A_Circle(jww_handover* h, double ax, double ay, double ar) {
    return Append(h, [=](Data& d) { d.A_Circle(ax, ay, ar); });
}
jww_result jww_A_Circle_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar) {
    return AppendWith(h, at, [=](Data& d, const Attr& a) { d.A_Circle(a, ax, ay, ar); });
}
jww_result jww_A_Arc(jww_handover* h, double ax, double ay, double ar, double asa, double aea,
                     double ah, double aka) {
    // Here asa and aea come before ah and aka, while the jww_A_SolidC family takes ah and aka
    // first. All are doubles, so the compiler does not notice an exchange.
    return Append(h, [=](Data& d) { d.A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}
jww_result jww_A_Arc_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar,
                        double asa, double aea, double ah, double aka) {
    return AppendWith(h, at,
                      [=](Data& d, const Attr& a) { d.A_Arc(a, ax, ay, ar, asa, aea, ah, aka); });
}
jww_result jww_A_Text(jww_handover* h, std::int32_t ano, double ax1, double ay1, double ax2,
                      double ay2, const char* am) {
    return AppendText(h, am, [=](Data& d, const Text& t) { d.A_Text(ano, ax1, ay1, ax2, ay2, t); });
}
jww_result jww_A_Text_at(jww_handover* h, const jww_attr* at, std::int32_t ano, double ax1,
                         double ay1, double ax2, double ay2, const char* am) {
    // AppendText knows nothing of attributes, so `at` is checked here, with the same rule as in
    // AppendWith. A null `at` is therefore reported before a text that is not valid UTF-8.
    if (h && !at) return JWW_ERROR_NULL_ARGUMENT;
    return AppendText(h, am, [=](Data& d, const Text& t) {
        // The capture copies the pointer, not the struct, so *at is read only now, after the text
        // has been accepted.
        d.A_Text(jww_capi::FromC(*at), ano, ax1, ay1, ax2, ay2, t);
    });
}
jww_result jww_A_Dim(jww_handover* h, double lx1, double ly1, double lx2, double ly2, double tx1,
                     double ty1, double tx2, double ty2, const char* m) {
    // Eight doubles in a row: the lx/ly pairs go first, then the tx/ty pairs. Their order is all
    // that tells them apart.
    return AppendText(
        h, m, [=](Data& d, const Text& t) { d.A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, t); });
}
jww_result jww_A_Dim_at(jww_handover* h, const jww_attr* at, double lx1, double ly1, double lx2,
                        double ly2, double tx1, double ty1, double tx2, double ty2, const char* m) {
    if (h && !at) return JWW_ERROR_NULL_ARGUMENT;
    return AppendText(h, m, [=](Data& d, const Text& t) {
        // As in jww_A_Text_at, the attributes are converted once the text has passed its checks.
        d.A_Dim(jww_capi::FromC(*at), lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, t);
    });
}
jww_result jww_A_Solid2(jww_handover* h, double ax1, double ay1, double ax2, double ay2) {
    return Append(h, [=](Data& d) { d.A_Solid2(ax1, ay1, ax2, ay2); });
}
jww_result jww_A_Solid2_at(jww_handover* h, const jww_attr* at, double ax1, double ay1, double ax2,
                           double ay2) {
    return AppendWith(h, at, [=](Data& d, const Attr& a) { d.A_Solid2(a, ax1, ay1, ax2, ay2); });
}
jww_result jww_A_Solid3(jww_handover* h, double ax1, double ay1, double ax2, double ay2, double ax3,
                        double ay3) {
    return Append(h, [=](Data& d) { d.A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}
jww_result jww_A_Solid3_at(jww_handover* h, const jww_attr* at, double ax1, double ay1, double ax2,
                           double ay2, double ax3, double ay3) {
    return AppendWith(h, at,
                      [=](Data& d, const Attr& a) { d.A_Solid3(a, ax1, ay1, ax2, ay2, ax3, ay3); });
}
jww_result jww_A_Solid4(jww_handover* h, double ax1, double ay1, double ax2, double ay2, double ax3,
                        double ay3, double ax4, double ay4) {
    // The corners are passed in the caller's order; nothing here sorts them or looks for
    // coinciding points.
    return Append(h, [=](Data& d) { d.A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}
jww_result jww_A_Solid4_at(jww_handover* h, const jww_attr* at, double ax1, double ay1, double ax2,
                           double ay2, double ax3, double ay3, double ax4, double ay4) {
    return AppendWith(h, at, [=](Data& d, const Attr& a) {
        d.A_Solid4(a, ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    });
}
jww_result jww_A_SolidC(jww_handover* h, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, std::int32_t acod) {
    // ah and aka stand before asa and ada, unlike in jww_A_Arc, so an argument list cannot be
    // carried over from there.
    return Append(h, [=](Data& d) { d.A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}
jww_result jww_A_SolidC_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar,
                           double ah, double aka, double asa, double ada, std::int32_t acod) {
    return AppendWith(
        h, at, [=](Data& d, const Attr& a) { d.A_SolidC(a, ax, ay, ar, ah, aka, asa, ada, acod); });
}
jww_result jww_A_SolidD(jww_handover* h, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, std::int32_t acod) {
    // The parameters match those of jww_A_SolidC exactly, so the method name is the only thing
    // that sets the two wrappers apart.
    return Append(h, [=](Data& d) { d.A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}
jww_result jww_A_SolidD_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar,
                           double ah, double aka, double asa, double ada, std::int32_t acod) {
    return AppendWith(
        h, at, [=](Data& d, const Attr& a) { d.A_SolidD(a, ax, ay, ar, ah, aka, asa, ada, acod); });
}
jww_result jww_A_SolidO(jww_handover* h, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, double ari) {
    // The last argument is the double ari, where jww_A_SolidC and jww_A_SolidD have the integer
    // acod. A mix-up compiles: 2.5 given to jww_A_SolidD as acod would arrive as 2.
    return Append(h, [=](Data& d) { d.A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}
jww_result jww_A_SolidO_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar,
                           double ah, double aka, double asa, double ada, double ari) {
    return AppendWith(
        h, at, [=](Data& d, const Attr& a) { d.A_SolidO(a, ax, ay, ar, ah, aka, asa, ada, ari); });
}
jww_result jww_A_SolidG(jww_handover* h, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, double ari) {
    return Append(h, [=](Data& d) { d.A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
jww_result jww_A_SolidG_at(jww_handover* h, const jww_attr* at, double ax, double ay, double ar,
                           double ah, double aka, double asa, double ada, double ari) {
    // Same argument order as jww_A_SolidO_at; a change to one signature has to be matched in its
    // plain form and in the C header.
    return AppendWith(
        h, at, [=](Data& d, const Attr& a) { d.A_SolidG(a, ax, ay, ar, ah, aka, asa, ada, ari); });
}

}  // extern "C"
