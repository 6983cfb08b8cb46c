// The pieces of a large file split on threads of their own, taken in the order of the file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Records.h"
#include "platform/Machine.h"
#include "platform/TextFile.h"

namespace JwwGaibu::reading {

// Piece k goes into slot k mod (threads + 2), whose buffers are reused once the piece before it
// in that slot has been given back. The calling thread takes the batches in order and applies
// them while the threads split those after them.
//
// The threads take no memory of their own: every slot's reader and batch get their buffers here,
// before the threads start, and the batches' room contract stops a thread before a line whose
// record would not fit; the calling thread splits the rest of that piece. Should a thread still
// run out of memory, its batch says so (Batch::outOfMemory) and the reading ends there, as it
// ends when memory runs out on the calling thread.
class SplittingThreads {
  public:
    // Starts the threads, with buffers of `pieceBytes` bytes; throws std::system_error when none
    // can be started (after stopping those that were), and std::bad_alloc. The piece `failsAt`
    // runs out of memory as it is split, for the tests. `numbered` batches note their lines.
    SplittingThreads(const platform::TextPieces& file, unsigned threads, std::size_t pieceBytes,
                     std::size_t failsAt, bool numbered = false);
    ~SplittingThreads();
    SplittingThreads(const SplittingThreads&) = delete;
    SplittingThreads& operator=(const SplittingThreads&) = delete;

    // The batch of piece k, once it is split; the pieces are taken in order, each given back
    // before the next is taken.
    Batch& take(std::size_t k);
    void giveBack(std::size_t k);

  private:
    struct Slot {
        std::unique_ptr<platform::TextPieces::Reader> reader;
        Batch batch;
        std::int64_t ready = -1;   // the piece whose batch it holds
        std::int64_t freeFor = 0;  // the piece that may fill it next
    };
    Slot& slot(std::size_t k) { return slots_[k % slots_.size()]; }
    void stop();
    void split();
    void splitPiece(std::size_t k, Slot& s) noexcept;

    const platform::TextPieces& file_;
    const std::size_t failsAt_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};
    // The slots' pieces, and whether the reading has stopped: the calling thread waits on split_
    // for a piece to be split, the splitting threads on free_ for a slot to be given back.
    std::mutex mutex_;
    std::condition_variable split_, free_;
    bool stopping_ = false;
    std::vector<platform::SmallThread> threads_;  // last: started after everything they use
};

}  // namespace JwwGaibu::reading
