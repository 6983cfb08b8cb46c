// Reading the hand-over file: loading, the tokenizer, the dispatch on the key, and every record.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AppendEntity.h"
#include "JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

using namespace MyFunc;
using View = std::u16string_view;

namespace {

bool isSpecial(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'"' || c == u'=';
}

// Bit i is set when unit i of the n units (at most 64) is one the tokenizer stops at: a blank, a
// TAB, a double quote or an equals sign. With SSE2, 16 and then 8 units are compared at a time.
std::uint64_t specialUnits(const char16_t* s, std::size_t n) {
    std::uint64_t mask = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi16(' '), tab = _mm_set1_epi16('\t'),
                  quote = _mm_set1_epi16('"'), equals = _mm_set1_epi16('=');
    auto hits = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, blank), _mm_cmpeq_epi16(v, tab)),
                            _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, equals)));
    };
    for (; i + 16 <= n; i += 16) {
        const auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hits(i), hits(i + 8))));
        mask |= std::uint64_t{bits} << i;
    }
    if (i + 8 <= n) {
        const auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hits(i), _mm_setzero_si128())));
        mask |= std::uint64_t{bits} << i;
        i += 8;
    }
#endif
    for (; i < n; ++i)
        if (isSpecial(s[i])) mask |= std::uint64_t{1} << i;
    return mask;
}

#if defined(__SSE2__)
// The value of the first `count` (at most 8) digit values in the bytes of w, the first in the
// lowest byte: shifted up so that the digits not taken leave the word, then combined in pairs,
// fours and eights.
std::uint64_t leadingDigits(std::uint64_t w, unsigned count) {
    if (count == 0) return 0;
    w <<= 8 * (8 - count);
    w = w * 10 + (w >> 8);
    constexpr std::uint64_t kMask = 0x000000FF000000FFull;
    constexpr std::uint64_t kMul1 = 100 + (1000000ull << 32), kMul2 = 1 + (10000ull << 32);
    return (((w & kMask) * kMul1) + (((w >> 16) & kMask) * kMul2)) >> 32;
}

// The field of n units at p when it has the form the host writes nearly every number in: an
// optional "-", at most 8 digits, and optionally a point and at most 8 more digits, with a
// mantissa of at most 53 bits. Then the mantissa and the power of ten are exact doubles, and one
// division rounds the value correctly, as TextToFloat's own fast path does. At least 17 units
// must be readable from p: the field is looked at 16 units at a time.
bool readPlainNumber(const char16_t* p, std::size_t n, double& value) {
    if (n == 0) return false;
    const std::size_t neg = p[0] == u'-';  // taken without a branch: the sign is unpredictable
    p += neg;
    n -= neg;
    if (n == 0 || n > 16) return false;
    const __m128i bytes =
        _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
    const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i nine = _mm_set1_epi8(9);
    const auto isDigit =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)));
    const unsigned inField = (1u << n) - 1;
    const unsigned point =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) &
        inField;
    if (((isDigit | point) & inField) != inField || (point & (point - 1)) != 0) return false;
    const auto whole =
        point ? static_cast<unsigned>(std::countr_zero(point)) : static_cast<unsigned>(n);
    const unsigned decimals = point ? static_cast<unsigned>(n) - whole - 1 : 0;
    if (whole > 8 || decimals > 8 || whole + decimals == 0) return false;
    alignas(16) unsigned char values[32] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(values), digits);
    std::uint64_t before, after;
    std::memcpy(&before, values, 8);
    std::memcpy(&after, values + whole + 1, 8);
    static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    const std::uint64_t mantissa =
        leadingDigits(before, whole) * kScale[decimals] + leadingDigits(after, decimals);
    if (mantissa > (std::uint64_t{1} << 53)) return false;
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr double kSign[] = {1.0, -1.0};
    value = static_cast<double>(mantissa) / kPow10[decimals] * kSign[neg];
    return true;
}
#endif

// The value of the single character at position `pos` of f read by TextToInt with a prefix ("$"
// for a hexadecimal digit, "" for a decimal one); 0 when the character is missing.
std::int32_t digitAt(View f, std::size_t pos, bool hex) {
    if (f.size() <= pos) return 0;
    const char16_t text[2] = {u'$', f[pos]};
    return hex ? TextToInt(View(text, 2)) : TextToInt(View(text + 1, 1));
}

