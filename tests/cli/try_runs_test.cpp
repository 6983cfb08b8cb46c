// jwc-try against tools that work against it: processes left running in another session or as
// grandchildren, a request to end jwc-try while the tool runs, a folder turned into a link or
// left with what cannot be removed, and a reply too large for the memory jwc-try may use.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Programs.h"

namespace {

using namespace cli_test;

const fs::path kTreeTool = JWW_TREE_TOOL;
// Time enough for a tool to start its processes (under Wine, several of its own too), after which
// the time limit ends a tool that waits.
#ifdef _WIN32
const std::u16string kTreeLimit = u"10";
const std::string kTreeLimitShown = "10.0 s";
#else
const std::u16string kTreeLimit = u"3";
const std::string kTreeLimitShown = "3.000 s";
#endif
const fs::path kFolderTool = JWW_FOLDER_TOOL;

// Ends the processes that a failed test left running.
void EndProcesses(const std::vector<std::uint64_t>& ids) {
    for (const std::uint64_t id : ids) {
#ifdef _WIN32
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id))) {
            TerminateProcess(h, 1);
            CloseHandle(h);
        }
#else
        ::kill(static_cast<pid_t>(id), SIGKILL);
#endif
    }
}

// Every id in the file is of a process that has ended; those that have not are ended now.
void ExpectAllGone(const fs::path& ids, std::size_t count) {
    const std::vector<std::uint64_t> noted = IdsIn(ids);
    EXPECT_EQ(noted.size(), count);
    std::vector<std::uint64_t> running;
    for (const std::uint64_t id : noted)
        if (!ProcessGone(id)) running.push_back(id);
    EXPECT_TRUE(running.empty()) << running.size() << " of them still run";
    EndProcesses(running);
}

struct TreeCase {
    const char* name;
    const char* tree;    // JWW_TREE
    bool toolWaits;      // the tool itself never ends: the time limit ends the run
    bool ignoreSigterm;  // the processes it leaves must be killed
    std::size_t noted;   // the processes that note their ids, the tool's own included
};

void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeOfTheTool : public Programs, public testing::WithParamInterface<TreeCase> {};

// Whatever session or process group they moved to, every process that the tool started is ended
// with the run: a caller that reads jwc-try's standard error is not kept waiting by one of them.
TEST_P(TreeOfTheTool, IsEndedWithTheRun) {
    const TreeCase& c = GetParam();
#ifdef _WIN32
    if (c.ignoreSigterm) GTEST_SKIP() << "Windows has no SIGTERM to ignore";
#endif
    const fs::path ids = in("ids.txt");
    const Captured r = tryTool({Arg(kTreeTool), Arg(source("examples/JWC_TEMP.TXT")), u"--timeout",
                                c.toolWaits ? kTreeLimit : u"60"},
                               {{"JWW_TREE", c.tree},
                                {"JWW_TREE_PIDS", U8(PathText(ids))},
                                {"JWW_TREE_WAIT", c.toolWaits ? "1" : "0"},
                                {"JWW_TREE_IGNORE_TERM", c.ignoreSigterm ? "1" : "0"}});
    EXPECT_EQ(r.status, c.toolWaits ? 3 : 0) << r.out << r.err;
    if (c.toolWaits) {
        EXPECT_EQ(Field(r, "run:     "),
                  "still running at the time limit of " + kTreeLimitShown + ": ended");
    } else {
        EXPECT_NE(Field(r, "run:     ").find("; processes it started still ran: ended"),
                  std::string::npos)
            << r.out;
    }
    ExpectAllGone(ids, c.noted);
}

const TreeCase kTrees[] = {
    {"DaemonLeftRunning", "daemon", false, false, 2},
    {"DaemonOfAToolThatHangs", "daemon", true, false, 2},
    {"GrandchildrenLeftRunning", "grandchildren", false, false, 5},
    {"GrandchildrenOfAToolThatHangs", "grandchildren", true, false, 5},
    {"DaemonThatIgnoresSigterm", "daemon", false, true, 2},
};

