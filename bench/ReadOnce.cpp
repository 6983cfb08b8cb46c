// Reads one hand-over file with OpenTempFile and reports the time and the peak memory:
//   read_once FILE [--sjis] [--repeat N]
// --sjis reads a file without byte-order mark as Shift_JIS (code page 932); --repeat reads it N
// times in a row and reports each.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "handover/JwwGaibu.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--sjis]\n", argv[0]);
        return 2;
    }
    int repeat = 1;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sjis")) platform::SetAnsiCodePage(932);
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::atoi(argv[++i]);
    }
    const std::filesystem::path path = std::filesystem::absolute(argv[1]);
    const std::string name = path.string();
    std::u16string fn(name.begin(), name.end());  // an ASCII path
    const auto size = std::filesystem::file_size(path);

    for (int round = 0; round < repeat; ++round) {
        const auto start = std::chrono::steady_clock::now();
        JwwGaibu::TJGdata g;
        g.OpenTempFile(fn);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double peakMb = usage.ru_maxrss / 1024.0;
        std::printf(
            "OpenTempFile %.3f s, %d entities, peak memory %.1f MB = %.2f x the file (%.1f MB)\n",
            seconds, g.EntN, peakMb, peakMb * 1048576.0 / static_cast<double>(size),
            size / 1048576.0);
    }
    return 0;
}
