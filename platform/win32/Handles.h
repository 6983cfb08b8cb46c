// The Win32 windows behind the window toolkit's controls, for code that must look at them with
// the Win32 API itself (the tests of the real windows). Not part of the portable interface.
#pragma once

#include <windows.h>

#include "../Forms.h"

namespace platform::forms::win32 {

// The control's window; null until its form has been shown for the first time.
HWND WindowOf(const Control& c);

}  // namespace platform::forms::win32
