// The reply: its line buffer, the comment and area lines, and the reply file.
#include <algorithm>
#include <exception>
#include <span>

#include "Growth.h"
#include "JwwGaibu.h"
#include "ReplyLine.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"
#include "util/Tolerance.h"

namespace JwwGaibu {

// A line break or NUL inside a line would split it, or end the host's reading, when the reply
// is read back; each becomes a blank, so one call always gives exactly one line.
void TJGdata::SendMem(std::u16string_view s) {
    std::u16string& line = GrowByOne(t_Mem, t_MemN);
    line.assign(s);
    for (char16_t& c : line)
        if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
}

// The reply starts with every attribute to be written afresh; the reading state (w_IPNo,
// w_Attr, the polyline and dimension modes) and the buffers stay as they are.
void TJGdata::S_Init() {
    resetAttributes();
}

void TJGdata::S_Comment(std::u16string_view s) {
    line_.assign(u"h#");
    line_.append(s);
    SendMem(line_);
}

// Nothing when a corner is not finite: the host cannot take such a value.
void TJGdata::S_Area() {
    if (MyFunc::tolerance::AnyNonFinite({AreaX1, AreaY1, AreaX2, AreaY2})) return;
    line_.assign(u"hn");
    reply_line::real(line_, AreaX1);
    reply_line::real(line_, AreaY1);
    reply_line::real(line_, AreaX2);
    reply_line::real(line_, AreaY2);
    SendMem(line_);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::vector<std::u16string>().swap(t_Mem);
}

// Writes the reply in one step (the host never sees a half-written file) in the encoding in
// which the hand-over file was read; a reply without lines is the single line "hq". When the
// write fails, a file left under the name is deleted. True when the reply was written.
bool TJGdata::SaveTempFile(const std::u16string& fn) {
    static const std::u16string kNoCommand = u"hq";
    try {
        const std::size_t n =
            t_MemN > 0 ? std::min(static_cast<std::size_t>(t_MemN), t_Mem.size()) : 0;
        const std::span<const std::u16string> lines =
            n > 0 ? std::span<const std::u16string>(t_Mem.data(), n)
                  : std::span<const std::u16string>(&kNoCommand, 1);
        const auto encoding =
            MojiCode ? platform::SaveEncoding::Utf8Bom : platform::SaveEncoding::Ansi;
        if (platform::SaveTextLines(fn, lines, encoding)) return true;
    } catch (const std::exception&) {
        // Out of memory while encoding: handled as a failed write.
    }
    if (MyFunc::FileThere(fn)) MyFunc::RemoveFile(fn);
    return false;
}

}  // namespace JwwGaibu
