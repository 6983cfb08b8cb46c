#include "DocumentParts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string_view>

#include "EntityKinds.h"
#include "EntityWriter.h"
#include "platform/Machine.h"

namespace JwwView::detail {

namespace {

// Room first given to the document for each entity; a document that needs more grows.
constexpr std::size_t kBytesPerEntity = 128;
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// The document's buffer: copies into it run side by side, growing it waits for them.
class Target {
  public:
    explicit Target(std::size_t capacity) : bytes_(new char[capacity]), capacity_(capacity) {
        // A large document is faulted in faster in large pages, where the system has them.
        platform::AdviseLargePages(bytes_.get(), capacity_);
    }
    // Room up to `end`, which the parts before it have claimed; called in the parts' order.
    void reach(std::size_t end) {
        if (end <= capacity_) return;
        std::unique_lock lock(mutex_);
        std::size_t bigger = capacity_ * 2;
        while (bigger < end)
            bigger *= 2;
        std::unique_ptr<char[]> grown(new char[bigger]);
        platform::AdviseLargePages(grown.get(), bigger);
        std::memcpy(grown.get(), bytes_.get(), capacity_);
        bytes_ = std::move(grown);
        capacity_ = bigger;
    }
    void write(std::size_t at, std::string_view s) {
        std::shared_lock lock(mutex_);
        std::memcpy(bytes_.get() + at, s.data(), s.size());
    }
    char* data() { return bytes_.get(); }
    std::unique_ptr<char[]> release() { return std::move(bytes_); }

  private:
    std::shared_mutex mutex_;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
};

}  // namespace

void DocumentParts::cut() {
    if (markup.size() > markStart_) parts_.push_back({nullptr, markStart_, markup.size(), false});
    markStart_ = markup.size();
}

void DocumentParts::addLayer(const Layered& l, std::size_t k, bool highlight) {
    cut();
    for (std::size_t s = l.at[k]; s < l.at[k + 1]; s += kPieceEntities)
        parts_.push_back({&l, s, std::min(l.at[k + 1], s + kPieceEntities), highlight});
    entities_ += l.at[k + 1] - l.at[k];
}

// Each thread takes the next part, formats it, waits until the part before it has its place,
// takes the place after it, lets the next part's thread go on, and copies its part there.
SvgDocument DocumentParts::join(const Scale& scale, unsigned threads, const HeadWriter& head) {
    cut();
    SvgBuffer headRoom;
    head(headRoom, StyleClasses::Every());  // the longest head there can be
    const std::size_t room = headRoom.size();
    Target doc(room + markup.size() + entities_ * kBytesPerEntity + 1);
    std::vector<StyleClasses> used(parts_.size());
    std::atomic<std::size_t> next{0}, turn{0};
    std::size_t end = room;  // written by the thread whose turn it is only
    RunChunks(threads, threads, [&](std::size_t) {
        SvgBuffer scratch;
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < parts_.size();) {
                const Part& p = parts_[i];
                std::string_view bytes;
                if (!p.layered) {
                    bytes = markup.view().substr(p.begin, p.end - p.begin);
                } else {
                    scratch.clear();
                    PieceWriter w(scratch, scale, p.highlight);
                    const JwwGaibu::TJGdata& g = *p.layered->data;
                    for (std::size_t k = p.begin; k < p.end; ++k)
                        Visit(g, g.EntNo[p.layered->order[k]], w);
                    w.finish();
                    used[i] = w.used();
                    bytes = scratch.view();
                }
                for (std::size_t t; (t = turn.load()) != i;) {
                    if (t == kFailed) return;
                    turn.wait(t);
                }
                const std::size_t at = end;
                doc.reach(at + bytes.size());
                end = at + bytes.size();
                turn.store(i + 1);
                turn.notify_all();
                doc.write(at, bytes);
            }
        } catch (...) {
            turn.store(kFailed);
            turn.notify_all();
            throw;
        }
    });
    StyleClasses all;
    for (const StyleClasses& u : used)
        all.add(u);
    SvgBuffer top;
    head(top, all);
    const std::size_t start = room - top.size();
    std::memcpy(doc.data() + start, top.view().data(), top.size());
    return SvgDocument(doc.release(), start, end - start);
}

}  // namespace JwwView::detail
