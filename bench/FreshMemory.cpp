// Takes a number of MiB of fresh memory from the system and writes every byte of it once, as a
// reader does that stores that much, then ends:
//   fresh_memory MIB
// Run beside the program, it shows what part of a whole run is the system's handing out of
// memory (page faults and the zeroing of pages), which no reader that keeps its records can
// avoid. The memory is asked to be backed by large pages, as the reader's lists are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Machine.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s MIB\n", argv[0]);
        return 2;
    }
    const std::size_t bytes = static_cast<std::size_t>(std::atol(argv[1])) << 20;
    std::unique_ptr<char[]> memory(new char[bytes]);
    platform::AdviseLargePages(memory.get(), bytes);
    std::memset(memory.get(), 1, bytes);
    // Read back one byte a page, so that the writing cannot be left out.
    unsigned sum = 0;
    for (std::size_t at = 0; at < bytes; at += 4096)
        sum += static_cast<unsigned char>(memory[at]);
    return sum == bytes / 4096 ? 0 : 1;
}