// Two corners of a solid count as one when both coordinates differ by at most 1e-12.
bool sameCorner(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// Code of a text record's key, or -1 when the key is none of the ten.
int textKeyCode(View key) {
    static constexpr View kKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                     u"cp", u"ct", u"ck", u"cz", u"c2"};
    for (int i = 0; i < 10; ++i)
        if (key == kKeys[i]) return i;
    return -1;
}

}  // namespace

// A block of lines on its way through the reading: the reading thread decodes the lines into
// it, a splitting thread splits them into fields and reads the numbers of the plain form, and the
// applying thread applies their records. Blocks are applied in the order of the file.
struct detail::LineBatch {
    // Units after the last line: numbers are read 16 units at a time from where they start.
    static_assert(platform::kTextBlockRoom >= 17);
    static constexpr std::size_t kMaxFields = 400;

    std::u16string text;  // the lines, as the reading decoded them
    std::vector<platform::TextBlock::Line> lines;
    std::vector<LineField> fields;       // the fields of every line with a record
    std::vector<std::size_t> lineEnd;    // per such line: one past its last field
    platform::ReadProgress progress;     // of the reading, where the block starts in the file
    std::size_t firstLine = 0;           // of the file, empty lines not counted: the block's first
    bool split = false, failed = false;  // the splitting is done; it ran out of memory

    void clear() {
        lines.clear();
        fields.clear();
        lineEnd.clear();
        split = failed = false;
    }
    // Takes the block's lines, and leaves it this batch's buffers to fill again.
    void take(platform::TextBlock& block) {
        std::swap(text, block.text);
        std::swap(lines, block.lines);
    }
    // Makes the one line the block's text.
    void takeLine(View line) {
        text.assign(line);
        text.append(platform::kTextBlockRoom, u'\0');
        lines.assign(1, {0, line.size()});
    }
    // Splits every line; an empty line has no record and is left out. A test can make it run out
    // of memory at line failAt.
    void splitLines(std::size_t failAt) {
        fields.reserve(4 * lines.size());
        lineEnd.reserve(lines.size());
        for (const platform::TextBlock::Line& line : lines) {
            if (line.size == 0) continue;
            if (firstLine + lineEnd.size() == failAt) throw std::bad_alloc();
            splitLine(line.start, line.size);
        }
    }
    // Splits the n units of text at start, the quote taken out of them when there is one.
    void splitLine(std::size_t start, std::size_t n);
};

void detail::LineBatch::splitLine(std::size_t start, std::size_t n) {
    // Split into at most 400 fields. Blanks and TABs separate while splitting is on; the first
    // double quote (dropped) or equals sign (kept) turns it off, and the rest of the line goes
    // into the current field. Fields past the 400th are dropped. The line is looked at 64 units
    // at a time, through the positions of those four characters in them.
    char16_t* const s = text.data() + start;
    const std::size_t first = fields.size();
    auto store = [&](std::size_t from, std::size_t to) {
        fields.push_back(LineField{start + from, to - from});
    };
    constexpr std::size_t kNone = View::npos;
    std::size_t begin = kNone;  // where the current field began; kNone while it is empty
    bool ended = false;         // the last field has been stored
    for (std::size_t base = 0; base < n && !ended; base += 64) {
        const std::size_t width = std::min<std::size_t>(64, n - base);
        std::uint64_t special = specialUnits(s + base, width);
        std::size_t pos = base;  // the first unit of the window not yet taken
        for (; special != 0; special &= special - 1) {
            const std::size_t j = base + static_cast<std::size_t>(std::countr_zero(special));
            if (j > pos && begin == kNone) begin = pos;
            const char16_t c = s[j];
            if (c == u'"') {
                if (begin == kNone) {
                    store(j + 1, n);
                } else {
                    // The quote is taken out of the text, which joins the rest to the field.
                    std::copy(s + j + 1, s + n, s + j);
                    store(begin, n - 1);
                }
                ended = true;
                break;
            }
            if (c == u'=') {
                store(begin == kNone ? j : begin, n);
                ended = true;
                break;
            }
            if (begin != kNone) {  // a blank or TAB ends the current field
                store(begin, j);
                begin = kNone;
                if (fields.size() - first == kMaxFields) {
                    ended = true;  // the rest of the line would start field 401 or later
                    break;
                }
            }
            pos = j + 1;
        }
        if (!ended && pos < base + width && begin == kNone) begin = pos;
    }
    if (!ended) store(begin == kNone ? n : begin, n);  // the last field, perhaps empty

#if defined(__SSE2__)
    // The text has kTextBlockRoom units after its last line, which readPlainNumber needs.
    for (std::size_t k = first; k < fields.size(); ++k) {
        LineField& f = fields[k];
        f.isNumber = readPlainNumber(text.data() + f.at, f.size, f.number);
    }
#endif
    lineEnd.push_back(fields.size());
}

