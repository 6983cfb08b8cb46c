/*
 * Wraps the backend's file calls with checks on names, fault reporting and faults that tests can
 * inject. Reading goes through InputFile, which ReadWholeFile drains block by block. Writing goes
 * to a temporary file first: FileReplacement puts it over a target known from the start, while
 * PendingFile is opened for a folder and gets its name only in publish. Both flush before the file
 * gets its name, and their destructors discard the temporary file. The injected faults are one
 * setting shared by the whole process, looked up afresh at each step.
 */
#include "FileSystem.h"

#include "Backend.h"
#include "NewFiles.h"

#include <new>

namespace platform {

namespace {
std::optional<std::u16string>& testProgramName() {
    static std::optional<std::u16string> name;
    return name;
}
// Returns the pointer by reference so that the setter below can assign it; null means that no
// fault is injected.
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

// The separator stays in the result: "a/b.txt" gives "a/", and a name without one gives an empty
// string.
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
        // A dot in a folder's name is no extension: "a.b/c" with ".txt" becomes "a.b/c.txt". The
        // text of ext is appended as given, so it brings its own dot.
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
    // A bare name has an empty folder part and means the working folder, so there is no folder to
    // look for.
    if (!folder.empty() && !native::directoryExists(folder)) return false;
    if (faults() && faults()->failDelete) return false;
    return native::deleteFile(path);
}

std::u16string_view FaultText(FileFault fault) {
    switch (fault) {
        case FileFault::None:
            return u"no error";
        case FileFault::Missing:
            return u"nothing of that name is there";
        case FileFault::NotAFile:
            return u"it is not a file (a folder or a device)";
        case FileFault::NoAccess:
            return u"access is denied (permissions, a read-only disk, or a file held by another "
                   u"program)";
        case FileFault::DiskFull:
            return u"no space is left on the disk";
        case FileFault::TooLarge:
            return u"the file would exceed the largest size allowed here";
        case FileFault::OutOfMemory:
            return u"out of memory";
        case FileFault::Failed:
            // Leaves the switch for the general text below, which a value outside the enumeration
            // would get too. The texts are literals, so the returned view stays valid.
            break;
    }
    return u"the system reports an error of the disk or the device";
}

InputFile::InputFile(std::u16string_view path) : file_(nullptr) {
    if (path.empty()) return;
    if (faults() && faults()->failOpenRead) {
        fault_ = FileFault::Failed;
        return;
    }
    file_ = native::openInputFile(path, fault_);
}

InputFile::~InputFile() {
    if (file_) native::closeInputFile(file_);
}

namespace {
// True when a test has made the byte at its chosen offset unreadable and [offset, offset + size)
// holds it.
bool readFails(std::uint64_t offset, std::size_t size) {
    const FileFaults* f = faults();
    // Comparing the distance from offset avoids a sum that could overflow, and the test before it
    // keeps the subtraction from wrapping. With the bad byte at 10, a read of 4 from 8 fails as 2
    // < 4, while one of 2 from 8 passes.
    return f && f->failReadAt && *f->failReadAt >= offset && *f->failReadAt - offset < size;
}
}  // namespace

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
    if (!file_) return -1;
    if (readFails(position_, size)) {
        fault_ = FileFault::Failed;
        return -1;
    }
    const std::ptrdiff_t n = native::readInputFile(file_, buffer, size);
    // Only this sequential read moves position_, which places the next read for the injected
    // fault; a short read counts the bytes it really gave.
    if (n > 0) position_ += static_cast<std::uint64_t>(n);
    if (n < 0) fault_ = native::lastFileFault();
    return n;
}

// Leaves position_ and fault_ untouched, so a failure shows only as -1 and fault() does not tell
// its reason.
std::ptrdiff_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (!file_ || readFails(offset, size)) return -1;
    return native::readInputFileAt(file_, offset, buffer, size);
}

std::uint64_t InputFile::size() const {
    return file_ ? native::inputFileSize(file_) : 0;
}

// A file that cannot be opened gives 0 as well, so 0 does not prove that an empty file is there.
std::uint64_t FileSizeOf(std::u16string_view path) {
    const InputFile in(path);
    return in.size();
}

// Reads until a read gives 0 bytes and does not rely on a size asked beforehand. An empty file
// gives an empty string; an error part-way gives nullopt, not the part already read.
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
            // Cuts the block back to what was read, so that the next read continues right after it
            // and the last, empty one leaves no padding.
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

// Returning early destroys the FileReplacement uncommitted, which discards the temporary file and
// leaves the target as it was.
bool ReplaceFileContents(std::u16string_view path, std::span<const std::string_view> parts) {
    FileReplacement file(path);
    for (const std::string_view bytes : parts)
        if (!file.write(bytes)) return false;
    return file.commit();
}

FileReplacement::FileReplacement(std::u16string_view path) {
    // An empty name is no file; the folder it would fall back on is the working folder.
    if (path.empty()) return;
    try {
        // Kept for commit, which needs the target after the caller's view may be gone. Without
        // memory for it tmp_ stays null, and write and commit return false.
        path_ = path;
    } catch (const std::bad_alloc&) {
        return;
    }
    const FileFaults* f = faults();
    native::removeStaleTempFiles(path);
    if (f && f->failCreate) return;
    tmp_ = native::createTempFileBeside(path, !(f && f->namedTempFile));
    ok_ = tmp_ != nullptr;
}

