// Removing a folder on POSIX by file descriptors: every entry is looked at with fstatat without
// following a link and opened with O_NOFOLLOW, relative to the folder that holds it, so that a
// link (or a folder swapped for a link meanwhile) is removed itself and what it points to is
// never reached.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "../Backend.h"
#include "../Utf8.h"

namespace platform::native {

namespace {

// Deeper than this, a folder is left: each level holds a descriptor.
constexpr int kMaxDepth = 256;

class Remover {
  public:
    // Removes the entry `name` of the folder `parent`; `shown` names it in a failure.
    bool remove(int parent, const std::string& name, const std::string& shown, int depth) {
        struct stat st {};
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || fail(shown, errno);
        if (!S_ISDIR(st.st_mode)) return unlink(parent, name, shown);
        if (depth > kMaxDepth) return fail(shown, ELOOP);
        const int fd =
            ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A link or a file in its place since the look: that is removed, not followed.
            if (errno == ELOOP || errno == ENOTDIR) return unlink(parent, name, shown);
            return errno == ENOENT || fail(shown, errno);
        }
        std::vector<std::string> entries;
        const bool listed = list(fd, entries);
        if (!listed) fail(shown, errno);
        bool ok = listed;
        for (const std::string& e : entries)
            ok = remove(fd, e, shown.empty() ? e : shown + "/" + e, depth + 1) && ok;
        ::close(fd);
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return ok;
        return ok ? fail(shown, errno) : false;
    }

    const std::string& why() const { return why_; }

  private:
    bool unlink(int parent, const std::string& name, const std::string& shown) {
        return ::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT || fail(shown, errno);
    }

    // The names in the folder, without "." and "..". Its own descriptor is duplicated for the
    // listing, which closes it.
    static bool list(int fd, std::vector<std::string>& names) {
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        DIR* d = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!d) {
            const int err = errno;
            if (copy >= 0) ::close(copy);
            errno = err;
            return false;
        }
        errno = 0;
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
            errno = 0;
        }
        const int err = errno;
        ::closedir(d);
        errno = err;
        return err == 0;
    }

    // Notes the first failure; always false.
    bool fail(const std::string& shown, int err) {
        if (why_.empty())
            why_ = (shown.empty() ? std::string("the folder itself") : shown) + ": " +
                   std::strerror(err);
        return false;
    }

    std::string why_;
};

}  // namespace

bool removeTree(std::u16string_view folder, std::u16string& why) {
    const std::optional<std::filesystem::path> path = fileSystemPath(folder);
    if (!path) {
        why = u"a name that no folder can have";
        return false;
    }
    std::string name = path->native();
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.rfind('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : name.substr(0, slash);
    name = slash == std::string::npos ? name : name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        why = u"not the name of a folder to remove";
        return false;
    }
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // nothing there, so nothing stays
        why = utf8::DecodeEscaping(parent + ": " + std::strerror(errno));
        return false;
    }
    Remover r;
    const bool removed = r.remove(fd, name, "", 0);
    ::close(fd);
    if (!removed) why = utf8::DecodeEscaping(r.why());
    return removed;
}

}  // namespace platform::native
