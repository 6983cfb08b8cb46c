// RecolourAll: gives every picked entity back to the host in colour 6 on the host's current layer
// group and layer, polylines kept, and adds below them a text that says how many there are.
//
// The host writes JWC_TEMP.TXT into the tool's folder and starts the tool; the tool rewrites the
// file as its reply. With nothing picked it leaves the host's file as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"
#include "util/MyFunc.h"

namespace {

// The lower left corner of what was picked, as far as line segments, circles, texts and points
// show it; (0, 0) when none of them was picked.
struct Corner {
    double x = 0, y = 0;
    bool any = false;
    void add(double px, double py) {
        x = any ? std::min(x, px) : px;
        y = any ? std::min(y, py) : py;
        any = true;
    }
};

Corner LowerLeft(const JwwGaibu::TJGdata& jg) {
    Corner c;
    for (const JwwGaibu::TJwwEntLine& e : jg.Lines()) {
        c.add(e.x1, e.y1);
        c.add(e.x2, e.y2);
    }
    for (const JwwGaibu::TJwwEntCircle& e : jg.Circles())
        c.add(e.cx - e.cr, e.cy - e.cr);
    for (const JwwGaibu::TJwwEntText& e : jg.Texts())
        c.add(e.x1, e.y1);
    for (const JwwGaibu::TJwwEntPnt& e : jg.Points())
        c.add(e.px, e.py);
    return c;
}

}  // namespace

int main() {
    // The hand-over file is in the tool's own folder; without one there is nothing to answer.
    const std::u16string folder = platform::FolderOf(platform::ProgramFileName());
    if (folder.empty()) return 0;
    const std::u16string handover = folder + u"JWC_TEMP.TXT";
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(handover);  // always false: ReadStatus says how the reading ended
    if (jg.ReadStatus() != JwwGaibu::TReadStatus::Read || jg.EntN == 0) return 0;

    // The entities that the write-back gives back: all but block insertions.
    std::int32_t count = 0;
    for (const JwwGaibu::TJwwEntNo& e : jg.EntityOrder())
        if (e.yn != JwwGaibu::kBlock) ++count;

    // The count text, appended in memory in the host's current attributes (text kind and font
    // among them, not those of the last text read), one text height below what was picked.
    const Corner corner = LowerLeft(jg);
    jg.A_CurAttr();
    jg.A_Mbs(0);
    const double height = jg.CurMjs >= 1 && jg.CurMjs <= 10
                              ? jg.Mojisyu[static_cast<std::size_t>(jg.CurMjs)].MjsH
                              : jg.CurMjsH;
    jg.A_Text(0, corner.x, corner.y - 2 * height, 1, 0,
              u"図形 " + MyFunc::IntToText(count) + u" 個");

    // Everything back in colour 6 (lines, points, solids and texts) on the host's current layer
    // group and layer; line types, widths and text digits kept (-1).
    constexpr std::int32_t kColour = 6;
    jg.S_Init();
    jg.S_EntAllp(jg.CurLGrp, jg.CurLay, kColour, -1, -1, kColour, -1, -1);
    jg.SaveTempFile(handover);
    return 0;
}
