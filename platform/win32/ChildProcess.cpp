// Programs on Windows: CreateProcessW, suspended until it is in a job object, so that every process
// it starts is in the job too; when it has ended, at the time limit and on a request to end this
// program, what is left of the job is ended, and the job ends it all should this program die.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>

#include "../Process.h"
#include "../Utf8.h"
#include "SystemError.h"
#include "Wide.h"

namespace platform {

namespace {

using native::FromWide;
using native::Wide;

// The digits and the minus sign are ASCII, so widening each char to one unit gives the right text.
std::u16string Number(long long v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string ErrorText(DWORD err) {
    return native::SystemErrorText(err);
}

// One argument quoted as the C runtime splits a command line: backslashes doubled before a
// double quote, double quotes escaped.
void AppendQuoted(std::wstring& cmd, std::u16string_view arg) {
    cmd += L'"';
    std::size_t backslashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // With one backslash pending, a quote gets 1 * 2 + 1 = 3: two that read back as the
        // backslash and one that escapes the quote. Before other characters backslashes are
        // literal, so C:\a passes unchanged.
        if (c == u'"')
            cmd.append(backslashes * 2 + 1, L'\\');
        else
            cmd.append(backslashes, L'\\');
        backslashes = 0;
        cmd += static_cast<wchar_t>(c);
    }
    cmd.append(backslashes * 2, L'\\');
    cmd += L'"';
}

// Duplicates the handle with inheritance on and leaves the original's setting alone. The caller
// closes the copy; nullptr means there is nothing to pass on.
HANDLE Inheritable(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void Write(DWORD which, std::string_view utf8) {
    const HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE || utf8.empty()) return;
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console, which gets UTF-16 whatever its code page. A file
    // or pipe fails here and receives the UTF-8 bytes unchanged below.
    if (GetConsoleMode(h, &mode)) {
        const std::u16string text = utf8::DecodeLenient(utf8);
        const std::wstring wide = Wide(text);
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!utf8.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(utf8.size(), 1u << 30));
        // A write may take fewer bytes than asked, so the loop goes on with the rest; stopping at
        // zero written keeps it from spinning. Errors are dropped.
        if (!WriteFile(h, utf8.data(), chunk, &written, nullptr) || written == 0) return;
        utf8.remove_prefix(written);
    }
}

// The requests to end this program: the console control event that came, plus one, and an
// event that a waiting RunProcess wakes for.
std::atomic<int> g_stopRequest{0};
HANDLE g_stopEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT &&
        type != CTRL_LOGOFF_EVENT && type != CTRL_SHUTDOWN_EVENT)
        return FALSE;
    int none = 0;
    g_stopRequest.compare_exchange_strong(none, static_cast<int>(type) + 1);
    SetEvent(g_stopEvent);
    // The program ends itself once it has cleaned up (EndAsRequested); a closed console would end
    // it as soon as this handler returns, so it does not return.
    Sleep(INFINITE);
    return TRUE;
}

// A job whose processes all end when its last handle closes, should this program die.
HANDLE MakeJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

DWORD ActiveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr))
        return 0;
    return info.ActiveProcesses;
}

// Ends every process of the job and waits until they are gone (at most 10 s), so that their
// files are closed.
void EndJob(HANDLE job) {
    TerminateJobObject(job, 1);
    for (int i = 0; i < 1000 && ActiveProcesses(job) > 0; ++i)
        Sleep(10);
}

// The program started, suspended until it is in the job.
struct Started {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    bool inJob = false;
};

std::wstring CommandLine(std::u16string_view program, std::span<const std::u16string> arguments) {
    std::wstring cmd;
    AppendQuoted(cmd, program);
    for (const std::u16string& a : arguments) {
        cmd += L' ';
        AppendQuoted(cmd, a);
    }
    return cmd;
}

// Starts the program with standard input from NUL and output to this program's standard error;
// false with the reason in `out`.
bool Start(std::u16string_view program, std::wstring& cmd, std::u16string_view workingFolder,
           Started& s, ProcessOutcome& out) {
    const std::wstring name = Wide(program);
    const std::wstring folder = Wide(workingFolder);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    HANDLE error = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
    si.hStdOutput = error;
    si.hStdError = error;
    s.job = MakeJob();
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(name.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                        folder.c_str(), &si, &pi);
    const DWORD startError = GetLastError();
    if (si.hStdInput) CloseHandle(si.hStdInput);
    if (error) CloseHandle(error);
    if (!started) {
        if (s.job) CloseHandle(s.job);
        s.job = nullptr;
        out.description = u"cannot start it: " + ErrorText(startError);
        return false;
    }
    s.inJob = s.job && AssignProcessToJobObject(s.job, pi.hProcess);
    s.process = pi.hProcess;
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    return true;
}

// Waits for the program, at most `seconds`, and wakes for a request to end this program.
DWORD WaitForEnd(HANDLE process, double seconds) {
    const double ms = seconds * 1000.0;
    const DWORD wait = ms >= 4294967294.0 ? INFINITE - 1 : static_cast<DWORD>(ms);
    const HANDLE handles[2] = {process, g_stopEvent};
    return WaitForMultipleObjects(g_stopEvent ? 2 : 1, handles, FALSE, wait);
}

