// The keeper of a run. It is the reaper of every process that the program leaves behind
// (PR_SET_CHILD_SUBREAPER): a process whose parent ends becomes the keeper's child, whatever
// process group or session it moved to, and /proc lists the keeper's children. So the keeper can
// end them all: first asked with SIGTERM (a Wine server then saves its registry), then, 2 s
// later, killed with SIGKILL, level by level, until it has no child left. It signals only its
// own children and the program's process group, whose ids cannot be taken by another process
// while they are there. Only async-signal-safe calls from here on.
#include "ProcessTree.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform::native {

namespace {

constexpr std::int64_t kGraceNanoseconds = 2'000'000'000;
constexpr long kPollNanoseconds = 10'000'000;

volatile sig_atomic_t g_stop = 0;

void Stop(int) {
    g_stop = 1;
}

void Wake(int) {}

std::int64_t Now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void Pause() {
    timespec t{0, kPollNanoseconds};
    ::nanosleep(&t, nullptr);
}

void WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Calls visit(pid) for each child of the keeper (zombies included); false when /proc does not
// list them.
template <class Visit>
bool ForEachChild(Visit visit) {
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    pid_t pid = 0;
    bool inNumber = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c >= '0' && c <= '9') {
                pid = pid * 10 + (c - '0');
                inNumber = true;
            } else if (inNumber) {
                visit(pid);
                pid = 0;
                inNumber = false;
            }
        }
    }
    if (inNumber) visit(pid);
    ::close(fd);
    return true;
}

// The keeper's signal handling: the signals that end the run call Stop, SIGCHLD wakes it, and
// all of them are blocked but while it waits in sigsuspend, so that none is missed.
void CatchSignals(sigset_t& callerMask) {
    sigset_t blocked;
    ::sigemptyset(&blocked);
    for (const int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        ::sigaddset(&blocked, s);
    ::sigprocmask(SIG_BLOCK, &blocked, &callerMask);
    struct sigaction action {};
    ::sigemptyset(&action.sa_mask);
    action.sa_handler = Wake;
    ::sigaction(SIGCHLD, &action, nullptr);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        ::sigaction(s, nullptr, &old);
        // A signal that this program ignores stays ignored, for the program too.
        if (s != SIGTERM && old.sa_handler == SIG_IGN) continue;
        action.sa_handler = Stop;
        ::sigaction(s, &action, nullptr);
    }
}

// In the program's child: its own process group, standard input from /dev/null, standard output
// to standard error, the caller's signal mask; then exec. A failure goes to `failurePipe`.
[[noreturn]] void Exec(const KeeperTask& task, const sigset_t& callerMask, int failurePipe) {
    ::setpgid(0, 0);
    ::sigprocmask(SIG_SETMASK, &callerMask, nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) {
        ::dup2(null, 0);
        if (null > 2) ::close(null);
    }
    ::dup2(2, 1);
    std::int32_t failure[2] = {KeeperReport::kNoFolder, 0};
    if (::chdir(task.folder) != 0) {
        failure[1] = errno;
    } else {
        ::execv(task.program, task.argv);
        failure[0] = KeeperReport::kNotExecuted;
        failure[1] = errno;
    }
    WriteAll(failurePipe, failure, sizeof failure);
    ::_exit(127);
}

// Starts the program; its pid, or -1 with the reason in `r`. The child reports a failure to start
// through a pipe that exec() closes.
pid_t Start(const KeeperTask& task, const sigset_t& callerMask, KeeperReport& r,
            std::int64_t& started) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        r.start = KeeperReport::kNoPipe;
        r.error = errno;
        return -1;
    }
    started = Now();
    const pid_t pid = ::fork();
    if (pid == 0) Exec(task, callerMask, pipe[1]);
    const int forkError = errno;
    ::close(pipe[1]);
    std::int32_t failure[2] = {KeeperReport::kStarted, 0};
    ssize_t got = 0;
    if (pid > 0) {
        ::setpgid(pid, pid);  // also here, so that the group is there before it is signalled
        do {
            got = ::read(pipe[0], failure, sizeof failure);
        } while (got < 0 && errno == EINTR);
    }
    ::close(pipe[0]);
    if (pid < 0) {
        r.start = KeeperReport::kNoFork;
        r.error = forkError;
        return -1;
    }
    if (got != static_cast<ssize_t>(sizeof failure)) return pid;
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    r.start = failure[0];
    r.error = failure[1];
    return -1;
}

