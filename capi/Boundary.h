// What every function of the C interface shares: the handle, the guard that keeps C++ exceptions
// inside, the checks of arguments and ranges, and the texts in and out as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "handover/JwwGaibu.h"
#include "jwwgaibu.h"

// One hand-over state and the UTF-8 copies of its strings that the handle hands out.
struct jww_handover {
    JwwGaibu::TJGdata jg;

    // UTF-8 texts, each followed by a NUL, in one buffer per family; made on the first request
    // after the store changed, and kept until it changes again.
    struct Texts {
        bool ready = false;
        std::string bytes;
        std::vector<std::size_t> starts{
            std::size_t{0}};  // text k: bytes[starts[k], starts[k+1] - 1)
        jww_string at(std::size_t k) const;
        void clear();
        void add(std::u16string_view text);
    };
    Texts texts;     // fo and st of every text, in list order
    Texts dims;      // txt.fo and txt.st of every dimension
    Texts blocks;    // nam of every block insertion
    Texts settings;  // ZumenFile, LGrpName[0..15], LayName[0..255], CurFont
    // The reply's lines: a line sent stays as it is until the reply is emptied, so the deque
    // keeps what was converted (its elements never move) and converts only what is new.
    std::deque<std::string> reply;

    // After reading and appending: the record strings are made anew on the next request.
    void storeChanged();
    // After a command that may have emptied the reply.
    void replyChanged() { reply.clear(); }
};

namespace jww_capi {

// Runs `body`, which returns a jww_result, and turns what it throws into a result code.
template <class Body>
jww_result Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return JWW_ERROR_OUT_OF_MEMORY;
    } catch (const std::length_error&) {
        return JWW_ERROR_OUT_OF_MEMORY;
    } catch (...) {
        return JWW_ERROR_INTERNAL;
    }
}

// Runs `body(h->jg)` on a handle that is not NULL.
template <class Handle, class Body>
jww_result WithHandle(Handle* h, Body&& body) noexcept {
    if (!h) return JWW_ERROR_NULL_HANDLE;
    return Guarded([&] { return body(*h); });
}

// A UTF-8 argument as UTF-16; nullopt when it is not valid UTF-8.
std::optional<std::u16string> FromUtf8(const char* s);
// A path argument: UTF-8 on Windows; elsewhere the system's bytes, whatever they are, as the
// platform layer names files.
std::optional<std::u16string> PathFromUtf8(const char* path);
// UTF-16 as UTF-8, an unpaired surrogate as U+FFFD.
std::string ToUtf8(std::u16string_view s);
// A folder or file name as the caller passes it back to PathFromUtf8.
std::string PathToUtf8(std::u16string_view s);

// A text result into the caller's buffer, with the protocol of the number texts.
jww_result CopyOut(std::string_view text, char* buf, std::size_t size, std::size_t* required);

// Whether first .. first + count - 1 lies within a list of n entries.
inline bool InRange(std::int32_t first, std::int32_t count, std::int32_t n) {
    return first >= 0 && count >= 0 && n >= 0 && first <= n - count;
}

// A Boolean of the layer as 0 or 1.
inline std::int32_t Flag(bool b) {
    return b ? 1 : 0;
}

// The attributes of a record, both ways.
jww_attr ToC(const JwwGaibu::TJwwEntAttr& a);
JwwGaibu::TJwwEntAttr FromC(const jww_attr& a);

}  // namespace jww_capi
