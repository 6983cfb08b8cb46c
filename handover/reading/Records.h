// The hand-off between the reader's stages: the records that splitting makes of a piece's lines
// and that applying takes, in the order of the file. Private to the reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "handover/JwwEntities.h"
#include "platform/Machine.h"
#include "platform/TextFile.h"
#include "util/PlainDecimal.h"

namespace JwwGaibu::reading {

// What a record sets or adds. A solid given by points is the solid it comes down to once
// coinciding corners are merged; "ci" and "pt" give two kinds each by their field counts. The
// order of the rows means nothing: ClassOf below says what each one is.
enum class Row : std::uint8_t {
    kFile,
    kHk,
    kHs,
    kHzs,
    kHcw,
    kHch,
    kHcd,
    kHcc,
    kBz,
    kHn,
    kHrgb,
    kLgn,
    kLyn,
    kLg,
    kLy,
    kLc,
    kLt,
    kLw,
    kFont,
    kCn,
    kCc,
    kZ,
    kPn,
    kPl,
    kMsg,
    kHash,
    kHp,
    kHhp,
    kCircle,
    kArc,
    kText,
    kPoint,
    kMark,
    kBlock,
    kSolid2,
    kSolid3,
    kSolid4,
    kSolidC,
    kSolidE,
    kSolidO,
    kSolidG,
    kSegment,
};

// The family of a record, which picks the applier's function for it: the drawing's settings
// and names, the attributes of the next entities, the modes and indicated points, the entities,
// and the line segment (which alone keeps polyline and dimension mode).
enum class Family : std::uint8_t { kHeader, kAttribute, kModeOrPoint, kEntity, kSegment };

// What a row is: its family and, for an entity, the kind of entity it appends (a text record
// appends a dimension instead in dimension mode). kNoKind for the other families.
inline constexpr EntKind kNoKind = static_cast<EntKind>(0);
struct RowClass {
    Family family;
    EntKind kind;
};

// Every row is classified here: a row missing from this switch does not compile (-Wswitch).
constexpr RowClass ClassOf(Row row) {
    switch (row) {
        case Row::kFile:
        case Row::kHk:
        case Row::kHs:
        case Row::kHzs:
        case Row::kHcw:
        case Row::kHch:
        case Row::kHcd:
        case Row::kHcc:
        case Row::kBz:
        case Row::kHn:
        case Row::kHrgb:
        case Row::kLgn:
        case Row::kLyn:
            return {Family::kHeader, kNoKind};
        case Row::kLg:
        case Row::kLy:
        case Row::kLc:
        case Row::kLt:
        case Row::kLw:
        case Row::kFont:
        case Row::kCn:
        case Row::kCc:
        case Row::kZ:
        case Row::kPn:
            return {Family::kAttribute, kNoKind};
        case Row::kPl:
        case Row::kMsg:
        case Row::kHash:
        case Row::kHp:
        case Row::kHhp:
            return {Family::kModeOrPoint, kNoKind};
        case Row::kCircle:
            return {Family::kEntity, kCircle};
        case Row::kArc:
            return {Family::kEntity, kArc};
        case Row::kText:
            return {Family::kEntity, kText};
        case Row::kPoint:
            return {Family::kEntity, kPoint};
        case Row::kMark:
            return {Family::kEntity, kMark};
        case Row::kBlock:
            return {Family::kEntity, kBlock};
        case Row::kSolid2:
            return {Family::kEntity, kSolid2};
        case Row::kSolid3:
            return {Family::kEntity, kSolid3};
        case Row::kSolid4:
            return {Family::kEntity, kSolid4};
        case Row::kSolidC:
            return {Family::kEntity, kSolidC};
        case Row::kSolidE:
            return {Family::kEntity, kSolidE};
        case Row::kSolidO:
            return {Family::kEntity, kSolidO};
        case Row::kSolidG:
            return {Family::kEntity, kSolidG};
        case Row::kSegment:
            return {Family::kSegment, kLine};
    }
    return {Family::kHeader, kNoKind};  // no row comes here
}

// One line that matched a row of the dispatch: its numbers are values[value...] (integers among
// them, which a double holds exactly), its string, in UTF-16, strings[text, text + textSize).
struct Record {
    std::uint32_t value;
    std::uint16_t count;  // N, the line's field count
    Row row;
    std::uint8_t code;  // the text key's code, the attribute bit, the marker of "hp"
    std::size_t text, textSize;
};

// An array of trivially copyable elements that the caller writes as it adds them: it grows by
// doubling and writes nothing of its own into what it adds.
template <class T>
class Array {
  public:
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return data_.get(); }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + size_; }
    void clear() { size_ = 0; }
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        std::unique_ptr<T[]> bigger(new T[n]);
        platform::AdviseLargePages(bigger.get(), n * sizeof(T));
        if (size_) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
        data_ = std::move(bigger);
        capacity_ = n;
    }
    // Gives back the last n elements.
    void drop(std::size_t n) { size_ -= n; }
    // Room for n more elements at the end, for the caller to write; the growing is kept out of
    // line, as this is taken for every record and number.
    T* extend(std::size_t n) {
        if (size_ + n > capacity_) [[unlikely]]
            grow(n);
        T* at = data_.get() + size_;
        size_ += n;
        return at;
    }

  private:
    [[gnu::noinline]] void grow(std::size_t n) { reserve(std::max(size_ + n, 2 * capacity_)); }

    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// The records of the lines of one piece, or of one line.