FileReplacement::~FileReplacement() {
    if (tmp_) native::discardTempFile(tmp_);  // after a commit only frees the record
}

bool FileReplacement::write(std::string_view bytes) {
    if (!ok_) return false;
    const FileFaults* f = faults();
    // With a limit of 10 and 8 bytes written, a write of 5 puts down 2 and fails. The subtraction
    // cannot wrap under an unchanged limit: accepted writes stay within it, and the first one past
    // it clears ok_.
    if (f && f->failWriteAfter && *f->failWriteAfter < written_ + bytes.size()) {
        // The disk fills up part-way: what fits is written, then the write fails.
        native::writeTempFile(tmp_, bytes.substr(0, *f->failWriteAfter - written_));
        ok_ = false;
    } else {
        ok_ = native::writeTempFile(tmp_, bytes);
    }
    written_ += bytes.size();
    return ok_;
}

bool FileReplacement::commit() {
    if (!ok_) return false;
    ok_ = false;  // a second commit has nothing to give
    const FileFaults* f = faults();
    if (f && f->failFlush) return false;
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (!native::flushTempFile(tmp_)) return false;
    if (f && f->killedBeforeRename) {
        native::abandonTempFile(tmp_);
        // Abandoning has freed the record, so the destructor must not discard it again.
        tmp_ = nullptr;
        return false;
    }
    if (f && f->failRename) return false;
    return native::commitTempFile(tmp_, path_);
}

// The temporary files of the folder are those beside any name in it.
PendingFile::PendingFile(std::u16string_view folder) {
    const FileFaults* f = faults();
    std::u16string inFolder;
    try {
        // The name is joined without a separator, so the folder must end in one: "dir/" gives
        // "dir/x", but "dir" gives "dirx", which lies in the parent folder.
        inFolder = std::u16string(folder) + u"x";
    } catch (const std::bad_alloc&) {
        fault_ = FileFault::OutOfMemory;
        return;
    }
    native::removeStaleTempFiles(inFolder);
    if (f && f->failCreate) {
        fault_ = FileFault::Failed;
        return;
    }
    file_ = native::createTempFileBeside(inFolder, !(f && f->namedTempFile));
    if (!file_) fault_ = native::lastFileFault();
    // A failed opening must not report None, even when the system names no reason.
    if (!file_ && fault_ == FileFault::None) fault_ = FileFault::Failed;
}

PendingFile::~PendingFile() {
    native::discardTempFile(file_);
}

bool PendingFile::write(std::string_view bytes) {
    if (!file_) return false;
    const FileFaults* f = faults();
    if (f && f->failWriteAfter && *f->failWriteAfter < written_ + bytes.size()) {
        // The disk fills up part-way: what fits is written, then the write fails.
        const std::size_t fits = *f->failWriteAfter > written_
                                     ? static_cast<std::size_t>(*f->failWriteAfter - written_)
                                     : 0;
        native::writeTempFile(file_, bytes.substr(0, fits));
        // Unlike FileReplacement, a failed write here does not bar the next one. Counting the part
        // that fitted brings written_ up to the limit, so a further write finds room for 0 bytes.
        written_ += fits;
        fault_ = FileFault::DiskFull;
        return false;
    }
    if (!native::writeTempFile(file_, bytes)) {
        fault_ = native::lastFileFault();
        if (fault_ == FileFault::None) fault_ = FileFault::Failed;
        return false;
    }
    written_ += bytes.size();
    return true;
}

// May be tried again after a failure, except once the file has been abandoned. All writes belong
// before the first call, since the flush is not repeated after it has succeeded.
NewFile PendingFile::publish(std::u16string_view path) {
    if (!file_) return NewFile::Failed;
    const FileFaults* f = faults();
    if (!flushed_) {
        if ((f && f->failFlush) || !native::flushTempFile(file_)) {
            fault_ = f && f->failFlush ? FileFault::Failed : native::lastFileFault();
            return NewFile::Failed;
        }
        flushed_ = true;
    }
    if (f && f->killedBeforeRename) {
        native::abandonTempFile(file_);
        file_ = nullptr;
        fault_ = FileFault::Failed;
        return NewFile::Failed;
    }
    if (f && f->failRename) {
        fault_ = FileFault::Failed;
        return NewFile::Failed;
    }
    const NewFile done = native::publishTempFile(file_, path);
    // Asked right after the failing call, before another system call can replace the reason. Other
    // results are passed on and leave fault_ alone.
    if (done == NewFile::Failed) fault_ = native::lastFileFault();
    if (done == NewFile::Failed && fault_ == FileFault::None) fault_ = FileFault::Failed;
    return done;
}

// Keeps the pointer and copies nothing, so the faults must outlive their use; null ends the
// injection.
void SetFileFaultsForTesting(const FileFaults* f) {
    faults() = f;
}

}  // namespace platform
