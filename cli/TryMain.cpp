// jwc-try: runs a tool as the host does and reports what it did.
//
//   jwc-try TOOL HANDOVER [-o OUT.svg] [--timeout SECONDS] [--keep] [--in FOLDER] [--codepage N]
//           [--expect REPLY [--update]] [--out FILE] [--json]
//   jwc-try --version
//
// The tool is copied into a fresh scratch folder (a Windows program with the DLLs beside it),
// HANDOVER is put beside it as JWC_TEMP.TXT, and
// the tool is started there with no arguments (a Windows program through Wine where that is
// needed). The report on standard output says how the tool ended, whether it replied (the file
// rewritten) or not (the file unchanged), the reply's lines and the files it left; with -o, the
// picture of the hand-over file with the reply drawn over it. With --codepage N, files without a
// byte-order mark are read in code page N here, and the tool is told so by the environment
// variable JWW_ANSI_CODEPAGE=N (which a tool built on the layer follows on POSIX).
//
// --expect REPLY compares the reply byte for byte with the file REPLY, and reports the first
// difference in record terms; an empty REPLY expects no reply (JWC_TEMP.TXT left as it was). With
// --update, REPLY is written with the reply instead. --out FILE copies the reply out; --json gives
// the report as one JSON object.
//
// Exit status: 0 the tool ended with status 0 (and, with --expect, the reply is the expected one);
// 1 it ended with another status or crashed; 2 the run could not be made or checked (command line,
// files, the tool not started, a file not read or not written, memory); 3 the tool was still
// running at the time limit and was ended; 4 the reply differs from REPLY. The tool's outcome
// (1, 3) wins over the comparison (4). Asked to end (Ctrl-C, SIGTERM, SIGHUP), jwc-try ends the
// tool and everything it started, removes the scratch folder and ends as asked.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ReplyComparison.h"
#include "Tools.h"
#include "TryReport.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "util/MyFunc.h"

