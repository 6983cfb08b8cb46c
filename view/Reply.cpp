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
    using MyFunc::IntToText;
    // Read back by the layer's reader, which takes "." alone: not the locale's separator.
    const auto real = [](double v) {
        std::u16string text;
        MyFunc::appendFloatField(text, v);
        return text;
    };
    std::vector<std::u16string> lines;
    const char16_t* keys[] = {u"hcw", u"hch", u"hcd", u"hcc"};
    for (int row = 0; row < 4; ++row) {
        std::u16string line = keys[row];
        for (int k = 1; k <= 10; ++k) {
            const JwwGaibu::MojisyuEntry& m = g.Mojisyu[static_cast<std::size_t>(k)];
            line += u' ';
            line += row == 0   ? real(m.MjsW)
                    : row == 1 ? real(m.MjsH)
                    : row == 2 ? real(m.MjsD)
                               : IntToText(m.MjsC);
        }
        lines.push_back(std::move(line));
    }
    // The host's current attributes as the layer's own attribute commands write them.
    JwwGaibu::TJGdata attributes;
    attributes.CurLGrp = g.CurLGrp;
    attributes.CurLay = g.CurLay;
    attributes.CurCol = g.CurCol;
    attributes.CurLtp = g.CurLtp;
    attributes.CurWid = g.CurWid;
    attributes.WidF = g.WidF;
    attributes.CurMjs = g.CurMjs;
    attributes.CurMjsW = g.CurMjsW;
    attributes.CurMjsH = g.CurMjsH;
    attributes.CurMjsD = g.CurMjsD;
    attributes.CurMjsC = g.CurMjsC;
    attributes.CurFont = g.CurFont;
    attributes.S_Init();
    attributes.S_LGrp(g.CurLGrp);
    attributes.S_Lay(g.CurLay);
    attributes.S_Col(g.CurCol, 0);
    attributes.S_Ltp(g.CurLtp, 0);
    attributes.S_Wid(g.CurWid);
    attributes.S_Mjs(g.CurMjs, g.CurMjsW, g.CurMjsH, g.CurMjsD, g.CurMjsC, 0);
    if (!g.CurFont.empty()) attributes.S_Font(g.CurFont);
    for (const std::u16string& line : attributes.ReplyLines())
        lines.push_back(line);
    return lines;
}

}  // namespace JwwView
