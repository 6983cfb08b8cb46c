/* OffsetCopyC: offset-copy in C, on the C interface (jwwgaibu.h). Gives the picked entities back
 * to the host together with a copy of every picked line segment, circle and text, moved by
 * (10, 10) and drawn as the host draws what it adds: in its current layer, colour, line type,
 * width, text kind and font, on layer group 1. The reply is byte for byte that of
 * examples/offset-copy.
 *
 * The host writes JWC_TEMP.TXT into the tool's folder and starts the tool; the tool rewrites the
 * file as its reply. With nothing picked it leaves the host's file as it is. */
#include <jwwgaibu.h>
#include <stdlib.h>
#include <string.h>

/* A copy of a text of the handle's, which lives until the handle changes. */
static char* copy_of(jww_string s) {
    char* copy = (char*)malloc(s.size + 1);
    if (copy) memcpy(copy, s.data, s.size + 1);
    return copy;
}

/* The picked records, copied out of the handle before anything is appended to it. */
struct picked {
    int32_t lines_n, circles_n, texts_n;
    jww_line* lines;
    jww_circle* circles;
    jww_text* texts;
    char** strings;
};

static int read_picked(jww_handover* h, struct picked* p) {
    int32_t i;
    if (jww_count(h, JWW_KIND_LINE, &p->lines_n) != JWW_OK ||
        jww_count(h, JWW_KIND_CIRCLE, &p->circles_n) != JWW_OK ||
        jww_count(h, JWW_KIND_TEXT, &p->texts_n) != JWW_OK)
        return 0;
    p->lines = (jww_line*)calloc((size_t)p->lines_n + 1, sizeof *p->lines);
    p->circles = (jww_circle*)calloc((size_t)p->circles_n + 1, sizeof *p->circles);
    p->texts = (jww_text*)calloc((size_t)p->texts_n + 1, sizeof *p->texts);
    p->strings = (char**)calloc((size_t)p->texts_n + 1, sizeof *p->strings);
    if (!p->lines || !p->circles || !p->texts || !p->strings) return 0;
    /* In bulk: one call per kind. */
    if (jww_get_lines(h, 0, p->lines_n, p->lines) != JWW_OK ||
        jww_get_circles(h, 0, p->circles_n, p->circles) != JWW_OK ||
        jww_get_texts(h, 0, p->texts_n, p->texts) != JWW_OK)
        return 0;
    /* The texts' strings belong to the handle until the first append: keep copies. */
    for (i = 0; i < p->texts_n; ++i) {
        p->strings[i] = copy_of(p->texts[i].st);
        if (!p->strings[i]) return 0;
    }
    return 1;
}

static void free_picked(struct picked* p) {
    int32_t i;
    for (i = 0; p->strings && i < p->texts_n; ++i)
        free(p->strings[i]);
    free(p->lines);
    free(p->circles);
    free(p->texts);
    free(p->strings);
}

/* Appends the copies in memory. An appended entity takes the attributes in force, after reading
   those of the last entity read: jww_A_CurAttr makes them the host's current ones, and
   jww_A_LGrp then changes the layer group alone. */
static void append_copies(jww_handover* h, const struct picked* p) {
    const double dx = 10, dy = 10;
    int32_t i;
    jww_A_CurAttr(h);
    jww_A_LGrp(h, 1);
    for (i = 0; i < p->lines_n; ++i) {
        const jww_line* e = &p->lines[i];
        jww_A_Line(h, e->x1 + dx, e->y1 + dy, e->x2 + dx, e->y2 + dy);
    }
    for (i = 0; i < p->circles_n; ++i) {
        const jww_circle* e = &p->circles[i];
        jww_A_Circle(h, e->cx + dx, e->cy + dy, e->cr);
    }
    for (i = 0; i < p->texts_n; ++i) {
        const jww_text* e = &p->texts[i];
        /* Each text keeps its digit; (x2, y2) is its direction, which the move keeps. */
        jww_A_Mbs(h, e->cc);
        jww_A_Text(h, e->no, e->x1 + dx, e->y1 + dy, e->x2, e->y2, p->strings[i]);
    }
}

int main(void) {
    static const char kName[] = "JWC_TEMP.TXT";
    size_t size = 0;
    char* handover;
    jww_handover* h = NULL;
    int32_t picked_n = 0;
    struct picked p;
    int status = 1;

    /* The hand-over file is in the tool's own folder; without one there is nothing to answer. */
    jww_program_folder(NULL, 0, &size);
    handover = (char*)malloc(size + sizeof kName);
    if (!handover || jww_program_folder(handover, size, NULL) != JWW_OK) return 1;
    strcat(handover, kName);
    if (jww_create(&h) != JWW_OK) return 1;
    if (jww_OpenTempFile(h, handover) != JWW_OK || jww_count(h, JWW_ORDER, &picked_n) != JWW_OK ||
        picked_n == 0) {
        jww_free(h);
        free(handover);
        return 0;
    }

    memset(&p, 0, sizeof p);
    if (read_picked(h, &p)) {
        append_copies(h, &p);
        /* Write everything back, polylines kept, and end on the host's layer group and layer. */
        jww_S_Init(h);
        jww_S_EntAllp(h, -1, -1, -1, -1, -1, -1, -1, -1);
        if (jww_SaveTempFile(h, handover) == JWW_OK) status = 0;
    }
    free_picked(&p);
    jww_free(h);
    free(handover);
    return status;
}