namespace {

// Thrown on the reading thread when the applying side has stopped.
struct ReadingCancelled {};

// The threads of one reading and the blocks they pass on: the reading thread fills blocks and
// queues them twice, for splitting and for applying; splitting threads take them in turn; the
// applying thread takes them in file order as each is split. At most kBatches blocks exist, and
// they are reused once applied, so the memory of a reading stays small whatever the file's size.
// One more thread faults in the pages that the applying thread is about to fill.
class ReadingPipeline {
  public:
    using Batch = detail::LineBatch;
    static constexpr unsigned kSplitters = 2;
    static constexpr std::size_t kBatches = 4;

    // Starts the threads; throws std::system_error when there is none to be had (after stopping
    // those already started).
    ReadingPipeline(const std::u16string& fn, std::size_t splitFailsAt)
        : splitFailsAt_(splitFailsAt) {
        try {
            threads_.emplace_back([this, &fn] { read(fn); });
            for (unsigned i = 0; i < kSplitters; ++i)
                threads_.emplace_back([this] { splitBlocks(); });
            threads_.emplace_back([this] { prefaultPages(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~ReadingPipeline() { stop(); }
    ReadingPipeline(const ReadingPipeline&) = delete;
    ReadingPipeline& operator=(const ReadingPipeline&) = delete;

    // The next block in file order once it is split; null when the reading has ended and every
    // block has been given out. Each block is given back with giveBack before the next is taken.
    Batch* next() {
        std::unique_lock<std::mutex> lock(mutex_);
        applyReady_.wait(lock,
                         [this] { return inOrder_.empty() ? finished_ : inOrder_.front()->split; });
        if (inOrder_.empty()) return nullptr;
        Batch* b = inOrder_.front();
        inOrder_.pop_front();
        return b;
    }
    void giveBack(Batch* b) {
        b->clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(b);
        }
        freeReady_.notify_one();
    }
    // Faults in the pages of [p, p + bytes) on a thread of their own, while the applying thread
    // goes on.
    void prefault(void* p, std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            prefault_.emplace_back(p, bytes);
        }
        prefaultReady_.notify_one();
    }
    // How the reading ended, once next() has given null.
    platform::TextLoadResult result() {
        std::lock_guard<std::mutex> lock(mutex_);
        return result_;
    }

  private:
    // Stops every thread and waits for them.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        applyReady_.notify_all();
        freeReady_.notify_all();
        workReady_.notify_all();
        prefaultReady_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
    }

    Batch* takeFree() {
        std::unique_lock<std::mutex> lock(mutex_);
        freeReady_.wait(lock,
                        [this] { return cancelled_ || !free_.empty() || made_.size() < kBatches; });
        if (cancelled_) throw ReadingCancelled{};
        if (free_.empty()) {
            made_.push_back(std::make_unique<Batch>());
            return made_.back().get();
        }
        Batch* b = free_.back();
        free_.pop_back();
        return b;
    }
    void submit(Batch* b) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            toSplit_.push_back(b);
            inOrder_.push_back(b);
        }
        workReady_.notify_one();
    }

    // The reading thread. Lines read before a failure are still passed on, as they would be
    // applied when read one by one.
    void read(const std::u16string& fn) {
        platform::TextLoadResult result;
        try {
            platform::ReadProgress progress, blockStart;
            std::size_t lines = 0;
            result = platform::ReadTextBlocks(
                fn,
                [&](platform::TextBlock& block) {
                    Batch* batch = takeFree();
                    batch->take(block);
                    batch->firstLine = lines;
                    batch->progress = blockStart;
                    blockStart = progress;
                    for (const platform::TextBlock::Line& line : batch->lines)
                        lines += line.size != 0;
                    submit(batch);
                },
                platform::kAnsiCodePage, &progress);
        } catch (...) {
            result.ok = false;  // cancelled, or out of memory
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = result;
            finished_ = true;
        }
        applyReady_.notify_one();
    }

