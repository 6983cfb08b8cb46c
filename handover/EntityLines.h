// Reading a hand-over file with the line of each entity's record, for the pictures that point at
// records. Not part of the public interface: the programs for tool authors use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JwwGaibu.h"

namespace JwwGaibu {

// Reads `fn` into g as g.OpenTempFile(fn) does, and gives, for each entry of g.EntNo, the line
// of the file whose record made it, counted from 1 as an editor counts lines (a line ends at CR,
// LF or CR LF): a dimension's is the line of its "cs" record, a solid's that of its "sl" record.
// An entity that g held before the reading has 0. Empty when the reading took back what it read
// (ReadStatus() Missing, Unreadable, Undecodable). A reading that numbers no lines runs as it
// always does.
std::vector<std::uint32_t> OpenTempFileNumbered(TJGdata& g, const std::u16string& fn);

}  // namespace JwwGaibu
