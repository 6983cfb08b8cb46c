/// @file
/// File system services: the program's own file, existence, deletion, and whole-file I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

namespace native {
struct InputFile;
struct TempFile;
}  // namespace native

/// Why a file operation failed, told apart as far as a person can act on it.
enum class FileFault {
    None,         ///< no failure
    Missing,      ///< nothing of that name is there (or a folder of its path is missing)
    NotAFile,     ///< something that is no regular file: a folder, a FIFO, a device
    NoAccess,     ///< no permission, a read-only file system, or a file that another program holds
    DiskFull,     ///< no space left on the disk, or the user's quota used up
    TooLarge,     ///< past a limit on the size of files (ulimit -f, the file system's largest file)
    OutOfMemory,  ///< memory ran out
    Failed,       ///< any other error, such as one of the device
};
/// The fault in a few words: "nothing of that name is there", "no space is left on the disk", ...
std::u16string_view FaultText(FileFault fault);

/// Full file name of the running program.
std::u16string ProgramFileName();
/// Tests run the program's logic as if it lived elsewhere; nullopt restores the real name.
void SetProgramFileNameForTesting(std::optional<std::u16string> name);

/// The folder part of a file name, with its trailing separator ("" when there is none).
std::u16string FolderOf(std::u16string_view fileName);
/// The file name with its extension (after the last "." of the last component) replaced.
std::u16string ChangeExtension(std::u16string_view fileName, std::u16string_view ext);

/// True when a file (not a folder) of that name exists, symbolic links followed.
bool FileExists(std::u16string_view path);
/// True when a folder of that name exists.
bool DirectoryExists(std::u16string_view path);

/// Deletes a file after the path checks that this platform can make (form, invalid characters,
/// folder exists). False when a check fails or the deletion fails. Never throws.
bool DeleteFileChecked(std::u16string_view path);

/// A file read from its start in pieces, so that a large one need not be held whole.
class InputFile {
  public:
    /// Opens the file for reading, without waiting for anything; isOpen() is false for a missing or
    /// unreadable file and for anything but a regular file (a folder, a FIFO, a device).
    explicit InputFile(std::u16string_view path);
    ~InputFile();                                     ///< Closes the file.
    InputFile(const InputFile&) = delete;             ///< not copyable
    InputFile& operator=(const InputFile&) = delete;  ///< not copyable

    /// True when the file could be opened.
    bool isOpen() const { return file_ != nullptr; }
    /// True when the file is not open because nothing of that name is there (an empty name
    /// included); false when it is open, and when something is there that could not be opened
    /// as a file: a folder, a FIFO or a device, one without access.
    bool isMissing() const { return fault_ == FileFault::Missing; }
    /// Why the file could not be opened, or why the last read() failed; None otherwise.
    FileFault fault() const { return fault_; }
    /// Reads up to `size` bytes: the number read, 0 at the end of the file, -1 on an error.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    /// Reads up to `size` bytes from `offset` on, whatever read() has taken: the number read (fewer
    /// only at the end of the file), -1 on an error. Several threads may call it at once; a file
    /// is read either with read() or with readAt(), not both.
    std::ptrdiff_t readAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    /// The size of the file when it was opened; 0 when the system gives none (a pipe, say).
    std::uint64_t size() const;

  private:
    native::InputFile* file_;
    FileFault fault_ = FileFault::Missing;  ///< what fault() gives
    std::uint64_t position_ = 0;            // of read()
};

/// The size of a file; 0 when it cannot be opened or the system gives none.
std::uint64_t FileSizeOf(std::u16string_view path);

/// Reads the whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(std::u16string_view path);

/// Writes bytes to `path` in one step: temporary file in the same folder, flush, rename over.
/// An empty path is refused, and nothing is done. On failure the temporary file is removed and
/// `path` is untouched. The temporary file has no name until it is complete where the system allows
/// (Linux's O_TMPFILE; on Windows it is marked for deletion until then), else a name
/// "~jwwgaibu-XXXXXXXX.tmp"; each call first removes the files of that pattern in the folder that
/// have not been written for over a minute, which only a process killed while writing leaves. A
/// write past a file-size limit fails like one on a full disk; it raises no signal.
bool ReplaceFileContents(std::u16string_view path, std::string_view bytes);
/// The same for bytes in parts, written one after another.
bool ReplaceFileContents(std::u16string_view path, std::span<const std::string_view> parts);

/// ReplaceFileContents in steps, for bytes that are made while the first ones are written: the
/// temporary file is made at once, each write appends to it, and commit flushes it and renames it
/// over `path`. Destroyed without a commit, or after a step failed, it removes the temporary file
/// and leaves `path` untouched. One thread at a time; a thread may hand it on to another.
class FileReplacement {
  public:
    /// Makes the temporary file beside `path`; an empty path, or one whose file cannot be made,
    /// gives a replacement whose every step fails.
    explicit FileReplacement(std::u16string_view path);
    /// Removes the temporary file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Appends the bytes; false once this or an earlier step has failed, and then it writes
    /// nothing more.
    bool write(std::string_view bytes);
    /// Flushes the file to the disk and renames it over `path`; false if any step failed.
    bool commit();

  private:
    std::u16string path_;
    native::TempFile* tmp_ = nullptr;
    std::size_t written_ = 0;
    bool ok_ = false;
};

/// Faults that tests can inject into the file operations above, and into the new files of
/// NewFiles.h, where the machine cannot produce them (a full disk, a failing rename). A null
/// pointer, the default, injects nothing.
struct FileFaults {
    bool failOpenRead = false;                  ///< opening a file for reading fails
    std::optional<std::uint64_t> failReadAt;    ///< reading the byte at this offset fails (EIO)
    bool failCreate = false;                    ///< creating the temporary file fails
    std::optional<std::size_t> failWriteAfter;  ///< writing fails after this many bytes (disk full)
    bool failFlush = false;                     ///< flushing the temporary file fails
    bool failRename = false;                    ///< renaming it over the target fails
    bool failDelete = false;                    ///< deleting a file fails
    bool namedTempFile = false;       ///< the system cannot keep a temporary file without a name
    bool killedBeforeRename = false;  ///< the process dies once the temporary file is written and
                                      /// flushed: its handles close, nothing is cleaned up
};
/// Tests inject faults into the file operations; null injects none.
void SetFileFaultsForTesting(const FileFaults* faults);

}  // namespace platform
