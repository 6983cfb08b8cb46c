// The handle and what has no handle: versions, error messages, texts in and out, the program's
// folder; reading the hand-over file and saving the reply.
#include <cstring>

#include "Boundary.h"
#include "jww/Version.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

using jww_capi::Guarded;
using jww_capi::WithHandle;

// ---- Texts in and out ------------------------------------------------------------------------

namespace jww_capi {

// `s` must not be NULL; the callers check it. The text ends at the first NUL.
std::optional<std::u16string> FromUtf8(const char* s) {
    const std::string_view text(s);
    // The check has to come before decoding: DecodeTrusted reports no error, so bad bytes must be
    // turned away here.
    if (!platform::utf8::IsValid(text)) return std::nullopt;
    // One UTF-16 unit per byte is always enough: sequences of one to three bytes give one unit,
    // those of four bytes give two. A two-byte letter thus gets room for 2 units, and the resize
    // below cuts it to 1.
    std::u16string out(text.size(), u'\0');
    out.resize(platform::utf8::DecodeTrusted(text, out.data()));
    return out;
}

// The counterpart of PathToUtf8. The two must change together, or a folder name handed out would
// not name the same folder when passed back.
std::optional<std::u16string> PathFromUtf8(const char* path) {
#ifdef _WIN32
    return FromUtf8(path);
#else
    return platform::utf8::DecodeEscaping(path);
#endif
}

// The buffer is sized by EncodedLength and then cut to where EncodeLenient stopped, so the result
// has no NULs left over at its end.
std::string ToUtf8(std::u16string_view s) {
    std::string out(platform::utf8::EncodedLength(s), '\0');
    char* end = platform::utf8::EncodeLenient(s, out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::string PathToUtf8(std::u16string_view s) {
#ifndef _WIN32
    // When the escaped form cannot be given, the name falls through to the plain conversion below,
    // so a text is returned in either case.
    if (std::optional<std::string> bytes = platform::utf8::EncodeEscaped(s)) return *bytes;
#endif
    return ToUtf8(s);
}

// A caller can ask for the size with `size` 0 and then call again. The text "12.5" needs 5 bytes
// with its NUL: size 4 gives an empty string and JWW_ERROR_BUFFER_TOO_SMALL, size 5 gives the
// whole text. A part of the text is not copied, as a cut could split a UTF-8 sequence.
jww_result CopyOut(std::string_view text, char* buf, std::size_t size, std::size_t* required) {
    const std::size_t need = text.size() + 1;
    // Set before the checks, so the needed size is known after a failure too.
    if (required) *required = need;
    if (size < need) {
        if (size > 0 && buf) buf[0] = '\0';
        // A NULL buffer is fine with size 0, the query for the length; with a larger size it is an
        // argument error.
        return size > 0 && !buf ? JWW_ERROR_NULL_ARGUMENT : JWW_ERROR_BUFFER_TOO_SMALL;
    }
    if (!buf) return JWW_ERROR_NULL_ARGUMENT;
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return JWW_OK;
}

// The values go in by position, so their order must follow the fields of jww_attr. The final 0
// fills its eighth field, which FromC does not read.
jww_attr ToC(const JwwGaibu::TJwwEntAttr& a) {
    return jww_attr{a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr, 0};
}

JwwGaibu::TJwwEntAttr FromC(const jww_attr& a) {
    JwwGaibu::TJwwEntAttr out;
    out.IPNo = a.IPNo;
    out.LGrp = a.LGrp;
    out.Lay = a.Lay;
    out.Col = a.Col;
    out.Ltp = a.Ltp;
    out.Wid = a.Wid;
    out.Attr = a.Attr;
    return out;
}

}  // namespace jww_capi

// ---- The handle's strings --------------------------------------------------------------------

jww_string jww_handover::Texts::at(std::size_t k) const {
    // For the texts "ab" and "", `bytes` holds a, b, NUL, NUL and `starts` is 0, 3, 4. Text 0 then
    // has length 3 - 0 - 1 = 2 and text 1 has 4 - 3 - 1 = 0. `k` must be below the number of texts
    // added. The pointer holds until `bytes` changes.
    const std::size_t begin = starts[k];
    return jww_string{bytes.data() + begin, starts[k + 1] - begin - 1};
}

void jww_handover::Texts::clear() {
    ready = false;
    bytes.clear();
    // The leading 0 must stay: add() pushes only the end of each text, which is the start of the
    // next.
    starts.assign(1, 0);
}

void jww_handover::Texts::add(std::u16string_view text) {
    // Growing `bytes` may move it, so a family is filled completely before at() hands out pointers
    // into it.
    const std::size_t begin = bytes.size();
    bytes.resize(begin + platform::utf8::EncodedLength(text) + 1);
    char* end = platform::utf8::EncodeLenient(text, bytes.data() + begin);
    *end = '\0';
    bytes.resize(static_cast<std::size_t>(end + 1 - bytes.data()));
    starts.push_back(bytes.size());
}

// Every string handed out from these four families becomes invalid. The reply's lines are left
// alone, as they come from the commands sent and not from the store.
void jww_handover::storeChanged() {
    texts.clear();
    dims.clear();
    blocks.clear();
    settings.clear();
}

// ---- Versions and messages -------------------------------------------------------------------

extern "C" {

// The texts are literals: they stay valid for the whole run and must not be freed. A code outside
// the list still gets a text, not NULL.
const char* jww_error_text(jww_result code) {
    switch (code) {
        case JWW_OK:
            return "no error";
        case JWW_ERROR_NULL_HANDLE:
            return "the handle is NULL";
        case JWW_ERROR_NULL_ARGUMENT:
            return "a pointer argument is NULL";
        case JWW_ERROR_INDEX_OUT_OF_RANGE:
            return "the index or range lies outside the list";
        case JWW_ERROR_INVALID_UTF8:
            return "a text argument is not valid UTF-8";
        case JWW_ERROR_OUT_OF_MEMORY:
            return "out of memory";
        case JWW_ERROR_FILE_MISSING:
            return "the file does not exist";
        case JWW_ERROR_FILE_UNREADABLE:
            return "the file cannot be read (no access, no regular file, or a read that failed)";
        case JWW_ERROR_FILE_UNDECODABLE:
            return "the file is not in its encoding (invalid UTF-8 after a UTF-8 byte-order mark, "
                   "or UTF-16 of an odd number of bytes)";
        case JWW_ERROR_WRITE_FAILED:
            return "the reply could not be written";
        case JWW_ERROR_BUFFER_TOO_SMALL:
            return "the buffer is too small for the text";
        case JWW_ERROR_INVALID_ARGUMENT:
            return "an argument has no meaning here (an unknown entity kind or record size)";
        case JWW_ERROR_INTERNAL:
            return "an unexpected fault inside the library";
        default:
            return "unknown result code";
    }
}

jww_result jww_version(std::int32_t* major, std::int32_t* minor, std::int32_t* patch,
                       std::int32_t* abi) {
    // Each pointer may be NULL, for callers that want only some of the numbers.
    if (major) *major = JWW_VERSION_MAJOR;
    if (minor) *minor = JWW_VERSION_MINOR;
    if (patch) *patch = JWW_VERSION_PATCH;
    if (abi) *abi = JWW_ABI_VERSION;
    return JWW_OK;
}

jww_result jww_program_folder(char* buf, std::size_t size, std::size_t* required) {
    return Guarded([&]() -> jww_result {
        const std::u16string folder = platform::FolderOf(platform::ProgramFileName());
        return jww_capi::CopyOut(jww_capi::PathToUtf8(folder), buf, size, required);
    });
}

// ---- Making, reading, saving -----------------------------------------------------------------

jww_result jww_create(jww_handover** out) {
    if (!out) return JWW_ERROR_NULL_ARGUMENT;
    *out = nullptr;
    // *out is already NULL here, so when `new` throws the caller finds no handle beside the error
    // code.
    return Guarded([&]() -> jww_result {
        *out = new jww_handover;
        (*out)->storeChanged();
        return JWW_OK;
    });
}

// NULL is allowed, as for any delete. The strings handed out by the handle end with it.
void jww_free(jww_handover* h) {
    delete h;
}

jww_result jww_OpenTempFile(jww_handover* h, const char* path) {
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        if (!path) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> fn = jww_capi::PathFromUtf8(path);
        if (!fn) return JWW_ERROR_INVALID_UTF8;
        // Done before reading, so that a read which fails or throws leaves no strings of the
        // former store behind.
        handle.storeChanged();
        handle.jg.OpenTempFile(*fn);
        // There is no default branch, so a compiler can warn when TReadStatus gets a new value.
        // NotRead after a read attempt makes no sense and ends in JWW_ERROR_INTERNAL.
        switch (handle.jg.ReadStatus()) {
            case JwwGaibu::TReadStatus::Read:
                return JWW_OK;
            case JwwGaibu::TReadStatus::Missing:
                return JWW_ERROR_FILE_MISSING;
            case JwwGaibu::TReadStatus::Unreadable:
                return JWW_ERROR_FILE_UNREADABLE;
            case JwwGaibu::TReadStatus::Undecodable:
                return JWW_ERROR_FILE_UNDECODABLE;
            case JwwGaibu::TReadStatus::OutOfMemory:
                return JWW_ERROR_OUT_OF_MEMORY;
            case JwwGaibu::TReadStatus::NotRead:
                break;
        }
        return JWW_ERROR_INTERNAL;
    });
}

// Gives the state of the last read as a number. The cast needs the equal values asserted at the
// end of the file.
jww_result jww_ReadStatus(const jww_handover* h, std::int32_t* status) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        if (!status) return JWW_ERROR_NULL_ARGUMENT;
        *status = static_cast<std::int32_t>(handle.jg.ReadStatus());
        return JWW_OK;
    });
}

