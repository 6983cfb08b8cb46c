// jwc-capture run as a process that the system limits, stops or kills, on POSIX: a program whose
// own file name the system cannot tell, a kill in the middle of a copy, a hand-over file that
// grows while it is copied, a limit on memory and one on the size of files, a full disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CaptureProgram.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct Limits {
    std::optional<rlim_t> addressSpace;  // RLIMIT_AS
    std::optional<rlim_t> fileSize;      // RLIMIT_FSIZE
};

// Starts `program` in `cwd`, its standard error into `err`, under the limits; the process id.
pid_t Start(const fs::path& program, const fs::path& cwd, const fs::path& err, Limits limits = {}) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(cwd.c_str()) != 0) _exit(127);
    for (const auto& [resource, value] :
         {std::pair{RLIMIT_AS, limits.addressSpace}, std::pair{RLIMIT_FSIZE, limits.fileSize}}) {
        if (!value) continue;
        const rlimit limit{*value, *value};
        if (::setrlimit(resource, &limit) != 0) _exit(127);
    }
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    _exit(127);
}

// How the process ended: its exit status, or minus the signal that ended it.
int Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A field of /proc/PID/io ("wchar"), 0 when it cannot be read.
std::uint64_t IoField(pid_t pid, const std::string& field) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == field + ":") return value;
    return 0;
}

// Where in `file` the process is reading, once it has the file open; nullopt until then or after.
std::optional<std::uint64_t> ReadingAt(pid_t pid, const fs::path& file) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fds, ec)) {
        std::error_code linkError;
        if (fs::read_symlink(e.path(), linkError) != file) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                           e.path().filename().string());
        std::string name;
        std::uint64_t pos = 0;
        if (info >> name >> pos && name == "pos:") return pos;
    }
    return std::nullopt;
}

// Waits, without a time limit of its own, until `done` holds or the process has ended.
template <class Done>
bool WaitUntil(pid_t pid, Done done) {
    for (;;) {
        if (done()) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != 0) return false;  // ended: reaped
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

bool IsTemporaryName(const std::string& name) {
    return name.size() == 22 && name.rfind("~jwwgaibu-", 0) == 0 && name.substr(18) == ".tmp";
}

// A sparse file of `size` zero bytes, which takes no room on the disk.
void Sparse(const fs::path& file, std::uint64_t size) {
    WriteBytes(file, "");
    fs::resize_file(file, size);
}

// The program copied into a folder of its own, as a CAD user installs it.
class Process : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = dir_.path() / "tool";
        fs::create_directories(folder_);
        program_ = folder_ / "jwc-capture";
        fs::copy_file(CaptureProgram(), program_);
        handOver_ = folder_ / "JWC_TEMP.TXT";
        err_ = dir_.path() / "stderr.txt";
    }
    std::vector<std::string> captured() const {
        std::vector<std::string> names;
        if (fs::is_directory(folder_ / "captured"))
            for (const fs::directory_entry& e : fs::directory_iterator(folder_ / "captured"))
                names.push_back(e.path().filename().string());
        return names;
    }
    std::string err() const { return ReadBytes(err_); }

    TempDir dir_;
    fs::path folder_, program_, handOver_, err_;
};

// Killed in the middle of a copy: nothing under a capture's name, at most a file of the
// temporary pattern, which no one takes for a capture (with O_TMPFILE not even that); the
// hand-over file stays. A later run copies as ever.
TEST_F(Process, AKillDuringTheCopyLeavesNoPartialCopy) {
    const std::uint64_t size = 256 * kMiB;
    Sparse(handOver_, size);
    const pid_t pid = Start(program_, dir_.path(), err_);
    // Killed once it has written a part, or once a part shows in captured/ (in one long write).
    const bool writing = WaitUntil(pid, [&] {
        if (IoField(pid, "wchar") > 16 * kMiB) return true;
        for (const std::string& name : captured()) {
            std::error_code ec;
            const std::uintmax_t got = fs::file_size(folder_ / "captured" / name, ec);
            if (!ec && got > 0 && got < size) return true;
        }
        return false;
    });
    if (writing) {
        ::kill(pid, SIGKILL);
        EXPECT_EQ(Wait(pid), -SIGKILL);
    }
    for (const std::string& name : captured()) {
        if (IsTemporaryName(name)) continue;
        EXPECT_EQ(fs::file_size(folder_ / "captured" / name), size) << name << ": a partial copy";
    }
    EXPECT_EQ(fs::file_size(handOver_), size);
    if (!writing) std::printf("note: the copy ended before the kill could reach it\n");

    WriteBytes(handOver_, "lg0\r\n");
    const pid_t again = Start(program_, dir_.path(), err_);
    EXPECT_EQ(Wait(again), 0) << err();
    int copies = 0;
    for (const std::string& name : captured())
        copies += !IsTemporaryName(name) && fs::file_size(folder_ / "captured" / name) == 5;
    EXPECT_EQ(copies, 1);
}