namespace {

using End = platform::ProcessOutcome::End;

constexpr double kDefaultTimeout = 60.0;

constexpr const char* kUsage =
    "usage: jwc-try TOOL HANDOVER [-o OUT.svg] [--timeout SECONDS] [--keep] [--in FOLDER]\n"
    "               [--codepage N] [--expect REPLY [--update]] [--out FILE] [--json]\n"
    "Runs TOOL as the host does, in a scratch folder with HANDOVER as its JWC_TEMP.TXT, and\n"
    "reports how it ended, its reply and the files it left.\n"
    "  -o OUT.svg|.html   also draw the hand-over file with the reply over it (.html: a page)\n"
    "  --timeout SECONDS  end the tool after this long (default 60)\n"
    "  --keep             keep the scratch folder\n"
    "  --in FOLDER        make the scratch folder in FOLDER (default: the temporary folder)\n"
    "  --codepage N       files without a byte-order mark are in code page N (932, 1252, 65001\n"
    "                     for UTF-8, ...): read so here, and JWW_ANSI_CODEPAGE=N for the tool\n"
    "  --expect REPLY     compare the reply byte for byte with REPLY; an empty REPLY expects no\n"
    "                     reply (JWC_TEMP.TXT left as it was)\n"
    "  --update           with --expect: write the reply into REPLY instead of comparing\n"
    "  --out FILE         copy the reply (JWC_TEMP.TXT as the tool wrote it) to FILE\n"
    "  --json             the report as one JSON object\n"
    "Exit status: 0 the tool ended with status 0 (and the reply is the expected one); 1 it\n"
    "ended with another status or crashed; 2 bad usage or input, a file not read or not\n"
    "written; 3 it still ran at the time limit and was ended; 4 the reply differs from REPLY.\n";

int Fail(int status, const std::u16string& message) {
    platform::WriteError("jwc-try: " + cli::Utf8(message) + "\n");
    return status;
}

// Whether `name` ends in `suffix` (lower case ASCII), whatever the case of its letters.
bool EndsWith(std::u16string_view name, std::u16string_view suffix) {
    if (name.size() < suffix.size()) return false;
    std::u16string tail(name.substr(name.size() - suffix.size()));
    for (char16_t& c : tail)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return tail == suffix;
}

// ---- The command line ------------------------------------------------------------------------

struct Options {
    std::u16string tool, handOver, picture, in, expect, out;
    double timeout = kDefaultTimeout;
    bool keep = false, update = false, json = false;
    std::optional<platform::CodePage> codePage;
    std::u16string codePageText;
};

// What an option with a value wants.
std::u16string ValueOf(const std::u16string& option) {
    if (option == u"--timeout") return u"a number of seconds";
    if (option == u"--codepage") return u"a number";
    if (option == u"--in") return u"a folder";
    return u"a file name";
}

// Takes an option with a value; a non-empty result is the error.
std::u16string TakeValue(const std::vector<std::u16string>& args, std::size_t& i, Options& o) {
    const std::u16string& a = args[i];
    if (i + 1 >= args.size()) return a + u" needs " + ValueOf(a);
    const std::u16string& v = args[++i];
    if (a == u"-o" || a == u"--output") {
        o.picture = v;
    } else if (a == u"--timeout") {
        o.timeout = MyFunc::TextToFloat(v);
        if (!(o.timeout > 0) || !std::isfinite(o.timeout))
            return u"--timeout needs a positive number of seconds, not " + v;
    } else if (a == u"--in") {
        o.in = v;
    } else if (a == u"--expect") {
        o.expect = v;
    } else if (a == u"--out") {
        o.out = v;
    } else {
        std::u16string error;
        o.codePage = cli::CodePageOption(v, error);
        if (!o.codePage) return error;
        o.codePageText = v;
    }
    return {};
}

// Parses the command line; a non-empty result is the error.
std::u16string Parse(const std::vector<std::u16string>& args, Options& o, bool& help) {
    std::vector<std::u16string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (a == u"-h" || a == u"--help") {
            help = true;
            return {};
        }
        if (a == u"-o" || a == u"--output" || a == u"--timeout" || a == u"--in" ||
            a == u"--codepage" || a == u"--expect" || a == u"--out") {
            if (std::u16string error = TakeValue(args, i, o); !error.empty()) return error;
        } else if (a == u"--keep" || a == u"--update" || a == u"--json") {
            (a == u"--keep" ? o.keep : a == u"--update" ? o.update : o.json) = true;
        } else if (a.size() > 1 && a[0] == u'-') {
            return u"unknown option " + a;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return u"give a tool and a hand-over file";
    if (o.update && o.expect.empty()) return u"--update needs --expect REPLY";
    o.tool = files[0];
    o.handOver = files[1];
    return {};
}

// The options, or the exit status when there is nothing to run (help, a wrong command line).
std::optional<int> ReadCommandLine(const std::vector<std::u16string>& args, Options& o) {
    bool help = false;
    const std::u16string bad = Parse(args, o, help);
    if (help) {
        platform::WriteOutput(kUsage);
        return 0;
    }
    if (!bad.empty()) return Fail(2, bad + u" (try --help)");
    return std::nullopt;
}

// ---- Before the run --------------------------------------------------------------------------

// What the run starts from, read before the tool is started.
struct Inputs {
    std::string handOver;                 // the hand-over file's bytes
    std::optional<std::string> expected;  // REPLY's bytes, to compare with
    std::u16string loader;                // what starts the tool, if anything must
};

// Everything the run needs, or the exit status of a run that cannot be made.
std::optional<int> Gather(const Options& o, Inputs& in) {
    if (o.codePage) {
        platform::SetAnsiCodePage(o.codePage);
        if (!platform::SetEnvironmentValue(u"JWW_ANSI_CODEPAGE", o.codePageText))
            return Fail(2, u"cannot pass --codepage " + o.codePageText + u" to the tool");
    }
    if (!platform::FileExists(o.tool)) return Fail(2, o.tool + u": no such file");
    std::u16string error;
    std::optional<std::string> bytes = cli::ReadFileBytes(o.handOver, error);
    if (!bytes) return Fail(2, o.handOver + u": " + error);
    in.handOver = std::move(*bytes);
    if (!o.in.empty() && !platform::DirectoryExists(o.in))
        return Fail(2, o.in + u": no such folder");
    if (!o.expect.empty() && !o.update) {
        in.expected = cli::ReadFileBytes(o.expect, error);
        if (!in.expected) return Fail(2, o.expect + u": " + error);
    }
    if (EndsWith(o.tool, u".exe")) {
        const std::optional<std::u16string> loader = platform::WindowsProgramLoader();
        if (!loader) return Fail(2, o.tool + u": a Windows program, and Wine is not there");
        in.loader = *loader;
    }
    return std::nullopt;
}

// The scratch folder, with the tool and the hand-over file in it.
struct Scratch {
    std::u16string folder, toolName, tool, temp;
};

// A Windows program finds the DLLs it is shipped with beside itself (a tool on the C interface,
// jwwgaibu.dll): those beside the tool go into the scratch folder with it.
bool CopyDllsBeside(const Options& o, const Scratch& s, std::u16string& error) {
    if (!EndsWith(o.tool, u".exe")) return true;
    const std::u16string from = platform::FolderOf(platform::AbsolutePath(o.tool));
    const auto entries = platform::ListFolder(from);
    if (!entries) return true;  // the tool alone, as before
    for (const platform::FolderEntry& e : *entries) {
        if (e.folder || !EndsWith(e.name, u".dll")) continue;
        if (!platform::CopyFileTo(from + e.name, s.folder + e.name)) {
            error = from + e.name + u": cannot be copied into " + s.folder;
            return false;
        }
    }
    return true;
}

std::optional<Scratch> MakeScratch(const Options& o, const Inputs& in, std::u16string& error) {
    const std::optional<std::u16string> folder = platform::CreateScratchFolder(
        o.in.empty() ? u"" : platform::AbsolutePath(o.in), u"jwc-try-");
    if (!folder) {
        error = u"cannot make a scratch folder";
        return std::nullopt;
    }
    Scratch s{*folder, platform::FileNameOf(o.tool), {}, *folder + u"JWC_TEMP.TXT"};
    s.tool = s.folder + s.toolName;
    if (!platform::CopyFileTo(o.tool, s.tool)) {
        error = o.tool + u": cannot be copied into " + s.folder;
    } else if (!CopyDllsBeside(o, s, error)) {
        // error says which
    } else if (!platform::ReplaceFileContents(s.temp, in.handOver)) {
        error = u"cannot write " + s.temp;
    } else {
        return s;
    }
    if (!o.keep) platform::RemoveFolder(s.folder);
    return std::nullopt;
}

// ---- The run ---------------------------------------------------------------------------------

platform::ProcessOutcome RunTool(const Options& o, const Inputs& in, const Scratch& s) {
    std::u16string program = s.tool;
    std::vector<std::u16string> arguments;
    if (!in.loader.empty()) {
        program = in.loader;
        arguments.push_back(s.tool);
    }
    return platform::RunProcess(program, arguments, s.folder, o.timeout);
}

// Asked to end: the tool has been ended (RunProcess); the scratch folder goes, and jwc-try ends as
// it was asked to.
void EndIfAsked(const Options& o, const Scratch& s) {
    if (platform::StopRequest() == 0) return;
    if (!o.keep) platform::RemoveFolder(s.folder);
    platform::EndAsRequested();
}

// The reply: JWC_TEMP.TXT rewritten; the same bytes mean that the host finds its own file.
cli::TryReply ReadToolReply(const Scratch& s, const Inputs& in) {
    cli::TryReply r;
    std::u16string error;
    std::optional<std::string> bytes = cli::ReadFileBytes(s.temp, error);
    if (!bytes) {
        r.state = platform::FileExists(s.temp) || platform::DirectoryExists(s.temp)
                      ? cli::ReplyState::kWritten
                      : cli::ReplyState::kGone;
        if (r.state == cli::ReplyState::kWritten) r.readError = error;
        return r;
    }
    if (*bytes == in.handOver) return r;
    r.state = cli::ReplyState::kWritten;
    r.invalidity = cli::ReplyInvalidity(*bytes);
    r.bytes = std::move(*bytes);
    return r;
}

// ---- After the run ---------------------------------------------------------------------------

// The steps after the run share the run's record, and note the files that they could not read
// or write (exit status 2).
struct Afterwards {
    cli::TryRun& run;
    bool filesFailed = false;
    void failed(const std::u16string& message) {
        Fail(2, message);
        filesFailed = true;
    }
};

bool Readable(const cli::TryReply& r) {
    return r.state != cli::ReplyState::kWritten || r.readError.empty();
}

// --update: REPLY written with the reply, or empty for none; a tool that did not end by itself
// leaves REPLY as it was.
void Update(const Options& o, Afterwards& a) {
    cli::TryFile& f = a.run.expect->updated;
    const cli::TryReply& r = a.run.reply;
    const End end = a.run.outcome.end;
    if (end != End::Exited) {
        f.note =
            end == End::Crashed ? u"the tool crashed" : u"the tool was ended at the time limit";
    } else if (!Readable(r)) {
        f.note = u"JWC_TEMP.TXT cannot be read: " + r.readError;
    } else if (r.state == cli::ReplyState::kGone) {
        f.note = u"JWC_TEMP.TXT is gone, which no REPLY stands for";
    } else if (r.state == cli::ReplyState::kWritten && r.bytes.empty()) {
        f.note = u"JWC_TEMP.TXT is empty, which an empty REPLY would take for no reply";
    } else if (!platform::ReplaceFileContents(o.expect, r.bytes)) {
        f.note = u"cannot be written";
    } else {
        f.written = true;
        return;
    }
    if (end == End::Exited) a.failed(o.expect + u": not written: " + f.note);
}

void Expect(const Options& o, const Inputs& in, Afterwards& a) {
    if (o.expect.empty()) return;
    a.run.expect = cli::TryExpectation{o.expect, o.update, {}, {}, {o.expect, false, {}}};
    if (o.update) {
        Update(o, a);
        return;
    }
    const cli::TryReply& r = a.run.reply;
    if (!Readable(r)) {
        a.run.expect->notCompared = u"JWC_TEMP.TXT cannot be read: " + r.readError;
        a.failed(o.expect + u": not compared: " + a.run.expect->notCompared);
        return;
    }
    a.run.expect->comparison = cli::CompareWithExpected(*in.expected, r.state, r.bytes);
}

// --out: the reply's bytes as the tool wrote them.
void CopyOut(const Options& o, Afterwards& a) {
    if (o.out.empty()) return;
    cli::TryFile f{o.out, false, {}};
    const cli::TryReply& r = a.run.reply;
    if (r.state == cli::ReplyState::kNone) {
        f.note = u"no reply (JWC_TEMP.TXT unchanged)";
    } else if (r.state == cli::ReplyState::kGone) {
        f.note = u"no reply (JWC_TEMP.TXT is gone)";
    } else if (!Readable(r)) {
        f.note = u"JWC_TEMP.TXT cannot be read: " + r.readError;
        a.failed(o.out + u": not written: " + f.note);
    } else if (!platform::ReplaceFileContents(o.out, r.bytes)) {
        f.note = u"cannot be written";
        a.failed(o.out + u": " + f.note);
    } else {
        f.written = true;
    }
    a.run.out = f;
}

// The lines under the picture: what became of the reply, and how the tool ended.
std::vector<std::u16string> Caption(const cli::TryRun& run, const std::optional<cli::Reply>& reply,
                                    const std::u16string& replyError) {
    const std::u16string& tool = run.tool;
    std::vector<std::u16string> caption;
    if (run.reply.state == cli::ReplyState::kGone)
        caption.push_back(u"No reply: " + tool + u" deleted JWC_TEMP.TXT");
    else if (run.reply.state == cli::ReplyState::kNone)
        caption.push_back(u"No reply: JWC_TEMP.TXT unchanged");
    else if (reply)
        caption = cli::ReplyCaption(*reply);
    else
        caption.push_back(u"The reply: " + replyError);
    const platform::ProcessOutcome& o = run.outcome;
    if (o.end == End::Crashed) caption.push_back(tool + u" crashed: " + o.description);
    if (o.end == End::TimedOut)
        caption.push_back(tool + u" was ended at the time limit of " + cli::Seconds(run.timeout));
    if (o.end == End::Exited && o.code != 0) caption.push_back(tool + u": " + o.description);
    return caption;
}

// -o: the hand-over file with the reply drawn over it. Running out of memory while reading either
// leaves no picture.
void Draw(const Options& o, Afterwards& a) {
    if (o.picture.empty()) return;
    cli::TryFile f{o.picture, false, {}};
    JwwGaibu::TJGdata handOver;
    std::u16string handOverError, replyError, error;
    const bool handOverRead = cli::ReadHandOver(o.handOver, handOver, handOverError);
    std::optional<cli::Reply> reply;
    if (a.run.reply.state == cli::ReplyState::kWritten && Readable(a.run.reply))
        reply = cli::ReadReplyBytes(a.run.reply.bytes, handOver, replyError);
    JwwView::DrawingOptions options;
    options.title = a.run.tool + u" on " + platform::FileNameOf(o.handOver);
    options.reply = reply ? reply->data.get() : nullptr;
    options.caption = Caption(a.run, reply, replyError);
    if (!handOverRead) options.caption.push_back(u"The hand-over file: " + handOverError);
    if (handOverError == u"out of memory" || replyError == u"out of memory") {
        f.note = u"out of memory while reading the " +
                 std::u16string(handOverError.empty() ? u"reply" : u"hand-over file");
    } else if (cli::WritePicture(o.picture, handOver, options, error)) {
        f.written = true;
    } else {
        f.note = error;
    }
    if (!f.written) a.failed(o.picture + u": " + f.note);
    a.run.picture = f;
}

// What the tool left beside itself and JWC_TEMP.TXT.
void ListLeft(const Scratch& s, cli::TryRun& run) {
    if (const auto entries = platform::ListFolder(s.folder))
        for (const platform::FolderEntry& e : *entries)
            if (e.name != s.toolName && e.name != u"JWC_TEMP.TXT") run.left.push_back(e);
}

void CleanUp(const Options& o, const Scratch& s, cli::TryRun& run) {
    if (o.keep) return;
    run.removed = platform::RemoveFolder(s.folder, &run.notRemoved);
}

void Report(const Options& o, const cli::TryRun& run) {
    if (o.json)
        cli::PrintJson(run);
    else
        cli::PrintReport(run);
}

// The reply read and checked, the files written, the folder listed and removed.
int Finish(const Options& o, Inputs& in, const Scratch& s, cli::TryRun& run) {
    Afterwards a{run};
    run.reply = ReadToolReply(s, in);
    if (!Readable(run.reply)) a.failed(u"JWC_TEMP.TXT: " + run.reply.readError);
    EndIfAsked(o, s);
    Expect(o, in, a);
    CopyOut(o, a);
    // The bytes compared are done with: their memory goes to the picture.
    std::string().swap(in.handOver);
    in.expected.reset();
    EndIfAsked(o, s);
    Draw(o, a);
    EndIfAsked(o, s);
    ListLeft(s, run);
    CleanUp(o, s, run);
    EndIfAsked(o, s);
    run.status = cli::ExitStatusOf(run, a.filesFailed);
    Report(o, run);
    return run.status;
}

}  // namespace

int main(int argc, char** argv) {
    platform::CatchStopRequests();
    const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
    if (cli::PrintedVersion(args, "jwc-try")) return 0;
    Options o;
    if (const std::optional<int> done = ReadCommandLine(args, o)) return *done;
    Inputs in;
    if (const std::optional<int> bad = Gather(o, in)) return *bad;
    std::u16string error;
    const std::optional<Scratch> s = MakeScratch(o, in, error);
    if (!s) return Fail(2, error);
    cli::TryRun run;
    run.tool = s->toolName;
    run.loader = in.loader;
    run.folder = s->folder;
    run.keep = o.keep;
    run.timeout = o.timeout;
    run.outcome = RunTool(o, in, *s);
    EndIfAsked(o, *s);
    if (run.outcome.end != End::NotStarted) return Finish(o, in, *s, run);
    CleanUp(o, *s, run);
    run.status = 2;
    Report(o, run);
    return Fail(2, run.tool + u": " + run.outcome.description);
}
