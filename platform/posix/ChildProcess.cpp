// Programs on POSIX: RunProcess forks a keeper (ProcessTree.cpp), which starts the program, ends
// every process of the run and reports through a pipe; this side waits for the report, and at the
// time limit or on a request to end this program tells the keeper to end the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "../Process.h"
#include "../Utf8.h"
#include "ProcessTree.h"

namespace platform {

namespace {
// For messages only: ill-formed bytes become U+FFFD, so the original bytes cannot be got back. A
// name that goes back to the system must pass through Name instead.
std::u16string Text(std::string_view s) {
    return utf8::DecodeLenient(s);
}

// A name, an argument or a variable's value as the system gave its bytes: what is not UTF-8 is
// kept as escapes that give the same bytes back.
std::u16string Name(std::string_view s) {
    // A stray byte 0xE9 becomes 0xDC00 + 0xE9 = U+DCE9, and EncodeEscaped subtracts 0xDC00 to give
    // 0xE9 again.
    return utf8::DecodeEscaping(s);
}

std::u16string ErrorText(int err) {
    return Text(std::strerror(err));
}

std::u16string Number(long long v) {
    return Text(std::to_string(v));
}

// Gives nullptr for a signal not listed, and Describe then reports the number alone.
const char* SignalName(int s) {
    switch (s) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGKILL:
            return "SIGKILL";
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGTRAP:
            return "SIGTRAP";
        default:
            return nullptr;
    }
}

// write may take only part of the bytes, so the loop goes on with the rest. A call interrupted by
// a signal is repeated; after any other error the remaining bytes are dropped and the caller is
// not told.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The check for a regular file is needed because a folder can pass the X_OK test too.
bool IsExecutableFile(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

// The requests to end this program: the first signal that came, and a pipe that the handler
// writes to, so that a wait with poll() wakes for it.
volatile sig_atomic_t g_stopSignal = 0;
// Both ends stay -1 until CatchStopRequests makes the pipe; until then the handler writes nothing
// and WaitForReport polls the report alone.
int g_stopPipe[2] = {-1, -1};

// Runs as a signal handler, so it does no more than set the flag and call write, which is allowed
// there. The first signal is kept, as EndAsRequested ends the program with it. errno is restored
// because the interrupted code may be about to read it.
void OnStopRequest(int s) {
    if (g_stopSignal == 0) g_stopSignal = s;
    const int saved = errno;
    if (g_stopPipe[1] >= 0) (void)!::write(g_stopPipe[1], "", 1);
    errno = saved;
}

// The program, its arguments and its folder as the system takes them.
struct Command {
    std::string program, folder;
    std::vector<std::string> args;
    // Points into the strings of `program` and `args` and ends with a null pointer, so those
    // strings must not be changed, and the Command not copied or moved, once Encode has filled it.
    std::vector<char*> argv;
};

// Fills an empty Command; false when a text has no byte form or holds a NUL, which would cut it
// short as a C string.
bool Encode(std::u16string_view program, std::span<const std::u16string> arguments,
            std::u16string_view folder, Command& c) {
    auto encode = [](std::u16string_view text, std::string& out) {
        std::optional<std::string> s = utf8::EncodeEscaped(text);
        if (!s || s->find('\0') != std::string::npos) return false;
        out = std::move(*s);
        return true;
    };
    bool fine = encode(program, c.program) && encode(folder, c.folder);
    c.args.resize(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i)
        fine = encode(arguments[i], c.args[i]) && fine;
    // Pointers are taken only now, when each string has its final content and `args` its final
    // size; an earlier one would dangle after a reallocation or an assignment.
    c.argv.push_back(c.program.data());
    for (std::string& a : c.args)
        c.argv.push_back(a.data());
    c.argv.push_back(nullptr);
    return fine;
}

// How the wait for the keeper ended.
enum class Wait { Reported, TimeLimit, StopRequest };

// Waits for the keeper's report, at most `seconds`, and wakes for a request to end this program.
Wait WaitForReport(int report, double seconds) {
    // The steady clock keeps the limit right when the system time is changed during the run.
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(seconds);
    for (;;) {
        // A signal that comes after this test but before poll is not lost: its byte is already in
        // the pipe, so poll returns at once and the next turn sees the flag.
        if (g_stopSignal != 0) return Wait::StopRequest;
        const auto left = limit - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::duration<double>::zero()) return Wait::TimeLimit;
        // The added millisecond makes up for the cut to int: with 0.4 ms left, poll waits 1 ms
        // rather than 0, which would spin. A wait above INT_MAX is clamped, and the loop then
        // waits for what is left.
        const double ms = std::chrono::duration<double, std::milli>(left).count() + 1;
        pollfd fds[2] = {{report, POLLIN, 0}, {g_stopPipe[0], POLLIN, 0}};
        const int n =
            ::poll(fds, g_stopPipe[0] >= 0 ? 2 : 1, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
        // Any event counts, including the hang-up when the keeper dies without a report;
        // CollectReport tells the two apart. After an interruption or a timeout of poll the loop
        // checks the flag and the clock again.
        if (n > 0 && fds[0].revents != 0) return Wait::Reported;
    }
}

// Reads the keeper's report, then reaps the keeper; false when it ended without one.
bool CollectReport(pid_t keeper, int report, native::KeeperReport& r) {
    // The report comes as the raw bytes of the struct, possibly in pieces, and counts only when
    // complete.
    char* p = reinterpret_cast<char*>(&r);
    std::size_t got = 0;
    while (got < sizeof r) {
        const ssize_t n = ::read(report, p + got, sizeof r - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(report);
    // The keeper's own status says nothing about the program, but it must be waited for, report or
    // not, or it would remain as a zombie.
    int ignored = 0;
    while (::waitpid(keeper, &ignored, 0) < 0 && errno == EINTR) {
    }
    return got == sizeof r;
}

std::u16string StartFailure(const native::KeeperReport& r) {
    switch (r.start) {
        case native::KeeperReport::kNoFolder:
            return u"cannot enter its folder: " + ErrorText(r.error);
        case native::KeeperReport::kNotExecuted:
        case native::KeeperReport::kNoFork:
        case native::KeeperReport::kNoPipe:
            break;
    }
    return u"cannot start it: " + ErrorText(r.error);
}

// How the program ended, from the wait status of the report.
void Describe(const native::KeeperReport& r, ProcessOutcome& out) {
    // `code` is an exit status or a signal number depending on `end`: status 3 gives Exited and
    // "exit status 3", while SIGKILL gives Crashed, 9 and "signal 9 (SIGKILL)".
    const int status = r.waitStatus;
    out.seconds = static_cast<double>(r.nanoseconds) / 1e9;
    out.leftRunning = r.leftRunning;
    if (WIFEXITED(status)) {
        out.end = ProcessOutcome::End::Exited;
        out.code = WEXITSTATUS(status);
        out.description = u"exit status " + Number(out.code);
    } else if (WIFSIGNALED(status)) {
        out.end = ProcessOutcome::End::Crashed;
        out.code = WTERMSIG(status);
        const char* signal = SignalName(static_cast<int>(out.code));
        out.description = u"signal " + Number(out.code);
        if (signal) out.description += u" (" + Text(signal) + u")";
    } else {
        out.end = ProcessOutcome::End::Crashed;
        out.code = status;
        out.description = u"ended with wait status " + Number(status);
    }
}

ProcessOutcome Outcome(const native::KeeperReport& r, Wait wait) {
    ProcessOutcome out;
    if (r.start != native::KeeperReport::kStarted) {
        out.description = StartFailure(r);
        return out;
    }
    Describe(r, out);
    // `wait` alone does not decide: the limit may pass just as the program finishes. Unless the
    // report has `ended` set, the result from Describe stands.
    if (r.ended && wait == Wait::TimeLimit) {
        out.end = ProcessOutcome::End::TimedOut;
        out.description = u"still running after the time limit: ended";
    } else if (r.ended) {
        out.end = ProcessOutcome::End::Stopped;
        out.description = u"ended: this program was asked to end";
    }
    return out;
}

ProcessOutcome Run(Command& c, double timeoutSeconds) {
    ProcessOutcome out;
    int report[2];
    // Close-on-exec keeps the write end out of the started program, which would otherwise hold the
    // pipe open after the keeper is gone.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        out.description = u"cannot start it: " + ErrorText(errno);
        return out;
    }
    // Built before the fork, so that getpid gives the id of this program and not of the keeper,
    // and the child has only to use its copy.
    const native::KeeperTask task{c.program.c_str(), c.argv.data(), c.folder.c_str(), ::getpid(),
                                  report[1]};
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(report[0]);
        // The child must not come back from here, as everything below is the parent's part.
        native::RunKeeper(task);
    }
    // Saved before close can change errno. The parent then gives up its write end, or reading
    // would never reach the end of the pipe if the keeper died silently.
    const int forkError = errno;
    ::close(report[1]);
    if (keeper < 0) {
        ::close(report[0]);
        out.description = u"cannot start it: " + ErrorText(forkError);
        return out;
    }
    const Wait wait = WaitForReport(report[0], timeoutSeconds);
    // The keeper still has to report after this, so CollectReport waits for it with no time limit
    // of its own.
    if (wait != Wait::Reported) ::kill(keeper, SIGTERM);
    native::KeeperReport r;
    if (!CollectReport(keeper, report[0], r)) {
        out.description = u"lost track of it: its keeper ended without a word";
        return out;
    }
    return Outcome(r, wait);
}

}  // namespace

ProcessOutcome RunProcess(std::u16string_view program, std::span<const std::u16string> arguments,
                          std::u16string_view workingFolder, double timeoutSeconds) {
    try {
        Command c;
        if (!Encode(program, arguments, workingFolder, c)) {
            ProcessOutcome out;
            out.description = u"a name or an argument that the system cannot take";
            return out;
        }
        return Run(c, timeoutSeconds);
    } catch (const std::bad_alloc&) {
        ProcessOutcome out;
        out.description = u"out of memory";
        return out;
    }
}

void CatchStopRequests() {
    // A second call does nothing. The pipe is made before the handlers that use it, and is
    // non-blocking so that a full pipe cannot hang a handler.
    if (g_stopPipe[0] >= 0 || ::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    ::sigemptyset(&action.sa_mask);
    action.sa_handler = OnStopRequest;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        ::sigaction(s, nullptr, &old);
        // A signal that was ignored at the start stays ignored, as nohup expects of SIGHUP.
        if (old.sa_handler != SIG_IGN) ::sigaction(s, &action, nullptr);
    }
}

int StopRequest() {
    return g_stopSignal;
}

void EndAsRequested() {
    const int s = g_stopSignal;
    // Raising the signal again with its default action lets the parent process see a death by that
    // signal. It is unblocked first, as a blocked one would only stay pending. Should the program
    // survive, it exits with 128 + s, 143 for SIGTERM, or with 1 when no request came.
    if (s != 0) {
        ::signal(s, SIG_DFL);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, s);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(s);
    }
    ::_exit(s != 0 ? 128 + s : 1);
}

