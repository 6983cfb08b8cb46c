// Reading a hand-over file with the line of each entity's record, for the pictures that point at
// records. Not part of the public interface: the programs for tool authors use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JwwGaibu.h"

namespace JwwGaibu {

// For each entry of a state's EntNo, the line of the file whose record made it, counted from 1
// as an editor counts lines (a line ends at CR, LF or CR LF): a dimension's is the line of its
// "cs" record, a solid's that of its "sl" record; 0 for an entity that the state held before the
// reading. With each line its text as read, in the reader's byte form (UTF-8, in which an
// unpaired surrogate of a UTF-16 file keeps a three-byte form of its own), each followed by a
// line feed, which no line holds.
struct EntityLines {
    std::vector<std::uint32_t> lines;
    std::string texts;
};

// Reads `fn` into g as g.OpenTempFile(fn) does, and gives the lines of its entities. Empty when
// the reading took back what it read (ReadStatus() Missing, Unreadable, Undecodable). A reading
// that numbers no lines runs as it always does.
EntityLines OpenTempFileNumbered(TJGdata& g, const std::u16string& fn);

}  // namespace JwwGaibu
