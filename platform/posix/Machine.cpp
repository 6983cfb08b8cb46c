#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "../Backend.h"

namespace platform::native {

namespace {

// Gives `advice` for the pages that lie wholly inside [p, p + bytes).
[[maybe_unused]] void adviseWholePages(void* p, std::size_t bytes, int advice) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (page == 0 || page == static_cast<std::uintptr_t>(-1)) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

// MADV_HUGEPAGE marks the range for transparent huge pages, which a system set to "madvise" gives
// only to ranges so marked; the pages wholly inside the range are the ones marked.
void adviseLargePages(void* p, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    adviseWholePages(p, bytes, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// The affinity mask counts what `taskset` and container limits leave, which the count of
// processors on line does not.
unsigned usableProcessors() {
#if defined(CPU_COUNT)
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

namespace {
// What a thread runs, with its handle. The thread that starts it allocates it and the one that
// joins it frees it: a thread that frees memory first sets up an allocator arena of its own,
// which reserves 64 MiB of address space.
struct Thread {
    pthread_t id;
    void (*entry)(void*);
    void* arg;
};
void* threadMain(void* t) {
    const Thread* thread = static_cast<const Thread*>(t);
    thread->entry(thread->arg);
    return nullptr;
}
}  // namespace

void* startThread(void (*entry)(void*), void* arg, std::size_t stackBytes) {
    auto* thread = new (std::nothrow) Thread{pthread_t{}, entry, arg};
    pthread_attr_t attr;
    bool ok = thread && ::pthread_attr_init(&attr) == 0;
    if (ok) {
        ::pthread_attr_setstacksize(&attr, std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN));
        ok = ::pthread_create(&thread->id, &attr, threadMain, thread) == 0;
        ::pthread_attr_destroy(&attr);
    }
    if (!ok) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void joinThread(void* handle) {
    auto* thread = static_cast<Thread*>(handle);
    ::pthread_join(thread->id, nullptr);
    delete thread;
}

}  // namespace platform::native
