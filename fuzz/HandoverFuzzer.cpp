// Arbitrary bytes as a hand-over file, through reading, the centre line, the write-back, the
// reply file and the picture of the run. Built with clang's libFuzzer and the address and
// undefined-behaviour sanitizers.
//
// Two targets come from this file. handover_fuzzer takes each input as the file. In
// handover_fuzzer_tiled (JWW_FUZZ_TILED) each input is repeated to a file of a few megabytes
// first, past the threshold from which the reader works on threads of its own, so that the
// large-file reading and its block boundaries meet every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "HandoverPipeline.h"

namespace {

#ifdef JWW_FUZZ_TILED
constexpr bool kTiled = true;
#else
constexpr bool kTiled = false;
#endif

// A folder of this process, in memory where there is one: every run writes the reply twice, and
// flushing it to a disk would be most of the time of a run.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        auto p = base / ("jww-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool whole = kTiled ? testing_support::RunHandoverPipeline(testing_support::Tiled(bytes),
                                                                     Folder())
                              : testing_support::RunHandoverPipeline(bytes, Folder());
    if (!whole) __builtin_trap();  // a picture cut short
    return 0;
}
