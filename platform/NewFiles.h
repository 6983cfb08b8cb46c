// Files that never replace another: a folder made when it is missing, a file written only under
// a name that no file has yet, and the local date and time to name such files by.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Makes the folder unless it is there; true when it is a folder afterwards.
bool MakeFolder(std::u16string_view path);

enum class NewFile {
    Written,  // the file did not exist; it now holds the bytes
    Exists,   // a file or folder of that name is there: nothing was touched
    Failed,   // it could not be created or written; nothing of it is left
};
// Creates `path` only if no file of that name exists, in one step with the check (so that two
// programs at once never both take one name), and writes `bytes` into it.
NewFile WriteNewFile(std::u16string_view path, std::string_view bytes);

// The local date and time to the second as "YYYYMMDD-HHMMSS" ("20261220-191500").
std::u16string LocalTimeStamp();

}  // namespace platform
