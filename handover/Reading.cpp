// Reading the hand-over file: OpenTempFile, the pieces of the file in order, and the rollback of
// a reading that fails.
//
// The reader works in stages that hand their results on as data (handover/reading/):
//
//  1. LineSplitter: the bytes of a piece into lines and fields; it knows no keys;
//  2. RecordKeys: a line's fields into a record, by the dispatch table of keys and field counts;
//     the records of a piece make a Batch (Records.h), their numbers read and strings decoded;
//  3. ApplyRecord: the records applied to the state, in the order of the file.
//
// The file is read in pieces of whole lines (platform::TextPieces), in one byte form whatever its
// encoding, in which ASCII is ASCII: every key, separator and number of the format is ASCII, so
// lines are split and numbers read byte by byte, and only the strings that a record stores are
// converted to UTF-16. The first two stages need nothing but the piece, so the pieces of a large
// file are split on threads of their own (SplittingThreads) while the calling thread applies
// those already split. A small file, or any file when no thread can be had, is read piece by
// piece on the calling thread alone; both give the same state.
#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "EntityLines.h"
#include "EntityLists.h"
#include "JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "reading/Applying.h"
#include "reading/Faults.h"
#include "reading/ListSizing.h"
#include "reading/Records.h"
#include "reading/SplittingThreads.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace reading {

namespace {
const Faults* gFaults = nullptr;
}  // namespace

void SetFaultsForTesting(const Faults* faults) {
    gFaults = faults;
}

const Faults& CurrentFaults() {
    static const Faults kNone;
    return gFaults ? *gFaults : kNone;
}

}  // namespace reading

namespace {

using reading::Batch;

// The pieces of one file, read and applied in order.
class PiecesReading {
  public:
    // With `lines`, each entity appended is noted there with the line of its record.
    PiecesReading(TJGdata& g, const platform::TextPieces& file, const reading::Faults& faults,
                  EntityLines* lines)
        : file_(file), held_(g), applier_(g, &sizing_, faults.applyFailsAt), own_(file, 0) {
        sizing_.total = file.fileSize();
        if (lines) {
            applier_.numberLines(&lines->lines, &lines->texts);
            ownBatch_.numbered = leftover_.numbered = true;
        }
        startThreads(faults, lines != nullptr);
    }

    // How the reading ended; throws std::bad_alloc when memory runs out.
    TReadStatus run() {
        for (std::size_t k = 0; k < file_.count(); ++k) {
            sizing_.done = file_.startOf(k);
            const TReadStatus status = splitAndApplyPiece(k);
            if (status != TReadStatus::Read) return status;
        }
        return TReadStatus::Read;
    }

  private:
    // A file of a megabyte or more is split on threads of its own, as many as there are
    // processors to run them, up to four; a smaller one would take longer to start them. A
    // thread's buffers hold a piece and half as much again, for a last line that runs on.
    void startThreads(const reading::Faults& faults, bool numbered) {
        constexpr std::uint64_t kThreadedFrom = std::uint64_t{1} << 20;
        constexpr std::size_t kPiece = platform::TextPieces::kPieceBytes;
        const std::size_t bytes = faults.pieceBytes ? faults.pieceBytes : kPiece + kPiece / 2;
        const unsigned processors = platform::UsableProcessors();
        if (faults.noThreads || processors < 2 || file_.fileSize() < kThreadedFrom) return;
        try {
            threads_.emplace(file_, std::min(processors, 4u), bytes, faults.splitFailsAt, numbered);
        } catch (const std::system_error&) {
            // No threads to be had: the reading runs on this thread alone.
        }
    }

    // Piece k, split on a thread or here, and then the rest of it that its buffers could not
    // hold, read and split here.
    TReadStatus splitAndApplyPiece(std::size_t k) {
        TReadStatus status;
        std::optional<std::uint64_t> rest;
        if (threads_) {
            Batch& b = threads_->take(k);
            status = applyPiece(b);
            rest = b.piece.restAt;
            threads_->giveBack(k);
        } else {
            status = splitAndApplyHere(own_.read(k));
            rest = ownBatch_.piece.restAt;
        }
        while (status == TReadStatus::Read && rest) {
            status = splitAndApplyHere(own_.read(k, rest));
            rest = ownBatch_.piece.restAt;
        }
        return status;
    }

    TReadStatus splitAndApplyHere(const platform::TextPieces::Text& piece) {
        ownBatch_.clear();
        ownBatch_.piece = piece;
        if (piece.status == platform::TextPieces::Text::kRead)
            reading::SplitLines(ownBatch_, piece.data, piece.size, 0);
        return applyPiece(ownBatch_);
    }