// What is appended to the hand-over file while it is copied is not copied: the copy holds the
// bytes the file had when it was opened, and the copy ends.
TEST_F(Process, AFileThatGrowsIsCopiedAsItWasWhenOpened) {
    const std::uint64_t size = 256 * kMiB;
    Sparse(handOver_, size);
    const pid_t pid = Start(program_, dir_.path(), err_);
    const bool stopped = WaitUntil(pid, [&] {
        const std::optional<std::uint64_t> at = ReadingAt(pid, handOver_);
        return at && *at > 0 && ::kill(pid, SIGSTOP) == 0;
    });
    if (stopped) {
        std::ofstream(handOver_, std::ios::binary | std::ios::app) << std::string(kMiB, 'y');
        ::kill(pid, SIGCONT);
        EXPECT_EQ(Wait(pid), 0) << err();
    }
    std::vector<std::string> copies;
    for (const std::string& name : captured())
        if (!IsTemporaryName(name)) copies.push_back(name);
    ASSERT_EQ(copies.size(), 1u) << err();
    EXPECT_EQ(fs::file_size(folder_ / "captured" / copies[0]), size);
    if (!stopped) std::printf("note: the copy ended before it could be stopped\n");
}

// Where the system cannot tell the program's own file name (here a path of more than 4096
// bytes, which /proc/self/exe cannot give), nothing is copied, from the working folder neither.
TEST_F(Process, WithoutItsOwnFileNameNothingIsCopied) {
    const int back = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(back, 0);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    const std::string part(200, 'd');
    int depth = 0;
    for (; depth < 22; ++depth)
        ASSERT_TRUE(::mkdir(part.c_str(), 0755) == 0 && ::chdir(part.c_str()) == 0);
    fs::copy_file(CaptureProgram(), "jwc-capture");
    WriteBytes("JWC_TEMP.TXT", "lg0\r\n");
    const pid_t pid = Start("./jwc-capture", ".", err_);
    EXPECT_EQ(Wait(pid), 1);
    EXPECT_NE(err().find("jwc-capture: the system does not tell this program's own file name"),
              std::string::npos)
        << err();
    EXPECT_FALSE(fs::exists("captured"));
    fs::remove("jwc-capture");
    fs::remove("JWC_TEMP.TXT");
    fs::remove_all("captured");
    for (; depth > 0; --depth)
        ASSERT_TRUE(::chdir("..") == 0 && ::rmdir(part.c_str()) == 0);
    ASSERT_EQ(::fchdir(back), 0);
    ::close(back);
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs far more address space
// A copy takes a buffer's worth of memory, not the file's: a file of 320 MiB is copied under a
// limit of 160 MiB on the process's address space.
TEST_F(Process, CopiesAFileLargerThanItsMemory) {
    const std::uint64_t size = 320 * kMiB;
    Sparse(handOver_, size);
    const pid_t pid = Start(program_, dir_.path(), err_, {160 * kMiB, std::nullopt});
    EXPECT_EQ(Wait(pid), 0) << err();
    const std::vector<std::string> copies = captured();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::file_size(folder_ / "captured" / copies[0]), size);
}
#endif

// A write past a limit on the size of files (ulimit -f) fails as on a full disk, without the
// signal that would end the program: it says so, and no part of the copy stays.
TEST_F(Process, AFileSizeLimitLeavesNoPartialCopy) {
    WriteBytes(handOver_, std::string(kMiB, 'x'));
    const pid_t pid = Start(program_, dir_.path(), err_, {std::nullopt, 64 << 10});
    EXPECT_EQ(Wait(pid), 1);
    EXPECT_NE(err().find("the copy cannot be written after 0 of 1048576 bytes: the file would "
                         "exceed the largest size allowed here"),
              std::string::npos)
        << err();
    EXPECT_EQ(captured(), std::vector<std::string>{});
}

// A small file system of its own for the program's folder, where this machine lets the tests
// mount one (they run as root in CI): the copy does not fit.
TEST_F(Process, AFullDiskIsSaidSo) {
    const fs::path small = dir_.path() / "small";
    fs::create_directories(small);
    const std::uint64_t room = fs::file_size(CaptureProgram()) / 4096 * 4096 + 512 * 1024;
    const std::string mount = "mount -t tmpfs -o size=" + std::to_string(room) + " tmpfs '" +
                              small.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a file system here";
    fs::copy_file(CaptureProgram(), small / "jwc-capture");
    WriteBytes(small / "JWC_TEMP.TXT", std::string(300 * 1024, 'x'));
    const pid_t pid = Start(small / "jwc-capture", dir_.path(), err_);
    const int status = Wait(pid);
    const bool made = fs::is_directory(small / "captured");
    const bool empty = made && fs::is_empty(small / "captured");
    std::system(("umount '" + small.string() + "'").c_str());
    EXPECT_EQ(status, 1);
    EXPECT_NE(err().find("no space is left on the disk"), std::string::npos) << err();
    EXPECT_TRUE(empty) << "captured/ " << (made ? "holds a file" : "is missing");
}

}  // namespace
