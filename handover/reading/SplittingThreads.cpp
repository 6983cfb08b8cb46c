// The splitting threads and the order of the file.
#include "SplittingThreads.h"

#include <new>

namespace JwwGaibu::reading {

SplittingThreads::SplittingThreads(const platform::TextPieces& file, unsigned threads,
                                   std::size_t pieceBytes, std::size_t failsAt, bool numbered)
    : file_(file), failsAt_(failsAt), slots_(threads + 2) {
    for (std::size_t j = 0; j < slots_.size(); ++j) {
        slots_[j].reader = std::make_unique<platform::TextPieces::Reader>(file, pieceBytes);
        slots_[j].batch.numbered = numbered;
        slots_[j].batch.reserveFor(pieceBytes);
        // Slot j starts free for piece j, so the first threads + 2 pieces need no giveBack. With 3
        // threads there are 5 slots, and piece 7 waits for slot 2 until giveBack(2) sets freeFor
        // to 2 + 5 = 7.
        slots_[j].freeFor = static_cast<std::int64_t>(j);
    }
    threads_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { split(); });
    } catch (...) {
        // The destructor does not run when the constructor throws, and threads already waiting for
        // a slot would not end by themselves.
        stop();
        throw;
    }
}

SplittingThreads::~SplittingThreads() {
    stop();
}

// k must be below file_.count(), or the wait never ends. The batch is used without the lock, as no
// thread refills its slot before giveBack(k).
Batch& SplittingThreads::take(std::size_t k) {
    Slot& s = slot(k);
    std::unique_lock<std::mutex> lock(mutex_);
    split_.wait(lock, [&] { return s.ready == static_cast<std::int64_t>(k); });
    return s.batch;
}

void SplittingThreads::giveBack(std::size_t k) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slot(k).freeFor = static_cast<std::int64_t>(k + slots_.size());
    }
    // All are woken, because each waits for a different piece and a single wake could reach the
    // wrong thread.
    free_.notify_all();
}

void SplittingThreads::stop() {
    {
        // Set under the mutex, so that no thread misses it between its test and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    free_.notify_all();
    threads_.clear();  // each waits for its thread to end
}

// A splitting thread: takes the next piece, waits for its slot, reads and splits it.
void SplittingThreads::split() {
    for (;;) {
        const std::size_t k = next_.fetch_add(1);
        if (k >= file_.count()) return;
        Slot& s = slot(k);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            free_.wait(lock,
                       [&] { return stopping_ || s.freeFor == static_cast<std::int64_t>(k); });
            if (stopping_) return;
        }
        splitPiece(k, s);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set after a failed split too, so that take returns and the caller finds the failure
            // in the batch.
            s.ready = static_cast<std::int64_t>(k);
        }
        split_.notify_one();
    }
}

void SplittingThreads::splitPiece(std::size_t k, Slot& s) noexcept {
    Batch& b = s.batch;
    b.clear();
    try {
        b.piece = s.reader->read(k);
        if (k == failsAt_) throw std::bad_alloc();  // as an allocation here would
        if (b.piece.status == platform::TextPieces::Text::kRead)
            SplitLines(b, b.piece.data, b.piece.size, 0);
    } catch (const std::bad_alloc&) {
        b.outOfMemory = true;
    }
}

}  // namespace JwwGaibu::reading
