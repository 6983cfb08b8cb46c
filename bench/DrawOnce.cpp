// Reads one hand-over file with OpenTempFile and draws it with DrawSvg, timing each:
//   draw_once FILE [--threads N] [--out OUT.svg]
// prints "read S s, draw S s, N entities, SVG M MB"; --out also writes the picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "handover/JwwGaibu.h"
#include "view/SvgDrawing.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--threads N] [--out OUT.svg]\n", argv[0]);
        return 2;
    }
    JwwView::DrawingOptions options;
    const char* out = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    }
    const std::string name = std::filesystem::absolute(argv[1]).string();
    const std::u16string fn(name.begin(), name.end());  // an ASCII path

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    JwwGaibu::TJGdata g;
    g.OpenTempFile(fn);
    const auto t1 = Clock::now();
    const JwwView::SvgDocument svg = JwwView::DrawSvg(g, options);
    const auto t2 = Clock::now();
    std::printf("read %.3f s, draw %.3f s, %d entities, SVG %.1f MB\n",
                std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count(), g.EntN,
                static_cast<double>(svg.bytes().size()) / 1048576.0);
    if (out) std::ofstream(out, std::ios::binary).write(svg.bytes().data(), svg.bytes().size());
    return svg.empty() ? 1 : 0;
}
