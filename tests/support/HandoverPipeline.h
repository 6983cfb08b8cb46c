// One whole run over a hand-over file's bytes, as the fuzzer and its regression test drive it:
// reading, the centre line, writing everything back, saving; then the picture of the hand-over
// state with the reply read back drawn over it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/CentreLine.h"
#include "handover/JwwGaibu.h"
#include "view/SvgDrawing.h"

namespace testing_support {

// True when the picture came out whole.
inline bool RunHandoverPipeline(std::string_view bytes, const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "JWC_TEMP.TXT";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::u16string dir = folder.u16string() + u"/";
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(dir + u"JWC_TEMP.TXT");
    jg.S_Init();
    if (jg.EntLineN >= 2) DrawCentreLine(jg, dir);
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    jg.SaveTempFile(dir + u"JWC_TEMP.TXT");

    JwwGaibu::TJGdata reply;
    reply.OpenTempFile(dir + u"JWC_TEMP.TXT");
    JwwView::DrawingOptions options;
    options.reply = &reply;
    options.caption = {u"caption", jg.ZumenFile};
    const JwwView::SvgDocument svg = JwwView::DrawSvg(jg, options);
    return !svg.empty() && svg.bytes().substr(svg.bytes().size() - 7) == "</svg>\n";
}

}  // namespace testing_support
