/// @file
/// Keyboard state.
#pragma once

#include <functional>

namespace platform {

/// True while the Escape key is held down at the moment of the call; false on a machine without a
/// keyboard.
bool EscapeKeyDown();
/// Tests supply the key state; an empty function restores the real one.
void SetEscapeKeyStateForTesting(std::function<bool()> state);

}  // namespace platform