    // A splitting thread: splits blocks until the reading is stopped.
    void splitBlocks() {
        for (;;) {
            Batch* b;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workReady_.wait(lock, [this] { return cancelled_ || !toSplit_.empty(); });
                if (cancelled_) return;
                b = toSplit_.front();
                toSplit_.pop_front();
            }
            bool failed = false;
            try {
                b->splitLines(splitFailsAt_);
            } catch (const std::bad_alloc&) {
                failed = true;  // the lines split so far are applied, then the reading stops
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                b->failed = failed;
                b->split = true;
            }
            applyReady_.notify_one();
        }
    }

    // The faulting thread: faults in the pages asked for, in turn, until the reading is stopped.
    void prefaultPages() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            prefaultReady_.wait(lock, [this] { return cancelled_ || !prefault_.empty(); });
            if (cancelled_) return;
            const auto [p, bytes] = prefault_.front();
            prefault_.pop_front();
            lock.unlock();
            platform::PrefaultForWriting(p, bytes);
            lock.lock();
        }
    }

    const std::size_t splitFailsAt_;
    std::mutex mutex_;
    // Each side waits on its own condition: the applying thread for the next block in order, the
    // reading thread for a free block, the splitting threads for blocks, the faulting thread for
    // pages.
    std::condition_variable applyReady_, freeReady_, workReady_, prefaultReady_;
    std::deque<Batch*> toSplit_, inOrder_;
    std::deque<std::pair<void*, std::size_t>> prefault_;
    std::vector<std::unique_ptr<Batch>> made_;
    std::vector<Batch*> free_;
    bool finished_ = false, cancelled_ = false;
    platform::TextLoadResult result_;
    std::vector<std::thread> threads_;  // last: started after everything they use
};

// While a reading lasts, the lists size themselves by its progress: its rate so far, with a tenth
// to spare, once a sixty-fourth of the file has been read. A list seldom has to move again, and
// one that filled early in the file is not given room for more than 64 times what it holds. With
// threads, the splitting threads fault in the pages that the lists will fill next.
class ReadingHints final : public detail::GrowthHints {
  public:
    platform::ReadProgress progress;
    ReadingPipeline* pipeline = nullptr;

    std::size_t expectedLength(std::size_t count) const override {
        if (progress.total == 0 || progress.done == 0 || progress.done < progress.total / 64)
            return 0;
        const double ahead =
            static_cast<double>(progress.total) / static_cast<double>(progress.done);
        return static_cast<std::size_t>(static_cast<double>(count) * std::min(ahead, 64.0) * 1.1);
    }
    void prefaultSoon(void* p, std::size_t bytes) override {
        if (pipeline) pipeline->prefault(p, bytes);
    }
};

}  // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    try {
        if (!FileThere(fn)) return false;
        const platform::TextLoadResult r = readInBatches(fn);
        if (r.ok && r.encoding == platform::TextEncoding::Utf8) MojiCode = true;
    } catch (const std::exception&) {
        // Out of memory while reading: what was read so far stays; nothing escapes.
    }
    return false;
}

