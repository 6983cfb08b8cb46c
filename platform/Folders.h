/// @file
/// Folders: scratch folders of a run, their contents, copying a file into one, absolute names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Creates a new, empty folder whose name begins with `prefix`, inside `parent` (the system's
/// folder for temporary files when `parent` is empty). Its full name with a trailing separator, or
/// nullopt when none can be made.
std::optional<std::u16string> CreateScratchFolder(std::u16string_view parent,
                                                  std::u16string_view prefix);

/// Removes the folder with everything in it; false when something stays. It never follows a
/// symbolic link (nor, on Windows, a junction or another reparse point): a link inside the folder
/// is removed, not what it points to, and a link put in the folder's place is removed itself. Only
/// what lies inside the folder goes. With `why`, a failure is described there: the first entry
/// that stays, relative to the folder, and the system's reason ("locked: Permission denied").
bool RemoveFolder(std::u16string_view folder, std::u16string* why = nullptr);

/// Copies the file `from` to `to`, replacing a file of that name; false on failure.
bool CopyFileTo(std::u16string_view from, std::u16string_view to);

/// One entry of a folder.
struct FolderEntry {
    std::u16string name;     ///< without the folder
    bool folder = false;     ///< true for a folder
    std::uint64_t size = 0;  ///< of a file
};
/// The entries of a folder, sorted by name; nullopt when it cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(std::u16string_view folder);

/// The name made absolute against the working folder; the name itself when that fails.
std::u16string AbsolutePath(std::u16string_view path);

/// The last component of a file name: "CentreLine.exe" of "C:\Tools\CentreLine.exe".
std::u16string FileNameOf(std::u16string_view path);

}  // namespace platform
