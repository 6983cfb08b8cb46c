// Programs on POSIX: a child forked into a process group of its own, which exec()s the program and
// is polled with waitpid(); at the time limit the whole group is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "../Process.h"
#include "../Utf8.h"

namespace platform {

namespace {

// Lossy, so for messages only: ill-formed bytes become U+FFFD and cannot be turned back. Anything
// handed back to the system later goes through Name instead.
std::u16string Text(std::string_view s) {
    return utf8::DecodeLenient(s);
}

// A name, an argument or a variable's value as the system gave its bytes: what is not UTF-8 is
// kept as escapes that give the same bytes back.
std::u16string Name(std::string_view s) {
    // A byte FF that belongs to no character becomes U+DCFF here, and EncodeEscaped makes it FF
    // again, so a path found by FindProgram still opens the same file in RunProcess.
    return utf8::DecodeEscaping(s);
}

std::u16string ErrorText(int err) {
    return Text(std::strerror(err));
}

std::u16string Number(long long v) {
    return Text(std::to_string(v));
}

// Gives nullptr for a signal not listed; RunProcess then describes it by its number alone.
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

// write() may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest. An interrupted call is repeated; after any other error the remaining bytes are dropped
// silently.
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

bool IsExecutableFile(const std::string& name) {
    // stat() follows symbolic links, so a link to a program counts. The regular-file test is
    // needed because access() with X_OK also succeeds for a directory that may be searched.
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

}  // namespace

// Everything that needs memory for the child is prepared before fork(). The parent then waits
// twice: first on the pipe, to learn whether exec() worked, then in a polling loop until the child
// ends or the time limit passes. When the program does not start, or waitpid() fails, only the
// description is set and `end` keeps its default.
ProcessOutcome RunProcess(std::u16string_view program, std::span<const std::u16string> arguments,
                          std::u16string_view workingFolder, double timeoutSeconds) {
    ProcessOutcome out;
    try {
        const std::optional<std::string> name = utf8::EncodeEscaped(program);
        const std::optional<std::string> folder = utf8::EncodeEscaped(workingFolder);
        std::vector<std::string> args;
        // The system takes these as C strings, so an embedded NUL would silently cut a name or an
        // argument short.
        bool namesFine = name && folder && name->find('\0') == std::string::npos &&
                         folder->find('\0') == std::string::npos;
        for (const std::u16string& a : arguments) {
            std::optional<std::string> s = utf8::EncodeEscaped(a);
            if (!s || s->find('\0') != std::string::npos) namesFine = false;
            // The empty string only fills the place of an argument that could not be encoded; the
            // check below returns before it is used.
            args.push_back(s ? std::move(*s) : std::string());
        }
        if (!namesFine) {
            out.description = u"a name or an argument that the system cannot take";
            return out;
        }
        // These pointers refer to the buffers of `name` and `args`, so neither may change until
        // after the fork. They are taken only once `args` is complete, since its growth would move
        // the strings.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(name->c_str()));
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        // The child reports a failure to start through a pipe that exec() closes.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            out.description = u"cannot start it: " + ErrorText(errno);
            return out;
        }
        // Taken before fork(), so the time limit and the reported seconds include starting the
        // program.
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid < 0) {
            // Saved first, because close() may overwrite errno.
            const int err = errno;
            ::close(report[0]);
            ::close(report[1]);
            out.description = u"cannot start it: " + ErrorText(err);
            return out;
        }
        if (pid == 0) {
            // Only async-signal-safe calls from here on.
            ::setpgid(0, 0);
            // The child reads end of file at once instead of sharing the parent's standard input.
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0) {
                ::dup2(null, 0);
                // With standard descriptors closed in the parent, open() may itself return 0, 1 or
                // 2, which must stay open.
                if (null > 2) ::close(null);
            }
            ::dup2(2, 1);
            // First the step that failed (0 for chdir(), 1 for execv()), then its errno. As
            // chdir() comes first, a relative program path is looked up from the working folder,
            // and an empty folder name fails here.
            int failure[2] = {0, 0};
            if (::chdir(folder->c_str()) != 0) {
                failure[1] = errno;
            } else {
                ::execv(name->c_str(), argv.data());
                failure[0] = 1;
                failure[1] = errno;
            }
            (void)!::write(report[1], failure, sizeof failure);
            ::_exit(127);
        }
        ::setpgid(pid, pid);  // also here, so that the group exists before anything is killed
        ::close(report[1]);
        // This read blocks until the child reports or exec() closes its end, which gives 0 bytes.
        // The parent's own write end has to be closed before it, or the end of the pipe would not
        // be seen.
        int failure[2] = {0, 0};
        ssize_t got;
        do {
            got = ::read(report[0], failure, sizeof failure);
        } while (got < 0 && errno == EINTR);
        ::close(report[0]);
        if (got == static_cast<ssize_t>(sizeof failure)) {
            // The child is about to leave through _exit(), so this wait is short; it keeps a
            // zombie from staying behind.
            int ignored;
            ::waitpid(pid, &ignored, 0);
            out.description = (failure[0] ? u"cannot start it: " : u"cannot enter its folder: ") +
                              ErrorText(failure[1]);
            return out;
        }

