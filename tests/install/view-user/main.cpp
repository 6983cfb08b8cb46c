// Draws the hand-over file HANDOVER as SVG into OUT: ViewUser HANDOVER OUT
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"
#include "view/SvgDrawing.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string in = argv[1], out = argv[2];  // ASCII names
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(std::u16string(in.begin(), in.end()));
    const JwwView::SvgDocument svg = JwwView::DrawSvg(jg);
    return !svg.empty() && platform::ReplaceFileContents(std::u16string(out.begin(), out.end()),
                                                         svg.bytes())
               ? 0
               : 1;
}
