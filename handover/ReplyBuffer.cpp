// The reply: its line buffer, the comment and area lines, and the reply file.
#include <algorithm>
#include <exception>
#include <span>

#include "Growth.h"
#include "JwwGaibu.h"
#include "ReplyLine.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

// A line break or NUL inside a line would split it, or end the host's reading, when the reply
// is read back; each becomes a blank, so one call always gives exactly one line.
void TJGdata::SendMem(std::u16string_view s) {
    std::u16string& line = GrowByOne(t_Mem, t_MemN);
    line.assign(s);
    for (char16_t& c : line)
        if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
}

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font.assign(kDefaultFont);
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::S_Comment(std::u16string_view s) {
    line_.assign(u"h#");
    line_.append(s);
    SendMem(line_);
}

void TJGdata::S_Area() {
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
