// The dispatch table of the reader: every key it takes, and that each row can be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "handover/reading/ByteClasses.h"
#include "handover/reading/Fields.h"
#include "handover/reading/RecordKeys.h"
#include "handover/reading/Records.h"

namespace {

using namespace JwwGaibu::reading;

// The keys in the order the rows are tried: the header, the current attributes, the modes and
// points, then the entities, and last the line segment, which takes any key.
TEST(RecordKeys, EveryKeyInTheOrderTheRowsAreTried) {
    std::vector<std::string> keys;
    for (const KeyRow& row : RecordKeys())
        keys.emplace_back(row.key);
    const std::vector<std::string> expected = {
        "file=", "hk",  "hs", "hzs", "hcw", "hch", "hcd", "hcc", "bz", "hn",  "hrgb",
        "lgn",   "lyn", "lg", "ly",  "lc",  "lt",  "lw",  "cn$", "cn", "cc",  "z1",
        "z2",    "z3",  "z4", "z5",  "pn",  "pl",  "msg", "#",   "hp", "hhp", "ci",
        "ci",    "ch",  "cv", "cs",  "cr",  "co",  "cp",  "ct",  "ck", "cz",  "c2",
        "pt",    "pt",  "BL", "sl",  "sl",  "sl",  "sc",  "se",  "so", "sg",  ""};
    EXPECT_EQ(keys, expected);
}

// The fuzz targets' dictionary names every key of the table, once, and no key the table lacks:
// a row added to the table fails here until the dictionary has its key.
TEST(RecordKeys, TheFuzzDictionaryHoldsEveryKey) {
    std::ifstream file(std::string(JWW_SOURCE_DIR) + "/fuzz/handover.dict", std::ios::binary);
    ASSERT_TRUE(file) << "fuzz/handover.dict";
    std::vector<std::string> inDictionary;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("key_", 0) != 0) continue;
        const std::size_t open = line.find('"'), close = line.rfind('"');
        ASSERT_LT(open, close) << line;
        std::string key;
        for (std::size_t i = open + 1; i < close; ++i)
            if (line[i] != '\\') key += line[i];
        inDictionary.push_back(key);
    }
    std::vector<std::string> inTable;
    for (const KeyRow& row : RecordKeys())
        if (!row.key.empty() &&
            std::find(inTable.begin(), inTable.end(), row.key) == inTable.end())
            inTable.emplace_back(row.key);
    EXPECT_EQ(inDictionary, inTable);
}

// No two rows take the same lines: a key given twice has field counts apart.
TEST(RecordKeys, RowsOfOneKeyTakeFieldCountsApart) {
    const auto rows = RecordKeys();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LE(rows[i].least, rows[i].most) << rows[i].key;
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].key != rows[j].key) continue;
            EXPECT_TRUE(rows[i].most < rows[j].least || rows[j].most < rows[i].least)
                << "\"" << rows[i].key << "\" rows " << i << " and " << j;
        }
    }
}

// Every row is reached by a line of its own key and field count: no earlier row takes it (as
// "cn" would take "cn$..." were it tried first, or "lg" take "lgn...").
TEST(RecordKeys, EveryRowIsReachedByItsOwnLines) {
    for (const KeyRow& row : RecordKeys()) {
        for (const int n : {int{row.least}, row.most == row.least ? row.least : row.least + 1}) {
            // Field 0 is the key, with a value after it where the key only begins the field;
            // then numbers that differ, so that a solid's corners do not coincide.
            std::string line(row.key);
            if (row.match != Match::kEqual) line += "1";
            for (int k = 1; k < n; ++k) {
                line += ' ';
                line += std::to_string(k * 7 % 11);
            }
            if (row.match == Match::kAny) line = "3 1 4 1";
            Batch b;
            b.clear();
            Field fields[kMaxFields];
            const SplitLine split = Split(line.data(), line.size(), fields);
            // The equals sign of "file=" ends splitting: the line is one field.
            const int fieldsWanted = row.match == Match::kAny              ? 4
                                     : line.find('=') != std::string::npos ? 1
                                                                           : n;
            ASSERT_EQ(split.count, fieldsWanted) << line;
            line.resize(line.size() + kTextRoom);  // the room a piece has after its text
            MakeRecord(b, line.data(), fields, split.count);
            ASSERT_EQ(b.records.size(), 1u) << line;
            EXPECT_EQ(b.records.begin()->row, row.row) << line;
            EXPECT_EQ(b.records.begin()->code, row.code) << line;
        }
    }
}

