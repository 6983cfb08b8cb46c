// Running a program as the host does: a given working folder and environment, waiting for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Runs `program` with the variables in `env` added to the environment and `cwd` as its working
// folder; returns its exit code, or -1 when it could not be started or did not exit normally
// (killed by a signal, say). `fileSizeLimit` gives the program a limit on the size of the files
// it writes (RLIMIT_FSIZE, POSIX only; Windows has no such limit).
int RunProgram(const std::filesystem::path& program, const std::filesystem::path& cwd,
               const std::vector<std::pair<std::string, std::string>>& env = {},
               std::optional<std::uint64_t> fileSizeLimit = std::nullopt);

// What a program wrote and how it ended.
struct Captured {
    int status = -1;  // the exit code; -1 when it could not be started or did not exit normally
    std::string out, err;
};

// Runs `program` with `arguments` in `cwd`, with the variables in `env` added to the environment
// (a value containing "$PATH" has it replaced by the current search path); its standard output
// and error go to files in `scratch`, and come back with its exit code.
Captured RunCapturing(const std::filesystem::path& program,
                      const std::vector<std::u16string>& arguments,
                      const std::filesystem::path& cwd, const std::filesystem::path& scratch,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace testing_support
