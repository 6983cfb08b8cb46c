// jwc-try: runs a tool as the host does and reports what it did.
//
//   jwc-try TOOL HANDOVER [-o OUT.svg] [--timeout SECONDS] [--keep] [--in FOLDER] [--codepage N]
//   jwc-try --version
//
// The tool is copied into a fresh scratch folder, HANDOVER is put beside it as JWC_TEMP.TXT, and
// the tool is started there with no arguments (a Windows program through Wine where that is
// needed). The report on standard output says how the tool ended, whether it replied (the file
// rewritten) or not (the file unchanged), the reply's lines and the files it left; with -o, the
// picture of the hand-over file with the reply drawn over it. With --codepage N, files without a
// byte-order mark are read in code page N here, and the tool is told so by the environment
// variable JWW_ANSI_CODEPAGE=N (which a tool built on the layer follows on POSIX).
//
// Exit status: 0 the tool ended with status 0; 1 it ended with another status or crashed; 2 the
// run could not be made (command line, files, the tool not started, the picture not written);
// 3 the tool was still running at the time limit and was ended.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Tools.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "util/MyFunc.h"

namespace {

constexpr double kDefaultTimeout = 60.0;

constexpr const char* kUsage =
    "usage: jwc-try TOOL HANDOVER [-o OUT.svg] [--timeout SECONDS] [--keep] [--in FOLDER]\n"
    "               [--codepage N]\n"
    "Runs TOOL as the host does, in a scratch folder with HANDOVER as its JWC_TEMP.TXT, and\n"
    "reports how it ended, its reply and the files it left.\n"
    "  -o OUT.svg|.html   also draw the hand-over file with the reply over it (.html: a page)\n"
    "  --timeout SECONDS  end the tool after this long (default 60)\n"
    "  --keep             keep the scratch folder\n"
    "  --in FOLDER        make the scratch folder in FOLDER (default: the temporary folder)\n"
    "  --codepage N       files without a byte-order mark are in code page N (932, 1252, 65001\n"
    "                     for UTF-8, ...): read so here, and JWW_ANSI_CODEPAGE=N for the tool\n";

void Out(const std::u16string& line) {
    platform::WriteOutput(cli::Utf8(line) + "\n");
}

int Fail(int status, const std::u16string& message) {
    platform::WriteError("jwc-try: " + cli::Utf8(message) + "\n");
    return status;
}

std::u16string Seconds(double s) {
    return MyFunc::FloatToFixed(s < 10 ? 3 : 1, s) + u" s";
}

bool EndsWithExe(std::u16string_view name) {
    if (name.size() < 4) return false;
    std::u16string tail(name.substr(name.size() - 4));
    for (char16_t& c : tail)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return tail == u".exe";
}

struct Options {
    std::u16string tool, handOver, picture, in;
    double timeout = kDefaultTimeout;
    bool keep = false;
    std::optional<platform::CodePage> codePage;
    std::u16string codePageText;
};

// Parses the command line; a non-empty result is the error.
std::u16string Parse(const std::vector<std::u16string>& args, Options& o, bool& help) {
    std::vector<std::u16string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"-h" || a == u"--help") {
            help = true;
            return {};
        }
        if (a == u"-o" || a == u"--output") {
            if (!hasValue) return u"-o needs a file name";
            o.picture = args[++i];
        } else if (a == u"--timeout") {
            if (!hasValue) return u"--timeout needs a number of seconds";
            o.timeout = MyFunc::TextToFloat(args[++i]);
            if (!(o.timeout > 0) || !std::isfinite(o.timeout))
                return u"--timeout needs a positive number of seconds, not " + args[i];
        } else if (a == u"--in") {
            if (!hasValue) return u"--in needs a folder";
            o.in = args[++i];
        } else if (a == u"--codepage") {
            if (!hasValue) return u"--codepage needs a number";
            std::u16string error;
            o.codePage = cli::CodePageOption(args[++i], error);
            if (!o.codePage) return error;
            o.codePageText = args[i];
        } else if (a == u"--keep") {
            o.keep = true;
        } else if (a.size() > 1 && a[0] == u'-') {
            return u"unknown option " + a;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return u"give a tool and a hand-over file";
    o.tool = files[0];
    o.handOver = files[1];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool help = false;
    const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
    if (cli::PrintedVersion(args, "jwc-try")) return 0;
    const std::u16string bad = Parse(args, o, help);
    if (help) {
        platform::WriteOutput(kUsage);
        return 0;
    }
    if (!bad.empty()) return Fail(2, bad + u" (try --help)");
    if (o.codePage) {
        platform::SetAnsiCodePage(o.codePage);
        if (!platform::SetEnvironmentValue(u"JWW_ANSI_CODEPAGE", o.codePageText))
            return Fail(2, u"cannot pass --codepage " + o.codePageText + u" to the tool");
    }

    if (!platform::FileExists(o.tool)) return Fail(2, o.tool + u": no such file");
    if (!platform::FileExists(o.handOver)) return Fail(2, o.handOver + u": no such file");
    const std::optional<std::string> handOverBytes = platform::ReadWholeFile(o.handOver);
    if (!handOverBytes) return Fail(2, o.handOver + u": cannot be read");
    if (!o.in.empty() && !platform::DirectoryExists(o.in))
        return Fail(2, o.in + u": no such folder");

    std::vector<std::u16string> launch;  // the loader before the tool, if one is needed
    if (EndsWithExe(o.tool)) {
        const std::optional<std::u16string> loader = platform::WindowsProgramLoader();
        if (!loader) return Fail(2, o.tool + u": a Windows program, and Wine is not there");
        if (!loader->empty()) launch.push_back(*loader);
    }

    const std::optional<std::u16string> folder = platform::CreateScratchFolder(
        o.in.empty() ? u"" : platform::AbsolutePath(o.in), u"jwc-try-");
    if (!folder) return Fail(2, u"cannot make a scratch folder");
    const std::u16string toolName = platform::FileNameOf(o.tool);
    const std::u16string tool = *folder + toolName;
    const std::u16string temp = *folder + u"JWC_TEMP.TXT";
    auto cleanUp = [&] {
        if (!o.keep) platform::RemoveFolder(*folder);
    };
    if (!platform::CopyFileTo(o.tool, tool)) {
        cleanUp();
        return Fail(2, o.tool + u": cannot be copied into " + *folder);
    }
    if (!platform::ReplaceFileContents(temp, *handOverBytes)) {
        cleanUp();
        return Fail(2, u"cannot write " + temp);
    }

    std::u16string program = tool;
    std::vector<std::u16string> arguments;
    if (!launch.empty()) {
        program = launch[0];
        arguments.push_back(tool);
    }
    const platform::ProcessOutcome run =
        platform::RunProcess(program, arguments, *folder, o.timeout);

    Out(u"tool:    " + toolName + (launch.empty() ? u"" : u" (through " + launch[0] + u")"));
    Out(u"folder:  " + *folder + (o.keep ? u"" : u" (removed afterwards)"));
    using End = platform::ProcessOutcome::End;
    switch (run.end) {
        case End::NotStarted:
            Out(u"run:     not started: " + run.description);
            cleanUp();
            return Fail(2, toolName + u": " + run.description);
        case End::Exited:
            Out(u"run:     " + run.description + u", after " + Seconds(run.seconds));
            break;
        case End::Crashed:
            Out(u"run:     crashed: " + run.description + u", after " + Seconds(run.seconds));
            break;
        case End::TimedOut:
            Out(u"run:     still running at the time limit of " + Seconds(o.timeout) + u": ended");
            break;
    }

    // The reply: JWC_TEMP.TXT rewritten; the same bytes mean the host finds its own file.
    JwwGaibu::TJGdata handOver;
    std::u16string handOverError;
    const bool handOverRead = cli::ReadHandOver(o.handOver, handOver, handOverError);
    std::vector<std::u16string> caption;
    std::optional<cli::Reply> reply;
    const std::optional<std::string> after = platform::ReadWholeFile(temp);
    if (!after) {
        Out(u"reply:   none: JWC_TEMP.TXT is gone");
        caption.push_back(u"No reply: " + toolName + u" deleted JWC_TEMP.TXT");
    } else if (*after == *handOverBytes) {
        Out(u"reply:   none: JWC_TEMP.TXT unchanged");
        caption.push_back(u"No reply: JWC_TEMP.TXT unchanged");
    } else {
        std::u16string error;
        reply = cli::ReadReply(temp, handOver, error);
        if (!reply) {
            Out(u"reply:   JWC_TEMP.TXT rewritten, but it " + error);
            caption.push_back(u"A reply that " + error);
        } else {
            Out(u"reply:   " + MyFunc::IntToText(static_cast<std::int32_t>(reply->lines.size())) +
                (reply->lines.size() == 1 ? u" line, " : u" lines, ") +
                cli::EncodingName(reply->encoding));
            for (const std::u16string& line : reply->lines)
                Out(u"    " + line);
            caption = cli::ReplyCaption(*reply);
        }
    }
    if (run.end == End::Crashed) caption.push_back(toolName + u" crashed: " + run.description);
    if (run.end == End::TimedOut)
        caption.push_back(toolName + u" was ended at the time limit of " + Seconds(o.timeout));
    if (run.end == End::Exited && run.code != 0)
        caption.push_back(toolName + u": " + run.description);
    if (!handOverRead) caption.push_back(u"The hand-over file: " + handOverError);

    bool anyLeft = false;
    if (const auto entries = platform::ListFolder(*folder)) {
        for (const platform::FolderEntry& e : *entries) {
            if (e.name == toolName || e.name == u"JWC_TEMP.TXT") continue;
            anyLeft = true;
            Out(u"left:    " + e.name +
                (e.folder ? u" (a folder)"
                          : u" (" + MyFunc::IntToText(static_cast<std::int32_t>(e.size)) +
                                (e.size == 1 ? u" byte)" : u" bytes)")));
        }
    }
    if (!anyLeft) Out(u"left:    nothing else");

    int status = run.end == End::TimedOut ? 3 : run.end == End::Exited && run.code == 0 ? 0 : 1;
    if (!o.picture.empty()) {
        JwwView::DrawingOptions options;
        options.title = toolName + u" on " + platform::FileNameOf(o.handOver);
        options.reply = reply ? reply->data.get() : nullptr;
        options.caption = caption;
        std::u16string error;
        if (cli::WritePicture(o.picture, handOver, options, error)) {
            Out(u"picture: " + o.picture);
        } else {
            Fail(2, o.picture + u": " + error);
            status = 2;
        }
    }
    cleanUp();
    return status;
}
