// The second stage of the reader: a line's fields into a record, by the dispatch on its key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Fields.h"
#include "Records.h"

namespace JwwGaibu::reading {

class RecordMaker;

// How field 0 is compared with a row's key: it equals the key, begins with it, or holds it
// anywhere; a row of no key takes any line whose field count fits.
enum class Match : std::uint8_t { kEqual, kBegins, kContains, kAny };

// One row of the dispatch: the key, how it matches, the field counts N it takes (least <= N <=
// most), and what the line becomes. The rows are tried from first to last, and the first whose
// key and field count match makes the line's record; a line no row takes changes nothing.
struct KeyRow {
    std::string_view key;
    Match match;
    std::uint16_t least, most;
    Row row;
    std::uint8_t code;  // handed to the record: the text key's code, the attribute bit
    void (*make)(RecordMaker& m, const KeyRow& row);
};

// Every row of the dispatch, in the order they are tried.
std::span<const KeyRow> RecordKeys();

// Adds the record of one split line to the batch, when a row takes it. The batch must have room
// for it (Batch::hasRoom). kTextRoom bytes after the line must be readable, as in a piece.
void MakeRecord(Batch& b, char* line, const Field* fields, int count);

}  // namespace JwwGaibu::reading