INSTANTIATE_TEST_SUITE_P(Tools, TreeOfTheTool, testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32

// Ctrl-C, SIGTERM and SIGHUP while the tool runs: the tool and what it started are ended, the
// scratch folder is removed, and jwc-try ends by that signal.
TEST_F(Programs, TryAskedToEndEndsTheToolAndCleansUp) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path scratch = in("scratch-" + std::to_string(signal));
        const fs::path ids = in("ids-" + std::to_string(signal) + ".txt");
        fs::create_directory(scratch);
        WatchOptions options;
        options.env = {
            {"JWW_TREE", "grandchildren"}, {"JWW_TREE_PIDS", ids.string()}, {"JWW_TREE_WAIT", "1"}};
        const Watched w = Start(
            g_try, {Arg(kTreeTool), Arg(source("examples/JWC_TEMP.TXT")), u"--in", Arg(scratch)},
            dir_.path(), dir_.path(), options);
        // Once every process of the tree has noted its id, the tool runs.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (IdsIn(ids).size() < 5 && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::kill(w.pid, signal), 0);
        const Ended e = WaitFor(w);
        EXPECT_TRUE(WIFSIGNALED(e.waitStatus) && WTERMSIG(e.waitStatus) == signal)
            << e.waitStatus << "\n"
            << e.captured.out << e.captured.err;
        ExpectAllGone(ids, 5);
        EXPECT_TRUE(fs::is_empty(scratch));
    }
}

#endif

#ifdef _WIN32

// Ctrl-Break while the tool runs (jwc-try in a process group of its own on a console shared with
// the test): the tool and what it started are ended, the scratch folder is removed, and jwc-try
// ends as Ctrl-C ends a program.
TEST_F(Programs, TryAskedToEndEndsTheToolAndCleansUp) {
    AllocConsole();  // where the test has no console yet; jwc-try shares it
    const fs::path scratch = in("scratch"), ids = in("ids.txt");
    fs::create_directory(scratch);
    SetEnvironmentVariableA("JWW_TREE", "grandchildren");
    SetEnvironmentVariableW(L"JWW_TREE_PIDS", ids.c_str());
    SetEnvironmentVariableA("JWW_TREE_WAIT", "1");
    std::wstring cmd = L"\"" + g_try.wstring() + L"\" \"" + kTreeTool.wstring() + L"\" \"" +
                       source("examples/JWC_TEMP.TXT").wstring() + L"\" --in \"" +
                       scratch.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(g_try.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, dir_.path().c_str(), &si, &pi));
    for (const char* name : {"JWW_TREE", "JWW_TREE_PIDS", "JWW_TREE_WAIT"})
        SetEnvironmentVariableA(name, nullptr);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (IdsIn(ids).size() < 5 && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pi.dwProcessId);
    const DWORD why = GetLastError();
    const bool ended = sent && WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    if (!ended) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (!ended) EndProcesses(IdsIn(ids));
    if (!sent)
        GTEST_SKIP() << "this console sends no Ctrl-Break (GenerateConsoleCtrlEvent: error " << why
                     << ")";
    ASSERT_TRUE(ended) << "jwc-try did not end at Ctrl-Break";
    EXPECT_EQ(code, 0xC000013Au);
    ExpectAllGone(ids, 5);
    EXPECT_TRUE(fs::is_empty(scratch));
}

#endif

// A link that the tool makes in its folder, or puts in its folder's place, is removed itself:
// what it points to stays as it was.
TEST_F(Programs, TryCleanUpNeverFollowsALink) {
    for (const char* what : {"link-inside", "replace-by-link"}) {
        SCOPED_TRACE(what);
        const fs::path target = in(std::string("precious-") + what);
        const fs::path scratch = in(std::string("scratch-") + what);
        fs::create_directory(target);
        fs::create_directory(scratch);
        WriteBytes(target / "keep.txt", "kept");
        const Captured r =
            tryTool({Arg(kFolderTool), Arg(source("examples/JWC_TEMP.TXT")), u"--in", Arg(scratch)},
                    {{"JWW_FOLDER", what}, {"JWW_FOLDER_TARGET", U8(PathText(target))}});
        if (Field(r, "run:     ").rfind("exit status 2,", 0) == 0)
            GTEST_SKIP() << "this system makes no symbolic link here";
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(Field(r, "folder:  ").find("(removed afterwards)"), std::string::npos) << r.out;
        EXPECT_EQ(ReadBytes(target / "keep.txt"), "kept");
        // What stays is the folder that the tool moved away, which jwc-try cannot know of.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(scratch))
            left.push_back(NameOf(e.path()).substr(NameOf(e.path()).size() - 6));
        EXPECT_EQ(left, std::string(what) == "link-inside" ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"-moved"});
    }
}

#ifndef _WIN32

