/*
 * Answers Escape-key queries from a test-supplied function when one is set, otherwise from the
 * native backend.
 */
#include "Keyboard.h"

#include "Backend.h"

namespace platform {

namespace {
std::function<bool()>& testState() {
    static std::function<bool()> state;
    return state;
}
}  // namespace

bool EscapeKeyDown() {
    const auto& state = testState();
    // An empty std::function tests false, so storing one brings back the real key.
    return state ? state() : native::escapeKeyDown();
}

void SetEscapeKeyStateForTesting(std::function<bool()> state) {
    testState() = std::move(state);
}

}  // namespace platform
