/* The C interface as a C99 program uses it: reading a fixture that holds every kind of record,
 * the records one by one and in bulk, the reply and its file, the appenders, the number texts,
 * and every kind of error. Natively and, in the Windows build, against jwwgaibu.dll under Wine.
 *
 *   capi_tests FIXTURE FOLDER
 *
 * FIXTURE is tests/capi/fixtures/every-kind.TXT; FOLDER, ending in a separator, is a folder the
 * test may write into. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jww/Version.h"
#include "jwwgaibu.h"

/* In a C++ file: the header compiles as C++ and links with the C names. */
int header_works_from_cxx(void);

/* Running totals behind the summary line and the exit status. CHECK, CHECK_RESULT, check_text and
   check_reply add to both; the comparisons written out by hand in the tests add only to failures,
   since the CHECK_RESULT before them has counted already. */
static int checks = 0;
static int failures = 0;

/* The do/while (0) makes the macro one statement, so it can be the whole body of a for without
   braces, as some tests use it. A failure is printed and counted and the test goes on, so one run
   shows every failed check it reaches. */
#define CHECK(cond)                                                            \
    do {                                                                       \
        ++checks;                                                              \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

/* The call is evaluated once, into got_, and the message prints that copy. This matters because
   many of the calls change the handle: evaluating an appender again for the message would append
   twice. */
#define CHECK_RESULT(call, want)                                                            \
    do {                                                                                    \
        const jww_result got_ = (call);                                                     \
        ++checks;                                                                           \
        if (got_ != (want)) {                                                               \
            fprintf(stderr, "%s:%d: %s gave %d (%s), want %s\n", __FILE__, __LINE__, #call, \
                    (int)got_, jww_error_text(got_), #want);                                \
            ++failures;                                                                     \
        }                                                                                   \
    } while (0)

/* The string is exactly `want` (UTF-8), with its NUL after it. */
static int same(jww_string s, const char* want) {
    /* The sizes are compared before memcmp, so memcmp stays within both strings. The last test
       reads the byte just past size, which the interface has to supply as a NUL. A NULL data
       pointer fails even against "", so an empty string must still point at something. */
    return s.data != NULL && s.size == strlen(want) && memcmp(s.data, want, s.size) == 0 &&
           s.data[s.size] == '\0';
}

/* Set by main from the second argument before a test runs. in_folder joins it to a name with
   nothing in between, which is why the argument has to end in a separator. */
static char folder[1024];

/* FOLDER followed by `name`. */
static const char* in_folder(const char* name) {
    /* One static buffer serves every call, so a path holds only until the next call. Use it at
       once and never put two calls into one expression. */
    static char path[2048];
    snprintf(path, sizeof path, "%s%s", folder, name);
    return path;
}

/* The bytes of a file; *size gets their number. NULL when it cannot be read. */
static char* read_file(const char* path, size_t* size) {
    /* Binary mode, so that the CR LF pairs the tests compare byte by byte are not turned into LF
       on Windows. When the file cannot be opened, *size keeps its old value, so callers look at
       the pointer first. */
    FILE* f = fopen(path, "rb");
    char* bytes;
    if (!f) return NULL;
    /* At most 65536 bytes are read and the rest of a longer file is left out, which is ample for
       the small replies compared here. The caller frees the buffer. */
    bytes = (char*)malloc(1 << 16);
    *size = bytes ? fread(bytes, 1, 1 << 16, f) : 0;
    fclose(f);
    return bytes;
}

static void write_file(const char* path, const char* bytes, size_t size) {
    /* Binary mode again: text mode on Windows would write the "\r\n" in the given bytes as
       "\r\r\n". */
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fwrite(bytes, 1, size, f);
    fclose(f);
}

/* ---- What has no handle ------------------------------------------------------------------- */

static void test_version_and_messages(void) {
    /* The variables start at -1 so that a call which returns JWW_OK without filling them is caught
       by the comparisons. */
    int32_t major = -1, minor = -1, patch = -1, abi = -1;
    int code, other;
    CHECK_RESULT(jww_version(&major, &minor, &patch, &abi), JWW_OK);
    CHECK(major == JWW_VERSION_MAJOR && minor == JWW_VERSION_MINOR && patch == JWW_VERSION_PATCH);
    CHECK(abi == JWW_ABI_VERSION);
    /* Each output is optional: with four NULLs there is nothing to fill, and the call still
       succeeds. */
    CHECK_RESULT(jww_version(NULL, NULL, NULL, NULL), JWW_OK);
    /* Every code has a message of its own. */
    for (code = JWW_OK; code <= JWW_ERROR_INTERNAL; ++code) {
        /* The loop relies on the codes running without a gap from JWW_OK to JWW_ERROR_INTERNAL. A
           code added after JWW_ERROR_INTERNAL would need a new upper bound here and in the check
           for the unknown code below. */
        CHECK(strlen(jww_error_text(code)) > 0);
        CHECK(strcmp(jww_error_text(code), "unknown result code") != 0);
        /* Comparing only with the smaller codes visits each pair once. */
        for (other = JWW_OK; other < code; ++other)
            CHECK(strcmp(jww_error_text(code), jww_error_text(other)) != 0);
    }
    /* Codes outside the range at either end get a fallback text, so the result can be passed to
       strlen or printf whatever the code was. */
    CHECK(strcmp(jww_error_text(-1), "unknown result code") == 0);
    CHECK(strcmp(jww_error_text(JWW_ERROR_INTERNAL + 1), "unknown result code") == 0);
    CHECK(strcmp(jww_error_text(JWW_ERROR_FILE_MISSING), "the file does not exist") == 0);
}

static void test_program_folder(void) {
    char buf[1024];
    size_t required = 0;
    size_t n;
    FILE* program;
    /* A NULL buffer of size 0 asks for the size needed. The answer comes with
       JWW_ERROR_BUFFER_TOO_SMALL rather than JWW_OK, so callers must expect that code when asking. */
    CHECK_RESULT(jww_program_folder(NULL, 0, &required), JWW_ERROR_BUFFER_TOO_SMALL);
    CHECK(required > 1 && required < sizeof buf);
    strcpy(buf, "x");
    /* One byte too few. The buffer holds "x" beforehand, so the next check sees that a failed call
       leaves an empty string and neither the old content nor part of the folder. */
    CHECK_RESULT(jww_program_folder(buf, required - 1, NULL), JWW_ERROR_BUFFER_TOO_SMALL);
    CHECK(buf[0] == '\0');
    CHECK_RESULT(jww_program_folder(buf, required, NULL), JWW_OK);
    n = strlen(buf);
    /* The required size counts the NUL as well, so it is one more than strlen. */
    CHECK(n + 1 == required);
    /* The folder ends in its separator, so a file name can be appended directly, as is done below. */
    CHECK(n > 0 && (buf[n - 1] == '/' || buf[n - 1] == '\\'));
    /* The folder holds this program. */
#ifdef _WIN32
    strcat(buf, "capi_tests.exe");
#else
    strcat(buf, "capi_tests");
#endif
    /* The name appended must be the one the test program is built under; renaming the program
       makes this check fail. */
    program = fopen(buf, "rb");
    CHECK(program != NULL);
    if (program) fclose(program);
}

struct text_case {
    const char* what;
    jww_result result;
    const char* text;
};

/* The call that fills buf stands in the same argument list as buf. That works in any order of
   evaluation, because only the pointer is passed and the characters are read in here, after the
   call has returned. */
static void check_text(const char* what, jww_result got, const char* buf, const char* want) {
    ++checks;
    if (got != JWW_OK || strcmp(buf, want) != 0) {
        fprintf(stderr, "%s: gave %d \"%s\", want \"%s\"\n", what, (int)got, buf, want);
        ++failures;
    }
}

static void test_number_texts(void) {
    char buf[64];
    size_t required = 0;
    int32_t i = 7;
    double d = 7;
    /* Text that is no number gives 0, not an error. Leading blanks are accepted, a trailing one is
       not. "$" and "0x" mark hexadecimal, also after a minus sign: "-$10" is -16. The limits
       differ by base: decimal 2147483648, one above the largest int32_t, gives 0, while $FFFFFFFF
       is taken as a 32-bit pattern and gives -1. */
    struct {
        const char* text;
        int32_t value;
    } ints[] = {{"  42", 42},      {"42 ", 0},
                {"-17", -17},      {"$1F", 31},
                {"0x1F", 31},      {"-$10", -16},
                {"2147483648", 0}, {"$FFFFFFFF", -1},
                {"007", 7},        {"-2147483648", INT32_MIN},
                {"+", 0},          {"", 0}};
    /* Digits may be missing on one side of the point, but a comma, a trailing blank, hexadecimal
       or an exponent without digits make the whole text 0. The values expected, such as 1500 and
       -0.5, are exact in binary, so they can be compared with !=. */
    struct {
        const char* text;
        double value;
    } reals[] = {{"1.5e3", 1500.0}, {"-.5", -0.5}, {"5.", 5.0}, {"1,5", 0.0},
                 {"12 ", 0.0},      {"0x10", 0.0}, {"1e", 0.0}, {"-", 0.0}};
    size_t k;
    for (k = 0; k < sizeof ints / sizeof ints[0]; ++k) {
        CHECK_RESULT(jww_TextToInt(ints[k].text, &i), JWW_OK);
        /* Written out instead of using CHECK, whose message would show the same expression for
           every row and not which text failed. */
        if (i != ints[k].value) {
            fprintf(stderr, "TextToInt(\"%s\") gave %d\n", ints[k].text, (int)i);
            ++failures;
        }
    }
    for (k = 0; k < sizeof reals / sizeof reals[0]; ++k) {
        CHECK_RESULT(jww_TextToFloat(reals[k].text, &d), JWW_OK);
        if (d != reals[k].value) {
            fprintf(stderr, "TextToFloat(\"%s\") gave %.17g\n", reals[k].text, d);
            ++failures;
        }
    }
    check_text("IntToText(-17)", jww_IntToText(-17, buf, sizeof buf, NULL), buf, "-17");
    /* Fifteen significant digits: with "0." in front that is 17 characters, the length on which
       the size checks further down are built. */
    check_text("FloatToText(1/3)", jww_FloatToText(1.0 / 3, buf, sizeof buf, NULL), buf,
               "0.333333333333333");
    /* Small values go over to an exponent, written with no plus sign and no padding zeros; printf
       would give 1e-05. */
    check_text("FloatToText(1e-5)", jww_FloatToText(0.00001, buf, sizeof buf, NULL), buf, "1E-5");
    check_text("FloatToText(1.5e20)", jww_FloatToText(1.5e20, buf, sizeof buf, NULL), buf,
               "1.5E20");
    check_text("FloatToText(-inf)", jww_FloatToText(-HUGE_VAL, buf, sizeof buf, NULL), buf, "-INF");
    check_text("FloatToFixed(8, 45)", jww_FloatToFixed(8, 45, buf, sizeof buf, NULL), buf,
               "45.00000000");
    /* The number of decimals comes first, then the value. The half is rounded away from zero, so
       2.5 gives "3", where printf with "%.0f" usually gives "2". */
    check_text("FloatToFixed(0, 2.5)", jww_FloatToFixed(0, 2.5, buf, sizeof buf, NULL), buf, "3");
    check_text("TrimZeros(30.50000000)", jww_TrimZeros("30.50000000", buf, sizeof buf, NULL), buf,
               "30.5");
    /* The zeros to remove stand before the exponent here, not at the end of the text, and the
       exponent has to survive. */
    check_text("TrimZeros(1.2300E-5)", jww_TrimZeros("1.2300E-5", buf, sizeof buf, NULL), buf,
               "1.23E-5");
    check_text("TrimZeros of Japanese", jww_TrimZeros("角度1.50", buf, sizeof buf, NULL), buf,
               "角度1.5");
    {
        /* Two full-width characters, two half-width ones and three spacings. */
        double length = 0;
        CHECK_RESULT(jww_TextRunLength("寝室ab", 4.0, 0.5, &length), JWW_OK);
        /* With a size of 4, a full-width character takes 4 and a half-width one 2. The spacing
           counts only between characters, three times for four of them: 12 + 1.5 = 13.5. */
        CHECK(length == 4 + 4 + 2 + 2 + 3 * 0.5);
        /* These three bytes are the surrogate U+D800 put into UTF-8 form. The pattern of the bytes
           looks regular, but UTF-8 does not allow surrogates, so a decoder that looks only at lead
           and continuation bytes would let it pass. */
        CHECK_RESULT(jww_TextRunLength("\xed\xa0\x80", 4.0, 0.5, &length), JWW_ERROR_INVALID_UTF8);
        CHECK_RESULT(jww_TextRunLength("a", 4.0, 0.5, NULL), JWW_ERROR_NULL_ARGUMENT);
    }

    /* The size protocol: the size asked for, too small, exactly enough. */
    CHECK_RESULT(jww_FloatToText(1.0 / 3, NULL, 0, &required), JWW_ERROR_BUFFER_TOO_SMALL);
    /* 17 characters and the NUL. */
    CHECK(required == 18);
    strcpy(buf, "unchanged");
    /* 17 bytes would hold all the characters but not the NUL, so this is the largest size that
       must still be refused. The size needed is reported in this case too. */
    CHECK_RESULT(jww_FloatToText(1.0 / 3, buf, 17, &required), JWW_ERROR_BUFFER_TOO_SMALL);
    CHECK(buf[0] == '\0' && required == 18);
    CHECK_RESULT(jww_FloatToText(1.0 / 3, buf, 18, &required), JWW_OK);
    CHECK(strlen(buf) == 17);
    /* NULL with a size above 0 is a wrong argument; only NULL with size 0 is the question for the
       size. */
    CHECK_RESULT(jww_IntToText(5, NULL, 4, NULL), JWW_ERROR_NULL_ARGUMENT);

    /* Invalid input. */
    i = 7;
    CHECK_RESULT(jww_TextToInt("4\xff", &i), JWW_ERROR_INVALID_UTF8);
    /* A failed call leaves the output alone. The 7 set just before would otherwise have become 0
       or 4. */
    CHECK(i == 7);
    CHECK_RESULT(jww_TextToInt(NULL, &i), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_TextToInt("1", NULL), JWW_ERROR_NULL_ARGUMENT);
    /* The byte 0xC3 opens a two-byte sequence, and "(" cannot continue it. */
    CHECK_RESULT(jww_TextToFloat("\xc3(", &d), JWW_ERROR_INVALID_UTF8);
    CHECK_RESULT(jww_TrimZeros("\xed\xa0\x80", buf, sizeof buf, NULL), JWW_ERROR_INVALID_UTF8);
}

/* ---- A handle: errors ------------------------------------------------------------------------ */

static void test_null_handle(void) {
    jww_settings settings;
    jww_line line;
    jww_attr at;
    int32_t n = 0;
    /* The attributes are valid, so that in jww_A_Line_at the handle is the only thing wrong. */
    memset(&at, 0, sizeof at);
    jww_free(NULL);
    /* The pointer missing here is the place for the new handle, not a handle, hence the other
       code. */
    CHECK_RESULT(jww_create(NULL), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_OpenTempFile(NULL, "JWC_TEMP.TXT"), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_ReadStatus(NULL, &n), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_get_settings(NULL, &settings, sizeof settings), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_count(NULL, JWW_KIND_LINE, &n), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_get_line(NULL, 0, &line), JWW_ERROR_NULL_HANDLE);
    /* The output is NULL as well, and the handle is what gets reported: it is checked before the
       other arguments. jww_A_Text_at below shows the same with two more NULLs. */
    CHECK_RESULT(jww_get_texts(NULL, 0, 0, NULL), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_S_Line(NULL, 0, 0, 1, 1), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_S_Text(NULL, 0, 0, 0, 1, 0, "a"), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_A_Line_at(NULL, &at, 0, 0, 1, 1), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_A_Text_at(NULL, NULL, 0, 0, 0, 1, 0, NULL), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_S_EntAllp(NULL, -1, -1, -1, -1, -1, -1, -1, -1), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_reply_count(NULL, &n), JWW_ERROR_NULL_HANDLE);
    CHECK_RESULT(jww_SaveTempFile(NULL, "JWC_TEMP.TXT"), JWW_ERROR_NULL_HANDLE);
}

static void test_file_errors(void) {
    jww_handover* h = NULL;
    int32_t status = -1, n = -1;
    CHECK_RESULT(jww_create(&h), JWW_OK);
    CHECK_RESULT(jww_ReadStatus(h, &status), JWW_OK);
    CHECK(status == JWW_NOT_READ);

    /* A failed read is told twice, by the result of the call and by the status kept in the handle,
       which jww_ReadStatus gives until the next read replaces it. */
    CHECK_RESULT(jww_OpenTempFile(h, in_folder("no such file.TXT")), JWW_ERROR_FILE_MISSING);
    CHECK_RESULT(jww_ReadStatus(h, &status), JWW_OK);
    CHECK(status == JWW_READ_MISSING);
    /* A folder is no file of that name. */
    CHECK_RESULT(jww_OpenTempFile(h, in_folder(".")), JWW_ERROR_FILE_MISSING);
#ifdef __linux__
    /* A regular file whose reading fails, for root too: the process's memory at address 0. */
    CHECK_RESULT(jww_OpenTempFile(h, "/proc/self/mem"), JWW_ERROR_FILE_UNREADABLE);
    CHECK_RESULT(jww_ReadStatus(h, &status), JWW_OK);
    CHECK(status == JWW_READ_UNREADABLE);
#endif
    /* Invalid UTF-8 after a UTF-8 byte-order mark. */
    {
        /* The literal is split after the mark because a hexadecimal escape in C takes as many hex
           digits as follow: "\xbf0" would be read as one escape. */
        static const char undecodable[] =
            "\xef\xbb\xbf"
            "0 0 1 1\r\n\xc3(\r\n";
        /* The size less one leaves out the NUL that ends the literal. */
        write_file(in_folder("undecodable.TXT"), undecodable, sizeof undecodable - 1);
    }
    CHECK_RESULT(jww_OpenTempFile(h, in_folder("undecodable.TXT")), JWW_ERROR_FILE_UNDECODABLE);
    CHECK_RESULT(jww_ReadStatus(h, &status), JWW_OK);
    CHECK(status == JWW_READ_UNDECODABLE);
    /* The first line of that file is a well-formed record, yet nothing is kept: a file that cannot
       be decoded leaves the handle with no records at all. */
    CHECK_RESULT(jww_count(h, JWW_ORDER, &n), JWW_OK);
    CHECK(n == 0);

    CHECK_RESULT(jww_OpenTempFile(h, NULL), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_ReadStatus(h, NULL), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_count(h, JWW_KIND_LINE, NULL), JWW_ERROR_NULL_ARGUMENT);
    /* The valid kinds are 0 to 15, so 16 and -1 are the nearest values outside. */
    CHECK_RESULT(jww_count(h, 16, &n), JWW_ERROR_INVALID_ARGUMENT);
    CHECK_RESULT(jww_count(h, -1, &n), JWW_ERROR_INVALID_ARGUMENT);
    /* A reply into a folder that is not there. */
    CHECK_RESULT(jww_SaveTempFile(h, in_folder("no such folder/JWC_TEMP.TXT")),
                 JWW_ERROR_WRITE_FAILED);
#ifdef _WIN32
    /* On Windows a path is UTF-8 (elsewhere it is the system's bytes, whatever they are). */
    CHECK_RESULT(jww_OpenTempFile(h, "\xff.TXT"), JWW_ERROR_INVALID_UTF8);
    CHECK_RESULT(jww_SaveTempFile(h, "\xff.TXT"), JWW_ERROR_INVALID_UTF8);
#endif
    jww_free(h);
}

/* ---- A handle: what was read --------------------------------------------------------------- */

static void test_counts_and_order(jww_handover* h) {
    /* Indexed by kind. Entry 0 is the length of the reading order and equals the sum of the
       others: 3 + 1 + 1 + 2 and eleven kinds with one record each make 18. A record added to the
       fixture changes this table, the order below and the sizes and indexes of 18 that follow. */
    static const int32_t counts[16] = {18, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    /* The reading order across the kinds. The first number of a pair is the kind, the second the
       index within that kind, counted from 0. */
    static const jww_ent_no order[18] = {{1, 0},  {1, 1},  {1, 2},  {2, 0},  {3, 0},  {4, 0},
                                         {4, 1},  {5, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 0},
                                         {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
    jww_ent_no got[18], one;
    int32_t kind, n;
    for (kind = JWW_ORDER; kind <= JWW_KIND_SOLID_G; ++kind) {
        /* Reset for each kind, so that the count of the kind before cannot pass for this one. */
        n = -1;
        CHECK_RESULT(jww_count(h, kind, &n), JWW_OK);
        if (n != counts[kind]) {
            fprintf(stderr, "count of kind %d: %d, want %d\n", (int)kind, (int)n,
                    (int)counts[kind]);
            ++failures;
        }
    }
    CHECK_RESULT(jww_get_ent_nos(h, 0, 18, got), JWW_OK);
    /* Compared as raw bytes, which holds only as long as jww_ent_no has no padding between or
       after its members. */
    CHECK(memcmp(got, order, sizeof order) == 0);
    CHECK_RESULT(jww_get_ent_no(h, 17, &one), JWW_OK);
    CHECK(one.yn == 15 && one.no == 0);
    CHECK_RESULT(jww_get_ent_no(h, 18, &one), JWW_ERROR_INDEX_OUT_OF_RANGE);
}

static void test_lines(jww_handover* h) {
    jww_line bulk[4], one;
    int32_t k;
    /* The array has one place more than the three records asked for. The pattern fills that fourth
       place so that a copy running one record too far can be seen. */
    memset(bulk, 0x5a, sizeof bulk);
    CHECK_RESULT(jww_get_lines(h, 0, 3, bulk), JWW_OK);
    /* The first one: after "z1", "z3" and "hhp1ln", with the attributes in force. */
    CHECK(bulk[0].att.IPNo == 1 && bulk[0].att.LGrp == 2 && bulk[0].att.Lay == 5);
    CHECK(bulk[0].att.Col == 3 && bulk[0].att.Ltp == 2 && bulk[0].att.Wid == 4);
    CHECK(bulk[0].att.Attr == 5 && bulk[0].att.reserved == 0);
    CHECK(bulk[0].CrvNo == 0 && bulk[0].reserved == 0);
    CHECK(bulk[0].x1 == 0 && bulk[0].y1 == 0 && bulk[0].x2 == 100 && bulk[0].y2 == 0.125);
    CHECK(bulk[1].CrvNo == 1 && bulk[2].CrvNo == 1 && bulk[1].att.Attr == 0);
    CHECK(bulk[2].x1 == 10 && bulk[2].y2 == 10);
    /* Nothing past the range is touched, and one by one gives the same. */
    CHECK(memcmp(&bulk[3].CrvNo, "\x5a\x5a\x5a\x5a", 4) == 0);
    for (k = 0; k < 3; ++k) {
        CHECK_RESULT(jww_get_line(h, k, &one), JWW_OK);
        /* The byte comparison takes in the reserved members as well, so both ways of reading have
           to write the whole record. */
        CHECK(memcmp(&one, &bulk[k], sizeof one) == 0);
    }
    /* From 1, three records would end at 4, and there are only three. The range is refused as a
       whole and not shortened to the two that exist. */
    CHECK_RESULT(jww_get_lines(h, 1, 3, bulk), JWW_ERROR_INDEX_OUT_OF_RANGE);
    CHECK_RESULT(jww_get_lines(h, -1, 1, bulk), JWW_ERROR_INDEX_OUT_OF_RANGE);
    CHECK_RESULT(jww_get_lines(h, 0, -1, bulk), JWW_ERROR_INDEX_OUT_OF_RANGE);
    /* An empty range is valid even right behind the last record, and its output may then be NULL.
       Callers can therefore pass a count of 0 without a special case. */
    CHECK_RESULT(jww_get_lines(h, 3, 0, NULL), JWW_OK);
    CHECK_RESULT(jww_get_lines(h, 0, 1, NULL), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_get_line(h, 3, &one), JWW_ERROR_INDEX_OUT_OF_RANGE);
    CHECK_RESULT(jww_get_line(h, 0, NULL), JWW_ERROR_NULL_ARGUMENT);
}

static void test_records_with_strings(jww_handover* h) {
    jww_text texts[2], one;
    jww_dim dim;
    jww_block block;
    CHECK_RESULT(jww_get_texts(h, 0, 2, texts), JWW_OK);
    /* The literals are compared byte by byte, so this source has to be saved as UTF-8 and compiled
       without converting its strings to another character set. */
    CHECK(same(texts[0].st, "こんにちは 世界") && same(texts[0].fo, "<ＭＳ 明朝>"));
    CHECK(texts[0].no == 0 && texts[0].cc == 7 && texts[0].cn == 0 && texts[0].att.Col == 6);
    CHECK(texts[0].mw == 2.5 && texts[0].mh == 3 && texts[0].md == 0.5);
    CHECK(texts[0].x1 == 0 && texts[0].x2 == 1 && texts[0].y2 == 0);
    /* Kind 3 takes its size and colour from the text-kind table; a quote inside is kept. */
    CHECK(same(texts[1].st, "縦書き\"です") && texts[1].no == 1 && texts[1].cn == 3);
    CHECK(texts[1].mw == 3 && texts[1].mh == 3.5 && texts[1].md == 0.2 && texts[1].att.Col == 3);
    CHECK_RESULT(jww_get_text(h, 1, &one), JWW_OK);
    /* The records hold string pointers, and memcmp compares those too. Both calls must therefore
       return the same address for a string, not two copies with equal text. */
    CHECK(memcmp(&one, &texts[1], sizeof one) == 0);
    CHECK_RESULT(jww_get_text(h, 2, &one), JWW_ERROR_INDEX_OUT_OF_RANGE);

    CHECK_RESULT(jww_get_dim(h, 0, &dim), JWW_OK);
    /* The line and the text of a dimension are parts of its own record. Its "50" is not among the
       two texts read above, so a caller going through the texts alone does not meet it. */
    CHECK(dim.lin.x2 == 50 && dim.lin.CrvNo == 0 && same(dim.txt.st, "50") && dim.txt.no == 2);
    CHECK(dim.txt.x1 == 25 && dim.txt.y1 == -5 && same(dim.txt.fo, "<ＭＳ 明朝>"));
    CHECK_RESULT(jww_get_block(h, 0, &block), JWW_OK);
    CHECK(same(block.nam, "扉 W800") && block.px == 3 && block.py == 4);
}

static void test_other_records(jww_handover* h) {
    jww_circle circle;
    jww_arc arc;
    jww_point point;
    jww_mark mark;
    jww_solid2 s2;
    jww_solid3 s3;
    jww_solid4 s4;
    /* The four solids use two record types, jww_solid_c and jww_solid_d, but each has its own
       getter and its own index from 0. */
    jww_solid_c sc, se;
    jww_solid_d so, sg;
    /* The checks here change between the getter for one record and the one for a range, so that
       both forms are used across the kinds. */
    CHECK_RESULT(jww_get_circles(h, 0, 1, &circle), JWW_OK);
    CHECK(circle.cx == 5 && circle.cy == 5 && circle.cr == 2);
    CHECK_RESULT(jww_get_arc(h, 0, &arc), JWW_OK);
    CHECK(arc.cx == 1 && arc.cy == 2 && arc.cr == 3 && arc.sa == 10 && arc.ea == 20);
    CHECK(arc.he == 0.5 && arc.ka == 30);
    CHECK_RESULT(jww_get_point(h, 0, &point), JWW_OK);
    CHECK(point.px == 7 && point.py == 8 && point.att.Col == 5);
    CHECK_RESULT(jww_get_mark(h, 0, &mark), JWW_OK);
    CHECK(mark.px == 1 && mark.bai == 1.5 && mark.ang == 45 && mark.cod == 3 && mark.att.Col == 5);
    CHECK_RESULT(jww_get_solids2(h, 0, 1, &s2), JWW_OK);
    CHECK(s2.Color == 16744448 && s2.att.Col == 10 && s2.x2 == 1 && s2.y2 == 0);
    CHECK_RESULT(jww_get_solid3(h, 0, &s3), JWW_OK);
    CHECK(s3.x3 == 0 && s3.y3 == 1);
    CHECK_RESULT(jww_get_solid4(h, 0, &s4), JWW_OK);
    CHECK(s4.x3 == 1 && s4.y3 == 1 && s4.x4 == 0 && s4.y4 == 1);
    CHECK_RESULT(jww_get_solid_c(h, 0, &sc), JWW_OK);
    CHECK(sc.cr == 5 && sc.he == 1 && sc.da == 90 && sc.fl == 5 && sc.reserved2 == 0);
    CHECK_RESULT(jww_get_solids_e(h, 0, 1, &se), JWW_OK);
    CHECK(se.he == 0.5 && se.ka == 10 && se.da == 180 && se.fl == 100);
    CHECK_RESULT(jww_get_solid_o(h, 0, &so), JWW_OK);
    CHECK(so.ri == 2 && so.da == 360);
    CHECK_RESULT(jww_get_solids_g(h, 0, 1, &sg), JWW_OK);
    CHECK(sg.ri == 2.5);
    CHECK_RESULT(jww_get_solid_g(h, 1, &sg), JWW_ERROR_INDEX_OUT_OF_RANGE);
}

static void test_settings(jww_handover* h) {
    /* A caller that knows a longer record gets zeros past what this library fills. */
    struct {
        /* The library's record comes first, so the pointer to it is also the start of the longer
           one; the size passed with it says how many bytes may be written. */
        jww_settings s;
        unsigned char more[64];
    } big;
    const jww_settings* s = &big.s;
    jww_current cur;
    jww_ind_point points[JWW_IND_POINTS], one;
    int32_t aCol = -1, aSCol = -1;
    size_t k;
    /* Filled with a pattern other than 0, so that the zeros checked after the call must have been
       written by it. */
    memset(&big, 0xab, sizeof big);
    CHECK_RESULT(jww_get_settings(h, &big.s, sizeof big), JWW_OK);
    for (k = 0; k < sizeof big.more; ++k)
        CHECK(big.more[k] == 0);
    CHECK(s->MojiCode == 1 && s->Zusun == 1 && s->WidF == 1 && s->IPointN == 3);
    CHECK(same(s->ZumenFile, "C:\\jww\\図面 一.jww") && s->Jikukaku == 0.5);
    CHECK(s->LGrpScale[0] == 1 && s->LGrpScale[1] == 2 && s->LGrpScale[15] == 0.5);
    CHECK(s->ZumenXsize == 420 && s->ZumenYsize == 297);
    CHECK(s->Mojisyu[3].MjsW == 3 && s->Mojisyu[3].MjsH == 3.5 && s->Mojisyu[3].MjsD == 0.2);
    CHECK(s->Mojisyu[3].MjsC == 3 && s->Mojisyu[10].MjsC == 1 && s->Mojisyu[10].MjsW == 10);
    CHECK(s->AreaX1 == -10 && s->AreaY1 == -20 && s->AreaX2 == 410 && s->AreaY2 == 290);
    CHECK(s->RGB[0] == 0 && s->RGB[1] == 255 && s->RGB[3] == 16711680 && s->RGB[9] == 5);
    CHECK(s->RGB[10] == 0 && s->RGB[356] == 0 && s->reserved == 0);
    /* The layers of all groups lie in one array, at group * 16 + layer: layer 5 of group 2 is
       entry 37. Entry 5 is the same layer of group 0 and stays 0, which catches a lost group
       number. */
    CHECK(s->LGrpStat[2] == 3 && s->LayStat[2 * 16 + 5] == 2 && s->LayStat[5] == 0);
    CHECK(same(s->LGrpName[2], "基本 図") && same(s->LGrpName[0], ""));
    CHECK(same(s->LayName[2 * 16 + 5], "通り芯") && same(s->LayName[255], ""));
    /* A record shorter than the library's is refused, not filled in part, while a longer one is
       accepted and padded with zeros. */
    CHECK_RESULT(jww_get_settings(h, &big.s, sizeof(jww_settings) - 1), JWW_ERROR_INVALID_ARGUMENT);
    CHECK_RESULT(jww_get_settings(h, NULL, sizeof(jww_settings)), JWW_ERROR_NULL_ARGUMENT);

    CHECK_RESULT(jww_get_current(h, &cur, sizeof cur), JWW_OK);
    CHECK(cur.CurLGrp == 2 && cur.CurLay == 5 && cur.CurCol == 3 && cur.CurLtp == 2);
    CHECK(cur.CurWid == 4 && cur.CurMjs == 0 && cur.CurMjsW == 2.5 && cur.CurMjsH == 3);
    CHECK(cur.CurMjsD == 0.5 && cur.CurMjsC == 6 && same(cur.CurFont, "<ＭＳ 明朝>"));
    CHECK_RESULT(jww_get_current(h, &cur, sizeof cur - 8), JWW_ERROR_INVALID_ARGUMENT);

    CHECK_RESULT(jww_get_ind_points(h, 0, JWW_IND_POINTS, points), JWW_OK);
    /* The points given start at index 1, and entry 0 stays unset, although the getter counts from
       0. With an IPointN of 3 the data is in entries 1 to 3. */
    CHECK(points[0].flg == 0 && points[4].flg == 0 && points[99].flg == 0);
    CHECK(points[1].flg == 1 && points[1].x == 10 && points[1].y == 20 && points[1].sta == 0);
    CHECK(points[2].flg == 1 && points[2].sta == 1 && points[3].sta == 3 && points[3].y == 60);
    CHECK_RESULT(jww_get_ind_point(h, 2, &one), JWW_OK);
    CHECK(memcmp(&one, &points[2], sizeof one) == 0);
    CHECK_RESULT(jww_get_ind_point(h, 100, &one), JWW_ERROR_INDEX_OUT_OF_RANGE);
    /* Starting at 1 with the full count runs one entry past the end. */
    CHECK_RESULT(jww_get_ind_points(h, 1, JWW_IND_POINTS, points), JWW_ERROR_INDEX_OUT_OF_RANGE);

    CHECK_RESULT(jww_get_a_colours(h, &aCol, &aSCol), JWW_OK);
    /* Both are 0 only because nothing has set them yet. test_reply sets them on the same handle,
       so it must come after this test. */
    CHECK(aCol == 0 && aSCol == 0);
}

/* ---- A handle: the reply ------------------------------------------------------------------- */

/* The reply so far is exactly `want`, lines separated by "\n". */
static void check_reply(jww_handover* h, const char* want, int line) {
    char got[4096] = "";
    jww_string lines[64];
    int32_t n = 0, k;
    CHECK_RESULT(jww_reply_count(h, &n), JWW_OK);
    /* Keeps the lines within the array. A reply longer than 64 lines is cut here and then fails
       the comparison. */
    if (n > 64) n = 64;
    CHECK_RESULT(jww_get_reply_lines(h, 0, n, lines), JWW_OK);
    for (k = 0; k < n; ++k) {
        if (k > 0) strcat(got, "\n");
        /* A line is appended by its size; strncat adds the NUL that the next strcat needs. */
        strncat(got, lines[k].data, lines[k].size);
    }
    /* Counted and reported by hand with the caller's line number, since CHECK would name this
       function for every caller. */
    ++checks;
    if (strcmp(got, want) != 0) {
        fprintf(stderr, "%s:%d: the reply is\n%s\nwant\n%s\n", __FILE__, line, got, want);
        ++failures;
    }
}

static void test_reply(jww_handover* h) {
    /* The same eight lines as checked in memory below, each ended by CR LF, after the three bytes
       of the byte-order mark. */
    static const char want_file[] =
        "\xef\xbb\xbf"
        "lgA\r\nly3\r\nlc103\r\nz1\r\nz5\r\n0 0 1.5 -2\r\n"
        "ch 1 2 1 0 \"扉 W800\r\nh#角度：22.5°\r\n";
    jww_string line;
    /* The 99 at the end goes into the reserved member and has to come back as 0 from the stored
       line. */
    jww_attr at = {7, 1, 2, 3, 4, 5, 17, 99};
    jww_line appended;
    jww_text text;
    int32_t before = 0, after = 0;
    char* bytes;
    size_t size = 0;

    CHECK_RESULT(jww_S_Init(h), JWW_OK);
    CHECK_RESULT(jww_S_LGrp(h, 10), JWW_OK);
    CHECK_RESULT(jww_S_Lay(h, 3), JWW_OK);
    /* The pair 12, 1 gives "lc103". The next call names the same colour as 103, so it adds nothing
       and still returns JWW_OK. */
    CHECK_RESULT(jww_S_Col(h, 12, 1), JWW_OK);
    CHECK_RESULT(jww_S_Col(h, 103, 0), JWW_OK); /* unchanged: no line */
    /* This one call adds two lines, "z1" and "z5". */
    CHECK_RESULT(jww_S_Attr_int(h, 1, 0, 0, 1, 1), JWW_OK);
    CHECK_RESULT(jww_S_Line(h, 0, 0, 1.5, -2), JWW_OK);
    CHECK_RESULT(jww_S_Line(h, 0, 0, 1e-11, 0), JWW_OK); /* degenerate: no line */
    CHECK_RESULT(jww_S_Text(h, 12, 1, 2, 1, 0, "扉 W800"), JWW_OK);
    /* The first two bytes of a three-byte character. This call and the next fail without leaving a
       line behind, as the comparison of the whole reply shows. */
    CHECK_RESULT(jww_S_Text(h, 0, 1, 2, 1, 0, "\xe6\x89"), JWW_ERROR_INVALID_UTF8);
    CHECK_RESULT(jww_S_Text(h, 0, 1, 2, 1, 0, NULL), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_S_Comment(h, "角度：22.5°"), JWW_OK);
    check_reply(h, "lgA\nly3\nlc103\nz1\nz5\n0 0 1.5 -2\nch 1 2 1 0 \"扉 W800\nh#角度：22.5°",
                __LINE__);
    /* Eight lines have the indexes 0 to 7. */
    CHECK_RESULT(jww_get_reply_line(h, 8, &line), JWW_ERROR_INDEX_OUT_OF_RANGE);
    CHECK_RESULT(jww_get_reply_line(h, 6, &line), JWW_OK);
    CHECK(same(line, "ch 1 2 1 0 \"扉 W800"));

    /* The reply file: UTF-8 with its mark, since the hand-over file was; twice the same. */
    CHECK_RESULT(jww_SaveTempFile(h, in_folder("reply.TXT")), JWW_OK);
    bytes = read_file(in_folder("reply.TXT"), &size);
    CHECK(bytes && size == sizeof want_file - 1 && memcmp(bytes, want_file, size) == 0);
    free(bytes);
    /* A path with Japanese and blanks, read back through the layer. */
    CHECK_RESULT(jww_SaveTempFile(h, in_folder("返信 ファイル.TXT")), JWW_OK);
    {
        /* A second handle, because reading into h would replace the records the rest of this test
           builds on. The reply uses the format of the hand-over file, so it can be read back; its
           "ch" line is the one text counted. */
        jww_handover* again = NULL;
        int32_t n = 0;
        CHECK_RESULT(jww_create(&again), JWW_OK);
        CHECK_RESULT(jww_OpenTempFile(again, in_folder("返信 ファイル.TXT")), JWW_OK);
        CHECK_RESULT(jww_count(again, JWW_KIND_TEXT, &n), JWW_OK);
        CHECK(n == 1);
        jww_free(again);
    }

    /* Appending: the store grows, with the attributes given (reserved ignored). */
    CHECK_RESULT(jww_count(h, JWW_KIND_LINE, &before), JWW_OK);
    /* Too short to be a line: the call succeeds but stores nothing. That is why two successful
       calls raise the count by only one. */
    CHECK_RESULT(jww_A_Line(h, 0, 0, 1e-11, 0), JWW_OK);
    CHECK_RESULT(jww_A_Line_at(h, &at, 1, 2, 3, 4), JWW_OK);
    CHECK_RESULT(jww_A_Line_at(h, NULL, 1, 2, 3, 4), JWW_ERROR_NULL_ARGUMENT);
    CHECK_RESULT(jww_count(h, JWW_KIND_LINE, &after), JWW_OK);
    CHECK(after == before + 1);
    CHECK_RESULT(jww_get_line(h, after - 1, &appended), JWW_OK);
    CHECK(appended.att.IPNo == 7 && appended.att.LGrp == 1 && appended.att.Attr == 17);
    CHECK(appended.att.reserved == 0 && appended.x1 == 1 && appended.y2 == 4);
    CHECK_RESULT(jww_A_Font(h, "<ＭＳ ゴシック>"), JWW_OK);
    CHECK_RESULT(jww_A_Text(h, 4, 5, 6, 0, 1, "追加 の 文字"), JWW_OK);
    CHECK_RESULT(jww_A_Text(h, 4, 5, 6, 0, 1, "\xff"), JWW_ERROR_INVALID_UTF8);
    CHECK_RESULT(jww_count(h, JWW_KIND_TEXT, &after), JWW_OK);
    /* Two texts from the fixture and the one just added; the call with invalid UTF-8 stored none. */
    CHECK(after == 3);
    CHECK_RESULT(jww_get_text(h, 2, &text), JWW_OK);
    CHECK(same(text.st, "追加 の 文字") && same(text.fo, "<ＭＳ ゴシック>") && text.no == 4);
    CHECK_RESULT(jww_A_Col(h, 12, 1), JWW_OK);
    CHECK_RESULT(jww_A_SColRGB(h, 255, 0, 300), JWW_OK);
    /* The two counters are reused for the colours, which were both 0 in test_settings. */
    CHECK_RESULT(jww_get_a_colours(h, &before, &after), JWW_OK);
    CHECK(before == 65280 && after == 255);

    /* Emptied, the reply saves as "hq". */
    CHECK_RESULT(jww_StopJwwGaibu(h), JWW_OK);
    check_reply(h, "", __LINE__);
    CHECK_RESULT(jww_SaveTempFile(h, in_folder("reply.TXT")), JWW_OK);
    bytes = read_file(in_folder("reply.TXT"), &size);
    /* Three bytes of mark, "hq" and CR LF make 7. The file of this name held the longer reply
       before, so the size also shows that nothing of it is left. */
    CHECK(bytes && size == 7 && memcmp(bytes, "\xef\xbb\xbfhq\r\n", 7) == 0);
    free(bytes);
}

/* The write-back of everything read: the layer's own reply, line by line. */
static void test_write_back(const char* fixture) {
    /* A handle of its own, since test_reply has added a line and a text to the shared one and they
       would be written back too. */
    jww_handover* h = NULL;
    int32_t n = 0;
    jww_string first, last;
    CHECK_RESULT(jww_create(&h), JWW_OK);
    CHECK_RESULT(jww_OpenTempFile(h, fixture), JWW_OK);
    CHECK_RESULT(jww_S_Init(h), JWW_OK);
    CHECK_RESULT(jww_S_EntAllp(h, -1, -1, -1, -1, -1, -1, -1, -1), JWW_OK);
    CHECK_RESULT(jww_reply_count(h, &n), JWW_OK);
    /* Only a lower bound: besides the 18 records the reply holds the lines that set their
       attributes, whose number is not fixed here. */
    CHECK(n > 30);
    CHECK_RESULT(jww_get_reply_line(h, 0, &first), JWW_OK);
    CHECK_RESULT(jww_get_reply_line(h, n - 1, &last), JWW_OK);
    /* "bz" first; the polyline last, since the closing layer group and layer are unchanged. */
    CHECK(same(first, "bz") && same(last, "#"));
    jww_free(h);
}

int main(int argc, char** argv) {
    jww_handover* h = NULL;
    if (argc != 3) {
        fprintf(stderr, "usage: capi_tests FIXTURE FOLDER\n");
        /* A wrong call ends with 2, so it can be told from failed checks, which end with 1. */
        return 2;
    }
    /* Has to come before the tests, since in_folder reads it. */
    snprintf(folder, sizeof folder, "%s", argv[2]);

    test_version_and_messages();
    test_program_folder();
    /* The function is in a C++ file, so the program linking at all shows that the C names are
       found from there; the value shows that both see the same header constant. */
    CHECK(header_works_from_cxx() == JWW_ABI_VERSION);
    test_number_texts();
    test_null_handle();
    test_file_errors();

    /* One handle carries the fixture through the next six tests. Those that only read come first,
       because they expect exactly what the file holds; test_reply adds records and sets colours,
       so it stays last. */
    CHECK_RESULT(jww_create(&h), JWW_OK);
    CHECK_RESULT(jww_OpenTempFile(h, argv[1]), JWW_OK);
    test_counts_and_order(h);
    test_lines(h);
    test_records_with_strings(h);
    test_other_records(h);
    test_settings(h);
    test_reply(h);
    jww_free(h);
    test_write_back(argv[1]);

    printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
