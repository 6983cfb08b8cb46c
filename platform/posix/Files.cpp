// Files on POSIX: names are UTF-8, a file is replaced by renaming a temporary file over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "../Backend.h"
#include "../Utf8.h"

namespace platform::native {

namespace {

// The name as the system takes it; nullopt for a NUL or an unpaired surrogate, which no file
// name can hold.
std::optional<std::string> systemName(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    try {
        return utf8::EncodeStrict(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool statOf(std::u16string_view path, struct stat& st) {
    const std::optional<std::string> name = systemName(path);
    return name && ::stat(name->c_str(), &st) == 0;
}

// Reads until the buffer is full or the file ends; false on a read error.
bool readInto(int fd, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, std::min<std::size_t>(size - got, 1u << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The permissions that open(O_CREAT, 0666) gives a new file. umask() can only be read by
// setting it, so it is set back at once; the program has a single thread.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool isPathSeparator(char16_t c) {
    return c == u'/';
}

bool fileExists(std::u16string_view path) {
    struct stat st;
    return statOf(path, st) && S_ISREG(st.st_mode);
}

bool directoryExists(std::u16string_view path) {
    struct stat st;
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

bool deleteFile(std::u16string_view path) {
    const std::optional<std::string> name = systemName(path);
    return name && ::unlink(name->c_str()) == 0;
}

// Any name the system can take is valid here, except one made of blanks only.
bool pathFormValid(std::u16string_view path) {
    if (path.find_first_not_of(u" \t") == std::u16string_view::npos) return false;
    return systemName(path).has_value();
}

struct InputFile {
    int fd;
    std::uint64_t size;
};

InputFile* openInputFile(std::u16string_view path) {
    const std::optional<std::string> name = systemName(path);
    if (!name) return nullptr;
    int fd;
    do {
        fd = ::open(name->c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    InputFile* f = new (std::nothrow) InputFile{fd, size};
    if (!f) ::close(fd);
    return f;
}

std::ptrdiff_t readInputFile(InputFile* f, char* buffer, std::size_t size) {
    std::size_t got = 0;
    if (!readInto(f->fd, buffer, size, got)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t readInputFileAt(InputFile* f, std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(f->fd, buffer + got, std::min<std::size_t>(size - got, 1u << 30),
                                  static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::uint64_t inputFileSize(InputFile* f) {
    return f->size;
}

void closeInputFile(InputFile* f) {
    ::close(f->fd);
    delete f;
}

struct TempFile {
    int fd = -1;
    std::string name;
    bool renamed = false;
};

// "<target>.tmpXXXXXX" beside the target; when that name would be too long for the folder,
// ".tmpXXXXXX" in the same folder.
TempFile* createTempFileBeside(std::u16string_view target) {
    const std::optional<std::string> targetName = systemName(target);
    if (!targetName) return nullptr;
    TempFile* f = nullptr;
    try {
        f = new TempFile;
        f->name = *targetName + ".tmpXXXXXX";
        f->fd = ::mkstemp(f->name.data());
        if (f->fd < 0 && errno == ENAMETOOLONG) {
            const std::size_t slash = targetName->rfind('/');
            f->name =
                (slash == std::string::npos ? std::string() : targetName->substr(0, slash + 1)) +
                ".tmpXXXXXX";
            f->fd = ::mkstemp(f->name.data());
        }
    } catch (const std::bad_alloc&) {
        if (f && f->fd >= 0) {
            ::close(f->fd);
            ::unlink(f->name.c_str());
        }
        delete f;
        return nullptr;
    }
    if (f->fd < 0) {
        delete f;
        return nullptr;
    }
    // mkstemp creates the file for its owner only; the reply is a file like any other.
    if (::fchmod(f->fd, newFileMode()) != 0) {
        discardTempFile(f);
        return nullptr;
    }
    return f;
}

bool writeTempFile(TempFile* f, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(f->fd, p, std::min<std::size_t>(left, 1u << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool flushTempFile(TempFile* f) {
    int r;
    do {
        r = ::fsync(f->fd);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool closeTempFile(TempFile* f) {
    const int r = ::close(f->fd);
    f->fd = -1;  // closed even when close() reports an error
    return r == 0;
}

bool renameTempFileOver(TempFile* f, std::u16string_view target) {
    const std::optional<std::string> targetName = systemName(target);
    if (!targetName || ::rename(f->name.c_str(), targetName->c_str()) != 0) return false;
    f->renamed = true;
    return true;
}

void discardTempFile(TempFile* f) {
    if (!f) return;
    if (f->fd >= 0) ::close(f->fd);
    if (!f->renamed) ::unlink(f->name.c_str());
    delete f;
}

}  // namespace platform::native