//
// The room contract: a batch of fixed capacity (reserveFor) takes no memory while it is filled,
// so that a splitting thread never allocates. Before it splits a line, the splitter asks
// hasRoom(n, length) and stops before the line when it says no (splitTo tells where); a record of
// a line of `length` bytes with n fields writes at most n + 1 values and a string of at most
// `length` units. The maker of every row keeps to these two bounds.
struct Batch {
    Array<Record> records;
    Array<double> values;
    Array<char16_t> strings;  // the records' strings, decoded
    bool fixed = false;
    // A reading that numbers lines: lines[i] is the line of records[i], counted from 0 at the
    // first line split into the batch, and lineCount the lines split (empty ones among them);
    // the bytes of each record's line as it was read, before splitting changed them, are in
    // lineText, those of records[i] ending at lineTextEnds[i].
    bool numbered = false;
    Array<std::uint32_t> lines;
    std::size_t lineCount = 0;
    Array<char> lineText;
    Array<std::size_t> lineTextEnds;
    std::size_t splitTo = 0;   // of the text: where splitting stopped
    bool outOfMemory = false;  // splitting it ran out of memory: the reading ends before it
    platform::TextPieces::Text piece;

    void clear() {
        records.clear();
        values.clear();
        strings.clear();
        lines.clear();
        lineCount = 0;
        lineText.clear();
        lineTextEnds.clear();
        splitTo = 0;
        outOfMemory = false;
        piece = {};
    }
    // Capacity for a piece of `bytes` bytes of typical lines, taken now.
    void reserveFor(std::size_t bytes) {
        records.reserve(bytes / 16);
        values.reserve(bytes / 4);
        strings.reserve(bytes);
        if (numbered) {
            lines.reserve(records.capacity());
            lineTextEnds.reserve(records.capacity());
            lineText.reserve(bytes);
        }
        fixed = true;
    }
    bool hasRoom(int n, std::size_t length) const {
        return !fixed || (records.size() < records.capacity() &&
                          values.size() + static_cast<std::size_t>(n) + 1 <= values.capacity() &&
                          strings.size() + length <= strings.capacity());
    }
};

// Splits the lines of text[from, size) into the batch's records; the records' strings are copied
// out, but the text may be changed (a double quote is taken out of its line). A batch of fixed
// capacity stops before a line whose record might not fit: splitTo tells where. As in a piece,
// kTextRoom bytes after text[size) must be readable: the numbers are read eight bytes at a time.
// A numbered batch also notes the line of each record and its bytes (Batch::lines, lineText).
inline constexpr std::size_t kTextRoom = platform::TextPieces::kTextRoom;
static_assert(kTextRoom >= MyFunc::number_text::kPaddedReadRoom + 1);
void SplitLines(Batch& b, char* text, std::size_t size, std::size_t from);

}  // namespace JwwGaibu::reading
