// The bytes of 16 that the line splitter stops at, found 16 at a time: the splitter's one vector
// step. Private to the reader; declared here for the test that holds the two forms alike.
#pragma once

#include <cstddef>

namespace JwwGaibu::reading {

// Bit i stands for byte i. Line ends are CR and LF, separators blank and TAB, switches the double
// quote and the equals sign, which turn splitting off. ClassifyBytes uses SSE2 where the compiler
// has it, ClassifyBytesScalar never; both read 16 bytes at s.
struct ByteClasses {
    unsigned ends = 0, separators = 0, switches = 0;
};
ByteClasses ClassifyBytes(const char* s);
ByteClasses ClassifyBytesScalar(const char* s);

}  // namespace JwwGaibu::reading
