// What jwc-capture does: the hand-over file beside the program copied, byte for byte and in
// bounded memory, to a new file in the folder "captured" beside it, named by the local date and
// time and a counter ("captured/20261220-191500-1.TXT"), never over another file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace cli {

// The bytes copied at a time: the copy holds no more of the file in memory than this.
inline constexpr std::size_t kCaptureBufferBytes = std::size_t{1} << 20;

// How a capture ended: `copy` names the new file when it was made; otherwise `message` says why
// not, naming the file and the cause.
struct CaptureOutcome {
    bool made = false;
    std::u16string copy;
    std::u16string message;
};

// Copies the JWC_TEMP.TXT of the folder of `programFile`, this program's full file name, to
// captured/ there. An empty name, or one without a folder (the system could not tell it),
// copies nothing: the working folder is not the program's folder.
CaptureOutcome CaptureHandOver(std::u16string_view programFile,
                               std::size_t bufferBytes = kCaptureBufferBytes);

// Copies the `in.size()` bytes that the file `name`, open at its start, held when it was opened
// (what is appended later is not copied; a file that turns out shorter is not kept) to a new
// file in the folder `captured` (with its trailing separator), whose name is `captured`, the
// local time stamp, "-", the first free counter from 1 and ".TXT". The copy is written under a
// temporary name in that folder (or none) and takes its name only when it is complete.
CaptureOutcome CopyToCaptured(platform::InputFile& in, std::u16string_view name,
                              std::u16string_view captured,
                              std::size_t bufferBytes = kCaptureBufferBytes);

}  // namespace cli
