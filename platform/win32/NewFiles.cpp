// Folders made when missing, on Windows, and the local time that names new files.
#include "../NewFiles.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <optional>

#include "../Backend.h"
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

FileFault MakeFolder(std::u16string_view path) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return FileFault::Missing;
    if (!CreateDirectoryW(name->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return native::lastFileFault();
    const DWORD attributes = GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return native::lastFileFault();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileFault::None : FileFault::NotAFile;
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
