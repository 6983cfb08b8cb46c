/*
 * Copies an opened file into a folder under a time-stamped name, after finding both the file and
 * the folder from the program's own path. CaptureHandOver settles the path, the source file and
 * the target folder in that order, then passes the open input to CopyToCaptured. That function
 * fills a pending file block by block and publishes it under the first counter that is not taken.
 * The first step that fails ends the work, and its text becomes the message of the returned
 * outcome.
 */
#include "Capture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/NewFiles.h"
#include "util/MyFunc.h"

namespace cli {

namespace {

// More files in one second than a CAD can start this tool for.
constexpr std::int32_t kMaxCounter = 100000;

// The digits are ASCII, so widening each char to a char16_t keeps the text; byte counts need the
// full 64 bits.
std::u16string Count(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

CaptureOutcome Failure(std::u16string message) {
    CaptureOutcome o;
    o.message = std::move(message);
    return o;
}

std::u16string Cause(platform::FileFault fault) {
    return std::u16string(platform::FaultText(fault));
}

}  // namespace

CaptureOutcome CopyToCaptured(platform::InputFile& in, std::u16string_view name,
                              std::u16string_view captured, std::size_t bufferBytes) {
    const std::u16string file(name);
    const std::uint64_t size = in.size();  // what was there at the open; growth is not copied
    // The nothrow form gives null instead of throwing std::bad_alloc, so that a lack of memory
    // here is reported with the file's name.
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferBytes]);
    if (!buffer) return Failure(file + u": cannot be copied: out of memory");

    platform::PendingFile out(captured);
    if (!out.isOpen())
        return Failure(std::u16string(captured) + u": no file can be written there: " +
                       Cause(out.fault()));
    // `done` advances by what was read, not by what was asked for, so a short read only costs
    // another round. A file of 2,500,000 bytes with a buffer of 1,048,576 is asked for as
    // 1,048,576, 1,048,576 and 402,848 when each read is full. An empty file goes straight to
    // publishing.
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, bufferBytes));
        const std::ptrdiff_t got = in.read(buffer.get(), want);
        if (got < 0)
            return Failure(file + u": cannot be read after " + Count(done) + u" of " + Count(size) +
                           u" bytes: " + Cause(in.fault()));
        // Zero bytes before `size` is reached means the end of the file; without this return the
        // loop would never end.
        if (got == 0)
            return Failure(file + u": became shorter while it was copied (" + Count(done) +
                           u" of the " + Count(size) + u" bytes it had): no copy is kept");
        if (!out.write(std::string_view(buffer.get(), static_cast<std::size_t>(got))))
            return Failure(std::u16string(captured) + u": the copy cannot be written after " +
                           Count(done) + u" of " + Count(size) + u" bytes: " + Cause(out.fault()));
        done += static_cast<std::uint64_t>(got);
    }

    // The stamp is taken once, after the data is written, so the counters tried below all belong
    // to the same second.
    const std::u16string stem = std::u16string(captured) + platform::LocalTimeStamp() + u"-";
    for (std::int32_t counter = 1; counter <= kMaxCounter; ++counter) {
        const std::u16string copy = stem + MyFunc::IntToText(counter) + u".TXT";
        switch (out.publish(copy)) {
            case platform::NewFile::Written: {
                CaptureOutcome o;
                o.made = true;
                o.copy = copy;
                return o;
            }
            // The name is taken, so the same pending file is offered under the next counter;
            // `continue` acts on the for loop, not on the switch.
            case platform::NewFile::Exists:
                continue;
            case platform::NewFile::Failed:
                return Failure(copy + u": the copy cannot be given this name: " +
                               Cause(out.fault()));
        }
    }
    return Failure(stem + u"*.TXT: every counter is taken");
}

CaptureOutcome CaptureHandOver(std::u16string_view programFile, std::size_t bufferBytes) {
    // The program's own folder, where the CAD puts the hand-over file; its separator is the
    // system's.
    const std::u16string folder = platform::FolderOf(programFile);
    if (folder.empty())
        return Failure(
            u"the system does not tell this program's own file name, so the folder "
            u"where the CAD puts JWC_TEMP.TXT is unknown: nothing is copied");
    const std::u16string handOver = folder + u"JWC_TEMP.TXT";
    // The source is opened before the folder is made, so that a missing hand-over file does not
    // leave an empty folder behind.
    platform::InputFile in(handOver);
    if (!in.isOpen()) {
        if (in.isMissing()) return Failure(handOver + u": no hand-over file to capture");
        return Failure(handOver + u": cannot be opened: " + Cause(in.fault()));
    }
    // `folder` is not empty here, so back() is valid. Its own last character is reused as the
    // separator: `/opt/x/` leads to `/opt/x/captured/`. After a bare drive such as `C:` there is
    // none to reuse, and a backslash is taken.
    const char16_t last = folder.back();
    const std::u16string separator = last == u':' ? u"\\" : std::u16string(1, last);
    const std::u16string captured = folder + u"captured";
    const platform::FileFault made = platform::MakeFolder(captured);
    if (made == platform::FileFault::NotAFile)
        return Failure(captured + u": cannot make the folder: a file of that name is in the way");
    if (made != platform::FileFault::None)
        return Failure(captured + u": cannot make the folder: " + Cause(made));
    return CopyToCaptured(in, handOver, captured + separator, bufferBytes);
}

}  // namespace cli
