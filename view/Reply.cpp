// A reply's lines made ready for the hand-over layer's reader.
#include <string_view>

#include "SvgDrawing.h"
#include "util/MyFunc.h"

namespace JwwView {

namespace {

// The line from its first character that is no separator (the reader skips them too).
std::u16string_view KeyStart(std::u16string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return line.substr(i);
}

// Whether the line's first field is exactly `key`.
bool FirstFieldIs(std::u16string_view s, std::u16string_view key) {
    return s.substr(0, key.size()) == key &&
           (s.size() == key.size() || s[key.size()] == u' ' || s[key.size()] == u'\t');
}

char16_t HexDigit(std::int32_t v) {
    return u"0123456789ABCDEF"[v >= 0 && v <= 15 ? v : 0];
}

}  // namespace

ReplyLines SplitReply(std::span<const std::u16string> lines) {
    ReplyLines r;
    std::uint32_t number = 0;
    for (const std::u16string& line : lines) {
        ++number;
        const std::u16string_view s = KeyStart(line);
        if (s.substr(0, 2) == u"h#") {
            // A comment is free text: four words of it would read as a line segment.
            r.comments.emplace_back(s.substr(2));
        } else if (FirstFieldIs(s, u"hq")) {
            r.nothingToDo = true;
        } else {
            if (FirstFieldIs(s, u"hn")) r.areas.push_back(line);
            r.records.push_back(line);
            r.recordLines.push_back(number);
        }
    }
    return r;
}

std::vector<std::u16string> ReplyPreamble(const JwwGaibu::TJGdata& g) {
    using MyFunc::FloatToText;
    using MyFunc::IntToText;
    std::vector<std::u16string> lines;
    const char16_t* keys[] = {u"hcw", u"hch", u"hcd", u"hcc"};
    for (int row = 0; row < 4; ++row) {
        std::u16string line = keys[row];
        for (int k = 1; k <= 10; ++k) {
            const JwwGaibu::MojisyuEntry& m = g.Mojisyu[static_cast<std::size_t>(k)];
            line += u' ';
            line += row == 0   ? FloatToText(m.MjsW)
                    : row == 1 ? FloatToText(m.MjsH)
                    : row == 2 ? FloatToText(m.MjsD)
                               : IntToText(m.MjsC);
        }
        lines.push_back(std::move(line));
    }
    lines.push_back(std::u16string(u"lg") + HexDigit(g.CurLGrp));
    lines.push_back(std::u16string(u"ly") + HexDigit(g.CurLay));
    lines.push_back(u"lc" + IntToText(g.CurCol));
    lines.push_back(u"lt" + IntToText(g.CurLtp));
    if (g.WidF) lines.push_back(u"lw" + IntToText(g.CurWid));
    if (g.CurMjs == 0) {
        lines.push_back(u"cn0 " + FloatToText(g.CurMjsW) + u" " + FloatToText(g.CurMjsH) + u" " +
                        FloatToText(g.CurMjsD) + u" " + IntToText(g.CurMjsC));
    } else {
        lines.push_back(u"cn" + IntToText(g.CurMjs));
    }
    // After the double quote the whole rest of the line is the name, blanks included.
    if (!g.CurFont.empty()) lines.push_back(u"cn\"$" + g.CurFont);
    return lines;
}

}  // namespace JwwView
