// One whole run over a hand-over file's bytes, as the fuzzers and their regression test drive
// it: reading, the centre line, writing everything back, saving; then the picture of the
// hand-over state with the reply read back drawn over it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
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

// The size that Tiled gives at least: past the megabyte from which a file is read on threads of
// the reader's own, in pieces of 128 KiB.
inline constexpr std::size_t kTiledSize = std::size_t{2} << 20;  // 2 MiB

// The bytes repeated whole to at least kTiledSize. A byte-order mark at the start stays at the
// start alone, so that every copy is read in the encoding it chose; the count of copies is even,
// so that a UTF-16 file keeps an even length.
inline std::string Tiled(std::string_view bytes) {
    std::string_view mark;
    for (std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        if (bytes.substr(0, bom.size()) == bom) {
            mark = bom;
            break;
        }
    }
    const std::string_view body = bytes.substr(mark.size());
    std::string out(mark);
    if (body.empty()) return out;
    std::size_t copies = (kTiledSize + body.size() - 1) / body.size();
    copies += copies % 2;
    const std::size_t total = mark.size() + copies * body.size();
    out.reserve(total);
    out.append(body);
    while (out.size() < total) {  // doubling: what is there is whole copies, and so is the rest
        const std::size_t have = out.size() - mark.size();
        out.append(out, mark.size(), std::min(have, total - out.size()));
    }
    return out;
}

}  // namespace testing_support
