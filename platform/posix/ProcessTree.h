// The keeper of a run of RunProcess: a child of this program that starts the program and, once
// the program has ended, at the time limit or when this program ends, ends every process of the
// run, whatever process group or session it moved to. It runs in a child forked from a program
// that may have threads, so it makes async-signal-safe calls only.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>

namespace platform::native {

// What the keeper tells this program through its pipe when the run is over.
struct KeeperReport {
    enum Start : std::int32_t { kStarted, kNotExecuted, kNoFolder, kNoFork, kNoPipe };
    std::int32_t start = kStarted;
    std::int32_t error = 0;        // errno of a failure to start
    std::int32_t waitStatus = 0;   // the program's, as waitpid gives it
    std::int32_t ended = 0;        // 1: the program still ran when the keeper was told to end it
    std::int32_t leftRunning = 0;  // 1: it had ended by itself, and processes it started still ran
    std::int64_t nanoseconds = 0;  // from the program's start to its end
};

// What the keeper starts, prepared before the fork: nothing is allocated after it.
struct KeeperTask {
    const char* program;
    char* const* argv;
    const char* folder;
    pid_t caller;  // this program: when it dies, the keeper ends the run
    int reportFd;  // the pipe's end that the report goes to
};

// Signals that tell the keeper to end the run: SIGTERM from this program (and at its death), and
// SIGINT and SIGHUP, where this program did not ignore them.
[[noreturn]] void RunKeeper(const KeeperTask& task);

}  // namespace platform::native
