// Folders made when missing, on POSIX, and the local time that names new files.
#include "../NewFiles.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

#include "../Backend.h"
#include "../Utf8.h"

namespace platform {

namespace {

// The name as the system takes it, as the other file operations make it: the escapes of bytes
// that are not UTF-8 turned back into those bytes.
std::optional<std::string> systemName(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    try {
        return utf8::EncodeEscaped(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

FileFault MakeFolder(std::u16string_view path) {
    const std::optional<std::string> name = systemName(path);
    if (!name) return FileFault::Missing;
    if (::mkdir(name->c_str(), 0777) != 0 && errno != EEXIST) return native::lastFileFault();
    struct stat st;
    if (::stat(name->c_str(), &st) != 0) return native::lastFileFault();
    return S_ISDIR(st.st_mode) ? FileFault::None : FileFault::NotAFile;
}

std::u16string LocalTimeStamp() {
    const time_t now = ::time(nullptr);
    struct tm local {};
    if (!::localtime_r(&now, &local)) return u"00000000-000000";
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace platform
