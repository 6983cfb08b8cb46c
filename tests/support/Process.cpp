#include "Process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace testing_support {

#ifdef _WIN32
int RunProgram(const std::filesystem::path& program, const std::filesystem::path& cwd,
               const std::vector<std::pair<std::string, std::string>>& env,
               std::optional<std::uint64_t>) {
    for (const auto& [name, value] : env)
        SetEnvironmentVariableA(name.c_str(), value.c_str());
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
            const rlimit limit{static_cast<rlim_t>(*fileSizeLimit),
                               static_cast<rlim_t>(*fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (chdir(cwd.c_str()) != 0) _exit(127);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execv(path.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace testing_support