std::optional<std::u16string> FindProgram(std::u16string_view name) {
    try {
        const std::optional<std::string> n = utf8::EncodeEscaped(name);
        if (!n || n->empty()) return std::nullopt;
        // A name with a slash is a path already and is not looked up in PATH.
        if (n->find('/') != std::string::npos)
            return IsExecutableFile(*n) ? std::optional<std::u16string>(Name(*n)) : std::nullopt;
        const char* path = std::getenv("PATH");
        std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
        for (;;) {
            const std::size_t colon = dirs.find(':');
            const std::string_view dir = dirs.substr(0, colon);
            // An empty entry means the current folder: "/usr/bin::/bin" tries "./name" second. A
            // PATH that is set but empty is one such entry, unlike an unset one, which takes the
            // default list.
            std::string candidate(dir.empty() ? std::string_view(".") : dir);
            candidate += '/';
            candidate += *n;
            if (IsExecutableFile(candidate)) return Name(candidate);
            if (colon == std::string_view::npos) return std::nullopt;
            dirs.remove_prefix(colon + 1);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The first two names are searched in PATH, the others tested as paths; the first hit wins.
std::optional<std::u16string> WindowsProgramLoader() {
    for (const char16_t* name :
         {u"wine", u"wine64", u"/usr/lib/wine/wine64", u"/usr/lib/wine/wine"})
        if (std::optional<std::u16string> found = FindProgram(name)) return found;
    return std::nullopt;
}

// A variable that is set but empty gives an empty string, not nullopt.
std::optional<std::u16string> EnvironmentVariable(std::u16string_view name) {
    const std::optional<std::string> n = utf8::EncodeEscaped(name);
    if (!n) return std::nullopt;
    const char* v = std::getenv(n->c_str());
    if (!v) return std::nullopt;
    return Name(v);
}

bool SetEnvironmentValue(std::u16string_view name, std::optional<std::u16string_view> value) {
    try {
        const std::optional<std::string> n = utf8::EncodeEscaped(name);
        // The length is given because the set includes a NUL, at which a plain literal would end.
        if (!n || n->empty() || n->find_first_of(std::string_view("=\0", 2)) != std::string::npos)
            return false;
        // No value removes the variable, whereas an empty one sets it to the empty string.
        if (!value) return ::unsetenv(n->c_str()) == 0;
        const std::optional<std::string> v = utf8::EncodeEscaped(*value);
        return v && v->find('\0') == std::string::npos && ::setenv(n->c_str(), v->c_str(), 1) == 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Leaves out argv[0]. Arguments keep their exact bytes through Name, so RunProcess can hand them
// on unchanged.
std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Name(argv[i]));
    return args;
}

void WriteOutput(std::string_view utf8) {
    WriteAll(1, utf8);
}

void WriteError(std::string_view utf8) {
    WriteAll(2, utf8);
}

}  // namespace platform
