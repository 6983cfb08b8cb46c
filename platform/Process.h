/// @file
/// Other programs and this one's own surroundings: starting a program and waiting for it with a
/// time limit, finding one on the search path, this program's arguments, its standard streams.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// How a program run by RunProcess ended.
struct ProcessOutcome {
    /// How the program ended.
    enum class End {
        NotStarted,  ///< the program could not be started; `description` says why
        Exited,      ///< it ended by itself; `code` is its exit status
        Crashed,     ///< a signal (POSIX) or an exception (Windows) ended it; `code` says which
        TimedOut,    ///< it was still running at the time limit, and was ended
        Stopped,     ///< this program was asked to end (StopRequest) while it ran, and it was ended
    };
    End end = End::NotStarted;   ///< how it ended
    std::int64_t code = 0;       ///< exit status, signal number or exception code
    std::u16string description;  ///< "exit status 3", "signal 11 (SIGSEGV)", "exception 0xC0000005"
    double seconds = 0;          ///< from the start to the end
    /// Processes that it had started and that still ran when it ended by itself (or crashed),
    /// which were then ended; 0 when it left none, and after a time limit or a stop request.
    std::int32_t leftRunning = 0;
};

/// Runs `program` with `arguments`, in `workingFolder`, and waits for it to end, at most
/// `timeoutSeconds`. Its standard input reads nothing; its standard output and error go to this
/// program's standard error.
///
/// Every process it starts belongs to the run, whatever process group or session it moves to:
/// when the program has ended (and whatever it started still runs), at the time limit, and when
/// this program is asked to end (CatchStopRequests) or dies, all of them are ended, and RunProcess
/// returns once they are gone. On POSIX they are asked to end with SIGTERM and killed with
/// SIGKILL when still there 2 s later; a keeper process that is their reaper
/// (PR_SET_CHILD_SUBREAPER) finds them in /proc (without /proc, only those still in the
/// program's process group are found). On Windows they are in a job object that ends them all.
ProcessOutcome RunProcess(std::u16string_view program, std::span<const std::u16string> arguments,
                          std::u16string_view workingFolder, double timeoutSeconds);

/// Takes the requests to end this program as notes that it acts on instead of its end: on POSIX
/// the signals SIGINT (Ctrl-C), SIGTERM and SIGHUP, each unless it was ignored when this program
/// started; on Windows Ctrl-C, Ctrl-Break and closing the console. Once one has come, StopRequest()
/// tells which, a RunProcess that is waiting ends its program and gives End::Stopped, and the
/// program cleans up and calls EndAsRequested(). Call it once, before anything is started.
void CatchStopRequests();

/// The request to end this program that came since CatchStopRequests: a signal number on POSIX,
/// a console control event plus one on Windows; 0 while none came.
int StopRequest();

/// Ends this program as the request that came would have ended it: on POSIX with that signal,
/// raised again with its default action; on Windows with exit code 0xC000013A, as Ctrl-C ends
/// a console program. Without a request, it ends with exit status 1.
[[noreturn]] void EndAsRequested();

/// The full name of the program `name` in the folders of the search path (PATH), or of `name`
/// itself when it holds a folder; nullopt when there is no such program.
std::optional<std::u16string> FindProgram(std::u16string_view name);

/// What starts a Windows program (.exe) here: nothing on Windows (an empty text); elsewhere Wine,
/// the first of "wine" and "wine64" on the search path, else /usr/lib/wine/wine64 or
/// /usr/lib/wine/wine (where Debian puts them); nullopt when Wine is not there.
std::optional<std::u16string> WindowsProgramLoader();

/// An environment variable of this program (on POSIX with the same escapes as the arguments);
/// nullopt when it is not set.
std::optional<std::u16string> EnvironmentVariable(std::u16string_view name);

/// Sets an environment variable of this program, which the programs it starts from now on
/// inherit (RunProcess); nullopt removes it. False when the system refuses the name or value
/// (empty, a NUL, or "=" in the name).
bool SetEnvironmentValue(std::u16string_view name, std::optional<std::u16string_view> value);

/// This program's arguments after its name: from argv on POSIX (UTF-8; bytes that are not UTF-8
/// as the escapes U+DC80 to U+DCFF, so that a file name names its file again), from the wide
/// command line on Windows, whatever the code page.
std::vector<std::u16string> ProgramArguments(int argc, char** argv);

/// UTF-8 text to this program's standard output; on a Windows console as
/// characters, so that Japanese shows whatever the console's code page.
void WriteOutput(std::string_view utf8);
/// UTF-8 text to this program's standard error, as WriteOutput.
void WriteError(std::string_view utf8);

}  // namespace platform
