// Reads a hand-over file with OpenTempFile and sums the coordinates of every line segment: the
// C++ side of bench/compare-python.py.
//   sum_lines FILE
#include <cstdio>
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/Utf8.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sum_lines FILE\n");
        return 2;
    }
    JwwGaibu::TJGdata g;
    g.OpenTempFile(platform::utf8::DecodeEscaping(argv[1]));
    double sum = 0;
    for (const JwwGaibu::TJwwEntLine& e : g.Lines())
        sum += e.x1 + e.y1 + e.x2 + e.y2;
    std::printf("%d segments, sum %.17g\n", g.EntLineN, sum);
    return g.ReadStatus() == JwwGaibu::TReadStatus::Read ? 0 : 1;
}
