// One state's entities by layer, and the threads that sort them: the extent of every entity and
// its layer, then the entities placed by layer in their order, whatever the number of threads.
// Not part of the public interface.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Palette.h"
#include "Shapes.h"
#include "handover/JwwGaibu.h"

namespace JwwView::detail {

inline constexpr int kLayers = 256;  // 16 layer groups of 16 layers
// Entities formatted as one piece of the document.
inline constexpr std::size_t kPieceEntities = 1 << 14;

// Runs f(0) … f(count − 1) on up to `threads` threads, the calling one among them. Without
// threads to be had, the calling thread runs them all. An exception of f is passed on.
template <class F>
void RunChunks(std::size_t count, unsigned threads, F&& f) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::atomic_flag errorTaken = ATOMIC_FLAG_INIT;
    auto work = [&] {
        try {
            while (!failed.load()) {
                const std::size_t i = next.fetch_add(1);
                if (i >= count) break;
                f(i);
            }
        } catch (...) {
            if (!errorTaken.test_and_set()) error = std::current_exception();
            failed = true;
        }
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(threads - 1);
        for (unsigned t = 1; t < threads && t < count; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // no more threads: those started and this one do the rest
    } catch (const std::bad_alloc&) {
    }
    work();
    for (std::thread& t : pool)
        t.join();
    if (error) std::rethrow_exception(error);
}

// The threads for a drawing of this many entities: `asked` when not 0; one for a small drawing;
// else one per usable processor, up to sixteen.
unsigned ThreadsFor(std::size_t entities, unsigned asked);

// One state sorted by layer, and the extent of what it draws.
struct Layered {
    const JwwGaibu::TJGdata* data = nullptr;
    Box box;
    std::vector<std::uint32_t> order;           // entries of EntNo, layer by layer, in order
    std::array<std::size_t, kLayers + 1> at{};  // layer k holds order[at[k]] … order[at[k+1] − 1]
    // For the page: where the pieces note the entityCode() of each entry of EntNo; null for none.
    std::uint8_t* codes = nullptr;
    bool empty(std::size_t first, std::size_t last) const { return at[first] == at[last]; }
};
void SortByLayer(const JwwGaibu::TJGdata& g, unsigned threads, Layered& out);

}  // namespace JwwView::detail
