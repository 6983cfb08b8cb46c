// The byte-level steps of the reader that have a vector form and a plain one, declared for the
// tests that compare the two. Not part of the public interface.
#pragma once

#include <cstddef>

namespace JwwGaibu::detail {

// The bytes of 16 at s that the tokenizer looks for, as masks: bit i stands for byte i. Line ends
// are CR and LF, separators blank and TAB, switches the double quote and the equals sign, which
// turn splitting off. ClassifyBytes uses SSE2 where the compiler has it, ClassifyBytesScalar
// never.
struct ByteClasses {
    unsigned ends = 0, separators = 0, switches = 0;
};
ByteClasses ClassifyBytes(const char* s);
ByteClasses ClassifyBytesScalar(const char* s);

// The value of the n bytes at p when they have the plain form of a number that the host writes
// nearly every number in (an optional "-", up to 8 digits, optionally a point and up to 8 more);
// false for any other form, and always without SSE2 on x86-64. At least 18 bytes at p must be
// readable.
bool ReadPlainNumber(const char* p, std::size_t n, double& value);

}  // namespace JwwGaibu::detail
