// Hand-over states for the picture tests: record lines read by the layer's own reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SvgProbe.h"
#include "TestSupport.h"
#include "handover/JwwGaibu.h"
#include "view/SvgDrawing.h"

namespace view_fixture {

// The lines as a UTF-8 hand-over file with a byte-order mark, read with OpenTempFile.
inline std::unique_ptr<JwwGaibu::TJGdata> Read(const std::vector<std::string>& lines) {
    testing_support::TempDir dir;
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    testing_support::WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
    auto g = std::make_unique<JwwGaibu::TJGdata>();
    g->OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    return g;
}

inline std::string Svg(const JwwGaibu::TJGdata& g, const JwwView::DrawingOptions& o = {}) {
    return std::string(JwwView::DrawSvg(g, o).bytes());
}

}  // namespace view_fixture
