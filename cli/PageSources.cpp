#include "PageSources.h"

#include <algorithm>
#include <numeric>

#include "platform/Folders.h"
#include "platform/TextFile.h"

namespace cli {

namespace {

struct Noted {
    const JwwGaibu::TJGdata* g;
    std::int32_t entities;        // EntN when it was read
    std::u16string handOverPath;  // the texts are read from it when asked for; empty for a reply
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

// The texts of the lines named, in their order, each followed by a line feed; one reading of the
// file, in the code page that the reader used.
std::optional<std::u16string> LineTexts(const std::u16string& path,
                                        const std::vector<std::uint32_t>& lines) {
    std::vector<std::size_t> byLine(lines.size());
    std::iota(byLine.begin(), byLine.end(), std::size_t{0});
    std::stable_sort(byLine.begin(), byLine.end(),
                     [&lines](std::size_t a, std::size_t b) { return lines[a] < lines[b]; });
    std::size_t next = 0;
    while (next < byLine.size() && lines[byLine[next]] == 0)
        ++next;
    std::u16string read;
    std::vector<std::pair<std::size_t, std::size_t>> spans(lines.size(), {0, 0});
    std::uint32_t n = 0;
    const platform::TextLoadResult done =
        platform::ReadTextLines(path, [&](std::u16string_view line) {
            ++n;
            if (next >= byLine.size() || lines[byLine[next]] != n) return;
            const std::pair<std::size_t, std::size_t> span{read.size(), line.size()};
            read += line;
            for (; next < byLine.size() && lines[byLine[next]] == n; ++next)
                spans[byLine[next]] = span;
        });
    if (!done.ok) return std::nullopt;
    std::u16string texts;
    texts.reserve(read.size() + lines.size());
    for (const auto& [at, size] : spans) {
        texts.append(read, at, size);
        texts += u'\n';
    }
    return texts;
}

}  // namespace

void NoteHandOverSource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                        std::vector<std::uint32_t> lines) {
    Noted n{&g, g.EntN, path, {}};
    n.sources.file = platform::FileNameOf(path);
    n.sources.lines = std::move(lines);
    Note(std::move(n));
}

void NoteReplySource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                     const JwwView::ReplyLines& parts,
                     const std::vector<std::u16string>& replyLines, std::size_t preamble,
                     const std::vector<std::uint32_t>& scratchLines) {
    Noted n{&g, g.EntN, {}, {}};
    n.sources.file = platform::FileNameOf(path);
    n.sources.lines.reserve(scratchLines.size());
    for (const std::uint32_t line : scratchLines) {
        const std::size_t record = line > preamble ? line - preamble - 1 : parts.records.size();
        const std::uint32_t inReply =
            record < parts.recordLines.size() ? parts.recordLines[record] : 0;
        n.sources.lines.push_back(inReply);
        if (inReply > 0 && inReply <= replyLines.size()) n.sources.texts += replyLines[inReply - 1];
        n.sources.texts += u'\n';
    }
    Note(std::move(n));
}

std::optional<JwwView::EntitySources> SourcesOf(const JwwGaibu::TJGdata& g) {
    for (const Noted& n : NotedStates()) {
        if (n.g != &g) continue;
        if (n.entities != g.EntN) return std::nullopt;
        JwwView::EntitySources s = n.sources;
        if (!n.handOverPath.empty()) {
            std::optional<std::u16string> texts = LineTexts(n.handOverPath, s.lines);
            if (!texts) return std::nullopt;
            s.texts = std::move(*texts);
        }
        return s;
    }
    return std::nullopt;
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