// The splitter's vector step against its plain form: every byte value at every place of a block.
TEST(LineSplitter, VectorAndPlainByteClassesAgree) {
    std::mt19937 rng(13);
    const char likely[] = {' ', '\t', '"', '=', '\r', '\n', 'x', '7', '\x80', '\xFF'};
    for (int round = 0; round < 20000; ++round) {
        char block[16];
        for (char& c : block)
            c = round % 2 ? static_cast<char>(rng()) : likely[rng() % std::size(likely)];
        const ByteClasses vector = ClassifyBytes(block);
        const ByteClasses plain = ClassifyBytesScalar(block);
        ASSERT_EQ(vector.ends, plain.ends) << round;
        ASSERT_EQ(vector.separators, plain.separators) << round;
        ASSERT_EQ(vector.switches, plain.switches) << round;
    }
}

// The splitting rules applied one byte at a time, as positions in the line: what Split returns.
struct Splitting {
    SplitLine line;
    std::vector<std::pair<std::size_t, std::size_t>> fields;
};
Splitting splitByteByByte(std::string_view s) {
    Splitting r;
    const std::size_t none = std::string_view::npos,
                      end = std::min(s.find_first_of("\r\n"), s.size());
    std::size_t begin = none;
    for (std::size_t i = 0; i < end; ++i) {
        if (s[i] == '"' || s[i] == '=') {
            if (s[i] == '=' || begin == none)
                r.fields.emplace_back(begin == none ? i + (s[i] == '"') : begin, end);
            else
                r.fields.emplace_back(begin, end - 1), r.line.quote = i;
            r.line.length = end;
            return r;
        }
        if (s[i] != ' ' && s[i] != '\t') {
            if (begin == none) begin = i;
        } else if (begin != none) {
            r.fields.emplace_back(begin, i);
            begin = none;
            if (r.fields.size() == kMaxFields) break;
        }
    }
    if (r.fields.size() < kMaxFields) r.fields.emplace_back(begin == none ? end : begin, end);
    r.line.length = end;
    return r;
}

// Lines short and long, with or without text after them, so that the splitter takes every way:
// fields and runs of blanks across blocks of 16 and windows of 64, line ends at bytes 15 to 17
// and 63 to 65, quotes and equals signs in the first blocks or past the line end, 400+ fields.
TEST(LineSplitter, SplitsLikeTheRulesOneByteAtATime) {
    std::vector<std::string> lines = {"", "\n", "\r\n", " ", "a", " a b ", "a\tb\r\nc d"};
    for (const std::size_t at : {15, 16, 17, 63, 64, 65})
        for (const char* tail : {"\r\n", " \r", "  \n=", "\"x"})
            lines.push_back(std::string(at, 'x') + tail), lines.push_back("a " + lines.back());
    std::string many;
    for (int k = 0; k < 450; ++k)
        many += "1 ";
    lines.push_back(many + "\r\n");
    std::mt19937 rng(11);
    const char alphabet[] = {'x', ' ', '\t', 'y', '"', '=', '\r', '\n'};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const std::size_t length = rng() % 140;
        while (line.size() < length)
            line.append(1 + rng() % (round % 2 ? 3 : 20), alphabet[rng() % (round % 3 ? 4 : 8)]);
        lines.push_back(line);
    }
    Field fields[kMaxFields];
    for (const std::string& line : lines) {
        const Splitting want = splitByteByByte(line);
        const SplitLine got = Split(line.data(), line.size(), fields);
        ASSERT_EQ(got.length, want.line.length) << line;
        ASSERT_EQ(got.quote, want.line.quote) << line;
        ASSERT_EQ(static_cast<std::size_t>(got.count), want.fields.size()) << line;
        for (int k = 0; k < got.count; ++k) {
            ASSERT_EQ(fields[k].at, want.fields[k].first) << line << " field " << k;
            ASSERT_EQ(fields[k].end, want.fields[k].second) << line << " field " << k;
        }
    }
}

}  // namespace
