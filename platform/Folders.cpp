// Folders through the standard library's file system, the names converted by the backend.
#include "Folders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <random>
#include <system_error>

#include "Backend.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// nullopt for a name the system cannot take (an unpaired surrogate that is no escape of a byte,
// on POSIX). Names go through the backend, so that a folder whose name is not UTF-8 is found.
std::optional<fs::path> PathOf(std::u16string_view name) {
    // Turns an exception from the backend's conversion into nullopt, so callers here test a value
    // and need no handler of their own.
    try {
        return native::fileSystemPath(name);
    } catch (...) {
        return std::nullopt;
    }
}

// An empty string stands for a name that could not be converted; AbsolutePath tests for it and
// falls back to its input.
std::u16string TextOf(const fs::path& p) {
    try {
        return native::pathText(p);
    } catch (...) {
        return {};
    }
}

std::u16string WithSeparator(std::u16string name) {
    if (name.empty() || !native::isPathSeparator(name.back()))
        name += static_cast<char16_t>(fs::path::preferred_separator);
    return name;
}

}  // namespace

std::optional<std::u16string> CreateScratchFolder(std::u16string_view parent,
                                                  std::u16string_view prefix) {
    std::error_code ec;
    std::optional<fs::path> base;
    if (parent.empty()) {
        base = fs::temp_directory_path(ec);
        if (ec) return std::nullopt;
    } else {
        base = PathOf(parent);
    }
    const std::optional<fs::path> pre = PathOf(prefix);
    if (!base || !pre) return std::nullopt;
    static std::atomic<unsigned> counter{0};
    // The counter sits in the top 16 bits of the seed, so two calls that read the same clock tick
    // still start from different seeds and try different names.
    std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(counter.fetch_add(1)) << 48));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::u16string name(prefix);
        for (int i = 0; i < 8; ++i)
            name += static_cast<char16_t>(kLetters[random() % 36]);
        const std::optional<fs::path> leaf = PathOf(name);
        if (!leaf) return std::nullopt;
        const fs::path candidate = *base / *leaf;
        // Creating the folder is also the test that the name is free: true means this call made
        // it. A folder already there gives false without an error, and the loop tries another
        // name.
        if (fs::create_directory(candidate, ec)) return WithSeparator(TextOf(candidate));
        // Only a name already taken is worth another attempt; an error such as a missing parent or
        // no permission would recur with every name.
        if (ec && ec != std::errc::file_exists) return std::nullopt;
    }
    return std::nullopt;
}

bool RemoveFolder(std::u16string_view folder, std::u16string* why) {
    try {
        std::u16string reason;
        if (native::removeTree(folder, reason)) return true;
        if (why) *why = std::move(reason);
    } catch (const std::bad_alloc&) {
        // Assigning the text may itself need memory; if that fails too, the caller still gets
        // false, with no reason.
        try {
            if (why) *why = u"out of memory";
        } catch (const std::bad_alloc&) {
        }
    }
    return false;
}

bool CopyFileTo(std::u16string_view from, std::u16string_view to) {
    const std::optional<fs::path> a = PathOf(from), b = PathOf(to);
    if (!a || !b) return false;
    std::error_code ec;
    return fs::copy_file(*a, *b, fs::copy_options::overwrite_existing, ec) && !ec;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::u16string_view folder) {
    const std::optional<fs::path> p = PathOf(folder);
    if (!p) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(*p, ec), end;
    if (ec) return std::nullopt;
    std::vector<FolderEntry> entries;
    // A failed increment makes the iterator equal to end, so the check after the loop catches it.
    // Each increment also resets ec, so an error from one entry's queries does not end the
    // listing.
    for (; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        FolderEntry e;
        e.name = TextOf(it->path().filename());
        e.folder = it->is_directory(ec);
        if (!e.folder) {
            const auto size = it->file_size(ec);
            // An entry whose size cannot be read, such as a dangling link, stays in the list with
            // size 0.
            e.size = ec ? 0 : size;
        }
        entries.push_back(std::move(e));
    }
    if (ec) return std::nullopt;
    // Names compare by UTF-16 code unit, not by locale: "Z.txt" (0x5A) comes before "a.txt"
    // (0x61).
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
    return entries;
}

std::u16string AbsolutePath(std::u16string_view path) {
    const std::optional<fs::path> p = PathOf(path);
    if (!p) return std::u16string(path);
    std::error_code ec;
    const fs::path a = fs::absolute(*p, ec);
    if (ec) return std::u16string(path);
    // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" even if b is a link or does
    // not exist.
    const std::u16string text = TextOf(a.lexically_normal());
    return text.empty() ? std::u16string(path) : text;
}

std::u16string FileNameOf(std::u16string_view path) {
    // i stays one past the character tested, so the unsigned index never wraps. For "a/b" the
    // match comes at i = 2 and substr(2) gives "b"; a trailing separator gives an empty name.
    for (std::size_t i = path.size(); i > 0; --i)
        if (native::isPathSeparator(path[i - 1])) return std::u16string(path.substr(i));
    return std::u16string(path);
}

}  // namespace platform
