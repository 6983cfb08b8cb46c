// A tool that never ends: it waits for ever, as one stuck in a loop or on a dialog would.
#include <chrono>
#include <thread>

int main() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
