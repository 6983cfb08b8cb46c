// Removing a folder on Windows without following a reparse point: a symbolic link or a junction,
// inside the folder or in its place, is removed itself, and what it points to is never reached.
// Read-only files are made writable first, as the folder is ours to empty.
#include <windows.h>

#include <string>
#include <vector>

#include "../Backend.h"
#include "SystemError.h"
#include "Wide.h"

namespace platform::native {

namespace {

constexpr int kMaxDepth = 256;

class Remover {
  public:
    // Removes `path`, whose attributes are `attributes`; `shown` names it in a failure.
    bool remove(const std::wstring& path, DWORD attributes, const std::u16string& shown,
                int depth) {
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return removeLink(path, folder, shown);
        if (!folder) return removeFile(path, attributes, shown);
        if (depth > kMaxDepth) return fail(shown, ERROR_CANT_RESOLVE_FILENAME);
        bool ok = true;
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found,
                                    FindExSearchNameMatch, nullptr, 0);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err != ERROR_FILE_NOT_FOUND) ok = fail(shown, err);
        } else {
            std::vector<std::pair<std::wstring, DWORD>> entries;
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    entries.emplace_back(name, found.dwFileAttributes);
            } while (FindNextFileW(h, &found));
            FindClose(h);
            for (const auto& [name, attrs] : entries) {
                const std::u16string inner =
                    shown.empty() ? FromWide(name) : shown + u"\\" + FromWide(name);
                ok = remove(path + L"\\" + name, attrs, inner, depth + 1) && ok;
            }
        }
        if (RemoveDirectoryW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return ok;
        return ok ? fail(shown, GetLastError()) : false;
    }

    const std::u16string& why() const { return why_; }

  private:
    bool removeLink(const std::wstring& path, bool folder, const std::u16string& shown) {
        const BOOL done = folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
        return done || fail(shown, GetLastError());
    }

    bool removeFile(const std::wstring& path, DWORD attributes, const std::u16string& shown) {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
               fail(shown, GetLastError());
    }

    // Notes the first failure; always false.
    bool fail(const std::u16string& shown, DWORD err) {
        if (why_.empty())
            why_ = (shown.empty() ? std::u16string(u"the folder itself") : shown) + u": " +
                   SystemErrorText(err);
        return false;
    }

    std::u16string why_;
};

}  // namespace

bool removeTree(std::u16string_view folder, std::u16string& why) {
    if (folder.empty()) {  // GetFileAttributesW would call it missing, and so removed
        why = u"a name that no folder can have";
        return false;
    }
    std::wstring path = Wide(folder);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // A folder's own name must be there: never a drive's root, "." or "..".
    const std::size_t cut = path.find_last_of(L"\\/:");
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (name.empty() || name == L"." || name == L"..") {
        why = u"not the name of a folder to remove";
        return false;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return true;
        why = u"the folder itself: " + SystemErrorText(err);
        return false;
    }
    Remover r;
    const bool removed = r.remove(path, attributes, u"", 0);
    if (!removed) why = r.why();
    return removed;
}

}  // namespace platform::native
