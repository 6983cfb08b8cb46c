// Arbitrary bytes as a hand-over file, through reading, the centre line, the write-back and the
// reply file. Built with clang's libFuzzer and the address and undefined-behaviour sanitizers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "HandoverPipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto p =
            std::filesystem::temp_directory_path() /
            ("jww-fuzz-" +
             std::to_string(std::hash<std::string>{}(std::filesystem::current_path().string())));
        std::filesystem::create_directories(p);
        return p;
    }();
    testing_support::RunHandoverPipeline(
        std::string_view(reinterpret_cast<const char*>(data), size), folder);
    return 0;
}