        const auto limit = std::chrono::duration<double>(timeoutSeconds);
        // The pause doubles from 0.5 ms while it is below 20 ms: 0.5, 1, 2, 4, 8, 16, then 32 ms,
        // where it stays. Short programs are noticed quickly and long ones cost little polling.
        auto pause = std::chrono::microseconds(500);
        int status = 0;
        for (;;) {
            // Returns 0 while the child still runs. The status is asked for before the time is
            // checked, so a child that has already ended counts as ended even when the limit has
            // passed.
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (r < 0 && errno != EINTR) {
                out.description = u"lost track of it: " + ErrorText(errno);
                return out;
            }
            const auto elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed >= limit) {
                ::kill(-pid, SIGKILL);
                ::kill(pid, SIGKILL);
                // SIGKILL cannot be caught, so this blocking wait only collects the child; its
                // status is not used.
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                out.end = ProcessOutcome::End::TimedOut;
                out.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                out.description = u"still running after the time limit: ended";
                return out;
            }
            timespec ts{0, static_cast<long>(pause.count()) * 1000};
            ::nanosleep(&ts, nullptr);
            if (pause < std::chrono::milliseconds(20)) pause *= 2;
        }
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
        return out;
    } catch (const std::bad_alloc&) {
        // Discards whatever was filled in before memory ran out.
        out = {};
        out.description = u"out of memory";
        return out;
    }
}

// A name with a slash is checked as it stands, without PATH. Any other name is tried in each
// folder of PATH in order, and the first executable regular file wins.
std::optional<std::u16string> FindProgram(std::u16string_view name) {
    try {
        const std::optional<std::string> n = utf8::EncodeEscaped(name);
        if (!n || n->empty()) return std::nullopt;
        if (n->find('/') != std::string::npos)
            return IsExecutableFile(*n) ? std::optional<std::u16string>(Name(*n)) : std::nullopt;
        const char* path = std::getenv("PATH");
        std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
        for (;;) {
            // An empty entry means the current folder: "/a::/b" with the name "x" tries "/a/x",
            // "./x" and "/b/x". Without a further colon, substr() takes the whole rest, and the
            // search ends after that entry.
            const std::size_t colon = dirs.find(':');
            const std::string_view dir = dirs.substr(0, colon);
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

std::optional<std::u16string> WindowsProgramLoader() {
    // The order is the preference: the bare names are searched in PATH first, then the fixed paths
    // are tried.
    for (const char16_t* name :
         {u"wine", u"wine64", u"/usr/lib/wine/wine64", u"/usr/lib/wine/wine"})
        if (std::optional<std::u16string> found = FindProgram(name)) return found;
    return std::nullopt;
}

// A variable that is set but empty gives an empty string; nullopt means that it is not set or that
// its name cannot be encoded.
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
        // The explicit length 2 keeps the NUL in the set of refused characters; as a plain C
        // string it would end after "=".
        if (!n || n->empty() || n->find_first_of(std::string_view("=\0", 2)) != std::string::npos)
            return false;
        // No value removes the variable, while an empty value sets it to the empty string.
        if (!value) return ::unsetenv(n->c_str()) == 0;
        const std::optional<std::string> v = utf8::EncodeEscaped(*value);
        return v && v->find('\0') == std::string::npos && ::setenv(n->c_str(), v->c_str(), 1) == 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    // Starts at 1 to leave out the program's own name.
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
