#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "../Backend.h"

namespace platform::native {

// MADV_POPULATE_WRITE (Linux 5.14 and later) faults the pages in writable without writing to
// them; older systems refuse it, which leaves the pages to be faulted in one by one as before.
void prefaultForWriting(void* p, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (page == 0 || page == static_cast<std::uintptr_t>(-1)) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace platform::native
