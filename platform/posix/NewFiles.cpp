// Files that never replace another, on POSIX: open(2) with O_CREAT | O_EXCL.
#include "../NewFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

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

bool MakeFolder(std::u16string_view path) {
    const std::optional<std::string> name = systemName(path);
    if (!name) return false;
    if (::mkdir(name->c_str(), 0777) != 0 && errno != EEXIST) return false;
    struct stat st;
    return ::stat(name->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

NewFile WriteNewFile(std::u16string_view path, std::string_view bytes) {
    const std::optional<std::string> name = systemName(path);
    if (!name) return NewFile::Failed;
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(name->c_str());  // ours alone: the exclusive creation made it
    return ok ? NewFile::Written : NewFile::Failed;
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
