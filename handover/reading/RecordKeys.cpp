// Fields into records: the dispatch on the key, as one table, and what each row reads.
#include "RecordKeys.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "handover/EntityLists.h"
#include "platform/Utf8.h"
#include "util/AsciiNumbers.h"
#include "util/Tolerance.h"

namespace JwwGaibu::reading {

using Bytes = std::string_view;

// Makes the record of one split line: the row's numbers read from its fields, its string
// decoded into the batch.
class RecordMaker {
  public:
    RecordMaker(Batch& batch, char* line, const Field* fields, int count)
        : b_(batch), line_(line), f_(fields), n_(count) {}

    int count() const { return n_; }
    Bytes field(int k) const { return k < n_ ? Bytes(line_ + f_[k].at, f_[k].size()) : Bytes(); }
    // A line lies in a piece's buffer (or a copy with the same room), so that more than
    // kPaddedReadRoom bytes after any field can be read.
    double real(int k) const { return k < n_ ? MyFunc::PaddedAsciiToFloat(field(k)) : 0.0; }
    std::int32_t integer(int k) const { return MyFunc::AsciiToInt(field(k)); }

    Record& add(Row row, std::uint8_t code = 0) {
        Record& r = *b_.records.extend(1);
        r = Record{static_cast<std::uint32_t>(b_.values.size()),
                   static_cast<std::uint16_t>(n_),
                   row,
                   code,
                   0,
                   0};
        return r;
    }
    void put(double v) { *b_.values.extend(1) = v; }
    // The reals of fields First to Last. The loop is unrolled, so that its end, which comes after
    // another count from row to row, costs no branch.
    template <int First, int Last>
    void reals() {
        double* out = b_.values.extend(Last - First + 1);
#pragma GCC unroll 16
        for (int k = First; k <= Last; ++k)
            *out++ = real(k);
    }
    // The record's string: `size` bytes at s, in the line, decoded here, on the thread that
    // splits; no character takes more units than bytes.
    void text(Record& r, const char* s, std::size_t size) {
        char16_t* const out = b_.strings.extend(size);
        const std::size_t units = platform::utf8::DecodeTrusted(Bytes(s, size), out);
        b_.strings.drop(size - units);
        r.text = static_cast<std::size_t>(out - b_.strings.data());
        r.textSize = units;
    }
    void text(Record& r, Bytes s) {
        text(r, s.data(), s.size());
    }

    // A layer group's or layer's name: field 0 after the key, then each further field after one
    // blank. The fields are joined where they stand, each moved back next to the one before.
    Bytes joinedName() {
        char* const name = line_ + f_[0].at + 3;
        std::size_t size = f_[0].size() - 3;
        for (int k = 1; k < n_; ++k) {
            name[size++] = ' ';
            std::memmove(name + size, line_ + f_[k].at, f_[k].size());
            size += f_[k].size();
        }
        return Bytes(name, size);
    }

