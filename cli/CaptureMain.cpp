// jwc-capture: a tool that a CAD user registers like any other, to keep the hand-over files the
// CAD writes. It copies JWC_TEMP.TXT from its own folder, byte for byte, to a new file in the
// folder "captured" beside itself (made when missing), named by the local date and time and a
// counter, "captured/20261220-191500-1.TXT", and ends without a reply: the CAD finds its file
// unchanged. A file already there is never replaced: the next counter is taken. A tool author
// then tries a tool on the real file with `jwc-try TOOL captured/20261220-191500-1.TXT`.
//
//   jwc-capture [--version]
//
// Exit status 0 when the copy is made; 1 when no copy is made (no hand-over file, the program's
// own folder unknown, a file that cannot be read or written); 2 for a wrong command line. On
// Windows it is a GUI program, so that no console window opens when the CAD starts it: a failure
// is shown in a message box, and a success shows nothing.
#include <new>
#include <string>
#include <vector>

#include "Capture.h"
#include "Tools.h"
#include "platform/FileSystem.h"
#include "platform/Notice.h"
#include "platform/Process.h"

namespace {

int Fail(int status, const std::u16string& message) {
    platform::ShowFailure(u"jwc-capture", u"jwc-capture: " + message);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
        if (cli::PrintedVersion(args, "jwc-capture")) return 0;
        if (args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help")) {
            platform::WriteOutput(
                "usage: jwc-capture [--version]\n"
                "Run by the CAD as a tool: copies JWC_TEMP.TXT of its own folder to a new file in\n"
                "captured/ beside itself, and leaves JWC_TEMP.TXT as it is (no reply).\n");
            return 0;
        }
        if (!args.empty()) return Fail(2, u"takes no arguments but --version (try --help)");
        const cli::CaptureOutcome o = cli::CaptureHandOver(platform::ProgramFileName());
        return o.made ? 0 : Fail(1, o.message);
    } catch (const std::bad_alloc&) {
        return Fail(1, u"out of memory: nothing is copied");
    }
}
