#include "DocumentParts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>

#include "EntityWriter.h"
#include "handover/EntityLists.h"
#include "platform/Machine.h"

namespace JwwView::detail {

namespace {

// Room first given to the document for each entity; a document that needs more grows.
constexpr std::size_t kBytesPerEntity = 128;

// The document's buffer: copies into it run side by side, growing it waits for them.
class Target {
  public:
    explicit Target(std::size_t capacity) : bytes_(new char[capacity]), capacity_(capacity) {
        // A large document is faulted in faster in large pages, where the system has them.
        platform::AdviseLargePages(bytes_.get(), capacity_);
    }
    // Room up to `end` for a part placed at `at`; called in the parts' order, so that what lies
    // before `at` is all that may have been written.
    void reach(std::size_t at, std::size_t end) {
        if (end <= capacity_) return;
        std::unique_lock lock(mutex_);
        std::size_t bigger = capacity_ * 2;
        while (bigger < end)
            bigger *= 2;
        std::unique_ptr<char[]> grown(new char[bigger]);
        platform::AdviseLargePages(grown.get(), bigger);
        std::memcpy(grown.get(), bytes_.get(), at);
        bytes_ = std::move(grown);
        capacity_ = bigger;
    }
    void write(std::size_t at, std::string_view s) {
        if (s.empty()) return;  // a piece of entities none of which is drawn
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

// Parts formatted and waiting for their place, and those placed and waiting to be copied: a
// part's place is known once every part before it is formatted. Threads copy the parts placed
// before they format another, so the formatting runs ahead of a slow part instead of waiting.
class Placing {
  public:
    struct Copy {
        std::size_t at;
        std::string_view bytes;
        SvgBuffer buffer;  // holds the bytes of a piece; empty for markup
    };
    Placing(std::size_t parts, std::size_t start) : ready_(parts), done_(parts, 0), end_(start) {}

    // Part i is formatted; places it and every part after it that is formatted too.
    void done(std::size_t i, std::string_view bytes, SvgBuffer buffer, Target& doc) {
        std::lock_guard lock(mutex_);
        ready_[i] = {0, bytes, std::move(buffer)};
        done_[i] = 1;
        for (; next_ < ready_.size() && done_[next_]; ++next_) {
            Copy& c = ready_[next_];
            c.at = end_;
            end_ += c.bytes.size();
            doc.reach(c.at, end_);
            copies_.push_back(std::move(c));
        }
    }
    bool takeCopy(Copy& c) {
        std::lock_guard lock(mutex_);
        if (copies_.empty()) return false;
        c = std::move(copies_.back());
        copies_.pop_back();
        return true;
    }
    // A buffer for the next piece: one whose copy is done, or a new one.
    SvgBuffer buffer() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        SvgBuffer b = std::move(spare_.back());
        spare_.pop_back();
        b.clear();
        return b;
    }
    void giveBack(SvgBuffer b) {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(b));
    }
    std::size_t end() const { return end_; }

  private:
    std::mutex mutex_;
    std::vector<Copy> ready_, copies_;
    std::vector<char> done_;
    std::vector<SvgBuffer> spare_;
    std::size_t next_ = 0, end_;
};

// Each thread copies what is placed, else formats the next part and places what it can.
SvgDocument DocumentParts::join(const Scale& scale, unsigned threads, const HeadWriter& head,
                                const Box* frame) {
    cut();
    if (frame) places_.resize(parts_.size());
    SvgBuffer headRoom;
    head(headRoom, StyleClasses::Every());  // the longest head there can be
    const std::size_t room = headRoom.size();
    Target doc(room + markup.size() + entities_ * kBytesPerEntity + 1);
    std::vector<StyleClasses> used(parts_.size());
    Placing placing(parts_.size(), room);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    RunChunks(threads, threads, [&](std::size_t) {
        try {
            for (Placing::Copy c; !failed.load();) {
                if (placing.takeCopy(c)) {
                    doc.write(c.at, c.bytes);
                    if (c.buffer.capacity()) placing.giveBack(std::move(c.buffer));
                    continue;
                }
                const std::size_t i = next.fetch_add(1);
                if (i >= parts_.size()) break;
                const Part& p = parts_[i];
                if (!p.layered) {
                    placing.done(i, markup.view().substr(p.begin, p.end - p.begin), {}, doc);
                    continue;
                }
                SvgBuffer out = placing.buffer();
                std::optional<PlaceWriter> places;
                if (frame) {
                    // Two places for a dimension; the pages of room not written are not touched.
                    places_[i].reserve(16 * (p.end - p.begin));
                    places.emplace(places_[i], *frame);
                }
                PieceWriter w(out, scale, p.highlight, places ? &*places : nullptr);
                const JwwGaibu::TJGdata& g = *p.layered->data;
                const std::vector<std::uint32_t>& order = p.layered->order;
                if (std::uint8_t* const codes = p.layered->codes) {
                    for (std::size_t k = p.begin; k < p.end; ++k) {
                        w.beginEntity();
                        JwwGaibu::visitEntity(g, g.EntNo[order[k]], w);
                        codes[order[k]] = w.entityCode();
                    }
                } else {
                    for (std::size_t k = p.begin; k < p.end; ++k)
                        JwwGaibu::visitEntity(g, g.EntNo[order[k]], w);
                }
                w.finish();
                used[i] = w.used();
                const std::string_view bytes = out.view();
                placing.done(i, bytes, std::move(out), doc);
            }
        } catch (...) {
            failed = true;
            throw;
        }
    });
    const std::size_t end = placing.end();
    StyleClasses all;
    for (const StyleClasses& u : used)
        all.add(u);
    SvgBuffer top;
    head(top, all);
    const std::size_t start = room - top.size();
    std::memcpy(doc.data() + start, top.view().data(), top.size());
    return SvgDocument(doc.release(), start, end - start);
}

std::vector<SvgBuffer> DocumentParts::placesOf(const Layered& l) {
    std::vector<SvgBuffer> of;
    for (std::size_t i = 0; i < places_.size(); ++i)
        if (parts_[i].layered == &l) of.push_back(std::move(places_[i]));
    return of;
}

}  // namespace JwwView::detail
