// Files on Windows: names go to the wide API; a file is replaced by renaming a temporary file
// over it.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "../Backend.h"
#include "../TempName.h"
#include "Wide.h"

namespace platform::native {

namespace {

// The name as the API takes it; nullopt for a name with a NUL, which the API would cut short.
std::optional<std::wstring> systemName(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    try {
        return Wide(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// Attributes of the file or folder that the name leads to, symbolic links followed; nullopt
// when there is none (a dangling link included).
std::optional<DWORD> attributesOf(std::u16string_view path) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
    // A link: the attributes of its target, through a handle that opening follows the link for.
    const Handle h(CreateFileW(name->c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!h.valid() || !GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
    return info.dwFileAttributes;
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

constexpr std::u16string_view kLongPathPrefix = u"\\\\?\\";
// Paths without the long-path prefix must be shorter than this.
constexpr std::size_t kMaxShortPath = 248;

// Bytes handed to one ReadFile or WriteFile call; the API counts them in a DWORD.
constexpr DWORD kIoSlice = DWORD{1} << 30;

// Reads until the buffer is full or the file ends; false on a read error.
bool readInto(HANDLE h, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, kIoSlice));
        if (!ReadFile(h, data + got, want, &n, nullptr)) return false;
        if (n == 0) break;
        got += n;
    }
    return true;
}

FileFault faultOf(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS:
            return FileFault::None;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_FILENAME_EXCED_RANGE:
            return FileFault::Missing;
        case ERROR_DIRECTORY:
            return FileFault::NotAFile;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return FileFault::NoAccess;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileFault::DiskFull;
        case ERROR_FILE_TOO_LARGE:
            return FileFault::TooLarge;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return FileFault::OutOfMemory;
        default:
            return FileFault::Failed;
    }
}

}  // namespace

FileFault lastFileFault() {
    return faultOf(GetLastError());
}

bool isPathSeparator(char16_t c) {
    return c == u'\\' || c == u'/' || c == u':';
}

std::optional<std::filesystem::path> fileSystemPath(std::u16string_view name) {
    if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return std::filesystem::path(Wide(name));
}

std::u16string pathText(const std::filesystem::path& p) {
    return FromWide(p.native());
}

bool fileExists(std::u16string_view path) {
    const std::optional<DWORD> attributes = attributesOf(path);
    return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(std::u16string_view path) {
    const std::optional<DWORD> attributes = attributesOf(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool deleteFile(std::u16string_view path) {
    const std::optional<std::wstring> name = systemName(path);
    return name && DeleteFileW(name->c_str()) != 0;
}

// Not blank; shorter than 248 characters unless the long-path prefix introduces it; no character
// that Windows refuses in names (<, >, ", |, ?, *, control characters); a colon only as the
// drive's, right after its letter, since any other (an alternate data stream) is no form that is
// supported here.
bool pathFormValid(std::u16string_view path) {
    if (path.find_first_not_of(u' ') == std::u16string_view::npos) return false;
    std::u16string_view rest = path;
    if (startsWith(path, kLongPathPrefix)) {
        rest = path.substr(kLongPathPrefix.size());
    } else if (path.size() >= kMaxShortPath) {
        return false;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (c < 0x20 || std::u16string_view(u"<>\"|?*").find(c) != std::u16string_view::npos)
            return false;
        if (c == u':') {
            const char16_t drive = rest[0];
            const bool letter =
                (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
            if (i != 1 || !letter) return false;
        }
    }
    return true;
}

// The host may still hold the file open; reading shares it with readers and writers alike.
struct InputFile {
    HANDLE h;
    std::uint64_t size;
};

// Shared for reading and writing, so that a host that keeps the file open does not stop it. A
// file on a disk only (GetFileType of the open handle): a pipe or a device of that name is no
// file to read.
InputFile* openInputFile(std::u16string_view path, FileFault& fault) {
    fault = FileFault::Missing;
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return nullptr;
    HANDLE h = CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder, too, opens only with backup semantics; it is there all the same.
        fault = faultOf(GetLastError());
        const DWORD attributes = GetFileAttributesW(name->c_str());
        if (fault == FileFault::NoAccess && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            fault = FileFault::NotAFile;
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        fault = FileFault::NotAFile;
        return nullptr;
    }
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    InputFile* f = new (std::nothrow) InputFile{h, size};
    if (!f) {
        CloseHandle(h);
        fault = FileFault::OutOfMemory;
        return nullptr;
    }
    fault = FileFault::None;
    return f;
}

std::ptrdiff_t readInputFile(InputFile* f, char* buffer, std::size_t size) {
    std::size_t got = 0;
    if (!readInto(f->h, buffer, size, got)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

// ReadFile with an offset in its OVERLAPPED record reads there on a synchronous handle too; each
// call names its own offset, so threads may read at once.
std::ptrdiff_t readInputFileAt(InputFile* f, std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
        OVERLAPPED at{};
        const std::uint64_t from = offset + got;
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD n = 0;
        if (!ReadFile(f->h, buffer + got, want, &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::uint64_t inputFileSize(InputFile* f) {
    return f->size;
}

void closeInputFile(InputFile* f) {
    CloseHandle(f->h);
    delete f;
}

namespace {

// Letters for temporary names: a new value on every call, different across processes.
std::uint64_t nameSeed() {
    static std::uint64_t counter = 0;
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    const std::uint64_t mixed = static_cast<std::uint64_t>(ticks.QuadPart) ^
                                (std::uint64_t{GetCurrentProcessId()} << 40) ^ (counter++ << 52) ^
                                (GetTickCount64() << 20);
    return temp_name::Mix(mixed ^ reinterpret_cast<std::uintptr_t>(&counter));
}

// The folder part of a name, with its trailing separator; "" for a name without one.
std::wstring folderOf(const std::wstring& name) {
    const std::size_t cut = name.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : name.substr(0, cut + 1);
}

bool setDeletePending(HANDLE h, bool pending) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = pending ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

// Renames the open file to the target through its handle; a target that is there is replaced,
// or the rename fails.
bool renameByHandle(HANDLE h, const std::wstring& target, bool replace) {
    const std::size_t bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(info->FileName, target.data(), bytes);
    return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) !=
           0;
}

}  // namespace

struct TempFile {
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring name;
    bool deletePending = false;  // the system deletes the file when its handle closes
    bool committed = false;
};

// A file of the temporary pattern beside the target, created anew so that no other file is
// overwritten and shared with no one. Where the file system allows, it is marked for deletion at
// once: until the mark is cleared on completion, the system deletes it when the handle closes,
// however the process ends.
TempFile* createTempFileBeside(std::u16string_view target, bool allowUnnamed) {
    const std::optional<std::wstring> targetName = systemName(target);
    if (!targetName) return nullptr;
    TempFile* f = nullptr;
    try {
        f = new TempFile;
        const std::wstring folder = folderOf(*targetName);
        for (int attempt = 0; attempt < 100 && f->h == INVALID_HANDLE_VALUE; ++attempt) {
            std::wstring name = folder + temp_name::Make<wchar_t>(nameSeed());
            f->h = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (f->h != INVALID_HANDLE_VALUE) {
                f->name = std::move(name);
            } else if (GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        discardTempFile(f);
        return nullptr;
    }
    if (f->h == INVALID_HANDLE_VALUE) {
        delete f;
        return nullptr;
    }
    f->deletePending = allowUnnamed && setDeletePending(f->h, true);
    return f;
}

bool writeTempFile(TempFile* f, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, kIoSlice));
        if (!WriteFile(f->h, p, want, &n, nullptr) || n == 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

bool flushTempFile(TempFile* f) {
    return FlushFileBuffers(f->h) != 0;
}

// The mark is cleared and the file renamed over the target through its handle at once: a kill
// leaves a named file only in that moment. Where renaming by handle is not supported, the file
// is closed and moved over the target by name. Either rename replaces the target in one step:
// readers find the old file or the new one, never a part.
bool commitTempFile(TempFile* f, std::u16string_view target) {
    const std::optional<std::wstring> targetName = systemName(target);
    if (!targetName) return false;
    if (f->deletePending) {
        if (!setDeletePending(f->h, false)) return false;
        f->deletePending = false;
    }
    bool renamed = false;
    try {
        renamed = renameByHandle(f->h, *targetName, true);
    } catch (const std::bad_alloc&) {
    }
    const BOOL closed = CloseHandle(f->h);
    f->h = INVALID_HANDLE_VALUE;  // closed even when CloseHandle reports an error
    if (!renamed) {
        if (!closed || !MoveFileExW(f->name.c_str(), targetName->c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
    }
    f->committed = true;
    return true;
}

// The mark is cleared and the file renamed to the target through its handle, which fails where
// anything has that name; then the mark is set again, for another name. Where renaming by handle
// is not supported, the file is closed and moved by name, which fails the same way.
NewFile publishTempFile(TempFile* f, std::u16string_view target) {
    const std::optional<std::wstring> targetName = systemName(target);
    if (!targetName) {
        SetLastError(ERROR_INVALID_NAME);
        return NewFile::Failed;
    }
    const auto taken = [&](DWORD error) {
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
               GetFileAttributesW(targetName->c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    if (f->h != INVALID_HANDLE_VALUE) {
        const bool wasPending = f->deletePending;
        if (wasPending && !setDeletePending(f->h, false)) return NewFile::Failed;
        f->deletePending = false;
        bool renamed = false;
        try {
            renamed = renameByHandle(f->h, *targetName, false);
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NewFile::Failed;
        }
        if (renamed) {
            CloseHandle(f->h);
            f->h = INVALID_HANDLE_VALUE;
            f->committed = true;
            return NewFile::Written;
        }
        const DWORD error = GetLastError();
        if (taken(error)) {
            f->deletePending = wasPending && setDeletePending(f->h, true);
            SetLastError(error);
            return NewFile::Exists;
        }
        CloseHandle(f->h);  // no longer marked: the file stays under its temporary name
        f->h = INVALID_HANDLE_VALUE;
    }
    if (!MoveFileExW(f->name.c_str(), targetName->c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        return taken(error) ? NewFile::Exists : NewFile::Failed;
    }
    f->committed = true;
    return NewFile::Written;
}

void discardTempFile(TempFile* f) {
    if (!f) return;
    if (f->h != INVALID_HANDLE_VALUE) CloseHandle(f->h);
    if (!f->committed && !f->name.empty()) DeleteFileW(f->name.c_str());
    delete f;
}

void abandonTempFile(TempFile* f) {
    if (f->h != INVALID_HANDLE_VALUE) CloseHandle(f->h);
    delete f;
}

// Files of the pattern only, not folders or links of such a name, and only those that nothing
// has written to for over a minute.
void removeStaleTempFiles(std::u16string_view target) {
    const std::optional<std::wstring> targetName = systemName(target);
    if (!targetName) return;
    std::wstring folder, pattern;
    try {
        folder = folderOf(*targetName);
        pattern = folder;
        pattern.append(temp_name::kPrefix.begin(), temp_name::kPrefix.end());
        pattern += L'*';
        pattern.append(temp_name::kSuffix.begin(), temp_name::kSuffix.end());
    } catch (const std::bad_alloc&) {
        return;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    const auto ticks = [](const FILETIME& t) {  // 100 ns since 1601
        return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
    };
    constexpr auto kStaleTicks = static_cast<std::uint64_t>(temp_name::kStaleSeconds) * 10'000'000;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t now = ticks(nowTime);
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        // The search also matches short 8.3 names; the long name must have the form itself.
        if (!temp_name::Matches(std::wstring_view(found.cFileName))) continue;
        const std::uint64_t written = ticks(found.ftLastWriteTime);
        if (now <= written || now - written <= kStaleTicks) continue;
        try {
            DeleteFileW((folder + found.cFileName).c_str());
        } catch (const std::bad_alloc&) {
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace platform::native
