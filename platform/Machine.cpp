/*
 * Puts a size threshold, fallbacks and thread ownership on top of the native backend's calls. A
 * null handle in a SmallThread means there is nothing left to join.
 */
#include "Machine.h"

#include <system_error>
#include <thread>

#include "Backend.h"

namespace platform {

void AdviseLargePages(void* p, std::size_t bytes) {
    if (p && bytes >= kLargePagesFrom) native::adviseLargePages(p, bytes);
}

unsigned UsableProcessors() {
    unsigned n = native::usableProcessors();
    // The standard lets this return 0 too, hence the final fallback to 1.
    if (n == 0) n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

namespace {
constexpr std::size_t kSmallStack = std::size_t{256} << 10;

void runWork(void* work) {
    (*static_cast<std::function<void()>*>(work))();
}
}  // namespace

SmallThread::SmallThread(std::function<void()> work)
    : work_(std::make_unique<std::function<void()>>(std::move(work))) {
    // The thread gets the callable's heap address, which stays valid when the SmallThread is
    // moved.
    handle_ = native::startThread(runWork, work_.get(), kSmallStack);
    if (!handle_)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

SmallThread::SmallThread(SmallThread&& other) noexcept
    : work_(std::move(other.work_)), handle_(other.handle_) {
    // Keeps the moved-from object's destructor from joining the same thread again.
    other.handle_ = nullptr;
}

SmallThread::~SmallThread() {
    join();
}

void SmallThread::join() {
    if (!handle_) return;
    native::joinThread(handle_);
    handle_ = nullptr;
}

}  // namespace platform
