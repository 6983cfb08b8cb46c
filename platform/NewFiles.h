// Files that never replace another: a folder made when it is missing, a file written in pieces that
// takes a name only once complete and only a name that no file has yet, and the local date and
// time to name such files by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "FileSystem.h"

namespace platform {

namespace native {
struct TempFile;
}

// Makes the folder unless it is there: None when it is a folder afterwards, else why not
// (NotAFile when a file of that name is in the way).
FileFault MakeFolder(std::u16string_view path);

enum class NewFile {
    Written,  // the file did not exist; it now holds the bytes
    Exists,   // a file or folder of that name is there: nothing was touched
    Failed,   // it could not be created or written; nothing of it is left
};

// A new file in a folder, written in pieces, that takes its name only when it is complete, so
// that no one ever finds a part of it under that name. Until then it has no name where the system
// allows (Linux's O_TMPFILE; on Windows it is marked for deletion, so the system removes it with a
// killed process), else the temporary pattern "~jwwgaibu-XXXXXXXX.tmp" (TempName.h) in the same
// folder, which a killed process may leave and which the next PendingFile in the folder removes
// once it is over a minute old. The destructor removes a file that was not published.
class PendingFile {
  public:
    // Opens the file in `folder` (with its trailing separator); fault() says why when it cannot.
    explicit PendingFile(std::u16string_view folder);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Why the file could not be opened, or why the last write or publish failed.
    FileFault fault() const { return fault_; }
    // Appends the bytes; false (and fault()) when they cannot all be written. A write past a
    // file-size limit fails like one on a full disk; it raises no signal.
    bool write(std::string_view bytes);
    // Flushes the file to the disk and gives it the name `path` (in its folder) in one step, never
    // over a file or folder of that name: Written, and the file is closed; Exists, and it stays
    // open and unnamed for another name; Failed (fault() says why).
    NewFile publish(std::u16string_view path);

  private:
    native::TempFile* file_ = nullptr;
    FileFault fault_ = FileFault::None;
    std::uint64_t written_ = 0;
    bool flushed_ = false;
};

// The local date and time to the second as "YYYYMMDD-HHMMSS" ("20261220-191500").
std::u16string LocalTimeStamp();

}  // namespace platform
