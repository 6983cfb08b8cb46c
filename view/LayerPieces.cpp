#include "LayerPieces.h"

#include <algorithm>

#include "EntityWriter.h"
#include "handover/EntityLists.h"
#include "platform/Machine.h"

namespace JwwView::detail {

namespace {

using namespace JwwGaibu;

constexpr std::size_t kChunkEntries = 1 << 15;  // extent and placement passes
constexpr std::size_t kThreadedFrom = 1 << 16;  // entities; fewer are drawn on one thread
constexpr unsigned kMostThreads = 16;
constexpr std::uint16_t kNoLayer = 0xFFFF;

std::uint16_t LayerKey(const TJwwEntAttr& att) {
    const int lg = att.LGrp >= 0 && att.LGrp <= 15 ? att.LGrp : 0;
    const int ly = att.Lay >= 0 && att.Lay <= 15 ? att.Lay : 0;
    return static_cast<std::uint16_t>(lg * 16 + ly);
}

}  // namespace

unsigned ThreadsFor(std::size_t entities, unsigned asked) {
    if (asked > 0) return asked;
    if (entities < kThreadedFrom) return 1;
    return std::min(platform::UsableProcessors(), kMostThreads);
}

// Two passes over chunks of the entity order: the layer and the extent of each entity, counted
// per chunk and layer; then each chunk's entities put where their layer's run places them.
void SortByLayer(const TJGdata& g, unsigned threads, Layered& out) {
    out.data = &g;
    const std::size_t n = std::min<std::size_t>(g.EntN < 0 ? 0 : g.EntN, g.EntNo.size());
    const std::size_t chunks = (n + kChunkEntries - 1) / kChunkEntries;
    std::vector<std::uint16_t> keys(n);
    std::vector<std::array<std::size_t, kLayers>> counts(chunks);
    std::vector<Box> boxes(chunks);
    RunChunks(chunks, threads, [&](std::size_t c) {
        auto& count = counts[c];
        count.fill(0);
        const std::size_t end = std::min(n, (c + 1) * kChunkEntries);
        ExtentOf extent{boxes[c]};
        for (std::size_t i = c * kChunkEntries; i < end; ++i) {
            std::uint16_t key = kNoLayer;
            JwwGaibu::visitEntity(g, g.EntNo[i], [&](std::int32_t kind, const auto& r) {
                key = LayerKey(r.att);
                extent(kind, r);
            });
            keys[i] = key;
            if (key != kNoLayer) ++count[key];
        }
    });
    // Where each chunk's entities of each layer go.
    std::size_t total = 0;
    for (std::size_t k = 0; k < kLayers; ++k) {
        out.at[k] = total;
        for (auto& count : counts) {
            const std::size_t here = count[k];
            count[k] = total;
            total += here;
        }
    }
    out.at[kLayers] = total;
    for (const Box& b : boxes)
        out.box.add(b);
    out.order.resize(total);
    RunChunks(chunks, threads, [&](std::size_t c) {
        auto& next = counts[c];
        const std::size_t end = std::min(n, (c + 1) * kChunkEntries);
        for (std::size_t i = c * kChunkEntries; i < end; ++i)
            if (keys[i] != kNoLayer) out.order[next[keys[i]]++] = static_cast<std::uint32_t>(i);
    });
}

}  // namespace JwwView::detail
