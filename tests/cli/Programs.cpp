/*
 * Starts a program as a separate process, gathers what it printed and takes that text apart for
 * the tests. Off Windows, Start sends the child's two output streams to files in a scratch folder,
 * and WaitFor reads them back once the child has ended. The text helpers then work on the captured
 * standard output, which Lines splits for them.
 */
#include "Programs.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace cli_test {

fs::path g_view, g_try, g_centreLine, g_crash, g_hang, g_source;

// The fifth line rises 63.2843 over a run of 152.7817, a slope of 0.41421, which is the tangent of
// the 22.5° in the last line.
const std::vector<std::string> kExampleReply = {
    "lg0",
    "ly0",
    "lc2",
    "lt1",
    "10.6066017177982 4.39339828220179 163.388347648318 67.6776695296637",
    "h#角度：22.5°"};

// "a\r\n\r\nb\n" gives "a", "" and "b": blank lines stay, but a final line end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The first match wins; no match and a label with nothing after it both give "".
std::string Field(const Captured& c, const std::string& label) {
    for (const std::string& line : Lines(c.out))
        if (line.rfind(label, 0) == 0) return line.substr(label.size());
    return {};
}

std::vector<std::string> Fields(const Captured& c, const std::string& label) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(c.out))
        if (line.rfind(label, 0) == 0) found.push_back(line.substr(label.size()));
    return found;
}

// Any line that is not indented by four spaces ends the block; a later "reply:" line opens
// another, whose lines are appended.
std::vector<std::string> ReplyLines(const Captured& c) {
    std::vector<std::string> reply;
    bool in = false;
    for (const std::string& line : Lines(c.out)) {
        if (line.rfind("reply:", 0) == 0) {
            in = true;
        } else if (in && line.rfind("    ", 0) == 0) {
            reply.push_back(line.substr(4));
        } else {
            in = false;
        }
    }
    return reply;
}

// Reading stops at the first text that is not a number; a file that cannot be opened gives no ids.
std::vector<std::uint64_t> IdsIn(const fs::path& file) {
    std::vector<std::uint64_t> ids;
    std::ifstream in(file);
    for (std::uint64_t id; in >> id;)
        ids.push_back(id);
    return ids;
}

#ifdef _WIN32

bool ProcessGone(std::uint64_t id) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!h) return true;
    // A zero timeout only polls, so a running process is not waited for.
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
}

#else

bool ProcessGone(std::uint64_t id) {
    // A zombie is no process that runs: /proc says so in its state.
    if (::kill(static_cast<pid_t>(id), 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state == "Z";
}

Watched Start(const fs::path& program, const std::vector<std::u16string>& args, const fs::path& cwd,
              const fs::path& scratch, const WatchOptions& options) {
    Watched w{-1, scratch / "stdout.txt", scratch / "stderr.txt"};
    const std::string path = program.string();
    std::vector<std::string> texts;
    for (const std::u16string& a : args)
        texts.push_back(U8(a));
    // Pointers are taken only after texts is full, since its growth could move the strings.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (std::string& a : texts)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = w.out.string(), err = w.err.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the change of user and folder, so relative scratch paths still hold.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (o < 0 || e < 0) ::_exit(127);
        ::dup2(o, 1);
        ::dup2(e, 2);
        for (const auto& [name, value] : options.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (options.addressSpace) {
            const rlimit limit{*options.addressSpace, *options.addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
        }
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (options.asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(127);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    w.pid = pid;
    return w;
}

Ended WaitFor(const Watched& w) {
    Ended e;
    while (::waitpid(w.pid, &e.waitStatus, 0) < 0 && errno == EINTR) {
    }
    // After a death by signal only waitStatus tells how it ended.
    if (WIFEXITED(e.waitStatus)) e.captured.status = WEXITSTATUS(e.waitStatus);
    e.captured.out = ReadBytes(w.out);
    e.captured.err = ReadBytes(w.err);
    return e;
}

#endif

}  // namespace cli_test
