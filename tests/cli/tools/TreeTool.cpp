// A tool that starts processes which outlive it, each holding its standard error, as a tool that
// starts a helper in the background does. The environment says what it does:
//   JWW_TREE=daemon         one process that leaves the tool's session (setsid, then fork; on
//                           Windows detached, and breaking away from the job if it may)
//   JWW_TREE=grandchildren  two children, each with a child of its own
//   JWW_TREE_PIDS=FILE      the tool and each of those processes append their process ids to FILE
//   JWW_TREE_WAIT=1         the tool itself waits for ever instead of ending with status 0
//   JWW_TREE_IGNORE_TERM=1  those processes ignore SIGTERM (POSIX)
// The tool ends (or waits) once all of them have noted their ids.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

#ifdef _WIN32

void Note() {
    const char* file = std::getenv("JWW_TREE_PIDS");
    if (!file) return;
    if (std::FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
        std::fclose(f);
    }
}

// This program again, as `role`, holding the standard error.
bool Spawn(const char* role, DWORD flags) {
    SetEnvironmentVariableA("JWW_TREE_ROLE", role);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(self) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdOutput = si.hStdError;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(self, cmd.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si,
                        &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

int CountNoted() {
    const char* file = std::getenv("JWW_TREE_PIDS");
    std::FILE* f = file ? std::fopen(file, "r") : nullptr;
    if (!f) return 0;
    int lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;)
        lines += c == '\n';
    std::fclose(f);
    return lines;
}

[[noreturn]] void Live() {
    for (;;)
        Sleep(INFINITE);
}

int Tool() {
    Note();
    int expected = 1;
    if (Is("JWW_TREE", "daemon")) {
        const DWORD detached = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
        if (!Spawn("child", detached | CREATE_BREAKAWAY_FROM_JOB) && !Spawn("child", detached))
            return 2;
        expected += 1;
    } else if (Is("JWW_TREE", "grandchildren")) {
        for (int i = 0; i < 2; ++i)
            if (!Spawn("parent", 0)) return 2;
        expected += 4;
    }
    while (CountNoted() < expected)
        Sleep(10);
    if (Is("JWW_TREE_WAIT", "1")) Live();
    return 0;
}

int Main() {
    if (Is("JWW_TREE_ROLE", "parent")) {
        if (!Spawn("child", 0)) return 2;
        Note();
        Live();
    }
    if (Is("JWW_TREE_ROLE", "child")) {
        Note();
        Live();
    }
    return Tool();
}

#else

void Note() {
    const char* file = std::getenv("JWW_TREE_PIDS");
    if (!file) return;
    const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string line = std::to_string(::getpid()) + "\n";
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
}

// A process of the tree: it notes its id, tells the tool through `ready`, and lives on.
[[noreturn]] void Live(int ready) {
    if (Is("JWW_TREE_IGNORE_TERM", "1")) ::signal(SIGTERM, SIG_IGN);
    Note();
    (void)!::write(ready, "x", 1);
    ::close(ready);
    for (;;)
        ::pause();
}

int Main() {
    Note();
    int ready[2];
    if (::pipe(ready) != 0) return 2;
    int expected = 0;
    if (Is("JWW_TREE", "daemon")) {
        if (::fork() == 0) {
            ::setsid();
            if (::fork() == 0) Live(ready[1]);
            ::_exit(0);
        }
        expected = 1;
    } else if (Is("JWW_TREE", "grandchildren")) {
        for (int i = 0; i < 2; ++i) {
            if (::fork() == 0) {
                if (::fork() == 0) Live(ready[1]);
                Live(ready[1]);
            }
        }
        expected = 4;
    }
    ::close(ready[1]);
    char c;
    for (int got = 0; got < expected && ::read(ready[0], &c, 1) == 1;)
        ++got;
    if (Is("JWW_TREE_WAIT", "1"))
        for (;;)
            ::pause();
    return 0;
}

#endif

}  // namespace

int main() {
    return Main();
}
