// The interactive page written by jwc-view and jwc-try (WritePicture of a name ending in .html).
#include <optional>
#include <system_error>

#include "PageSources.h"
#include "Tools.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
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
    // The head and the picture, most of the page, are written on a thread of their own while the
    // table of the entities is formatted; the file replaces `path` only once it is whole.
    platform::FileReplacement file(path);
    std::size_t early = 0;
    bool earlyWritten = true;
    std::optional<platform::SmallThread> writer;
    const auto writeFirst = [&](const JwwView::PageDocument& first) {
        early = first.parts().size();
        const auto work = [&file, &earlyWritten, first] {
            for (const std::string_view part : first.parts())
                if (!file.write(part)) earlyWritten = false;
        };
        try {
            writer.emplace(work);
        } catch (const std::system_error&) {
            work();  // no thread to spare: written here, before the table
        }
    };
    const JwwView::PageDocument page = JwwView::DrawPage(handOver, options, sources, writeFirst);
    if (writer) writer->join();
    if (page.empty()) {
        error = u"out of memory while drawing";
        return false;
    }
    bool written = earlyWritten;
    for (const std::string_view part : page.parts().subspan(early))
        written = written && file.write(part);
    if (!written || !file.commit()) {
        error = u"cannot be written";
        return false;
    }
    return true;
}

}  // namespace cli
