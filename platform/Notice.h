// Telling the person who ran a program that it failed, where its standard error is nowhere to be
// seen: a program for Windows' desktop (no console) that a CAD starts.
#pragma once

#include <string_view>

namespace platform {

// The name of the environment variable that, set to a file name, has ShowFailure append the text
// of its message box to that file (UTF-8, one line ended by LF) instead of showing the box, so
// that a test sees the message and nothing waits for a click.
inline constexpr std::u16string_view kMessageBoxLogVariable = u"JWW_MESSAGE_BOX_LOG";

// Writes `message` and a line end to standard error, where there is one; on Windows it also shows
// it in a message box with `title` in its caption and the error icon, and returns when the box
// is closed (or appends it to the file named by kMessageBoxLogVariable). Elsewhere standard error
// is where a person sees it.
void ShowFailure(std::u16string_view title, std::u16string_view message);

}  // namespace platform