    // Applies the records of a piece, and splits and applies here the lines that its batch
    // could not hold. After a NUL has ended the text the pieces are only read, for their faults.
    TReadStatus applyPiece(const Batch& b) {
        if (b.outOfMemory) throw std::bad_alloc();
        if (b.piece.status == platform::TextPieces::Text::kReadFailed)
            return TReadStatus::Unreadable;
        if (b.piece.status == platform::TextPieces::Text::kUndecodable)
            return TReadStatus::Undecodable;
        if (!ended_) {
            applier_.apply(b);
            if (b.splitTo < b.piece.size) {
                leftover_.clear();
                reading::SplitLines(leftover_, b.piece.data, b.piece.size, b.splitTo);
                applier_.apply(leftover_);
            }
        }
        ended_ = ended_ || b.piece.endsText;
        return TReadStatus::Read;
    }

    const platform::TextPieces& file_;
    reading::ListSizing sizing_;
    reading::HeldToTheirCounts held_;
    reading::Applier applier_;
    platform::TextPieces::Reader own_;  // buffers that grow, for the pieces read here
    Batch ownBatch_, leftover_;
    bool ended_ = false;                                // a NUL ended the text
    std::optional<reading::SplittingThreads> threads_;  // last: stopped first
};

// Brings a list back to what it held before a reading: its length and count, the elements past
// the count holding no entity, and no more storage than that.
struct ListMark {
    std::size_t length;
    std::int32_t count;

    template <class T>
    void restore(std::vector<T>& list, std::int32_t& n) const {
        if (length == 0) {
            std::vector<T>().swap(list);
        } else {
            list.resize(length);
            for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < length; ++i)
                list[i] = T{};
            list.shrink_to_fit();
        }
        n = count;
    }
};

template <class... T>
std::tuple<T...> copyOf(const std::tuple<T&...>& fields) {
    return fields;
}

// The lines that OpenTempFileNumbered asks the reading on this thread to note.
thread_local EntityLines* tEntityLines = nullptr;

TReadStatus readFile(TJGdata& g, const std::u16string& fn) {
    platform::TextPieces file;
    if (!file.open(fn)) return TReadStatus::Unreadable;
    const TReadStatus status = PiecesReading(g, file, reading::CurrentFaults(), tEntityLines).run();
    if (status == TReadStatus::Read && file.encoding() == platform::TextEncoding::Utf8)
        g.MojiCode = true;
    return status;
}

}  // namespace

// A file that cannot be read or decoded leaves the state as it was: what its first pieces put
// there is taken back. Running out of memory keeps what was read up to there.
bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    readStatus_ = TReadStatus::OutOfMemory;  // unless the reading gets as far as an end
    try {
        if (!MyFunc::FileThere(fn)) {
            readStatus_ = TReadStatus::Missing;
            return false;
        }
        auto saved = copyOf(reading::Applier::fields(*this));
        std::vector<ListMark> marks;
        forEachList(*this, [&marks](auto& list, std::int32_t n) {
            marks.push_back({list.size(), n});
        });
        try {
            readStatus_ = readFile(*this, fn);
        } catch (const std::bad_alloc&) {
            readStatus_ = TReadStatus::OutOfMemory;  // what was read stays
        }
        if (readStatus_ == TReadStatus::Unreadable || readStatus_ == TReadStatus::Undecodable) {
            reading::Applier::fields(*this) = std::move(saved);
            std::size_t i = 0;
            forEachList(*this, [&](auto& list, std::int32_t& n) { marks[i++].restore(list, n); });
        }
        if (readStatus_ != TReadStatus::Read) MojiCode = false;
    } catch (const std::exception&) {
        // Out of memory before the reading began, or while it was taken back: nothing escapes.
    }
    return false;
}

EntityLines OpenTempFileNumbered(TJGdata& g, const std::u16string& fn) {
    EntityLines lines;
    bool read = false;
    try {
        const std::size_t before = static_cast<std::size_t>(std::max(g.EntN, 0));
        lines.lines.assign(before, 0);
        lines.texts.assign(before, '\n');
        tEntityLines = &lines;
        g.OpenTempFile(fn);
        read = true;
        tEntityLines = nullptr;
        const TReadStatus status = g.ReadStatus();
        if (status != TReadStatus::Read && status != TReadStatus::OutOfMemory) return {};
        // Memory that ran out between an entity and its line or text leaves them unknown.
        const std::size_t n = static_cast<std::size_t>(std::max(g.EntN, 0));
        if (status == TReadStatus::OutOfMemory) {
            const auto texts =
                static_cast<std::size_t>(std::count(lines.texts.begin(), lines.texts.end(), '\n'));
            if (texts < n) lines.texts.append(n - texts, '\n');
        }
        lines.lines.resize(n, 0);
    } catch (const std::bad_alloc&) {
        tEntityLines = nullptr;
        if (!read) g.OpenTempFile(fn);  // no room for the lines: the reading without them
        return {};
    }
    return lines;
}

TReadStatus TJGdata::ReadStatus() const {
    return readStatus_;
}

}  // namespace JwwGaibu