// How it ended; every process of the job that is left is ended.
void Finish(Started& s, DWORD waited, ProcessOutcome& out) {
    if (waited != WAIT_OBJECT_0) {
        if (s.inJob)
            EndJob(s.job);
        else
            TerminateProcess(s.process, 1);
        WaitForSingleObject(s.process, INFINITE);
        const bool stopped = waited == WAIT_OBJECT_0 + 1;
        out.end = stopped ? ProcessOutcome::End::Stopped : ProcessOutcome::End::TimedOut;
        out.description = stopped ? u"ended: this program was asked to end"
                                  : u"still running after the time limit: ended";
        return;
    }
    DWORD code = 0;
    GetExitCodeProcess(s.process, &code);
    out.code = code;
    // Exit codes from 0xC0000000 on are the status of an exception that ended it.
    out.end = code >= 0xC0000000u ? ProcessOutcome::End::Crashed : ProcessOutcome::End::Exited;
    out.description =
        code >= 0xC0000000u ? u"exception " + Hex(code) : u"exit status " + Number(code);
    if (s.inJob && ActiveProcesses(s.job) > 0) {
        out.leftRunning = 1;
        EndJob(s.job);
    }
}

}  // namespace

ProcessOutcome RunProcess(std::u16string_view program, std::span<const std::u16string> arguments,
                          std::u16string_view workingFolder, double timeoutSeconds) {
    ProcessOutcome out;
    try {
        std::wstring cmd = CommandLine(program, arguments);
        Started s;
        const auto start = std::chrono::steady_clock::now();
        if (!Start(program, cmd, workingFolder, s, out)) return out;
        const DWORD waited = WaitForEnd(s.process, timeoutSeconds);
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Finish(s, waited, out);
        CloseHandle(s.process);
        if (s.job) CloseHandle(s.job);
        return out;
    } catch (const std::bad_alloc&) {
        out = {};
        out.description = u"out of memory";
        return out;
    }
}

void CatchStopRequests() {
    if (g_stopEvent) return;
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_stopEvent) SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int StopRequest() {
    return g_stopRequest.load();
}

void EndAsRequested() {
    ExitProcess(g_stopRequest.load() != 0 ? 0xC000013Au : 1u);
}

std::optional<std::u16string> FindProgram(std::u16string_view name) {
    try {
        const std::wstring n = Wide(name);
        if (n.empty()) return std::nullopt;
        std::wstring found(MAX_PATH, L'\0');
        for (;;) {
            wchar_t* part = nullptr;
            // The extension is added only to a name without one. A short buffer returns the size
            // needed with the NUL: for a path of 300 characters 301, so the buffer grows to 302
            // and the next call returns 300, which fits.
            const DWORD len = SearchPathW(nullptr, n.c_str(), L".exe",
                                          static_cast<DWORD>(found.size()), found.data(), &part);
            if (len == 0) return std::nullopt;
            if (len < found.size()) {
                found.resize(len);
                // The search may also match a folder, which cannot be run.
                const DWORD attributes = GetFileAttributesW(found.c_str());
                if (attributes == INVALID_FILE_ATTRIBUTES ||
                    (attributes & FILE_ATTRIBUTE_DIRECTORY))
                    return std::nullopt;
                return FromWide(found);
            }
            found.resize(len + 1);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::u16string> WindowsProgramLoader() {
    return std::u16string();
}

std::optional<std::u16string> EnvironmentVariable(std::u16string_view name) {
    const std::wstring n = Wide(name);
    const DWORD len = GetEnvironmentVariableW(n.c_str(), nullptr, 0);
    if (len == 0) return std::nullopt;
    std::wstring value(len, L'\0');
    const DWORD got = GetEnvironmentVariableW(n.c_str(), value.data(), len);
    // The first call counts the NUL, the second does not, so got is below len unless the value
    // grew in between. A variable with an empty value gives 0 and reads as absent.
    if (got == 0 || got >= len) return std::nullopt;
    value.resize(got);
    return FromWide(value);
}

bool SetEnvironmentValue(std::u16string_view name, std::optional<std::u16string_view> value) {
    try {
        // An equals sign separates name from value in the environment block, so a name cannot hold
        // one.
        if (name.empty() || name.find(u'=') != std::u16string_view::npos) return false;
        const std::wstring n = Wide(name);
        // No value removes the variable.
        if (!value) return SetEnvironmentVariableW(n.c_str(), nullptr) != 0;
        const std::wstring v = Wide(*value);
        return SetEnvironmentVariableW(n.c_str(), v.c_str()) != 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Ignores the narrow arguments and splits the wide command line, which keeps characters outside
// the ANSI code page. Item 0, the program's name, is left out.
std::vector<std::u16string> ProgramArguments(int, char**) {
    std::vector<std::u16string> args;
    int n = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!argv) return args;
    for (int i = 1; i < n; ++i)
        args.push_back(FromWide(argv[i]));
    LocalFree(argv);
    return args;
}

void WriteOutput(std::string_view utf8) {
    Write(STD_OUTPUT_HANDLE, utf8);
}

void WriteError(std::string_view utf8) {
    Write(STD_ERROR_HANDLE, utf8);
}

}  // namespace platform
