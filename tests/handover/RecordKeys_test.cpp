// The dispatch table of the reader: every key it takes, and that each row can be reached.
#include <gtest/gtest.h>

#include <random>
#include <string>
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

}  // namespace
