/*
 * Keeps a process-wide list that ties a state, by its address, to the file name, lines and texts
 * its entities came from. The two noting functions fill it after a read, the one for replies first
 * turning scratch-file lines into reply-file lines, and SourcesOf looks a state up. The list has
 * no lock, so noting and looking up must not overlap between threads.
 */
#include "PageSources.h"

#include <algorithm>

#include "Tools.h"
#include "platform/Folders.h"

namespace cli {

namespace {

struct Noted {
    // The key of the entry: it is compared but not followed.
    const JwwGaibu::TJGdata* g;
    std::int32_t entities;  // EntN when it was read
    JwwView::EntitySources sources;
};

// The states read in this process; each program reads one or two.
std::vector<Noted>& NotedStates() {
    static std::vector<Noted> noted;
    return noted;
}

// An older entry for the same state goes first, so that SourcesOf, which stops at the first match,
// finds the newest. Erasing and adding can move the entries, so a pointer that SourcesOf gave out
// must not be used after another state is noted.
void Note(Noted n) {
    std::vector<Noted>& noted = NotedStates();
    std::erase_if(noted, [&n](const Noted& o) { return o.g == n.g; });
    noted.push_back(std::move(n));
}

}  // namespace

void NoteHandOverSource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                        JwwGaibu::EntityLines lines) {
    Noted n{&g, g.EntN, {}};
    n.sources.file = platform::FileNameOf(path);
    n.sources.lines = std::move(lines.lines);
    n.sources.texts = std::move(lines.texts);
    Note(std::move(n));
}

void NoteReplySource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                     const std::vector<std::uint32_t>& recordLines, std::size_t preamble,
                     JwwGaibu::EntityLines scratch) {
    Noted n{&g, g.EntN, {}};
    n.sources.file = platform::FileNameOf(path);
    n.sources.lines.reserve(scratch.lines.size());
    for (const std::uint32_t line : scratch.lines) {
        const std::size_t record = line > preamble ? line - preamble - 1 : recordLines.size();
        n.sources.lines.push_back(record < recordLines.size() ? recordLines[record] : 0);
    }
    n.sources.texts = std::move(scratch.texts);
    Note(std::move(n));
}

const JwwView::EntitySources* SourcesOf(const JwwGaibu::TJGdata& g) {
    for (const Noted& n : NotedStates()) {
        if (n.g != &g) continue;
        if (n.entities != g.EntN) return nullptr;
        return &n.sources;
    }
    return nullptr;
}

bool IsPageName(std::u16string_view path) {
    auto endsWith = [path](std::u16string_view tail) {
        if (path.size() < tail.size()) return false;
        for (std::size_t i = 0; i < tail.size(); ++i) {
            char16_t c = path[path.size() - tail.size() + i];
            // Only A to Z are folded, whatever the locale, so `tail` has to be given in lower
            // case.
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != tail[i]) return false;
        }
        return true;
    };
    return endsWith(u".html") || endsWith(u".htm");
}

}  // namespace cli
