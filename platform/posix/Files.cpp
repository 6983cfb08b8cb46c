// Files on POSIX: names are UTF-8, a file is replaced by renaming a temporary file over it.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "../Backend.h"
#include "../TempName.h"
#include "../Utf8.h"

namespace platform::native {

namespace {

// The name as the system takes it, the escapes of bytes that are not UTF-8 turned back into
// those bytes; nullopt for a NUL or another unpaired surrogate, which no file name can hold.
std::optional<std::string> systemName(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    try {
        return utf8::EncodeEscaped(path);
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

FileFault faultOf(int error) {
    switch (error) {
        case 0:
            return FileFault::None;
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
            return FileFault::Missing;
        case EISDIR:
        case ENXIO:
            return FileFault::NotAFile;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return FileFault::NoAccess;
        case ENOSPC:
        case EDQUOT:
            return FileFault::DiskFull;
        case EFBIG:
            return FileFault::TooLarge;
        case ENOMEM:
            return FileFault::OutOfMemory;
        default:
            return FileFault::Failed;
    }
}

}  // namespace

FileFault lastFileFault() {
    return faultOf(errno);
}

bool isPathSeparator(char16_t c) {
    return c == u'/';
}

std::optional<std::filesystem::path> fileSystemPath(std::u16string_view name) {
    std::optional<std::string> bytes = systemName(name);
    if (!bytes) return std::nullopt;
    return std::filesystem::path(std::move(*bytes));
}

std::u16string pathText(const std::filesystem::path& p) {
    return utf8::DecodeEscaping(p.native());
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

// Opened without blocking, then asked on the open descriptor whether it is a regular file: a
// FIFO put in the file's place would otherwise hold open() until a writer comes, and nothing can
// take the file's place between that question and the open. Reads of a regular file never wait,
// yet the flag is cleared all the same, so that the descriptor reads as an ordinary one.
InputFile* openInputFile(std::u16string_view path, FileFault& fault) {
    fault = FileFault::Missing;
    const std::optional<std::string> name = systemName(path);
    if (!name) return nullptr;
    int fd;
    do {
        fd = ::open(name->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault = faultOf(errno);
        if (fault == FileFault::None) fault = FileFault::Failed;
        return nullptr;
    }
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (!stated || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fault = stated && !S_ISREG(st.st_mode) ? FileFault::NotAFile : FileFault::Failed;
        ::close(fd);
        return nullptr;
    }
    InputFile* f = new (std::nothrow) InputFile{fd, static_cast<std::uint64_t>(st.st_size)};
    if (!f) {
        ::close(fd);
        fault = FileFault::OutOfMemory;
        return nullptr;
    }
    fault = FileFault::None;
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

namespace {

// A write past the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default
// action ends the process. While a temporary file is written the signal is held back in the
// calling thread, so that such a write fails with EFBIG like one on a full disk; a signal that
// the write raised is taken before the thread's signal mask is put back. The process's signal
// dispositions and its other threads are left alone.
class FileSizeSignalHeld {
  public:
    FileSizeSignalHeld() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGXFSZ);
        held_ = ::pthread_sigmask(SIG_BLOCK, &set_, &before_) == 0;
        pendingBefore_ = held_ && pending();
    }
    ~FileSizeSignalHeld() {
        if (!held_) return;
        const int error = errno;  // of the write that failed, for lastFileFault()
        // One that was pending before belongs to someone else and stays.
        if (!pendingBefore_ && pending()) {
            const timespec now{0, 0};
            while (::sigtimedwait(&set_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = error;
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

  private:
    static bool pending() {
        sigset_t set;
        return ::sigpending(&set) == 0 && sigismember(&set, SIGXFSZ) == 1;
    }
    sigset_t set_;
    sigset_t before_;
    bool held_ = false;
    bool pendingBefore_ = false;
};

// Letters for temporary names: a new value on every call, different across processes.
std::uint64_t nameSeed() {
    static std::uint64_t counter = 0;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const std::uint64_t mixed = (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
                                static_cast<std::uint64_t>(ts.tv_nsec) ^
                                (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter++ << 52);
    return temp_name::Mix(mixed ^ reinterpret_cast<std::uintptr_t>(&counter));
}

// The folder part of a system name, with its trailing "/"; "" for a name without one.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The descriptor's name in /proc, through which a file without a name can be linked into its
// folder by any process that holds it (linkat with AT_EMPTY_PATH needs a privilege).
std::string procName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

struct TempFile {
    int fd = -1;
    std::string folder;  // with its trailing "/", or "" for the working folder
    std::string name;    // "" while the file has none
    bool committed = false;
};

// Nameless (O_TMPFILE) where the file system supports it and /proc can link it later; else
// named by the temporary pattern, created anew so that no other file is overwritten. Both get
// the permissions that a new file gets.
TempFile* createTempFileBeside(std::u16string_view target, bool allowUnnamed) {
    const std::optional<std::string> targetName = systemName(target);
    if (!targetName) return nullptr;
    TempFile* f = nullptr;
    try {
        f = new TempFile;
        f->folder = folderOf(*targetName);
#ifdef O_TMPFILE
        if (allowUnnamed) {
            const std::string folder = f->folder.empty() ? std::string(".") : f->folder;
            do {
                f->fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            } while (f->fd < 0 && errno == EINTR);
            if (f->fd >= 0 && ::access(procName(f->fd).c_str(), F_OK) != 0) {
                ::close(f->fd);
                f->fd = -1;
            }
        }
#else
        (void)allowUnnamed;
#endif
        for (int attempt = 0; f->fd < 0 && attempt < 100; ++attempt) {
            std::string name = f->folder + temp_name::Make<char>(nameSeed());
            f->fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (f->fd >= 0) {
                f->name = std::move(name);
            } else if (errno != EEXIST && errno != EINTR) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        discardTempFile(f);
        return nullptr;
    }
    if (f->fd < 0) {
        delete f;
        return nullptr;
    }
    return f;
}

bool writeTempFile(TempFile* f, std::string_view bytes) {
    const FileSizeSignalHeld held;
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

// A nameless file is linked under a temporary name only now, and renamed over the target at
// once: a kill leaves a named file only in that moment.
bool commitTempFile(TempFile* f, std::u16string_view target) {
    const std::optional<std::string> targetName = systemName(target);
    if (!targetName) return false;
    try {
        if (f->name.empty()) {
            const std::string from = procName(f->fd);
            for (int attempt = 0; attempt < 100; ++attempt) {
                std::string name = f->folder + temp_name::Make<char>(nameSeed());
                if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                    0) {
                    f->name = std::move(name);
                    break;
                }
                if (errno != EEXIST && errno != EINTR) return false;
            }
            if (f->name.empty()) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int r = ::close(f->fd);
    f->fd = -1;  // closed even when close() reports an error
    if (r != 0 || ::rename(f->name.c_str(), targetName->c_str()) != 0) return false;
    f->committed = true;
    return true;
}

// A nameless file is linked into the folder under the target's name, which fails where any
// file has it; a named one is linked to the target and loses its temporary name, or, on a file
// system without links, renamed without replacing. The name appears with the whole file.
NewFile publishTempFile(TempFile* f, std::u16string_view target) {
    std::optional<std::string> targetName = systemName(target);
    if (!targetName || targetName->empty()) {
        errno = ENOENT;
        return NewFile::Failed;
    }
    try {
        if (f->name.empty()) {
            if (::linkat(AT_FDCWD, procName(f->fd).c_str(), AT_FDCWD, targetName->c_str(),
                         AT_SYMLINK_FOLLOW) != 0)
                return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
        } else if (::link(f->name.c_str(), targetName->c_str()) == 0) {
            ::unlink(f->name.c_str());
        } else {
            if (errno == EEXIST) return NewFile::Exists;
#ifdef RENAME_NOREPLACE
            if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return NewFile::Failed;
            if (::renameat2(AT_FDCWD, f->name.c_str(), AT_FDCWD, targetName->c_str(),
                            RENAME_NOREPLACE) != 0)
                return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
#else
            return NewFile::Failed;
#endif
        }
        f->name = std::move(*targetName);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return NewFile::Failed;
    }
    f->committed = true;
    ::close(f->fd);  // the file is complete and flushed: a late error of close changes nothing
    f->fd = -1;
    return NewFile::Written;
}

void discardTempFile(TempFile* f) {
    if (!f) return;
    if (f->fd >= 0) ::close(f->fd);
    if (!f->committed && !f->name.empty()) ::unlink(f->name.c_str());
    delete f;
}

void abandonTempFile(TempFile* f) {
    if (f->fd >= 0) ::close(f->fd);
    delete f;
}

// Regular files of the pattern only, links and folders of such a name are no temporary files;
// and only those that nothing has written to for over a minute.
void removeStaleTempFiles(std::u16string_view target) {
    const std::optional<std::string> targetName = systemName(target);
    if (!targetName) return;
    std::string folder;
    try {
        folder = folderOf(*targetName);
    } catch (const std::bad_alloc&) {
        return;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!temp_name::Matches(std::string_view(entry->d_name))) continue;
        struct stat st;
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now.tv_sec - st.st_mtim.tv_sec > temp_name::kStaleSeconds)
            ::unlinkat(dfd, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace platform::native