// The run's processes, as the keeper ends them: the program and its process group, and every
// child of the keeper.
class Run {
  public:
    Run(pid_t program, std::int64_t started, KeeperReport& r)
        : program_(program), started_(started), r_(r) {}

    // Waits until the program ends, or the keeper is told to end the run.
    void waitForProgram() {
        while (!programReaped_ && !g_stop) {
            reap(WNOHANG);
            if (programReaped_ || g_stop) break;
            sigset_t none;
            ::sigemptyset(&none);
            ::sigsuspend(&none);
        }
        r_.ended = programReaped_ ? 0 : 1;
    }

    // Ends what is left: every process asked with SIGTERM, then killed with SIGKILL when the
    // grace period is over.
    void endTheRest() {
        if (!reap(WNOHANG)) return;
        const bool others = ask();
        if (programReaped_ && others) r_.leftRunning = 1;
        const std::int64_t deadline = Now() + kGraceNanoseconds;
        while (reap(WNOHANG) && Now() < deadline) {
            Pause();
            ask();
        }
        while (reap(WNOHANG)) {
            ::kill(-program_, SIGKILL);
            if (!ForEachChild([](pid_t pid) { ::kill(pid, SIGKILL); })) {
                lingerWithoutProc();
                return;
            }
            reap(0);
        }
    }

  private:
    // Reaps children (with 0 in `flags`, waits for one); false once the keeper has none left.
    bool reap(int flags) {
        for (;;) {
            int status = 0;
            const pid_t p = ::waitpid(-1, &status, flags);
            if (p == program_) {
                r_.waitStatus = status;
                r_.nanoseconds = Now() - started_;
                programReaped_ = true;
            }
            if (p > 0 && (flags & WNOHANG)) continue;
            if (p > 0) return true;
            if (p < 0 && errno == ECHILD) return false;
            return true;  // some are left (0), or a signal came (EINTR)
        }
    }

    // Asks the program's group and every child not asked before to end; true when a child
    // other than the program was asked.
    bool ask() {
        if (!askedGroup_) {
            ::kill(-program_, SIGTERM);
            askedGroup_ = true;
        }
        bool others = false;
        ForEachChild([&](pid_t pid) {
            if (pid != program_) others = true;
            for (std::size_t i = 0; i < askedCount_; ++i)
                if (asked_[i] == pid) return;
            ::kill(pid, SIGTERM);
            if (askedCount_ < kMaxAsked) asked_[askedCount_++] = pid;
        });
        return others;
    }

    // Without /proc only the program's group can be found: what is left of it is killed, and
    // the keeper waits a moment for it; what left the group stays.
    void lingerWithoutProc() {
        const std::int64_t deadline = Now() + kGraceNanoseconds;
        while (reap(WNOHANG) && Now() < deadline) {
            ::kill(-program_, SIGKILL);
            Pause();
        }
    }

    static constexpr std::size_t kMaxAsked = 256;
    const pid_t program_;
    const std::int64_t started_;
    KeeperReport& r_;
    bool programReaped_ = false;
    bool askedGroup_ = false;
    pid_t asked_[kMaxAsked] = {};
    std::size_t askedCount_ = 0;
};

}  // namespace

void RunKeeper(const KeeperTask& task) {
    KeeperReport r;
    sigset_t callerMask;
    CatchSignals(callerMask);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0);
    if (::getppid() != task.caller) g_stop = 1;  // this program died before the signal was set
    std::int64_t started = 0;
    const pid_t program = Start(task, callerMask, r, started);
    if (program > 0) {
        Run run(program, started, r);
        run.waitForProgram();
        run.endTheRest();
    }
    WriteAll(task.reportFd, &r, sizeof r);
    ::_exit(0);
}

}  // namespace platform::native
