// jwc-view: the picture of a hand-over file, with a tool's reply drawn over it.
//
//   jwc-view HANDOVER [REPLY] -o OUT.svg|OUT.html [--codepage N]
//   jwc-view --version
//
// OUT.html (or .htm, in any case) gets the interactive page: the picture with a script that
// zooms, switches layers and shows the record of the entity under the pointer.
//
// Files without a byte-order mark are read in code page N (the system's ANSI code page by
// default; on POSIX 932, or JWW_ANSI_CODEPAGE).
//
// Exit status 0 when the picture is written; 1 when a file cannot be read or the picture cannot
// be written; 2 for a wrong command line. Errors are one line on standard error.
#include <string>
#include <vector>

#include "Tools.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace {

constexpr const char* kUsage =
    "usage: jwc-view HANDOVER [REPLY] -o OUT.svg|OUT.html [--codepage N]\n"
    "Draws the hand-over file HANDOVER as SVG; with REPLY, a tool's reply over it, highlighted,\n"
    "and its comments under the drawing. OUT.html (or .htm) gets the interactive page: one file\n"
    "that a browser opens without a network, to zoom and pan, switch layers, and point at an\n"
    "entity to read its record and the line of the file it came from.\n"
    "  --codepage N  read files without a byte-order mark in code page N (932, 1252, 65001 for\n"
    "                UTF-8, ...) instead of the ANSI code page\n";

int Fail(int status, const std::u16string& message) {
    platform::WriteError("jwc-view: " + cli::Utf8(message) + "\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
    if (cli::PrintedVersion(args, "jwc-view")) return 0;
    std::vector<std::u16string> files;
    std::u16string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (a == u"-h" || a == u"--help") {
            platform::WriteOutput(kUsage);
            return 0;
        }
        if (a == u"-o" || a == u"--output") {
            if (i + 1 >= args.size()) return Fail(2, u"-o needs a file name (try --help)");
            output = args[++i];
        } else if (a == u"--codepage") {
            if (i + 1 >= args.size()) return Fail(2, u"--codepage needs a number (try --help)");
            std::u16string error;
            const std::optional<platform::CodePage> cp = cli::CodePageOption(args[++i], error);
            if (!cp) return Fail(2, error + u" (try --help)");
            platform::SetAnsiCodePage(cp);
        } else if (a.size() > 1 && a[0] == u'-') {
            return Fail(2, u"unknown option " + a + u" (try --help)");
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || files.size() > 2)
        return Fail(2, u"give a hand-over file, optionally a reply, and -o OUT.svg (try --help)");
    if (output.empty()) return Fail(2, u"no picture named: add -o OUT.svg (try --help)");

    std::u16string error;
    JwwGaibu::TJGdata handOver;
    if (!cli::ReadHandOver(files[0], handOver, error)) return Fail(1, files[0] + u": " + error);

    JwwView::DrawingOptions options;
    options.title = platform::FileNameOf(files[0]);
    std::optional<cli::Reply> reply;
    if (files.size() == 2) {
        reply = cli::ReadReply(files[1], handOver, error);
        if (!reply) return Fail(1, files[1] + u": " + error);
        options.reply = reply->data.get();
        options.caption = cli::ReplyCaption(*reply);
        options.title += u" with the reply " + platform::FileNameOf(files[1]);
    }
    if (!cli::WritePicture(output, handOver, options, error))
        return Fail(1, output + u": " + error);
    return 0;
}
