// The number texts of unit MyFunc, with UTF-8 in and out.
#include "Boundary.h"
#include "util/MyFunc.h"

using jww_capi::CopyOut;
using jww_capi::Guarded;

namespace {

// Runs `read(text)` on the UTF-8 argument `s`; the result goes to `*out`.
template <class T, class Read>
jww_result ReadNumber(const char* s, T* out, Read&& read) {
    return Guarded([&]() -> jww_result {
        if (!s || !out) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(s);
        if (!text) return JWW_ERROR_INVALID_UTF8;
        *out = read(*text);
        return JWW_OK;
    });
}

// Runs `write()`, which gives a UTF-16 text, and copies it out.
template <class Write>
jww_result WriteText(char* buf, std::size_t size, std::size_t* required, Write&& write) {
    return Guarded(
        [&]() -> jww_result { return CopyOut(jww_capi::ToUtf8(write()), buf, size, required); });
}

}  // namespace

extern "C" {

jww_result jww_TextToInt(const char* s, std::int32_t* out) {
    return ReadNumber(s, out, [](const std::u16string& t) { return MyFunc::TextToInt(t); });
}

jww_result jww_TextToFloat(const char* s, double* out) {
    return ReadNumber(s, out, [](const std::u16string& t) { return MyFunc::TextToFloat(t); });
}

jww_result jww_IntToText(std::int32_t i, char* buf, std::size_t size, std::size_t* required) {
    return WriteText(buf, size, required, [=] { return MyFunc::IntToText(i); });
}

jww_result jww_FloatToText(double v, char* buf, std::size_t size, std::size_t* required) {
    return WriteText(buf, size, required, [=] { return MyFunc::FloatToText(v); });
}

jww_result jww_FloatToFixed(std::int32_t n, double v, char* buf, std::size_t size,
                            std::size_t* required) {
    return Guarded([&]() -> jww_result {
        // Every number has a text: the layer gives the empty one only when memory ran out (a
        // text of n decimals takes n bytes, however large n is).
        const std::u16string text = MyFunc::FloatToFixed(n, v);
        if (text.empty()) return JWW_ERROR_OUT_OF_MEMORY;
        return CopyOut(jww_capi::ToUtf8(text), buf, size, required);
    });
}

jww_result jww_TrimZeros(const char* s, char* buf, std::size_t size, std::size_t* required) {
    return Guarded([&]() -> jww_result {
        if (!s) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(s);
        if (!text) return JWW_ERROR_INVALID_UTF8;
        return CopyOut(jww_capi::ToUtf8(MyFunc::TrimZeros(*text)), buf, size, required);
    });
}

jww_result jww_TextRunLength(const char* s, double mw, double md, double* length) {
    return Guarded([&]() -> jww_result {
        if (!s || !length) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> text = jww_capi::FromUtf8(s);
        if (!text) return JWW_ERROR_INVALID_UTF8;
        *length = MyFunc::TextRunLength(*text, mw, md);
        return JWW_OK;
    });
}

}  // extern "C"
