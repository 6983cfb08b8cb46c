#include "FileSystem.h"

#include "Backend.h"

#include <new>

namespace platform {

namespace {
std::optional<std::u16string>& testProgramName() {
    static std::optional<std::u16string> name;
    return name;
}
const FileFaults*& faults() {
    static const FileFaults* f = nullptr;
    return f;
}
}  // namespace

std::u16string ProgramFileName() {
    const auto& name = testProgramName();
    return name ? *name : native::programFileName();
}

void SetProgramFileNameForTesting(std::optional<std::u16string> name) {
    testProgramName() = std::move(name);
}

std::u16string FolderOf(std::u16string_view fileName) {
    for (std::size_t i = fileName.size(); i > 0; --i) {
        const char16_t c = fileName[i - 1];
        if (native::isPathSeparator(c)) return std::u16string(fileName.substr(0, i));
    }
    return {};
}

std::u16string ChangeExtension(std::u16string_view fileName, std::u16string_view ext) {
    std::size_t end = fileName.size();
    for (std::size_t i = fileName.size(); i > 0; --i) {
        const char16_t c = fileName[i - 1];
        if (native::isPathSeparator(c)) break;
        if (c == u'.') {
            end = i - 1;
            break;
        }
    }
    std::u16string out(fileName.substr(0, end));
    out += ext;
    return out;
}

bool FileExists(std::u16string_view path) {
    return !path.empty() && native::fileExists(path);
}

bool DirectoryExists(std::u16string_view path) {
    return !path.empty() && native::directoryExists(path);
}

bool DeleteFileChecked(std::u16string_view path) {
    if (path.empty() || !native::pathFormValid(path)) return false;
    const std::u16string folder = FolderOf(path);
    if (!folder.empty() && !native::directoryExists(folder)) return false;
    if (faults() && faults()->failDelete) return false;
    return native::deleteFile(path);
}

InputFile::InputFile(std::u16string_view path) : file_(nullptr) {
    if (path.empty()) return;
    if (faults() && faults()->failOpenRead) {
        missing_ = false;
        return;
    }
    file_ = native::openInputFile(path, missing_);
}

InputFile::~InputFile() {
    if (file_) native::closeInputFile(file_);
}

namespace {
// True when a test has made the byte at its chosen offset unreadable and [offset, offset + size)
// holds it.
bool readFails(std::uint64_t offset, std::size_t size) {
    const FileFaults* f = faults();
    return f && f->failReadAt && *f->failReadAt >= offset && *f->failReadAt - offset < size;
}
}  // namespace

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
    if (!file_ || readFails(position_, size)) return -1;
    const std::ptrdiff_t n = native::readInputFile(file_, buffer, size);
    if (n > 0) position_ += static_cast<std::uint64_t>(n);
    return n;
}

std::ptrdiff_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (!file_ || readFails(offset, size)) return -1;
    return native::readInputFileAt(file_, offset, buffer, size);
}

std::uint64_t InputFile::size() const {
    return file_ ? native::inputFileSize(file_) : 0;
}

std::uint64_t FileSizeOf(std::u16string_view path) {
    const InputFile in(path);
    return in.size();
}

std::optional<std::string> ReadWholeFile(std::u16string_view path) {
    InputFile in(path);
    if (!in.isOpen()) return std::nullopt;
    try {
        std::string bytes;
        constexpr std::size_t kBlock = 1 << 20;
        for (;;) {
            const std::size_t used = bytes.size();
            bytes.resize(used + kBlock);
            const std::ptrdiff_t n = in.read(bytes.data() + used, kBlock);
            if (n < 0) return std::nullopt;
            bytes.resize(used + static_cast<std::size_t>(n));
            if (n == 0) return bytes;
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool ReplaceFileContents(std::u16string_view path, std::string_view bytes) {
    return ReplaceFileContents(path, std::span<const std::string_view>(&bytes, 1));
}

bool ReplaceFileContents(std::u16string_view path, std::span<const std::string_view> parts) {
    // An empty name is no file; the folder it would fall back on is the working folder.
    if (path.empty()) return false;
    const FileFaults* f = faults();
    native::removeStaleTempFiles(path);
    if (f && f->failCreate) return false;
    native::TempFile* tmp = native::createTempFileBeside(path, !(f && f->namedTempFile));
    if (!tmp) return false;
    bool ok = true;
    std::size_t written = 0;
    for (const std::string_view bytes : parts) {
        if (!ok) break;
        if (f && f->failWriteAfter && *f->failWriteAfter < written + bytes.size()) {
            // The disk fills up part-way: what fits is written, then the write fails.
            native::writeTempFile(tmp, bytes.substr(0, *f->failWriteAfter - written));
            ok = false;
        } else {
            ok = native::writeTempFile(tmp, bytes);
        }
        written += bytes.size();
    }
    ok = ok && !(f && f->failFlush) && native::flushTempFile(tmp);
    if (ok && f && f->killedBeforeRename) {
        native::abandonTempFile(tmp);
        return false;
    }
    ok = ok && !(f && f->failRename) && native::commitTempFile(tmp, path);
    native::discardTempFile(tmp);  // after a commit only frees the record
    return ok;
}

void SetFileFaultsForTesting(const FileFaults* f) {
    faults() = f;
}

}  // namespace platform
