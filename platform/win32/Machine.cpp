#include <windows.h>

#include <bit>

#include "../Backend.h"

namespace platform::native {

// Large pages on Windows need a privilege that ordinary users lack, and must be asked for when
// the memory is reserved: the pages stay as they are.
void adviseLargePages(void*, std::size_t) {}

// Windows has no request that maps fresh private pages ahead of their first write; they are
// faulted in as they are written.
void prefaultForWriting(void*, std::size_t) {}

unsigned usableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

}  // namespace platform::native
