// The interactive page written by jwc-view and jwc-try (WritePicture of a name ending in .html).
#include "PageSources.h"
#include "Tools.h"
#include "platform/FileSystem.h"
#include "util/MyFunc.h"

namespace cli {

bool WritePage(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
               const JwwView::DrawingOptions& options, std::u16string& error) {
    const std::size_t entities = JwwView::PageEntities(handOver, options);
    if (entities > JwwView::kMostPageEntities) {
        error = u"too large for a page: " + MyFunc::IntToText(static_cast<std::int32_t>(entities)) +
                u" entities, and a page holds at most " +
                MyFunc::IntToText(static_cast<std::int32_t>(JwwView::kMostPageEntities)) +
                u" (write an .svg picture instead)";
        return false;
    }
    JwwView::PageSources sources;
    sources.handOver = SourcesOf(handOver);
    if (options.reply) sources.reply = SourcesOf(*options.reply);
    const JwwView::PageDocument page = JwwView::DrawPage(handOver, options, sources);
    if (page.empty()) {
        error = u"out of memory while drawing";
        return false;
    }
    if (!platform::ReplaceFileContents(path, page.parts())) {
        error = u"cannot be written";
        return false;
    }
    return true;
}

}  // namespace cli
