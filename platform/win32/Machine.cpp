#include <windows.h>

#include <process.h>

#include <bit>
#include <new>

#include "../Backend.h"

namespace platform::native {

// Large pages on Windows need a privilege that ordinary users lack, and must be asked for when
// the memory is reserved: the pages stay as they are.
void adviseLargePages(void*, std::size_t) {}

unsigned usableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

namespace {
// What a thread runs, with its handle; allocated and freed by the threads that start and join it.
struct Thread {
    HANDLE handle;
    void (*entry)(void*);
    void* arg;
};
unsigned __stdcall threadMain(void* t) {
    const Thread* thread = static_cast<const Thread*>(t);
    thread->entry(thread->arg);
    return 0;
}
}  // namespace

// The stack size is a reservation of address space, as on POSIX.
void* startThread(void (*entry)(void*), void* arg, std::size_t stackBytes) {
    auto* thread = new (std::nothrow) Thread{nullptr, entry, arg};
    if (!thread) return nullptr;
    const std::uintptr_t h = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), threadMain,
                                            thread, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (h == 0) {
        delete thread;
        return nullptr;
    }
    thread->handle = reinterpret_cast<HANDLE>(h);
    return thread;
}

void joinThread(void* handle) {
    auto* thread = static_cast<Thread*>(handle);
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

}  // namespace platform::native
