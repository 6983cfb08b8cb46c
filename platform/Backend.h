// The operating-system calls behind the platform layer, one set per backend (posix/, win32/).
// Not part of the public interface: the portable parts of the layer wrap these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "TextFile.h"

namespace platform::native {

// Keyboard and process.
bool escapeKeyDown();
std::u16string programFileName();
char16_t decimalSeparator();

// Code pages. resolve() turns kAnsiCodePage into the system's ANSI code page; decode() replaces
// invalid input with U+FFFD; encode() writes "?" for characters the code page cannot represent.
CodePage resolve(CodePage cp);
// True when this system converts text of the code page (not kAnsiCodePage) in both directions.
bool supported(CodePage cp);
std::u16string decode(std::string_view bytes, CodePage cp);
std::string encode(std::u16string_view text, CodePage cp);
// A converter from one code page (not UTF-8) into UTF-8, for one thread at a time: what the
// reader of TextPieces decodes a file without a byte-order mark with. openDecoder gives null when
// memory runs out. decodeToUtf8 writes at most three bytes per byte at `out`, U+FFFD for what the
// code page cannot read, and returns the bytes written; on POSIX it takes no memory of its own.
struct Decoder;
Decoder* openDecoder(CodePage cp);
void closeDecoder(Decoder* d);
std::size_t decodeToUtf8(Decoder* d, std::string_view bytes, char* out);

// Files. Paths are UTF-16 and converted to the system's form here.
bool isPathSeparator(char16_t c);
// A name as std::filesystem takes it here (POSIX: its bytes, the escapes of bytes that are not
// UTF-8 turned back into them; Windows: its UTF-16), nullopt for one that no file can have; and
// a path's name as text again.
std::optional<std::filesystem::path> fileSystemPath(std::u16string_view name);
std::u16string pathText(
    const std::filesystem::path& p);  // "/" on POSIX; "\\", "/" and the drive's ":" on Windows
bool fileExists(std::u16string_view path);
bool directoryExists(std::u16string_view path);
bool deleteFile(std::u16string_view path);
// Removes the folder with everything in it, never following a symbolic link (POSIX) or a reparse
// point (Windows): a link inside is removed itself, and a link in the folder's place too. False
// when something stays; `why` then names the first entry that could not be removed, relative to
// the folder ("" for the folder itself), and the system's reason.
bool removeTree(std::u16string_view folder, std::u16string& why);
// Path checks of this platform for deleting (form, length, invalid characters).
bool pathFormValid(std::u16string_view path);
// A file read from its start in pieces. openInputFile opens regular files only, and never waits
// for one (a FIFO in the file's place); it gives null for anything else, and `missing` says
// whether nothing of that name is there. readInputFile gives the bytes read, 0 at the end, -1 on
// an error.
struct InputFile;
InputFile* openInputFile(std::u16string_view path, bool& missing);
std::ptrdiff_t readInputFile(InputFile* f, char* buffer, std::size_t size);
// Reads from `offset` until `size` bytes are read or the file ends; safe on several threads.
std::ptrdiff_t readInputFileAt(InputFile* f, std::uint64_t offset, char* buffer, std::size_t size);
std::uint64_t inputFileSize(InputFile* f);  // the size when it was opened; 0 when unknown
void closeInputFile(InputFile* f);

// Memory: asks for large pages for the range, which is about to be written, and maps its pages
// for writing in one request (hints).
void adviseLargePages(void* p, std::size_t bytes);
void prefaultForWriting(void* p, std::size_t bytes);
// Processors this process may run on; 0 when the system does not say.
unsigned usableProcessors();
// Threads: startThread runs entry(arg) on a new thread with a stack of the given size and gives
// its handle, null when no thread can be started; joinThread waits for it and frees the handle.
void* startThread(void (*entry)(void*), void* arg, std::size_t stackBytes);
void joinThread(void* handle);

// The steps of replacing a file in one go. A TempFile is an open temporary file beside the
// target. Where the system allows, it stays nameless (or is deleted by the system when its
// handle closes) until commitTempFile, so that a process killed while writing leaves nothing;
// otherwise it has a name of the temporary pattern (TempName.h) from the start.
// discardTempFile ends every use: it closes the file if still open, removes it unless it was
// committed, and frees the record.
struct TempFile;
// Null on failure. allowUnnamed false: a named temporary file even where the system could do
// without one.
TempFile* createTempFileBeside(std::u16string_view target, bool allowUnnamed);
bool writeTempFile(TempFile* f, std::string_view bytes);
bool flushTempFile(TempFile* f);  // to the disk, not only to the system's buffers
// Gives the complete file its name, closes it and renames it over the target.
bool commitTempFile(TempFile* f, std::u16string_view target);
void discardTempFile(TempFile* f);
// Closes the file and frees the record without removing anything, as a process killed at this
// point would leave it (for tests).
void abandonTempFile(TempFile* f);
// Removes the temporary files of the pattern in the target's folder that were last written
// more than temp_name::kStaleSeconds ago: those of writes that a killed process left behind.
void removeStaleTempFiles(std::u16string_view target);

}  // namespace platform::native
