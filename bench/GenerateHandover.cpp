// Writes a generated hand-over file:
//   generate_handover OUT [--mb N | --lines N] [--sjis | --utf16] [--polylines N] [--seed N]
// UTF-8 with a byte-order mark by default; --sjis writes Shift_JIS (code page 932) without one,
// --utf16 UTF-16 little-endian with its byte-order mark.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "HandoverGenerator.h"
#include "platform/TextFile.h"

// Turns the arguments into a plan, has GenerateDrawing build all lines in memory, encodes them
// into one byte string and only then truncates the output file, so an unknown argument leaves an
// existing file as it was. UTF-16 wins if both encodings are asked for. The exit code is 2 for bad
// arguments and 1 when writing fails.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s OUT [--mb N | --lines N] [--sjis | --utf16] [--polylines N] "
                     "[--seed N]\n",
                     argv[0]);
        return 2;
    }
    bench::DrawingPlan plan;
    bool sjis = false, utf16 = false;
    for (int i = 2; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch below and ends as an
        // unknown argument.
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--mb") && more) {
            // Fractions count: "--mb 0.5" gives 524288 bytes.
            plan.targetBytes = static_cast<std::size_t>(std::atof(argv[++i]) * (1u << 20));
        } else if (!std::strcmp(argv[i], "--lines") && more) {
            plan.lines = std::strtoul(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--polylines") && more) {
            plan.polylines = std::strtoul(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--seed") && more) {
            plan.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--sjis")) {
            sjis = true;
        } else if (!std::strcmp(argv[i], "--utf16")) {
            utf16 = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const auto lines = bench::GenerateDrawing(plan);
    std::string bytes;
    if (utf16) {
        bytes = "\xFF\xFE";
        for (const std::u16string& line : lines) {
            // The generator's lines carry no line ends, so CR LF is added here. Each unit goes out
            // low byte first: U+4E2D becomes 2D 4E.
            for (const char16_t c : line + u"\r\n") {
                bytes.push_back(static_cast<char>(c & 0xFF));
                bytes.push_back(static_cast<char>(c >> 8));
            }
        }
    } else {
        bytes = sjis ? platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi, 932)
                     : platform::EncodeTextLines(lines, platform::SaveEncoding::Utf8Bom);
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu lines, %.1f MB\n", argv[1], lines.size(), bytes.size() / 1048576.0);
    return 0;
}