platform::TextLoadResult TJGdata::readInBatches(const std::u16string& fn) {
    // The hints take the progress at the start of the block being applied: the reading runs
    // ahead of the applying, by up to a few blocks.
    ReadingHints hints;
    growth_ = &hints;
    struct Forget {
        detail::GrowthHints*& at;
        ~Forget() { at = nullptr; }
    } forget{growth_};
    // Below a megabyte, starting threads would cost more than they save.
    constexpr std::uint64_t kThreadedFrom = std::uint64_t{1} << 20;
    const ReadingFaults noFaults;
    const ReadingFaults& faults = readingFaults_ ? *readingFaults_ : noFaults;
    std::optional<ReadingPipeline> pipeline;
    if (!faults.noThreads && platform::FileSizeOf(fn) >= kThreadedFrom) {
        try {
            pipeline.emplace(fn, faults.splitFailsAt);
            hints.pipeline = &*pipeline;
        } catch (const std::system_error&) {
            // No threads to be had: the reading runs on this thread alone.
        }
    }
    std::size_t line = 0;  // of the file, empty lines not counted
    auto applyAll = [&](const detail::LineBatch& batch) {
        for (std::size_t i = 0; i < batch.lineEnd.size(); ++i, ++line) {
            if (line == faults.applyFailsAt) throw std::bad_alloc();
            applyLine(batch, i);
        }
    };
    if (!pipeline) {
        detail::LineBatch batch;
        platform::ReadProgress progress;
        return platform::ReadTextBlocks(
            fn,
            [&](platform::TextBlock& block) {
                batch.clear();
                batch.take(block);
                hints.progress.total = progress.total;
                batch.firstLine = line;
                try {
                    batch.splitLines(faults.splitFailsAt);
                } catch (const std::bad_alloc&) {
                    applyAll(batch);  // the lines split so far
                    throw;
                }
                applyAll(batch);
                hints.progress.done = progress.done;
            },
            platform::kAnsiCodePage, &progress);
    }
    while (detail::LineBatch* batch = pipeline->next()) {
        hints.progress = batch->progress;
        applyAll(*batch);
        const bool failed = batch->failed;
        pipeline->giveBack(batch);
        if (failed) return platform::TextLoadResult{};
    }
    return pipeline->result();
}

void TJGdata::parseWith(detail::LineBatch& batch, View s) {
    batch.clear();
    batch.takeLine(s);
    batch.splitLines(static_cast<std::size_t>(-1));
    if (!batch.lineEnd.empty()) applyLine(batch, 0);
}

void TJGdata::ParseTempLine(View s) {
    detail::LineBatch batch;
    parseWith(batch, s);
}

void TJGdata::applyLine(const detail::LineBatch& batch, std::size_t line) {
    const std::size_t first = line == 0 ? 0 : batch.lineEnd[line - 1];
    fields_.text = batch.text.data();
    fields_.fields = batch.fields.data() + first;
    fields_.count = static_cast<int>(batch.lineEnd[line] - first);
    applyRecord();
}

