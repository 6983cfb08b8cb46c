// jwc-capture: a tool that a CAD user registers like any other, to keep the hand-over files the
// CAD writes. It copies JWC_TEMP.TXT from its own folder, byte for byte, to a new file in the
// folder "captured" beside itself (made when missing), named by the local date and time and a
// counter, "captured/20261220-191500-1.TXT", and ends without a reply: the CAD finds its file
// unchanged. A file already there is never replaced: the next counter is taken. A tool author
// then tries a tool on the real file with `jwc-try TOOL captured/20261220-191500-1.TXT`.
//
//   jwc-capture [--version]
//
// Exit status 0 when the copy is made; 1 when there is no hand-over file to copy or no copy can
// be made; 2 for a wrong command line. On Windows it is a GUI program, so that no console window
// opens when the CAD starts it; errors go to standard error where there is one.
#include <cstdint>
#include <string>
#include <vector>

#include "Tools.h"
#include "platform/FileSystem.h"
#include "platform/NewFiles.h"
#include "platform/Process.h"
#include "util/MyFunc.h"

namespace {

// More files in one second than a CAD can start this tool for.
constexpr std::int32_t kMaxCounter = 100000;

int Fail(int status, const std::u16string& message) {
    platform::WriteError("jwc-capture: " + cli::Utf8(message) + "\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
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

    // The tool's own folder, where the CAD puts the hand-over file; its separator is the system's.
    const std::u16string folder = platform::FolderOf(platform::ProgramFileName());
    const std::u16string handOver = folder + u"JWC_TEMP.TXT";
    const std::optional<std::string> bytes = platform::ReadWholeFile(handOver);
    if (!bytes) return Fail(1, handOver + u": no hand-over file to capture");

    const std::u16string separator = folder.empty() ? u"/" : folder.substr(folder.size() - 1);
    const std::u16string captured = folder + u"captured";
    if (!platform::MakeFolder(captured)) return Fail(1, captured + u": cannot make the folder");
    const std::u16string stem = captured + separator + platform::LocalTimeStamp() + u"-";
    for (std::int32_t counter = 1; counter <= kMaxCounter; ++counter) {
        const std::u16string name = stem + MyFunc::IntToText(counter) + u".TXT";
        switch (platform::WriteNewFile(name, *bytes)) {
            case platform::NewFile::Written:
                return 0;
            case platform::NewFile::Exists:
                continue;
            case platform::NewFile::Failed:
                return Fail(1, name + u": cannot be written");
        }
    }
    return Fail(1, stem + u"*.TXT: every counter is taken");
}
