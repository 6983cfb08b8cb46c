// Programs on Windows: CreateProcessW into a job object, so that at the time limit the program and
// every process it started end together.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <new>

#include "../Process.h"
#include "../Utf8.h"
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

// FormatMessageW allocates the buffer itself, hence the address passed as the text pointer and the
// LocalFree below. A code without a system message becomes "error " and its decimal number.
std::u16string ErrorText(DWORD err) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string s = n && text ? FromWide(std::wstring_view(text, n)) : u"error " + Number(err);
    if (text) LocalFree(text);
    // System messages end in a line break, which would split the description built around this
    // text.
    while (!s.empty() && (s.back() == u'\r' || s.back() == u'\n' || s.back() == u' '))
        s.pop_back();
    return s;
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

}  // namespace

// Blocks until the program ends or its time is up. A failed start or lack of memory is reported
// through the description, with no exception for std::bad_alloc.
ProcessOutcome RunProcess(std::u16string_view program, std::span<const std::u16string> arguments,
                          std::u16string_view workingFolder, double timeoutSeconds) {
    ProcessOutcome out;
    try {
        const std::wstring name = Wide(program);
        const std::wstring folder = Wide(workingFolder);
        std::wstring cmd;
        // The program name goes first on the command line, since the child takes the first item as
        // its own name.
        AppendQuoted(cmd, program);
        for (const std::u16string& a : arguments) {
            cmd += L' ';
            AppendQuoted(cmd, a);
        }

        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Reading from NUL gives end of file at once, so the child cannot wait for input or take
        // this program's.
        HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
        HANDLE error = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
        // The child's ordinary output joins standard error, so this program's standard output
        // carries none of it.
        si.hStdOutput = error;
        si.hStdError = error;

        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        PROCESS_INFORMATION pi{};
        const auto start = std::chrono::steady_clock::now();
        // Suspended, so that it cannot start a process of its own before it is in the job.
        // CreateProcessW may write into the command line, hence the mutable cmd.data().
        const BOOL started = CreateProcessW(name.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                            CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                            folder.c_str(), &si, &pi);
        // Saved before the CloseHandle calls, which may overwrite the last error.
        const DWORD startError = GetLastError();
        if (si.hStdInput) CloseHandle(si.hStdInput);
        if (error) CloseHandle(error);
        if (!started) {
            if (job) CloseHandle(job);
            out.description = u"cannot start it: " + ErrorText(startError);
            return out;
        }
        // False when the job could not be created or refused the process; a timeout then ends the
        // process alone, not its children.
        const bool inJob = job && AssignProcessToJobObject(job, pi.hProcess);
        ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);

        const double ms = timeoutSeconds * 1000.0;
        // 2.5 seconds gives 2500. Larger values stop at INFINITE - 1, about 49.7 days, since
        // INFINITE itself would mean no limit and more would not fit a DWORD.
        const DWORD wait = ms >= 4294967294.0 ? INFINITE - 1 : static_cast<DWORD>(ms);
        if (WaitForSingleObject(pi.hProcess, wait) == WAIT_TIMEOUT) {
            if (inJob)
                TerminateJobObject(job, 1);
            else
                TerminateProcess(pi.hProcess, 1);
            // Termination only begins with the call above; this waits until the process is really
            // gone.
            WaitForSingleObject(pi.hProcess, INFINITE);
            out.end = ProcessOutcome::End::TimedOut;
            out.description = u"still running after the time limit: ended";
        } else {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            out.code = code;
            // Exit codes from 0xC0000000 on are the status of an exception that ended it.
            if (code >= 0xC0000000u) {
                out.end = ProcessOutcome::End::Crashed;
                out.description = u"exception " + Hex(code);
            } else {
                out.end = ProcessOutcome::End::Exited;
                out.description = u"exit status " + Number(code);
            }
        }
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CloseHandle(pi.hProcess);
        // The job has no kill-on-close limit, so processes that outlive a program that ended in
        // time keep running.
        if (job) CloseHandle(job);
        return out;
    } catch (const std::bad_alloc&) {
        // Drops whatever was already filled in, so that no half-made outcome is returned.
        out = {};
        out.description = u"out of memory";
        return out;
    }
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