void TJGdata::applyRecord() {
    const LineFields& f = fields_;
    const int N = f.count;
    const View f0 = f.field(0);
    if (N == 1 && f0.empty()) return;

    auto real = [&f](int k) {
        if (k >= 0 && k < f.count && f.fields[k].isNumber) return f.fields[k].number;
        return TextToFloat(f.field(k));
    };
    auto integer = [&f](int k) { return TextToInt(f.field(k)); };
    auto endEntity = [this] {
        w_Attr = 0;
        w_IPNo = 0;
        w_CrvFl = false;
        w_DimFl = false;
    };

    // Row 1: the drawing file; the equals sign has put the rest of the line into field 0. A field 0
    // holds an equals sign only when splitting ended inside it, which leaves one field.
    if (N == 1 && f0.find(u"file=") != View::npos) {
        ZumenFile = TextFrom(f0, 5);
        return;
    }

    // The rows that can match a key are all the rows of its first character, in table order;
    // the last row, the line segment, takes any line of four fields that none of them took.
    switch (f0[0]) {
        case u'h':
            if (f0 == u"hk" && N >= 2) {
                Jikukaku = real(1);
                return;
            }
            if (f0 == u"hs" && N >= 17) {
                for (int j = 0; j < 16; ++j)
                    LGrpScale[j] = real(j + 1);
                return;
            }
            if (f0 == u"hzs" && N >= 3) {
                ZumenXsize = real(1);
                ZumenYsize = real(2);
                return;
            }
            if (N >= 11 && (f0 == u"hcw" || f0 == u"hch" || f0 == u"hcd" || f0 == u"hcc")) {
                for (int k = 1; k <= 10; ++k) {
                    MojisyuEntry& m = Mojisyu[k];
                    switch (f0[2]) {
                        case u'w':
                            m.MjsW = real(k);
                            break;
                        case u'h':
                            m.MjsH = real(k);
                            break;
                        case u'd':
                            m.MjsD = real(k);
                            break;
                        default:
                            m.MjsC = integer(k);
                            break;
                    }
                }
                return;
            }
            if (f0 == u"hn" && N >= 5) {
                AreaX1 = real(1);
                AreaY1 = real(2);
                AreaX2 = real(3);
                AreaY2 = real(4);
                return;
            }
            if (f0 == u"hrgb" && N >= 9) {
                const int last = N - 1 < 356 ? N - 1 : 356;  // values past the table are dropped
                for (int k = 1; k <= last; ++k)
                    RGB[k] = integer(k);
                return;
            }
            if (f0.starts_with(u"hp") && N >= 3) {
                // "hp", the point number, then an optional marker; a later marker of the list
                // wins, and the number is what stands between the key and that marker.
                static constexpr View kMarkers[] = {u"-", u"ln", u"ci", u"ch"};
                View number = f0.substr(2);
                std::int32_t code = 0;
                for (int m = 0; m < 4; ++m) {
                    const std::size_t at = f0.find(kMarkers[m]);
                    if (at != View::npos) {
                        number = at >= 2 ? f0.substr(2, at - 2) : View();
                        code = m + 1;
                    }
                }
                const std::int32_t k = TextToInt(number);
                if (k >= 1 && k <= 99 && static_cast<std::size_t>(k) < IPoints.size()) {
                    TJwwIndPoint& p = IPoints[k];
                    p.flg = true;
                    p.x = real(1);
                    p.y = real(2);
                    p.sta = code;
                    ++IPointN;
                }
                return;
            }
            if (f0.starts_with(u"hhp")) {
                std::size_t length = f0.size();
                for (View marker : {View(u"ln"), View(u"ci"), View(u"ch")}) {
                    const std::size_t at = f0.find(marker);
                    if (at != View::npos && at >= 3) length = at - 3;
                }
                w_IPNo = TextToInt(f0.substr(3, length));
                return;
            }
            break;

        case u'b':
            if (f0 == u"bz") {
                Zusun = true;
                return;
            }
            break;

        case u'l':
            if (f0.starts_with(u"lgn") || f0.starts_with(u"lyn")) {
                std::u16string name(f0.substr(3));
                for (int k = 1; k < N; ++k) {
                    name.push_back(u' ');
                    name.append(f.field(k));
                }
                if (f0[1] == u'g') {
                    if (w_LGrp >= 0 && static_cast<std::size_t>(w_LGrp) < LGrpName.size())
                        LGrpName[w_LGrp] = std::move(name);
                } else {
                    const std::int64_t at = std::int64_t{w_LGrp} * 16 + w_Lay;
                    if (w_LGrp >= 0 && w_LGrp < 16 && w_Lay >= 0 && w_Lay < 16 &&
                        static_cast<std::size_t>(at) < LayName.size())
                        LayName[at] = std::move(name);
                }
                return;
            }
            if (f0.size() >= 2) {
                // Current attributes: the value follows the key; the first record of each kind
                // fixes the host's current value. Each ends polyline mode.
                auto take = [this](bool& firstSeen, std::int32_t& current, std::int32_t& working,
                                   std::int32_t v) {
                    if (firstSeen) {
                        current = v;
                        firstSeen = false;
                    }
                    working = v;
                    w_CrvFl = false;
                };
                switch (f0[1]) {
                    case u'g': {
                        const std::int32_t v = digitAt(f0, 2, true);
                        take(w_FlgLGrp, CurLGrp, w_LGrp, v);
                        if (N >= 2 && static_cast<std::size_t>(w_LGrp) < LGrpStat.size())
                            LGrpStat[w_LGrp] = integer(1);
                        return;
                    }
                    case u'y': {
                        const std::int32_t v = digitAt(f0, 2, true);
                        take(w_FlgLay, CurLay, w_Lay, v);
                        if (N >= 2 && w_LGrp >= 0 && w_LGrp < 16 &&
                            static_cast<std::size_t>(w_LGrp * 16 + w_Lay) < LayStat.size())
                            LayStat[w_LGrp * 16 + w_Lay] = integer(1);
                        return;
                    }
                    case u'c': {
                        const std::int32_t v = TextToInt(f0.substr(2));
                        take(w_FlgCol, CurCol, w_Col, v);
                        if (v == 10 && N >= 2) w_SlCol = integer(1);
                        return;
                    }
                    case u't': {
                        const std::int32_t v = TextToInt(f0.substr(2));
                        take(w_FlgLtp, CurLtp, w_Ltp, v);
                        return;
                    }
                    case u'w': {
                        const std::int32_t v = TextToInt(f0.substr(2));
                        take(w_FlgWid, CurWid, w_Wid, v);
                        WidF = true;
                        return;
                    }
                    default:
                        break;
                }
            }
            break;

        case u'c':
            if (f0.starts_with(u"cn$")) {
                const View font = f0.substr(3);
                if (CurFont.empty()) CurFont = font;
                w_Font = font;
                w_CrvFl = false;
                return;
            }
            if (f0.starts_with(u"cn")) {
                const std::int32_t kind = TextToInt(f0.substr(2));
                const bool sizes = kind == 0 && N >= 5;
                if (w_FlgMjs) {
                    CurMjs = kind;
                    if (sizes) {
                        CurMjsW = real(1);
                        CurMjsH = real(2);
                        CurMjsD = real(3);
                        CurMjsC = integer(4);
                    }
                    w_FlgMjs = false;
                }
                w_Mjs = kind;
                if (sizes) {
                    w_MjsW = real(1);
                    w_MjsH = real(2);
                    w_MjsD = real(3);
                    w_MjsC = integer(4);
                }
                w_CrvFl = false;
                return;
            }
            if (f0.starts_with(u"cc")) {
                const std::int32_t v = digitAt(f0, 2, false);
                w_Mbs = v >= 0 && v <= 8 ? v : 0;
                w_CrvFl = false;
                return;
            }
            if (f0 == u"ci") {
                if (N == 4) {
                    TJwwEntCircle& e = AppendEntity(EntCirc, EntCircN, kCircle);
                    e.cx = real(1);
                    e.cy = real(2);
                    e.cr = real(3);
                    endEntity();
                    return;
                }
                if (N >= 8) {
                    TJwwEntArc& e = AppendEntity(EntArc, EntArcN, kArc);
                    e.cx = real(1);
                    e.cy = real(2);
                    e.cr = real(3);
                    e.sa = real(4);
                    e.ea = real(5);
                    e.he = real(6);
                    e.ka = real(7);
                    endEntity();
                    return;
                }
                break;
            }
            if (N >= 6) {
                const int code = textKeyCode(f0);
                if (code < 0) break;
                if (w_DimFl && code == 2) {
                    TJwwEntDim& d = AppendEntity(EntDim, EntDimN, kDim);
                    d.lin.att = EntSunLine.att;
                    d.lin.CrvNo = 0;
                    d.lin.x1 = EntSunLine.x1;
                    d.lin.y1 = EntSunLine.y1;
                    d.lin.x2 = EntSunLine.x2;
                    d.lin.y2 = EntSunLine.y2;
                    GetCurAttr(d.txt.att);
                    d.txt.no = 2;
                    fillText(d.txt, real(1), real(2), real(3), real(4), f.field(5));
                } else {
                    TJwwEntText& t = AppendEntity(EntText, EntTextN, kText);
                    t.no = code;
                    fillText(t, real(1), real(2), real(3), real(4), f.field(5));
                }
                endEntity();
                return;
            }
            break;

        case u'z':
            if (f0.size() == 2 && f0[1] >= u'1' && f0[1] <= u'5') {
                w_Attr |= 1 << (f0[1] - u'1');
                return;
            }
            break;

        case u'p':
            if (f0.starts_with(u"pn")) {
                w_PtCol = TextToInt(f0.substr(2));
                w_CrvFl = false;
                return;
            }
            if (f0 == u"pl") {
                ++w_CrvNo;
                w_CrvFl = true;
                w_DimFl = false;
                return;
            }
            if (f0 == u"pt") {
                if (N == 3) {
                    TJwwEntPnt& e = AppendEntity(EntPnt, EntPntN, kPoint);
                    e.px = real(1);
                    e.py = real(2);
                    e.att.Col = w_PtCol;
                    endEntity();
                    return;
                }
                if (N >= 6) {
                    TJwwEntMark& e = AppendEntity(EntMark, EntMarkN, kMark);
                    e.px = real(1);
                    e.py = real(2);
                    e.bai = real(3);
                    e.ang = real(4);
                    e.cod = integer(5);
                    e.att.Col = w_PtCol;
                    endEntity();
                    return;
                }
            }
            break;

        case u'm':
            if (f0 == u"msg") {
                w_DimFl = true;
                w_CrvFl = false;
                return;
            }
            break;

        case u'#':
            if (f0.size() == 1) {
                w_CrvFl = false;
                w_DimFl = false;
                return;
            }
            break;

        case u'B':
            if (f0 == u"BL" && N >= 4) {
                TJwwEntBlk& e = AppendEntity(EntBlk, EntBlkN, kBlock);
                e.px = real(1);
                e.py = real(2);
                e.nam = f.field(3);
                endEntity();
                return;
            }
            break;

        case u's':
            if (f0 == u"sl" && (N == 5 || N == 7 || N >= 9)) {
                const double x1 = real(1), y1 = real(2), x2 = real(3), y2 = real(4);
                if (N == 5) {
                    appendSolid(x1, y1, x2, y2);
                } else {
                    const double x3 = real(5), y3 = real(6);
                    const bool s12 = sameCorner(x1, y1, x2, y2);
                    const bool s23 = sameCorner(x2, y2, x3, y3);
                    if (N == 7) {
                        if (s12)
                            appendSolid(x1, y1, x3, y3);
                        else if (s23)
                            appendSolid(x1, y1, x2, y2);
                        else
                            appendSolid(x1, y1, x2, y2, x3, y3);
                    } else {
                        const double x4 = real(7), y4 = real(8);
                        const bool s13 = sameCorner(x1, y1, x3, y3);
                        const bool s14 = sameCorner(x1, y1, x4, y4);
                        const bool s24 = sameCorner(x2, y2, x4, y4);
                        const bool s34 = sameCorner(x3, y3, x4, y4);
                        if (s12 && s13)
                            appendSolid(x1, y1, x4, y4);
                        else if (s23 && s24)
                            appendSolid(x1, y1, x2, y2);
                        else if (s12 && s34)
                            appendSolid(x1, y1, x3, y3);
                        else if (s14 || s24 || s34)
                            appendSolid(x1, y1, x2, y2, x3, y3);
                        else if (s13 || s23)
                            appendSolid(x1, y1, x2, y2, x4, y4);
                        else if (s12)
                            appendSolid(x1, y1, x3, y3, x4, y4);
                        else
                            appendSolid(x1, y1, x2, y2, x3, y3, x4, y4);
                    }
                }
                endEntity();
                return;
            }
            if (N >= 9 && f0.size() == 2 &&
                (f0[1] == u'c' || f0[1] == u'e' || f0[1] == u'o' || f0[1] == u'g')) {
                auto fill = [&](auto& e) {
                    e.Color = w_SlCol;
                    e.cx = real(1);
                    e.cy = real(2);
                    e.cr = real(3);
                    e.he = real(4);
                    e.ka = real(5);
                    e.sa = real(6);
                    e.da = real(7);
                };
                switch (f0[1]) {
                    case u'c': {
                        TJwwEntSldC& e = AppendEntity(EntSldC, EntSldCN, kSolidC);
                        fill(e);
                        e.fl = integer(8);
                        break;
                    }
                    case u'e': {
                        TJwwEntSldC& e = AppendEntity(EntSldE, EntSldEN, kSolidE);
                        fill(e);
                        e.fl = integer(8);
                        break;
                    }
                    case u'o': {
                        TJwwEntSldD& e = AppendEntity(EntSldO, EntSldON, kSolidO);
                        fill(e);
                        e.ri = real(8);
                        break;
                    }
                    default: {
                        TJwwEntSldD& e = AppendEntity(EntSldG, EntSldGN, kSolidG);
                        fill(e);
                        e.ri = real(8);
                        break;
                    }
                }
                endEntity();
                return;
            }
            break;

        default:
            break;
    }

    // Row 42: any four fields are a line segment; in dimension mode, the dimension's line.
    if (N == 4) {
        TJwwEntLine* e = &EntSunLine;
        if (w_DimFl) {
            GetCurAttr(EntSunLine.att);
        } else {
            e = &AppendEntity(EntLine, EntLineN, kLine);
        }
        e->CrvNo = !w_DimFl && w_CrvFl ? w_CrvNo : 0;
        e->x1 = real(0);
        e->y1 = real(1);
        e->x2 = real(2);
        e->y2 = real(3);
        w_Attr = 0;
        w_IPNo = 0;
    }
}

}  // namespace JwwGaibu
