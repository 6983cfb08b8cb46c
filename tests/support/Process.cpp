/*
 * Starts a child program, waits for it without a time limit and reports its exit code, in one form
 * for Windows and one for POSIX. The plain runner leaves the child's output streams alone; the
 * capturing one points them at two files and reads those back once the child has ended. On Windows
 * the variables are set in the calling process and inherited, so they stay set there after the
 * run. On POSIX they are set in the forked child, and the caller's environment stays as it was.
 */
#include "Process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include "TestSupport.h"

namespace testing_support {

#ifdef _WIN32
int RunProgram(const std::filesystem::path& program, const std::filesystem::path& cwd,
               const std::vector<std::pair<std::string, std::string>>& env,
               std::optional<std::uint64_t>) {
    for (const auto& [name, value] : env)
        SetEnvironmentVariableA(name.c_str(), value.c_str());
    // The quotes keep a path with spaces together as one argument. The string is a local, writable
    // one because CreateProcessW may modify the command line it is given.
    std::wstring cmd = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.c_str(), &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Exit codes above the range of int come out negative: 0xC0000005, an access violation,
    // becomes -1073741819.
    return static_cast<int>(code);
}
#else
int RunProgram(const std::filesystem::path& program, const std::filesystem::path& cwd,
               const std::vector<std::pair<std::string, std::string>>& env,
               std::optional<std::uint64_t> fileSizeLimit) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        if (fileSizeLimit) {
            // Soft and hard limit are both lowered, so an unprivileged program cannot raise its
            // own limit again. The limit survives execv.
            const rlimit limit{static_cast<rlim_t>(*fileSizeLimit),
                               static_cast<rlim_t>(*fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (chdir(cwd.c_str()) != 0) _exit(127);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execv(path.c_str(), argv);
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

namespace {

// Replaces the first "$PATH" only: with PATH=/usr/bin, "/opt/bin:$PATH" becomes
// "/opt/bin:/usr/bin". An unset PATH counts as empty.
std::string WithPath(std::string value) {
    const std::size_t at = value.find("$PATH");
    if (at == std::string::npos) return value;
    const char* path = std::getenv("PATH");
    return value.replace(at, 5, path ? path : "");
}

}  // namespace

#ifdef _WIN32
Captured RunCapturing(const std::filesystem::path& program,
                      const std::vector<std::u16string>& arguments,
                      const std::filesystem::path& cwd, const std::filesystem::path& scratch,
                      const std::vector<std::pair<std::string, std::string>>& env) {
    for (const auto& [name, value] : env)
        SetEnvironmentVariableA(name.c_str(), WithPath(value).c_str());
    // Quoted as the C runtime splits a command line.
    auto quote = [](std::wstring& cmd, const std::wstring& arg) {
        cmd += L'"';
        std::size_t backslashes = 0;
        for (wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are special only before a quote, so they are held back until the next
            // character is known. Before a quote, n of them become 2n + 1: one backslash and a
            // quote are written as three backslashes and the quote. Before other characters they
            // stay as they are.
            cmd.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            cmd += c;
        }
        // The closing quote follows here, so backslashes at the end are doubled; a single one
        // would turn that quote into a literal character.
        cmd.append(backslashes * 2, L'\\');
        cmd += L'"';
    };
    std::wstring cmd;
    quote(cmd, program.wstring());
    for (const std::u16string& a : arguments) {
        cmd += L' ';
        quote(cmd, std::wstring(a.begin(), a.end()));
    }
    // The handles must be inheritable, and CreateProcessW must be called with TRUE for
    // inheritance, or the child could not use them as its output.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::filesystem::path outName = scratch / "stdout.txt", errName = scratch / "stderr.txt";
    HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    Captured c;
    if (CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                       &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        c.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    // Both files were created before the start, so a program that did not start leaves them empty
    // and the status at -1.
    c.out = ReadBytes(outName);
    c.err = ReadBytes(errName);
    return c;
}
#else
Captured RunCapturing(const std::filesystem::path& program,
                      const std::vector<std::u16string>& arguments,
                      const std::filesystem::path& cwd, const std::filesystem::path& scratch,
                      const std::vector<std::pair<std::string, std::string>>& env) {
    const std::string path = program.string();
    std::vector<std::string> args;
    for (const std::u16string& a : arguments)
        args.push_back(U8(a));
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    // Pointers are taken only after args is complete: a later push_back could move the strings and
    // leave earlier pointers dangling.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Expanded before the fork, against the caller's PATH, so a new PATH in env does not affect
    // the entries after it.
    std::vector<std::pair<std::string, std::string>> vars;
    for (const auto& [name, value] : env)
        vars.emplace_back(name, WithPath(value));
    const std::string outName = (scratch / "stdout.txt").string();
    const std::string errName = (scratch / "stderr.txt").string();
    Captured c;
    const pid_t pid = fork();
    if (pid < 0) return c;
    if (pid == 0) {
        // Opened before the chdir, so that a relative scratch folder means the same place here as
        // for the parent's ReadBytes below.
        const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : vars)
            setenv(name.c_str(), value.c_str(), 1);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) c.status = WEXITSTATUS(status);
    c.out = ReadBytes(outName);
    c.err = ReadBytes(errName);
    return c;
}
#endif

}  // namespace testing_support
