#include "PageSources.h"

#include <algorithm>

#include "Tools.h"
#include "platform/Folders.h"

namespace cli {

namespace {

struct Noted {
    const JwwGaibu::TJGdata* g;
    std::int32_t entities;  // EntN when it was read
    JwwView::EntitySources sources;
};

// The states read in this process; each program reads one or two.
std::vector<Noted>& NotedStates() {
    static std::vector<Noted> noted;
    return noted;
}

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
                     const JwwView::ReplyLines& parts,
                     const std::vector<std::u16string>& replyLines, std::size_t preamble,
                     const std::vector<std::uint32_t>& scratchLines) {
    Noted n{&g, g.EntN, {}};
    n.sources.file = platform::FileNameOf(path);
    n.sources.lines.reserve(scratchLines.size());
    for (const std::uint32_t line : scratchLines) {
        const std::size_t record = line > preamble ? line - preamble - 1 : parts.records.size();
        const std::uint32_t inReply =
            record < parts.recordLines.size() ? parts.recordLines[record] : 0;
        n.sources.lines.push_back(inReply);
        if (inReply > 0 && inReply <= replyLines.size())
            n.sources.texts += Utf8(replyLines[inReply - 1]);
        n.sources.texts += u'\n';
    }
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
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != tail[i]) return false;
        }
        return true;
    };
    return endsWith(u".html") || endsWith(u".htm");
}

}  // namespace cli
