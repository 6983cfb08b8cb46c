// OffsetCopy: gives the picked entities back to the host together with a copy of every picked
// line segment, circle and text, moved by (10, 10) and put on layer group 1.
//
// The host writes JWC_TEMP.TXT into the tool's folder and starts the tool; the tool rewrites the
// file as its reply. With nothing picked it leaves the host's file as it is.
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"

int main() {
    const std::u16string handover =
        platform::FolderOf(platform::ProgramFileName()) + u"JWC_TEMP.TXT";
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(handover);
    if (jg.EntN == 0) return 0;

    // Append the copies in memory, with the attributes of their originals on layer group 1.
    constexpr double kDx = 10, kDy = 10;
    const std::int32_t lines = jg.EntLineN, circles = jg.EntCircN, texts = jg.EntTextN;
    for (std::int32_t i = 0; i < lines; ++i) {
        const JwwGaibu::TJwwEntLine e = jg.EntLine[i];
        JwwGaibu::TJwwEntAttr at = e.att;
        at.LGrp = 1;
        jg.A_Line(at, e.x1 + kDx, e.y1 + kDy, e.x2 + kDx, e.y2 + kDy);
    }
    for (std::int32_t i = 0; i < circles; ++i) {
        const JwwGaibu::TJwwEntCircle e = jg.EntCirc[i];
        JwwGaibu::TJwwEntAttr at = e.att;
        at.LGrp = 1;
        jg.A_Circle(at, e.cx + kDx, e.cy + kDy, e.cr);
    }
    for (std::int32_t i = 0; i < texts; ++i) {
        const JwwGaibu::TJwwEntText e = jg.EntText[i];
        JwwGaibu::TJwwEntAttr at = e.att;
        at.LGrp = 1;
        // A text takes its kind, digit and font from the working attributes.
        jg.A_Mjs(e.cn, e.mw, e.mh, e.md, e.att.Col, 0);
        jg.A_Mbs(e.cc);
        jg.A_Font(e.fo);
        jg.A_Text(at, e.no, e.x1 + kDx, e.y1 + kDy, e.x2, e.y2, e.st);
    }

    // Write everything back, polylines kept, and end on the host's layer group and layer.
    jg.S_Init();
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    jg.SaveTempFile(handover);
    return 0;
}