  private:
    Batch& b_;
    char* line_;
    const Field* f_;
    int n_;
};

namespace {

// ---- What the rows read ----------------------------------------------------------------------

void none(RecordMaker& m, const KeyRow& row) {
    m.add(row.row, row.code);
}

template <int First, int Last>
void reals(RecordMaker& m, const KeyRow& row) {
    m.add(row.row, row.code);
    m.reals<First, Last>();
}

void textColours(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    for (int k = 1; k <= 10; ++k)
        m.put(m.integer(k));
}

void colourTable(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    const int last = m.count() - 1 < 356 ? m.count() - 1 : 356;  // values past the table dropped
    for (int k = 1; k <= last; ++k)
        m.put(m.integer(k));
}

// Field 0 without its first five characters is the drawing file; the equals sign has put the
// rest of the line into it.
void drawingFile(RecordMaker& m, const KeyRow& row) {
    m.text(m.add(row.row), m.field(0));
}

void name(RecordMaker& m, const KeyRow& row) {
    Record& r = m.add(row.row);
    m.text(r, m.joinedName());
}

// The value of the single character at position 2 of field 0 read by TextToInt as a hexadecimal
// digit ("$" before it); 0 when there is none. A byte from 0x80 up starts no digit.
void hexDigitValue(RecordMaker& m, const KeyRow& row) {
    const Bytes f0 = m.field(0);
    m.add(row.row);
    const char text[2] = {'$', f0.size() > 2 ? f0[2] : '\0'};
    m.put(f0.size() > 2 ? MyFunc::AsciiToInt(Bytes(text, 2)) : 0);
    if (m.count() >= 2) m.put(m.integer(1));
}

// The decimal value after the key of two letters, and field 1 when there is one.
void decimalValue(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    m.put(MyFunc::AsciiToInt(m.field(0).substr(2)));
    if (m.count() >= 2) m.put(m.integer(1));
}

void pointColour(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    m.put(MyFunc::AsciiToInt(m.field(0).substr(2)));
}

void font(RecordMaker& m, const KeyRow& row) {
    m.text(m.add(row.row), m.field(0).substr(3));
}

// The text kind; kind 0 brings its width, height, spacing and colour.
void textKind(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    const std::int32_t kind = MyFunc::AsciiToInt(m.field(0).substr(2));
    m.put(kind);
    if (kind == 0 && m.count() >= 5) {
        m.reals<1, 3>();
        m.put(m.integer(4));
    }
}

// The digit at position 2, 0 to 8; any other character, or none, gives 0.
void textDigit(RecordMaker& m, const KeyRow& row) {
    const Bytes f0 = m.field(0);
    m.add(row.row);
    const std::int32_t v = f0.size() > 2 ? MyFunc::AsciiToInt(f0.substr(2, 1)) : 0;
    m.put(v >= 0 && v <= 8 ? v : 0);
}

// "hp", the point number, then an optional marker; a later marker of the list wins, and the
// number is what stands between the key and that marker. A marker is ASCII, so its first
// occurrence is the same in the bytes as in the text. A number outside 1 to 99 makes no record.
void indicatedPoint(RecordMaker& m, const KeyRow& row) {
    static constexpr Bytes kMarkers[] = {"-", "ln", "ci", "ch"};
    const Bytes f0 = m.field(0);
    Bytes number = f0.substr(2);
    std::uint8_t code = 0;
    for (std::uint8_t k = 0; k < 4; ++k) {
        const std::size_t at = f0.find(kMarkers[k]);
        if (at != Bytes::npos) {
            number = at >= 2 ? f0.substr(2, at - 2) : Bytes();
            code = k + 1;
        }
    }
    const std::int32_t point = MyFunc::AsciiToInt(number);
    if (point < 1 || point > 99) return;
    m.add(row.row, code);
    m.put(point);
    m.reals<1, 2>();
}

// "hhp", then the number, up to an "ln", "ci" or "ch" at position 3 or later.
void pickedPoint(RecordMaker& m, const KeyRow& row) {
    const Bytes f0 = m.field(0);
    std::size_t length = f0.size();
    for (Bytes marker : {Bytes("ln"), Bytes("ci"), Bytes("ch")}) {
        const std::size_t at = f0.find(marker);
        if (at != Bytes::npos && at >= 3) length = at - 3;
    }
    m.add(row.row);
    m.put(MyFunc::AsciiToInt(f0.substr(3, length)));
}

void text(RecordMaker& m, const KeyRow& row) {
    Record& r = m.add(row.row, row.code);
    m.reals<1, 4>();
    m.text(r, m.field(5));
}

void mark(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    m.reals<1, 4>();
    m.put(m.integer(5));
}

void block(RecordMaker& m, const KeyRow& row) {
    Record& r = m.add(row.row);
    m.reals<1, 2>();
    m.text(r, m.field(3));
}

// Circular solids: seven reals, then an integer ("sc", "se") or a real ("so", "sg").
template <bool Integral>
void circularSolid(RecordMaker& m, const KeyRow& row) {
    m.add(row.row);
    m.reals<1, 7>();
    m.put(Integral ? m.integer(8) : m.real(8));
}

// Two corners of a solid count as one when both coordinates differ by at most kSolidCorner.
bool sameCorner(double x1, double y1, double x2, double y2) {
    using MyFunc::tolerance::kSolidCorner;
    return std::fabs(x1 - x2) <= kSolidCorner && std::fabs(y1 - y2) <= kSolidCorner;
}

// A solid given by 2, 3 or 4 points, with coinciding corners merged: the tests in order, the
// first that holds deciding.
void solid(RecordMaker& m, const KeyRow&) {
    auto corners = [&m](Row row, std::initializer_list<double> values) {
        m.add(row);
        for (double v : values)
            m.put(v);
    };
    const double x1 = m.real(1), y1 = m.real(2), x2 = m.real(3), y2 = m.real(4);
    if (m.count() == 5) return corners(Row::kSolid2, {x1, y1, x2, y2});
    const double x3 = m.real(5), y3 = m.real(6);
    const bool s12 = sameCorner(x1, y1, x2, y2);
    const bool s23 = sameCorner(x2, y2, x3, y3);
    if (m.count() == 7) {
        if (s12) return corners(Row::kSolid2, {x1, y1, x3, y3});
        if (s23) return corners(Row::kSolid2, {x1, y1, x2, y2});
        return corners(Row::kSolid3, {x1, y1, x2, y2, x3, y3});
    }
    const double x4 = m.real(7), y4 = m.real(8);
    const bool s13 = sameCorner(x1, y1, x3, y3);
    const bool s14 = sameCorner(x1, y1, x4, y4);
    const bool s24 = sameCorner(x2, y2, x4, y4);
    const bool s34 = sameCorner(x3, y3, x4, y4);
    if (s12 && s13) return corners(Row::kSolid2, {x1, y1, x4, y4});
    if (s23 && s24) return corners(Row::kSolid2, {x1, y1, x2, y2});
    if (s12 && s34) return corners(Row::kSolid2, {x1, y1, x3, y3});
    if (s14 || s24 || s34) return corners(Row::kSolid3, {x1, y1, x2, y2, x3, y3});
    if (s13 || s23) return corners(Row::kSolid3, {x1, y1, x2, y2, x4, y4});
    if (s12) return corners(Row::kSolid3, {x1, y1, x3, y3, x4, y4});
    corners(Row::kSolid4, {x1, y1, x2, y2, x3, y3, x4, y4});
}

// ---- The dispatch ----------------------------------------------------------------------------

constexpr std::uint16_t kAll = 0xFFFF;
using enum Match;

// clang-format off
constexpr KeyRow kRows[] = {
    // key     match      N from, to   record          code  reads
    // Field 0 holds an equals sign only when splitting ended in it: the line is one field.
    {"file=",  kContains, 1, 1,        Row::kFile,     0,    drawingFile},
    {"hk",     kEqual,    2, kAll,     Row::kHk,       0,    reals<1, 1>},
    {"hs",     kEqual,    17, kAll,    Row::kHs,       0,    reals<1, 16>},
    {"hzs",    kEqual,    3, kAll,     Row::kHzs,      0,    reals<1, 2>},
    {"hcw",    kEqual,    11, kAll,    Row::kHcw,      0,    reals<1, 10>},
    {"hch",    kEqual,    11, kAll,    Row::kHch,      0,    reals<1, 10>},
    {"hcd",    kEqual,    11, kAll,    Row::kHcd,      0,    reals<1, 10>},
    {"hcc",    kEqual,    11, kAll,    Row::kHcc,      0,    textColours},
    {"bz",     kEqual,    1, kAll,     Row::kBz,       0,    none},
    {"hn",     kEqual,    5, kAll,     Row::kHn,       0,    reals<1, 4>},
    {"hrgb",   kEqual,    9, kAll,     Row::kHrgb,     0,    colourTable},
    {"lgn",    kBegins,   1, kAll,     Row::kLgn,      0,    name},
    {"lyn",    kBegins,   1, kAll,     Row::kLyn,      0,    name},
    {"lg",     kBegins,   1, kAll,     Row::kLg,       0,    hexDigitValue},
    {"ly",     kBegins,   1, kAll,     Row::kLy,       0,    hexDigitValue},
    {"lc",     kBegins,   1, kAll,     Row::kLc,       0,    decimalValue},
    {"lt",     kBegins,   1, kAll,     Row::kLt,       0,    decimalValue},
    {"lw",     kBegins,   1, kAll,     Row::kLw,       0,    decimalValue},
    {"cn$",    kBegins,   1, kAll,     Row::kFont,     0,    font},
    {"cn",     kBegins,   1, kAll,     Row::kCn,       0,    textKind},
    {"cc",     kBegins,   1, kAll,     Row::kCc,       0,    textDigit},
    {"z1",     kEqual,    1, kAll,     Row::kZ,        1,    none},
    {"z2",     kEqual,    1, kAll,     Row::kZ,        2,    none},
    {"z3",     kEqual,    1, kAll,     Row::kZ,        4,    none},
    {"z4",     kEqual,    1, kAll,     Row::kZ,        8,    none},
    {"z5",     kEqual,    1, kAll,     Row::kZ,        16,   none},
    {"pn",     kBegins,   1, kAll,     Row::kPn,       0,    pointColour},
    {"pl",     kEqual,    1, kAll,     Row::kPl,       0,    none},
    {"msg",    kEqual,    1, kAll,     Row::kMsg,      0,    none},
    {"#",      kEqual,    1, kAll,     Row::kHash,     0,    none},
    {"hp",     kBegins,   3, kAll,     Row::kHp,       0,    indicatedPoint},
    {"hhp",    kBegins,   1, kAll,     Row::kHhp,      0,    pickedPoint},
    {"ci",     kEqual,    4, 4,        Row::kCircle,   0,    reals<1, 3>},
    {"ci",     kEqual,    8, kAll,     Row::kArc,      0,    reals<1, 7>},
    {"ch",     kEqual,    6, kAll,     Row::kText,     0,    text},
    {"cv",     kEqual,    6, kAll,     Row::kText,     1,    text},
    {"cs",     kEqual,    6, kAll,     Row::kText,     2,    text},
    {"cr",     kEqual,    6, kAll,     Row::kText,     3,    text},
    {"co",     kEqual,    6, kAll,     Row::kText,     4,    text},
    {"cp",     kEqual,    6, kAll,     Row::kText,     5,    text},
    {"ct",     kEqual,    6, kAll,     Row::kText,     6,    text},
    {"ck",     kEqual,    6, kAll,     Row::kText,     7,    text},
    {"cz",     kEqual,    6, kAll,     Row::kText,     8,    text},
    {"c2",     kEqual,    6, kAll,     Row::kText,     9,    text},
    {"pt",     kEqual,    3, 3,        Row::kPoint,    0,    reals<1, 2>},
    {"pt",     kEqual,    6, kAll,     Row::kMark,     0,    mark},
    {"BL",     kEqual,    4, kAll,     Row::kBlock,    0,    block},
    {"sl",     kEqual,    5, 5,        Row::kSolid2,   0,    solid},
    {"sl",     kEqual,    7, 7,        Row::kSolid3,   0,    solid},
    {"sl",     kEqual,    9, kAll,     Row::kSolid4,   0,    solid},
    {"sc",     kEqual,    9, kAll,     Row::kSolidC,   0,    circularSolid<true>},
    {"se",     kEqual,    9, kAll,     Row::kSolidE,   0,    circularSolid<true>},
    {"so",     kEqual,    9, kAll,     Row::kSolidO,   0,    circularSolid<false>},
    {"sg",     kEqual,    9, kAll,     Row::kSolidG,   0,    circularSolid<false>},
    // Any line of four fields is a line segment, field 0 its first number.
    {"",       kAny,      4, 4,        Row::kSegment,  0,    reals<0, 3>},
};
// clang-format on

// Whether f begins with the key: compared byte by byte, the keys being short.
bool beginsWith(Bytes f, Bytes key) {
    if (f.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (f[i] != key[i]) return false;
    return true;
}

bool matches(const KeyRow& row, Bytes f0, int count) {
    if (count < row.least || count > row.most) return false;
    switch (row.match) {
        case kEqual:
            return f0.size() == row.key.size() && beginsWith(f0, row.key);
        case kBegins:
            return beginsWith(f0, row.key);
        case kContains:
            return f0.size() >= row.key.size() && f0.find(row.key) != Bytes::npos;
        case kAny:
            return true;
    }
    return false;
}

// The rows that may take a line, by the first two bytes of its field 0 (the second 0 when it has
// one byte), in the order of the table: those whose key begins with those bytes, and those that
// look at more than the key's start. So a line is tried against two or three rows, not all.
struct RowsByLeadingBytes {
    static constexpr std::size_t kGroups = 64, kMost = 8;
    std::array<std::uint8_t, 256 * 256> groupOf{};  // group 0: the leading bytes of no key
    std::array<std::array<std::uint8_t, kMost>, kGroups> rows{};
    std::array<std::uint8_t, kGroups> count{};
    std::size_t groups = 1;
    bool unfit = false;  // a row found no place, or has a key too short to be grouped

    static constexpr std::size_t lead(Bytes f) {
        return static_cast<unsigned char>(f[0]) * 256u +
               (f.size() > 1 ? static_cast<unsigned char>(f[1]) : 0u);
    }
    static constexpr bool general(const KeyRow& r) {
        return r.match == kContains || r.match == kAny;
    }

    constexpr RowsByLeadingBytes() {
        for (const KeyRow& r : kRows) {
            if (general(r)) continue;
            if (r.key.empty() || (r.match == kBegins && r.key.size() < 2)) unfit = true;
            if (unfit || groupOf[lead(r.key)] != 0) continue;
            if (groups == kGroups) {
                unfit = true;
                continue;
            }
            groupOf[lead(r.key)] = static_cast<std::uint8_t>(groups++);
        }
        for (std::size_t g = 0; g < groups; ++g) {
            for (std::size_t i = 0; i < std::size(kRows); ++i) {
                if (!general(kRows[i]) && groupOf[lead(kRows[i].key)] != g) continue;
                if (count[g] == kMost)
                    unfit = true;
                else
                    rows[g][count[g]++] = static_cast<std::uint8_t>(i);
            }
        }
    }
};

constexpr RowsByLeadingBytes kByLeadingBytes;
static_assert(!kByLeadingBytes.unfit);

// Every entity kind is appended by a row of the table: a kind added to EntityKinds does not
// compile until the reader has a row for it. The dimension alone has none: a text record makes
// it in dimension mode.
constexpr bool HasRowFor(EntKind kind) {
    if (kind == kDim) return true;
    for (const KeyRow& r : kRows)
        if (ClassOf(r.row).kind == kind) return true;
    return false;
}
static_assert(
    []<std::size_t... I>(std::index_sequence<I...>) {
        return (HasRowFor(std::tuple_element_t<I, EntityKinds>::kind) && ...);
    }(std::make_index_sequence<kKindCount>{}),
    "every entity kind needs a row in the record table");

}  // namespace

std::span<const KeyRow> RecordKeys() {
    return kRows;
}

void MakeRecord(Batch& b, char* line, const Field* fields, int count) {
    RecordMaker m(b, line, fields, count);
    const Bytes f0 = m.field(0);
    // An empty field 0 (a line of separators, or of a double quote only) is in group 0, where no
    // row takes it.
    const std::size_t group = f0.empty() ? 0 : kByLeadingBytes.groupOf[kByLeadingBytes.lead(f0)];
    for (std::uint8_t k = 0; k < kByLeadingBytes.count[group]; ++k) {
        const KeyRow& row = kRows[kByLeadingBytes.rows[group][k]];
        if (matches(row, f0, count)) return row.make(m, row);
    }
}

}  // namespace JwwGaibu::reading
