#include "Machine.h"

#include <thread>

#include "Backend.h"

namespace platform {

void AdviseLargePages(void* p, std::size_t bytes) {
    if (p && bytes > 0) native::adviseLargePages(p, bytes);
}

void PrefaultForWriting(void* p, std::size_t bytes) {
    if (p && bytes > 0) native::prefaultForWriting(p, bytes);
}

unsigned UsableProcessors() {
    unsigned n = native::usableProcessors();
    if (n == 0) n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

}  // namespace platform