jww_result jww_SaveTempFile(jww_handover* h, const char* path) {
    return WithHandle(h, [&](jww_handover& handle) -> jww_result {
        if (!path) return JWW_ERROR_NULL_ARGUMENT;
        const std::optional<std::u16string> fn = jww_capi::PathFromUtf8(path);
        if (!fn) return JWW_ERROR_INVALID_UTF8;
        // Saving clears no cache, so strings fetched before it remain valid.
        return handle.jg.SaveTempFile(*fn) ? JWW_OK : JWW_ERROR_WRITE_FAILED;
    });
}

}  // extern "C"

// The read status values are those of TReadStatus, in its order.
static_assert(static_cast<int>(JwwGaibu::TReadStatus::NotRead) == JWW_NOT_READ);
static_assert(static_cast<int>(JwwGaibu::TReadStatus::Read) == JWW_READ_OK);
static_assert(static_cast<int>(JwwGaibu::TReadStatus::Missing) == JWW_READ_MISSING);
static_assert(static_cast<int>(JwwGaibu::TReadStatus::Unreadable) == JWW_READ_UNREADABLE);
static_assert(static_cast<int>(JwwGaibu::TReadStatus::Undecodable) == JWW_READ_UNDECODABLE);
static_assert(static_cast<int>(JwwGaibu::TReadStatus::OutOfMemory) == JWW_READ_OUT_OF_MEMORY);