// A sub-folder without permissions (run as the user nobody, as root may enter any folder): the
// report says that the folder is kept, and why; the exit status is the tool's. The programs and
// the hand-over file are copied into the test's folder, which nobody may enter: the build tree
// may lie where only its owner can.
TEST_F(Programs, TryReportsAFolderThatCannotBeRemoved) {
    const fs::path scratch = in("scratch"), programs = in("programs");
    fs::create_directory(scratch);
    fs::create_directory(programs);
    const auto readable = fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_.path(), readable, fs::perm_options::add);
    fs::permissions(scratch, fs::perms::all);
    fs::permissions(programs, fs::perms::all);
    for (const fs::path& p : {g_try, kFolderTool, source("examples/JWC_TEMP.TXT")}) {
        fs::copy_file(p, programs / p.filename());
        fs::permissions(programs / p.filename(), readable, fs::perm_options::add);
    }
    WatchOptions options;
    options.env = {{"JWW_FOLDER", "locked"}};
    options.asNobody = true;
    const Ended e = WaitFor(Start(programs / g_try.filename(),
                                  {Arg(programs / kFolderTool.filename()),
                                   Arg(programs / "JWC_TEMP.TXT"), u"--in", Arg(scratch)},
                                  dir_.path(), dir_.path(), options));
    EXPECT_EQ(e.captured.status, 0) << e.captured.out << e.captured.err;
    const std::string folder = Field(e.captured, "folder:  ");
    EXPECT_NE(folder.find(" (kept: it could not be removed: locked: Permission denied)"),
              std::string::npos)
        << folder;
    EXPECT_EQ(folder.find("removed afterwards"), std::string::npos) << folder;
    for (const auto& f :
         fs::recursive_directory_iterator(scratch, fs::directory_options::skip_permission_denied))
        fs::permissions(f.path(), fs::perms::all);
}

#endif

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)

// A limit on the address space (ulimit -v) below what the files need: "out of memory" is said as
// such, and no picture is left behind. (AddressSanitizer reserves more than any such limit.)
constexpr std::uint64_t kLimit = std::uint64_t{64} << 20;

// 3 million line segments, 33 MB: more than the limit once read.
std::string Segments(const std::string& mark, std::size_t times) {
    std::string s = mark;
    s.reserve(mark.size() + times * 11);
    for (std::size_t i = 0; i < times; ++i)
        s += "0 0 10 10\r\n";
    return s;
}

TEST_F(Programs, ViewSaysWhenMemoryRunsOut) {
    for (const char* mark : {"\xEF\xBB\xBF", ""}) {
        SCOPED_TRACE(*mark ? "UTF-8" : "Shift_JIS");
        const fs::path file = in("large.txt"), picture = in("picture.svg");
        WriteBytes(file, Segments(mark, 3'000'000));
        WriteBytes(picture, "the picture before");
        WatchOptions options;
        options.addressSpace = kLimit;
        const Ended e = WaitFor(
            Start(g_view, {Arg(file), u"-o", Arg(picture)}, dir_.path(), dir_.path(), options));
        EXPECT_EQ(e.captured.status, 1);
        EXPECT_EQ(e.captured.err, "jwc-view: " + U8(Arg(file)) + ": out of memory\n");
        EXPECT_EQ(ReadBytes(picture), "the picture before");
    }
}

TEST_F(Programs, TrySaysWhenMemoryRunsOut) {
    // A valid reply of 66 MB, which the tool puts in place of the hand-over file.
    const fs::path reply = in("reply.txt"), tool = in("replying-tool");
    WriteBytes(reply, Segments("\xEF\xBB\xBF", 6'000'000));
    WriteBytes(tool, "#!/bin/sh\ncat '" + reply.string() + "' > JWC_TEMP.TXT\n");
    fs::permissions(tool, fs::perms::owner_all);
    const fs::path expected = in("no reply.TXT");
    WriteBytes(expected, "");
    WatchOptions options;
    options.addressSpace = kLimit;
    const Ended e = WaitFor(
        Start(g_try, {Arg(tool), Arg(source("examples/JWC_TEMP.TXT")), u"--expect", Arg(expected)},
              dir_.path(), dir_.path(), options));
    EXPECT_EQ(e.captured.status, 2) << e.captured.out << e.captured.err;
    EXPECT_EQ(Field(e.captured, "reply:   "), "JWC_TEMP.TXT cannot be read: out of memory");
    EXPECT_EQ(Field(e.captured, "expect:  "),
              U8(Arg(expected)) + ": not compared: JWC_TEMP.TXT cannot be read: out of memory");
    EXPECT_EQ(e.captured.err,
              "jwc-try: JWC_TEMP.TXT: out of memory\njwc-try: " + U8(Arg(expected)) +
                  ": not compared: JWC_TEMP.TXT cannot be read: out of memory\n");
}

#endif

}  // namespace
