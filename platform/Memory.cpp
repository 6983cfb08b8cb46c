/*
 * Forwards prefault requests to the native backend, dropping null or empty ranges.
 */
#include "Memory.h"

#include "Backend.h"

namespace platform {

void PrefaultForWriting(void* p, std::size_t bytes) {
    if (p && bytes > 0) native::prefaultForWriting(p, bytes);
}

}  // namespace platform
