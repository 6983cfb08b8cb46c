// What the machine offers a program that reads large files: large memory pages and processors.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// Asks the system to back [p, p + bytes), memory that is about to be written, with large pages
// where it has them (2 MB instead of 4 KB on x86-64 Linux): one page fault then maps 512 times as
// much, which makes the first writing of a large list several times faster. Storage smaller than
// kLargePagesFrom is left as it is. A hint only: it does nothing where the system has no such
// request, and a refusal is ignored.
inline constexpr std::size_t kLargePagesFrom = std::size_t{4} << 20;
void AdviseLargePages(void* p, std::size_t bytes);

// The number of processors that this process may run on (those of its affinity mask, where the
// system has one); at least 1.
unsigned UsableProcessors();

// A thread with a small stack (256 KiB), for work that needs little of it: a thread's default
// stack takes megabytes of address space (8 MiB on Linux), which a process run under an
// address-space limit may not have to spare. It runs `work` to its end; join(), or the
// destructor, waits for that.
class SmallThread {
  public:
    // Throws std::system_error when no thread can be started, std::bad_alloc.
    explicit SmallThread(std::function<void()> work);
    ~SmallThread();
    SmallThread(SmallThread&& other) noexcept;
    SmallThread& operator=(SmallThread&&) = delete;
    SmallThread(const SmallThread&) = delete;
    SmallThread& operator=(const SmallThread&) = delete;
    void join();

  private:
    std::unique_ptr<std::function<void()>> work_;
    void* handle_ = nullptr;
};

}  // namespace platform
