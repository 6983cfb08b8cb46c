#include "../Backend.h"

namespace platform::native {

// Windows has no request that maps fresh private pages ahead of their first write; they are
// faulted in as they are written.
void prefaultForWriting(void*, std::size_t) {}

}  // namespace platform::native
