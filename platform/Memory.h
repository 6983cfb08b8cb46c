// Memory services of the platform layer.
#pragma once

#include <cstddef>

namespace platform {

// Asks the system to map, in one request, the pages that lie wholly inside [p, p + bytes) and are
// about to be written, instead of taking one page fault per page as the writes reach them. The
// contents stay as they are. A hint only: it does nothing where the system has no such request,
// and a refusal is ignored.
void PrefaultForWriting(void* p, std::size_t bytes);

}  // namespace platform
