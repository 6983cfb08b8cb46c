// Files that never replace another, on Windows: CreateFileW with CREATE_NEW.
#include "../NewFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include "Wide.h"

namespace platform {

namespace {

// The callers pass c_str(), which ends at the first null: "a\0b" would name the file "a", so such
// a path gives no name. Running out of memory also gives none, and the callers report failure
// instead of throwing.
std::optional<std::wstring> systemName(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    try {
        return native::Wide(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

bool MakeFolder(std::u16string_view path) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return false;
    // An existing name is not yet a success, since it may belong to a file; the attributes below
    // decide.
    if (!CreateDirectoryW(name->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const DWORD attributes = GetFileAttributesW(name->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

NewFile WriteNewFile(std::u16string_view path, std::string_view bytes) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return NewFile::Failed;
    const HANDLE h = CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Read before GetFileAttributesW, which can overwrite the last error.
        const DWORD error = GetLastError();
        // A folder of the name gives "access denied"; it is taken all the same.
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           GetFileAttributesW(name->c_str()) != INVALID_FILE_ATTRIBUTES;
        return taken ? NewFile::Exists : NewFile::Failed;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // WriteFile counts in a DWORD, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A write of zero bytes counts as failure; otherwise the loop might never end.
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    // CloseHandle stands first so that it runs even after a failed write. The deletion must follow
    // it, because the handle shares no access.
    ok = CloseHandle(h) && ok;
    if (!ok) DeleteFileW(name->c_str());  // ours alone: the exclusive creation made it
    return ok ? NewFile::Written : NewFile::Failed;
}

std::u16string LocalTimeStamp() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    char text[32];
    // Zero padding makes text order match time order: 5 March 2024, 09:07:02 gives
    // 20240305-090702.
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", local.wYear, local.wMonth,
                  local.wDay, local.wHour, local.wMinute, local.wSecond);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace platform
