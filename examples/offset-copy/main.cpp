// OffsetCopy: gives the picked entities back to the host together with a copy of every picked
// line segment, circle and text, moved by (10, 10) and drawn as the host draws what it adds: in
// its current layer, colour, line type, width, text kind and font, on layer group 1.
//
// The host writes JWC_TEMP.TXT into the tool's folder and starts the tool; the tool rewrites the
// file as its reply. With nothing picked it leaves the host's file as it is.
#include <string>
#include <vector>

#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"

int main() {
    // The hand-over file is in the tool's own folder; without one there is nothing to answer.
    const std::u16string folder = platform::FolderOf(platform::ProgramFileName());
    if (folder.empty()) return 0;
    const std::u16string handover = folder + u"JWC_TEMP.TXT";
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(handover);  // always false: ReadStatus says how the reading ended
    if (jg.ReadStatus() != JwwGaibu::TReadStatus::Read || jg.EntN == 0) return 0;

    // The picked entities, copied: appending to a list may move it, and a view with it.
    const std::vector<JwwGaibu::TJwwEntLine> lines(jg.Lines().begin(), jg.Lines().end());
    const std::vector<JwwGaibu::TJwwEntCircle> circles(jg.Circles().begin(), jg.Circles().end());
    const std::vector<JwwGaibu::TJwwEntText> texts(jg.Texts().begin(), jg.Texts().end());

    // Append the copies in memory. An appended entity takes the attributes in force, after
    // reading those of the last entity read: A_CurAttr makes them the host's current ones, and
    // A_LGrp then changes the layer group alone.
    jg.A_CurAttr();
    jg.A_LGrp(1);
    constexpr double kDx = 10, kDy = 10;
    for (const JwwGaibu::TJwwEntLine& e : lines)
        jg.A_Line(e.x1 + kDx, e.y1 + kDy, e.x2 + kDx, e.y2 + kDy);
    for (const JwwGaibu::TJwwEntCircle& e : circles)
        jg.A_Circle(e.cx + kDx, e.cy + kDy, e.cr);
    for (const JwwGaibu::TJwwEntText& e : texts) {
        // Each text keeps its digit; (x2, y2) is its direction, which the move keeps.
        jg.A_Mbs(e.cc);
        jg.A_Text(e.no, e.x1 + kDx, e.y1 + kDy, e.x2, e.y2, e.st);
    }

    // Write everything back, polylines kept, and end on the host's layer group and layer.
    jg.S_Init();
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    jg.SaveTempFile(handover);
    return 0;
}
