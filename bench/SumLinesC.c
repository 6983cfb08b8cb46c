/* Reads a hand-over file through the C interface and sums the coordinates of every line segment,
 * copied in bulk: the C side of bench/compare-python.py.
 *   sum_lines_c FILE */
#include <jwwgaibu.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    jww_handover* h = NULL;
    jww_line* lines;
    int32_t n = 0, i;
    double sum = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: sum_lines_c FILE\n");
        return 2;
    }
    if (jww_create(&h) != JWW_OK || jww_OpenTempFile(h, argv[1]) != JWW_OK ||
        jww_count(h, JWW_KIND_LINE, &n) != JWW_OK)
        return 1;
    lines = (jww_line*)malloc(sizeof *lines * (size_t)(n > 0 ? n : 1));
    if (!lines || jww_get_lines(h, 0, n, lines) != JWW_OK) return 1;
    for (i = 0; i < n; ++i)
        sum += lines[i].x1 + lines[i].y1 + lines[i].x2 + lines[i].y2;
    printf("%d segments, sum %.17g\n", (int)n, sum);
    free(lines);
    jww_free(h);
    return 0;
}
