/**
 * @file
 * The C interface of the hand-over layer: a tool in C, or in any language that can call C
 * (Python through ctypes, C#, Pascal, Rust, ...), reads the host's hand-over file JWC_TEMP.TXT
 * and writes the reply with the same layer that the C++ tools use, byte for byte.
 *
 * C99, usable from C++ as it is. The library is `libjwwgaibu.so.1` on Linux (CMake target
 * `JwwGaibu::jwwgaibu`), `jwwgaibu.dll` with its import library `libjwwgaibu.dll.a` on Windows,
 * where it needs no DLL beyond Windows' own.
 *
 * **The flow of a tool.**
 * 1. jww_create(), then jww_OpenTempFile() on the folder's `JWC_TEMP.TXT` (jww_program_folder()
 *    gives the folder of a tool's own program).
 * 2. Look at what was read: jww_get_settings(), jww_get_current(), jww_get_ind_points(), the
 *    entity counts (jww_count()) and records, one by one (jww_get_line()) or many at a time into
 *    an array of yours (jww_get_lines()), and the entity order (jww_get_ent_nos()).
 * 3. Append entities in memory with the `jww_A_...` functions, if the tool adds any.
 * 4. jww_S_Init(), then the reply commands (`jww_S_...`) or the write-back of everything stored
 *    (jww_S_EntAll(), jww_S_EntAllp()); jww_get_reply_lines() shows the reply so far.
 * 5. jww_SaveTempFile() over the same file, then jww_free(). A tool that writes nothing leaves
 *    the host's file alone by not calling jww_SaveTempFile().
 *
 * Each function named `jww_` and a member of class `TJGdata` or a helper of unit `MyFunc`
 * (`jww_S_Line`, `jww_A_Text`, `jww_TextToInt`) does what that member does in the C++ layer,
 * with the same arguments in the same order; docs/records.md lists every record and reply line.
 * Coordinates, lengths and radii are in the host's drawing units; values pass unconverted.
 *
 * **Errors.** No C++ exception leaves the library. Every function but jww_free() and
 * jww_error_text() returns a jww_result: #JWW_OK, or an error code (#JWW_ERROR_NULL_HANDLE ...),
 * which jww_error_text() turns into an English message. A function that fails changes nothing
 * and writes nothing to its outputs, unless its description says otherwise. Handing a function a
 * handle that was freed, or a pointer to less memory than it says, is undefined behaviour, as
 * everywhere in C.
 *
 * **Texts.** Every text goes in and out as UTF-8. A text argument (`const char*`) ends at its
 * NUL; one that is not valid UTF-8 gives #JWW_ERROR_INVALID_UTF8. A path is UTF-8 on Windows; on
 * Linux, where a file name is any bytes, a path is taken byte for byte (and jww_program_folder()
 * gives the folder's bytes), so that every file can be named. A text of a record comes out as
 * a jww_string, a pointer and a length into memory that the handle owns, with a NUL after it.
 * An unpaired UTF-16 surrogate, which only a UTF-16 hand-over file can hold, comes out as
 * U+FFFD. How long such a string stays valid:
 * - the strings of records (texts, dimensions, block insertions), of jww_get_settings() and of
 *   jww_get_current(): until the next jww_OpenTempFile() or `jww_A_...` call on the same handle,
 *   or its jww_free();
 * - the reply's lines (jww_get_reply_line()): until the next call on the same handle that may
 *   change the reply (jww_SendMem(), any `jww_S_...` command, jww_StopJwwGaibu()), or its
 *   jww_free().
 * Other calls leave them valid; copy what you keep longer.
 *
 * **Threads.** A handle is used by one thread at a time, every call included (the reading
 * functions too: they fill the handle's cache of UTF-8 strings). Distinct handles are
 * independent and may be used on distinct threads at once. jww_OpenTempFile() reads a file of a
 * megabyte or more with up to four threads of the layer's own, which have all ended when it
 * returns; it calls nothing of yours. The functions without a handle (the number texts,
 * jww_version(), jww_error_text(), jww_program_folder()) may be called from any thread. The
 * number texts and the reply's reals use the decimal separator of the C locale's LC_NUMERIC
 * ("." unless the program changes it with setlocale()).
 *
 * **Stability.** The library's ABI version is in its file name on Linux (`libjwwgaibu.so.1`) and
 * in #JWW_ABI_VERSION; it changes only when a function or a record of this header changes. A
 * later version of the same ABI adds functions, and fields at the end of jww_settings and
 * jww_current, which are read with their size; the entity records stay as they are.
 */
#ifndef JWWGAIBU_H
#define JWWGAIBU_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/** @cond INTERNAL */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(JWW_BUILDING_LIBRARY)
#define JWW_API __declspec(dllexport)
#else
#define JWW_API __declspec(dllimport)
#endif
#elif defined(JWW_BUILDING_LIBRARY) && defined(__GNUC__)
#define JWW_API __attribute__((visibility("default")))
#else
#define JWW_API
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Versions, errors ---------------------------------------------------------------------- */

/** The ABI version of this header: the N of `libjwwgaibu.so.N`. */
#define JWW_ABI_VERSION 1

/** A function's result: #JWW_OK or one of the error codes below. */
typedef int32_t jww_result;

/** The result codes. */
enum jww_result_code {
    JWW_OK = 0,                       /**< done */
    JWW_ERROR_NULL_HANDLE = 1,        /**< the handle is NULL */
    JWW_ERROR_NULL_ARGUMENT = 2,      /**< a pointer argument that must not be NULL is NULL */
    JWW_ERROR_INDEX_OUT_OF_RANGE = 3, /**< an index or range lies outside the list */
    JWW_ERROR_INVALID_UTF8 = 4,       /**< a text argument is not valid UTF-8 */
    JWW_ERROR_OUT_OF_MEMORY = 5,      /**< memory ran out; for a reading, see jww_OpenTempFile() */
    JWW_ERROR_FILE_MISSING = 6,       /**< there is no file of that name (a folder is none) */
    /** the file could not be read: no access, no regular file (a device), a read that failed
        part-way */
    JWW_ERROR_FILE_UNREADABLE = 7,
    /** the file's bytes are not in its encoding: invalid UTF-8 after a UTF-8 byte-order mark,
        UTF-16 of an odd number of bytes */
    JWW_ERROR_FILE_UNDECODABLE = 8,
    JWW_ERROR_WRITE_FAILED = 9,      /**< the reply could not be written */
    JWW_ERROR_BUFFER_TOO_SMALL = 10, /**< the caller's buffer cannot hold the text */
    /** an argument has no meaning here: an unknown entity kind, a record size too small */
    JWW_ERROR_INVALID_ARGUMENT = 11,
    JWW_ERROR_INTERNAL = 12 /**< a fault inside the library that none of the others names */
};

/**
 * An English message for a result code, such as "the file does not exist": a static text, never
 * NULL ("unknown result code" for a code that is none of the above).
 */
JWW_API const char* jww_error_text(jww_result code);

/**
 * The library's version: the project's version `major`.`minor`.`patch` (1.1.0 ...) and its ABI
 * version, which a program compares with #JWW_ABI_VERSION. Each pointer may be NULL. Always
 * #JWW_OK.
 */
JWW_API jww_result jww_version(int32_t* major, int32_t* minor, int32_t* patch, int32_t* abi);

/* ---- Texts ---------------------------------------------------------------------------------- */

/**
 * A text that the handle owns: `size` bytes of UTF-8 at `data`, followed by a NUL. `data` is
 * never NULL (an empty text points at a NUL). Valid as the file's description says.
 */
typedef struct jww_string {
    const char* data; /**< the UTF-8 bytes, NUL-terminated */
    size_t size;      /**< their number, the NUL not counted */
} jww_string;

/**
 * The folder of the running program (the executable file, also when this library is elsewhere),
 * with its trailing separator, as UTF-8, into `buf`: the folder into which the host writes
 * JWC_TEMP.TXT for a tool. `*required` (when `required` is not NULL) gets the bytes the text
 * needs with its NUL. A `size` below that gives #JWW_ERROR_BUFFER_TOO_SMALL and, when `size` is
 * not 0, the empty text in `buf`; `buf` may be NULL when `size` is 0, to ask for the size.
 */
JWW_API jww_result jww_program_folder(char* buf, size_t size, size_t* required);

/* ---- The handle ----------------------------------------------------------------------------- */

/** The hand-over state of one run (it owns one C++ `TJGdata`): opaque. */
typedef struct jww_handover jww_handover;

/**
 * Makes a new hand-over state with every setting at its initial value and no entities, and puts
 * it into `*out` (NULL there on failure). #JWW_ERROR_NULL_ARGUMENT when `out` is NULL,
 * #JWW_ERROR_OUT_OF_MEMORY.
 */
JWW_API jww_result jww_create(jww_handover** out);

/** Frees the hand-over state and every string it handed out; nothing for NULL. */
JWW_API void jww_free(jww_handover* h);

/* ---- Reading the hand-over file ------------------------------------------------------------- */

/** How the last jww_OpenTempFile() ended (jww_ReadStatus()). */
enum jww_read_status {
    JWW_NOT_READ = 0,          /**< no jww_OpenTempFile() yet */
    JWW_READ_OK = 1,           /**< read to its end, every record applied */
    JWW_READ_MISSING = 2,      /**< no such file; nothing changed */
    JWW_READ_UNREADABLE = 3,   /**< could not be read; the state is as before the call */
    JWW_READ_UNDECODABLE = 4,  /**< not in its encoding; the state is as before the call */
    JWW_READ_OUT_OF_MEMORY = 5 /**< memory ran out; the records read up to there are kept */
};

/**
 * Reads the hand-over file `path` (UTF-8) and applies its records in file order: settings,
 * current attributes, indicated points, and entities appended to their lists and to the entity
 * order (OpenTempFile). The encoding comes from a byte-order mark (UTF-8, UTF-16LE, UTF-16BE);
 * without one, the ANSI code page: on Windows the system's, elsewhere 932 (Shift_JIS), or the
 * code page number in the environment variable JWW_ANSI_CODEPAGE. A reply is written in UTF-8
 * with a mark when the file was read as UTF-8, else in that code page. A second call reads
 * another file on top of the first.
 *
 * @return #JWW_OK when every record was read (#JWW_READ_OK); #JWW_ERROR_FILE_MISSING,
 *   #JWW_ERROR_FILE_UNREADABLE, #JWW_ERROR_FILE_UNDECODABLE (the state as before, but the reply
 *   encoding is back to the ANSI code page); #JWW_ERROR_OUT_OF_MEMORY (what was read up to there
 *   is kept); #JWW_ERROR_NULL_HANDLE, #JWW_ERROR_NULL_ARGUMENT, #JWW_ERROR_INVALID_UTF8 (nothing
 *   read). jww_ReadStatus() tells the same for the reading itself.
 */
JWW_API jww_result jww_OpenTempFile(jww_handover* h, const char* path);

/** How the last jww_OpenTempFile() ended: a #jww_read_status value into `*status`. */
JWW_API jww_result jww_ReadStatus(const jww_handover* h, int32_t* status);

/* ---- Settings, current attributes, indicated points ----------------------------------------- */

/** One entry of the text-kind table (records "hcw", "hch", "hcd", "hcc"). */
typedef struct jww_mojisyu {
    double MjsW;      /**< character width */
    double MjsH;      /**< character height */
    double MjsD;      /**< character spacing */
    int32_t MjsC;     /**< colour number */
    int32_t reserved; /**< 0 */
} jww_mojisyu;

/**
 * The drawing's settings, as the hand-over file gave them (the initial values where it gave
 * none). Tables numbered from 1 keep an unused entry 0, so that an index reads as the host's
 * number: `Mojisyu[cn]` is text kind `cn`. Booleans are 0 or 1.
 */
typedef struct jww_settings {
    /** 1 when the file was read as UTF-8 (it began with EF BB BF): the reply is then UTF-8 */
    int32_t MojiCode;
    int32_t Zusun; /**< 1 after a "bz" record: the write-back repeats it */
    /** 1 once the file held an "lw" record; without it no reply carries a line width */
    int32_t WidF;
    /** number of "hp" records accepted (a point given twice counts twice) */
    int32_t IPointN;
    jww_string ZumenFile; /**< the drawing file's name ("file="), blanks kept */
    double Jikukaku;      /**< the value of the "hk" record */
    double LGrpScale[16]; /**< scale of each layer group 0..15 ("hs"), 1.0 by default */
    double ZumenXsize;    /**< drawing width ("hzs"), 1189 by default */
    double ZumenYsize;    /**< drawing height ("hzs"), 841 by default */
    /** text kinds 1..10 ("hcw", "hch", "hcd", "hcc"); entry 0 unused; 3, 3, 0, 2 by default */
    jww_mojisyu Mojisyu[11];
    double AreaX1; /**< area corner x1 ("hn") */
    double AreaY1; /**< area corner y1 */
    double AreaX2; /**< area corner x2 */
    double AreaY2; /**< area corner y2 */
    /** colour table ("hrgb"), entries 1..356 in file order; entry 0 unused; 0 where not given */
    int32_t RGB[357];
    int32_t reserved;        /**< 0 */
    int32_t LGrpStat[16];    /**< state of each layer group 0..15 ("lg" field 1) */
    int32_t LayStat[256];    /**< state of each layer ("ly" field 1), index group × 16 + layer */
    jww_string LGrpName[16]; /**< name of each layer group ("lgn") */
    jww_string LayName[256]; /**< name of each layer ("lyn"), index as LayStat */
} jww_settings;

/**
 * Copies the settings into `*out`. `size` is `sizeof(jww_settings)` as the caller knows it: a
 * later library fills only that much, so a program built against this header keeps working; a
 * `size` below this header's gives #JWW_ERROR_INVALID_ARGUMENT. The strings are valid as the
 * file's description says.
 */
JWW_API jww_result jww_get_settings(const jww_handover* h, jww_settings* out, size_t size);

/** The host's current attributes: the first attribute record of each kind in the file. */
typedef struct jww_current {
    int32_t CurLGrp;    /**< layer group 0..15: the first "lg" record; 0 by default */
    int32_t CurLay;     /**< layer 0..15: the first "ly" record; 0 by default */
    int32_t CurCol;     /**< line colour: the first "lc" record; 1 by default */
    int32_t CurLtp;     /**< line type: the first "lt" record; 1 by default */
    int32_t CurWid;     /**< line width: the first "lw" record (see WidF); 0 by default */
    int32_t CurMjs;     /**< text kind 0..10: the first "cn" record; 1 by default */
    double CurMjsW;     /**< width of text kind 0, when the first "cn" record is kind 0 */
    double CurMjsH;     /**< height of text kind 0, likewise */
    double CurMjsD;     /**< character spacing of text kind 0, likewise */
    int32_t CurMjsC;    /**< colour of text kind 0, likewise */
    int32_t reserved;   /**< 0 */
    jww_string CurFont; /**< font: the first "cn$" record with a name; empty when none */
} jww_current;

/**
 * Copies the current attributes into `*out`; `size` as for jww_get_settings() (pass
 * `sizeof(jww_current)`).
 */
JWW_API jww_result jww_get_current(const jww_handover* h, jww_current* out, size_t size);

/**
 * The RGB values (red + 256 × green + 65536 × blue) of the colours last set by the appenders'
 * setters: `*aCol` of jww_A_Col(), jww_A_PCol() or jww_A_Mjs() (0 for a colour without a pen),
 * `*aSCol` of jww_A_SCol() or jww_A_SColRGB(). Each pointer may be NULL.
 */
JWW_API jww_result jww_get_a_colours(const jww_handover* h, int32_t* aCol, int32_t* aSCol);

/** An indicated point, from an "hp" record. */
typedef struct jww_ind_point {
    int32_t flg; /**< 1 when the host handed this point over, else 0 */
    int32_t sta; /**< marker of its record: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch" */
    double x;    /**< x */
    double y;    /**< y */
} jww_ind_point;

/** The number of entries of the indicated points: 0 to 99, of which 1 to 99 are used. */
#define JWW_IND_POINTS 100

/**
 * Indicated point `k` (0..99; the host numbers them from 1, entry 0 is never used) into
 * `*out`; valid where its `flg` is 1. #JWW_ERROR_INDEX_OUT_OF_RANGE for another `k`.
 */
JWW_API jww_result jww_get_ind_point(const jww_handover* h, int32_t k, jww_ind_point* out);

/**
 * Indicated points `first` to `first + count - 1` into `out[0]` to `out[count - 1]`: all of
 * them with `first` 0 and `count` #JWW_IND_POINTS. #JWW_ERROR_INDEX_OUT_OF_RANGE (nothing
 * copied) when the range is not within 0..99; `out` may be NULL when `count` is 0.
 */
JWW_API jww_result jww_get_ind_points(const jww_handover* h, int32_t first, int32_t count,
                                      jww_ind_point* out);

/* ---- Entity records ------------------------------------------------------------------------- */

/** Entity kinds, as in the entity order (jww_ent_no::yn) and for jww_count(). */
enum jww_kind {
    JWW_ORDER = 0,         /**< for jww_count(): the entity order, every stored entity */
    JWW_KIND_LINE = 1,     /**< line segment, jww_line */
    JWW_KIND_CIRCLE = 2,   /**< circle, jww_circle */
    JWW_KIND_ARC = 3,      /**< arc, jww_arc */
    JWW_KIND_TEXT = 4,     /**< text, jww_text */
    JWW_KIND_POINT = 5,    /**< point, jww_point */
    JWW_KIND_MARK = 6,     /**< mark, jww_mark */
    JWW_KIND_DIM = 7,      /**< dimension, jww_dim */
    JWW_KIND_BLOCK = 8,    /**< block insertion, jww_block */
    JWW_KIND_SOLID2 = 9,   /**< solid of two points, jww_solid2 */
    JWW_KIND_SOLID3 = 10,  /**< solid of three points, jww_solid3 */
    JWW_KIND_SOLID4 = 11,  /**< solid of four points, jww_solid4 */
    JWW_KIND_SOLID_C = 12, /**< circular solid "sc", jww_solid_c */
    JWW_KIND_SOLID_E = 13, /**< circular solid "se", jww_solid_c */
    JWW_KIND_SOLID_O = 14, /**< circular solid "so", jww_solid_d */
    JWW_KIND_SOLID_G = 15  /**< circular solid "sg", jww_solid_d */
};

/**
 * The number of stored entities of `kind` (a #jww_kind from 1 to 15), or with #JWW_ORDER of all
 * of them (the length of the entity order), into `*n`. #JWW_ERROR_INVALID_ARGUMENT for another
 * kind.
 */
JWW_API jww_result jww_count(const jww_handover* h, int32_t kind, int32_t* n);

/** The common attributes of every entity (TJwwEntAttr). */
typedef struct jww_attr {
    /** number of the indicated point with which the entity was picked ("hhp"); 0 none */
    int32_t IPNo;
    int32_t LGrp; /**< layer group 0..15 */
    int32_t Lay;  /**< layer 0..15 within the group */
    /** colour number: the line colour (10: a solid's RGB colour in its Color); for points and
        marks the point colour, for texts the text colour */
    int32_t Col;
    int32_t Ltp;      /**< line type number */
    int32_t Wid;      /**< line width 0..30000 */
    int32_t Attr;     /**< attribute bits 1, 2, 4, 8, 16 (records "z1" to "z5") */
    int32_t reserved; /**< 0; ignored where a jww_attr is passed in */
} jww_attr;

/** Line segment from (x1, y1) to (x2, y2) (TJwwEntLine). */
typedef struct jww_line {
    jww_attr att;     /**< attributes */
    int32_t CrvNo;    /**< number of its polyline ("pl" records counted from 1); 0 for none */
    int32_t reserved; /**< 0 */
    double x1;        /**< start x */
    double y1;        /**< start y */
    double x2;        /**< end x */
    double y2;        /**< end y */
} jww_line;

/** Circle (TJwwEntCircle). */
typedef struct jww_circle {
    jww_attr att; /**< attributes */
    double cx;    /**< centre x */
    double cy;    /**< centre y */
    double cr;    /**< radius */
} jww_circle;

/** Arc, the values of the host's "ci" record with seven values (TJwwEntArc). */
typedef struct jww_arc {
    jww_attr att; /**< attributes */
    double cx;    /**< centre x */
    double cy;    /**< centre y */
    double cr;    /**< radius */
    double sa;    /**< start angle, unconverted */
    double ea;    /**< end angle, unconverted */
    double he;    /**< flattening ratio; a reply leaves out 0 */
    double ka;    /**< tilt angle, unconverted */
} jww_arc;

/** Text (TJwwEntText). Its kind, size and colour come from the text-kind table or kind 0. */
typedef struct jww_text {
    jww_attr att; /**< attributes; att.Col is the text colour */
    /** code of the record key: 0 "ch", 1 "cv", 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck",
        8 "cz", 9 "c2" (jww_S_Text() writes the same key back) */
    int32_t no;
    int32_t cc;       /**< the text digit 0..8 in force ("cc" record) */
    int32_t cn;       /**< text kind: 1..10 an entry of Mojisyu, 0 a kind with its own size */
    int32_t reserved; /**< 0 */
    double mw;        /**< character width */
    double mh;        /**< character height */
    double md;        /**< character spacing */
    double x1;        /**< x of the text's start point */
    double y1;        /**< y of the text's start point */
    double x2;        /**< x of the text's direction: (x2, y2) is a vector, not a second point */
    double y2;        /**< y of the text's direction vector */
    jww_string fo;    /**< font name ("cn$" record) */
    jww_string st;    /**< the text itself, blanks included */
} jww_text;

/** Point (TJwwEntPnt). */
typedef struct jww_point {
    jww_attr att; /**< attributes; att.Col is the point colour */
    double px;    /**< x */
    double py;    /**< y */
} jww_point;

/** Mark, a point drawn as a symbol: the host's "pt" record with five values (TJwwEntMark). */
typedef struct jww_mark {
    jww_attr att;     /**< attributes; att.Col is the point colour */
    double px;        /**< x */
    double py;        /**< y */
    double bai;       /**< size factor; a reply writes 1 for a factor within 1e-10 of 0 */
    double ang;       /**< angle, unconverted */
    int32_t cod;      /**< symbol code −7..11; a reply writes −3 for any other */
    int32_t reserved; /**< 0 */
} jww_mark;

/** Dimension: its measuring line and its text ("msg", a line segment, "cs"; TJwwEntDim). */
typedef struct jww_dim {
    jww_attr att; /**< attributes of the dimension (layer group, layer, attribute bits) */
    jww_line lin; /**< measuring line, with the attributes it was read with; CrvNo 0 */
    jww_text txt; /**< its text, always with no 2 (key "cs") */
} jww_dim;

/** Block insertion: insertion point and block name; no reply command writes it (TJwwEntBlk). */
typedef struct jww_block {
    jww_attr att;   /**< attributes */
    double px;      /**< insertion x */
    double py;      /**< insertion y */
    jww_string nam; /**< block name */
} jww_block;

/** Solid given by two points (TJwwEntSld2). */
typedef struct jww_solid2 {
    jww_attr att;     /**< attributes; att.Col 10 means the RGB colour Color */
    int32_t Color;    /**< solid colour, RGB value red + 256 × green + 65536 × blue */
    int32_t reserved; /**< 0 */
    double x1;        /**< first point x */
    double y1;        /**< first point y */
    double x2;        /**< second point x */
    double y2;        /**< second point y */
} jww_solid2;

/** Solid given by three points (TJwwEntSld3). */
typedef struct jww_solid3 {
    jww_attr att;     /**< attributes; att.Col 10 means the RGB colour Color */
    int32_t Color;    /**< solid colour, RGB value */
    int32_t reserved; /**< 0 */
    double x1;        /**< first point x */
    double y1;        /**< first point y */
    double x2;        /**< second point x */
    double y2;        /**< second point y */
    double x3;        /**< third point x */
    double y3;        /**< third point y */
} jww_solid3;

/** Solid given by four points, in their order around it (TJwwEntSld4). */
typedef struct jww_solid4 {
    jww_attr att;     /**< attributes; att.Col 10 means the RGB colour Color */
    int32_t Color;    /**< solid colour, RGB value */
    int32_t reserved; /**< 0 */
    double x1;        /**< first point x */
    double y1;        /**< first point y */
    double x2;        /**< second point x */
    double y2;        /**< second point y */
    double x3;        /**< third point x */
    double y3;        /**< third point y */
    double x4;        /**< fourth point x */
    double y4;        /**< fourth point y */
} jww_solid4;

/** Circular solid whose last value is an integer code: "sc" and "se" (TJwwEntSldC). */
typedef struct jww_solid_c {
    jww_attr att;     /**< attributes; att.Col 10 means the RGB colour Color */
    int32_t Color;    /**< solid colour, RGB value */
    int32_t reserved; /**< 0 */
    double cx;        /**< centre x */
    double cy;        /**< centre y */
    double cr;        /**< radius */
    double he;        /**< flattening ratio; a reply leaves out 0 */
    double ka;        /**< tilt angle, unconverted */
    double sa;        /**< start angle, unconverted */
    double da;        /**< second angle of the record, unconverted */
    /** code: "sc" takes −1, 0, 5 or 100, "se" 0 or 100; a reply leaves out any other */
    int32_t fl;
    int32_t reserved2; /**< 0 */
} jww_solid_c;

/** Circular solid whose last value is an inner radius: "so" and "sg" (TJwwEntSldD). */
typedef struct jww_solid_d {
    jww_attr att;     /**< attributes; att.Col 10 means the RGB colour Color */
    int32_t Color;    /**< solid colour, RGB value */
    int32_t reserved; /**< 0 */
    double cx;        /**< centre x */
    double cy;        /**< centre y */
    double cr;        /**< outer radius */
    double he;        /**< flattening ratio; a reply leaves out 0 */
    double ka;        /**< tilt angle, unconverted */
    double sa;        /**< start angle, unconverted */
    double da;        /**< second angle of the record, unconverted */
    double ri;        /**< inner radius, above 1e-10 and below cr − 1e-10 in a reply */
} jww_solid_d;

/** One entry of the entity order: which list, and where in it (TJwwEntNo). */
typedef struct jww_ent_no {
    int32_t yn; /**< kind, a #jww_kind from 1 to 15 */
    int32_t no; /**< 0-based index of the entity in the list of that kind */
} jww_ent_no;

/*
 * Each kind's records: `jww_get_KIND(h, index, out)` copies one record (index 0 to its count
 * − 1), `jww_get_KINDS(h, first, count, out)` copies `count` records from `first` on into
 * `out[0]` to `out[count - 1]`, an array of the caller's. An index or range outside the list
 * gives #JWW_ERROR_INDEX_OUT_OF_RANGE and copies nothing; `out` may be NULL when `count` is 0.
 * The bulk form is the fast way: a call per record costs far more than the copy.
 */

/** Line segment `index` into `*out`. */
JWW_API jww_result jww_get_line(const jww_handover* h, int32_t index, jww_line* out);
/** Line segments `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_lines(const jww_handover* h, int32_t first, int32_t count,
                                 jww_line* out);
/** Circle `index` into `*out`. */
JWW_API jww_result jww_get_circle(const jww_handover* h, int32_t index, jww_circle* out);
/** Circles `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_circles(const jww_handover* h, int32_t first, int32_t count,
                                   jww_circle* out);
/** Arc `index` into `*out`. */
JWW_API jww_result jww_get_arc(const jww_handover* h, int32_t index, jww_arc* out);
/** Arcs `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_arcs(const jww_handover* h, int32_t first, int32_t count, jww_arc* out);
/** Text `index` into `*out`; its strings are valid as the file's description says. */
JWW_API jww_result jww_get_text(const jww_handover* h, int32_t index, jww_text* out);
/** Texts `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_texts(const jww_handover* h, int32_t first, int32_t count,
                                 jww_text* out);
/** Point `index` into `*out`. */
JWW_API jww_result jww_get_point(const jww_handover* h, int32_t index, jww_point* out);
/** Points `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_points(const jww_handover* h, int32_t first, int32_t count,
                                  jww_point* out);
/** Mark `index` into `*out`. */
JWW_API jww_result jww_get_mark(const jww_handover* h, int32_t index, jww_mark* out);
/** Marks `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_marks(const jww_handover* h, int32_t first, int32_t count,
                                 jww_mark* out);
/** Dimension `index` into `*out`. */
JWW_API jww_result jww_get_dim(const jww_handover* h, int32_t index, jww_dim* out);
/** Dimensions `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_dims(const jww_handover* h, int32_t first, int32_t count, jww_dim* out);
/** Block insertion `index` into `*out`. */
JWW_API jww_result jww_get_block(const jww_handover* h, int32_t index, jww_block* out);
/** Block insertions `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_blocks(const jww_handover* h, int32_t first, int32_t count,
                                  jww_block* out);
/** Two-point solid `index` into `*out`. */
JWW_API jww_result jww_get_solid2(const jww_handover* h, int32_t index, jww_solid2* out);
/** Two-point solids `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids2(const jww_handover* h, int32_t first, int32_t count,
                                   jww_solid2* out);
/** Three-point solid `index` into `*out`. */
JWW_API jww_result jww_get_solid3(const jww_handover* h, int32_t index, jww_solid3* out);
/** Three-point solids `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids3(const jww_handover* h, int32_t first, int32_t count,
                                   jww_solid3* out);
/** Four-point solid `index` into `*out`. */
JWW_API jww_result jww_get_solid4(const jww_handover* h, int32_t index, jww_solid4* out);
/** Four-point solids `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids4(const jww_handover* h, int32_t first, int32_t count,
                                   jww_solid4* out);
/** Circular solid "sc" `index` into `*out`. */
JWW_API jww_result jww_get_solid_c(const jww_handover* h, int32_t index, jww_solid_c* out);
/** Circular solids "sc" `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids_c(const jww_handover* h, int32_t first, int32_t count,
                                    jww_solid_c* out);
/** Circular solid "se" `index` into `*out`. */
JWW_API jww_result jww_get_solid_e(const jww_handover* h, int32_t index, jww_solid_c* out);
/** Circular solids "se" `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids_e(const jww_handover* h, int32_t first, int32_t count,
                                    jww_solid_c* out);
/** Circular solid "so" `index` into `*out`. */
JWW_API jww_result jww_get_solid_o(const jww_handover* h, int32_t index, jww_solid_d* out);
/** Circular solids "so" `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids_o(const jww_handover* h, int32_t first, int32_t count,
                                    jww_solid_d* out);
/** Circular solid "sg" `index` into `*out`. */
JWW_API jww_result jww_get_solid_g(const jww_handover* h, int32_t index, jww_solid_d* out);
/** Circular solids "sg" `first` to `first + count - 1` into `out`. */
JWW_API jww_result jww_get_solids_g(const jww_handover* h, int32_t first, int32_t count,
                                    jww_solid_d* out);

/**
 * Entry `index` of the entity order into `*out`: every stored entity once, in the order read
 * and appended, across all kinds (the count is jww_count() with #JWW_ORDER).
 */
JWW_API jww_result jww_get_ent_no(const jww_handover* h, int32_t index, jww_ent_no* out);
/** Entries `first` to `first + count - 1` of the entity order into `out`. */
JWW_API jww_result jww_get_ent_nos(const jww_handover* h, int32_t first, int32_t count,
                                   jww_ent_no* out);

/* ---- The reply buffer and the reply file ---------------------------------------------------- */

/** Appends one line `s` to the reply, as given; a CR or LF inside it becomes a blank (SendMem). */
JWW_API jww_result jww_SendMem(jww_handover* h, const char* s);

/**
 * Starts the reply: every attribute command writes its next line even when the value is
 * unchanged (S_Init). Lines already in the reply stay; call it once, after reading and before
 * the first command.
 */
JWW_API jww_result jww_S_Init(jww_handover* h);

/** Appends the comment line "h#" followed by `s` (no blank, no quote), for the host to show. */
JWW_API jww_result jww_S_Comment(jww_handover* h, const char* s);

/** Appends "hn x1 y1 x2 y2" from the area of the settings; nothing when a corner is not finite. */
JWW_API jww_result jww_S_Area(jww_handover* h);

/** Empties the reply (StopJwwGaibu); saved then, the reply is the single line "hq". */
JWW_API jww_result jww_StopJwwGaibu(jww_handover* h);

/**
 * Writes the reply over the file `path` (UTF-8) in one step, a temporary file renamed over it,
 * each line followed by CR LF: UTF-8 with a byte-order mark when the hand-over file was UTF-8,
 * else the ANSI code page (see jww_OpenTempFile()). An empty reply is the single line "hq". The
 * reply stays, so a second call writes the same file again (SaveTempFile).
 *
 * @return #JWW_OK when the file was written; #JWW_ERROR_WRITE_FAILED when it could not be (a
 *   folder that is not there, no access, a full disk), and then a file left under the name is
 *   deleted; #JWW_ERROR_NULL_HANDLE, #JWW_ERROR_NULL_ARGUMENT, #JWW_ERROR_INVALID_UTF8 (nothing
 *   written).
 */
JWW_API jww_result jww_SaveTempFile(jww_handover* h, const char* path);

/** The number of lines of the reply so far into `*n`. */
JWW_API jww_result jww_reply_count(const jww_handover* h, int32_t* n);

/**
 * Line `index` of the reply, without its line end, into `*out`; valid as the file's description
 * says. #JWW_ERROR_INDEX_OUT_OF_RANGE for an index outside 0 to jww_reply_count() − 1.
 */
JWW_API jww_result jww_get_reply_line(const jww_handover* h, int32_t index, jww_string* out);

/** Lines `first` to `first + count - 1` of the reply into `out`. */
JWW_API jww_result jww_get_reply_lines(const jww_handover* h, int32_t first, int32_t count,
                                       jww_string* out);

/* ---- Attribute commands --------------------------------------------------------------------- */
/*
 * Each writes its line only when the value differs from the one it last wrote, or when it has not
 * written since jww_S_Init(): a run of entities with the same attributes gets them once.
 * `mode` 1 maps a dense numbering of colours and line types to the host's; any other `mode`
 * takes the value as the host's number.
 */

/**
 * Layer group: "lg" and `lgrp` in upper-case hexadecimal, unchecked (keep it 0..15). Writing it
 * makes the next jww_S_Lay() write too.
 */
JWW_API jww_result jww_S_LGrp(jww_handover* h, int32_t lgrp);
/** Layer: "ly" and `lay` in upper-case hexadecimal, unchecked (keep it 0..15). */
JWW_API jww_result jww_S_Lay(jww_handover* h, int32_t lay);
/**
 * Line colour: "lc" and the decimal colour, unchecked. `mode` 1 maps first: 0 or less the host's
 * CurCol, 1..9 as given, 10 and up to 101 and up (col + 91).
 */
JWW_API jww_result jww_S_Col(jww_handover* h, int32_t col, int32_t mode);
/**
 * Line type: "lt" and the decimal type, unchecked. `mode` 1 maps first: 0 or less the host's
 * CurLtp, 1..9 as given, 10..18 to 11..19, 19 and up to 31 and up (ltp + 12).
 */
JWW_API jww_result jww_S_Ltp(jww_handover* h, int32_t ltp, int32_t mode);
/**
 * Line width: "lw" and the decimal width; −1 stands for CurWid, a value below 0 or above 30000
 * becomes 0. Writes nothing at all unless the hand-over file had an "lw" record (WidF).
 */
JWW_API jww_result jww_S_Wid(jww_handover* h, int32_t wid);
/**
 * Text kind: "cn" and `mjs` for kinds 1..10, or "cn0 mw mh md col" for kind 0 with its own
 * width, height, spacing and colour. A kind outside 0..10 stands for CurMjs (with its kind-0
 * values when that is 0). `mode` 1 maps `col` as jww_S_Col() does.
 */
JWW_API jww_result jww_S_Mjs(jww_handover* h, int32_t mjs, double mw, double mh, double md,
                             int32_t col, int32_t mode);
/** Text digit: "cc" and `mbs`; a value outside 0..8 becomes 0. */
JWW_API jww_result jww_S_Mbs(jww_handover* h, int32_t mbs);
/**
 * Font: "cn", a double quote, "$" and the name `fnt` (blanks kept); "" or "<>" stands for
 * CurFont. Names are compared case-sensitively.
 */
JWW_API jww_result jww_S_Font(jww_handover* h, const char* fnt);
/** Point colour of the points and marks that follow: "pn" and the colour; `mode` as jww_S_Col(). */
JWW_API jww_result jww_S_PCol(jww_handover* h, int32_t col, int32_t mode);
/**
 * Solid colour: "lc10 " and the RGB value `col`; outside 0..16777215 it becomes 0. Records line
 * colour 10 as written, so a later jww_S_Col() with another colour writes its line.
 */
JWW_API jww_result jww_S_SCol(jww_handover* h, int32_t col);
/** Solid colour from components 0..255 (others become 0): jww_S_SCol(r + 256 g + 65536 b). */
JWW_API jww_result jww_S_SColRGB(jww_handover* h, int32_t r, int32_t g, int32_t b);
/**
 * Attribute bits of the next entity, bits 1, 2, 4, 8, 16 of `att`: "z1" to "z5", one line per
 * bit set, every time (no last-sent state); with both 8 and 16 only "z5". Call it right before
 * the entity command. S_Attr(Integer).
 */
JWW_API jww_result jww_S_Attr(jww_handover* h, int32_t att);
/** The same, one flag per argument ("z4" only when `at5` is false). S_Attr(Boolean, ...). */
JWW_API jww_result jww_S_Attr_bool(jww_handover* h, bool at1, bool at2, bool at3, bool at4,
                                   bool at5);
/** The same, a non-zero argument being a flag that is set. S_Attr(Integer, ...), five of them. */
JWW_API jww_result jww_S_Attr_int(jww_handover* h, int32_t at1, int32_t at2, int32_t at3,
                                  int32_t at4, int32_t at5);

/* ---- Entity commands ------------------------------------------------------------------------ */
/*
 * Each appends its entity with the attributes in force; a degenerate entity (tolerance 1e-10) or
 * one with a value that is not finite is left out without trace (the result is still #JWW_OK).
 */

/** Line segment: "x1 y1 x2 y2", a line of four numbers; nothing when the ends coincide. */
JWW_API jww_result jww_S_Line(jww_handover* h, double x1, double y1, double x2, double y2);
/** Opens a polyline: "pl". The jww_S_Line() calls up to jww_S_PLineEnd() form one polyline. */
JWW_API jww_result jww_S_PLineStart(jww_handover* h);
/** Closes a polyline: "#". */
JWW_API jww_result jww_S_PLineEnd(jww_handover* h);
/**
 * Writes the segments collected by jww_S_PLineSet(): nothing for none, a plain segment for one,
 * else "pl", the segments, "#". The collection stays; a second call writes it again.
 */
JWW_API jww_result jww_S_PLine(jww_handover* h);
/** Empties the collection of jww_S_PLineSet(). */
JWW_API jww_result jww_S_PLineReset(jww_handover* h);
/** Adds a segment to the collection for jww_S_PLine(); writes nothing. */
JWW_API jww_result jww_S_PLineSet(jww_handover* h, double px1, double py1, double px2, double py2);
/** Point: "pt x y". */
JWW_API jww_result jww_S_Ten(jww_handover* h, double x, double y);
/**
 * Mark: "pt x y bai ang cod"; `cod` outside −7..11 is written as −3, a `bai` within 1e-10 of 0
 * as 1.
 */
JWW_API jww_result jww_S_Mark(jww_handover* h, double x, double y, double bai, double ang,
                              int32_t cod);
/** Circle: "ci x y r"; nothing when r ≤ 1e-10. */
JWW_API jww_result jww_S_Circle(jww_handover* h, double x, double y, double r);
/**
 * Arc: "ci x y r sa ea h ka", the values of jww_arc in its order; nothing when r ≤ 1e-10 or the
 * flattening `hf` is within 1e-10 of 0.
 */
JWW_API jww_result jww_S_Arc(jww_handover* h, double x, double y, double r, double sa, double ea,
                             double hf, double ka);
/**
 * Text `m` at (x1, y1) in the direction of the vector (x2, y2): the key chosen by `no` (0 "ch",
 * 1 "cv", 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck", 8 "cz", 9 "c2", any other "ch"),
 * "x1 y1 x2 y2", a blank, a double quote and `m` as given. Nothing when the vector is zero or
 * `m` has no visible character. Set kind, digit and font first (jww_S_Mjs(), jww_S_Mbs(),
 * jww_S_Font()).
 */
JWW_API jww_result jww_S_Text(jww_handover* h, int32_t no, double x1, double y1, double x2,
                              double y2, const char* m);
/**
 * Dimension, three lines: "msg", the measuring line "lx1 ly1 lx2 ly2", and "cs tx1 ty1 tx2 ty2"
 * with a double quote and the text `m`; an `m` without visible character is replaced by the
 * line's length. Nothing when the line's ends coincide or the vector (tx2, ty2) is zero.
 */
JWW_API jww_result jww_S_Dim(jww_handover* h, double lx1, double ly1, double lx2, double ly2,
                             double tx1, double ty1, double tx2, double ty2, const char* m);
/** Solid of two points: "sl x1 y1 x2 y2"; nothing when they coincide. */
JWW_API jww_result jww_S_Solid2(jww_handover* h, double x1, double y1, double x2, double y2);
/** Solid of three points: "sl" with six values; nothing when any two coincide. */
JWW_API jww_result jww_S_Solid3(jww_handover* h, double x1, double y1, double x2, double y2,
                                double x3, double y3);
/**
 * Solid of four points: "sl" with eight values. Coinciding corners reduce it: P1 = P2 gives the
 * triangle P1 P3 P4, P1 = P4 or P3 = P4 the triangle P1 P2 P3, P2 = P3 the triangle P1 P2 P4,
 * P1 = P3 or P2 = P4 nothing.
 */
JWW_API jww_result jww_S_Solid4(jww_handover* h, double x1, double y1, double x2, double y2,
                                double x3, double y3, double x4, double y4);
/**
 * Circular solid "sc x y r h ka sa da cod" (h and ka before the angles); nothing when
 * r ≤ 1e-10, `hf` is within 1e-10 of 0 or `cod` is not −1, 0, 5 or 100.
 */
JWW_API jww_result jww_S_SolidC(jww_handover* h, double x, double y, double r, double hf, double ka,
                                double sa, double da, int32_t cod);
/** Circular solid "se x y r h ka sa da cod"; as jww_S_SolidC(), but `cod` must be 0 or 100. */
JWW_API jww_result jww_S_SolidD(jww_handover* h, double x, double y, double r, double hf, double ka,
                                double sa, double da, int32_t cod);
/**
 * Circular solid "so x y r h ka sa da ri" with inner radius `ri`; nothing when r ≤ 1e-10, `hf`
 * is within 1e-10 of 0, or `ri` is not above 1e-10 and below r − 1e-10.
 */
JWW_API jww_result jww_S_SolidO(jww_handover* h, double x, double y, double r, double hf, double ka,
                                double sa, double da, double ri);
/** Circular solid "sg x y r h ka sa da ri"; as jww_S_SolidO(). */
JWW_API jww_result jww_S_SolidG(jww_handover* h, double x, double y, double r, double hf, double ka,
                                double sa, double da, double ri);

/* ---- Writing back the stored entities ------------------------------------------------------- */

/**
 * Writes every stored entity into the reply in the entity order, each preceded by the attribute
 * commands it needs and its "z" lines; first "bz" when Zusun is set, last jww_S_LGrp(CurLGrp) and
 * jww_S_Lay(CurLay). Block insertions are not written; line segments are written as plain
 * segments. Each argument overrides one attribute of every entity that has it: `a1` layer group
 * and `a2` layer (kept when outside 0..15); `a3` colour (line colour, point colour of points and
 * marks, solid colour, where 10 means the RGB colour `a8`); `a4` line type; `a5` width; `a6`
 * text colour (the text then goes as text kind 0 with its own size); `a7` text digit. For `a3`
 * to `a7`, −1 keeps the entity's own value; pass −1 for all eight to keep everything. Holding the
 * Escape key down aborts it and empties the whole reply (on Windows). S_EntAll.
 */
JWW_API jww_result jww_S_EntAll(jww_handover* h, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                int32_t a5, int32_t a6, int32_t a7, int32_t a8);
/**
 * As jww_S_EntAll(), but keeps the polylines: segments with a polyline number are written after
 * all other entities, polyline by polyline, each between "pl" and "#". S_EntAllp.
 */
JWW_API jww_result jww_S_EntAllp(jww_handover* h, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                 int32_t a5, int32_t a6, int32_t a7, int32_t a8);

/* ---- Appending entities in memory ----------------------------------------------------------- */
/*
 * The setters set the attributes that the next appended entities take; they write nothing, and
 * they change the last-sent values of the attribute commands (a following jww_S_ command with the
 * same value writes nothing). The appenders add an entity to its list and to the entity order,
 * or nothing where the entity command would leave it out (the result is #JWW_OK either way; the
 * count tells). Each has a form `..._at` whose first argument after the handle gives the new
 * entity all seven attribute fields of `*at` (reserved ignored), IPNo and Col included.
 */

/** Layer group of the next appended entities, unchecked. */
JWW_API jww_result jww_A_LGrp(jww_handover* h, int32_t lgrp);
/** Layer of the next appended entities, unchecked. */
JWW_API jww_result jww_A_Lay(jww_handover* h, int32_t lay);
/** Line colour of the next appended entities (`mode` 1 maps as jww_S_Col()); sets aCol. */
JWW_API jww_result jww_A_Col(jww_handover* h, int32_t col, int32_t mode);
/** Line type of the next appended entities (`mode` 1 maps as jww_S_Ltp()). */
JWW_API jww_result jww_A_Ltp(jww_handover* h, int32_t ltp, int32_t mode);
/** Line width: −1 stands for CurWid, a value outside 0..30000 becomes 0. */
JWW_API jww_result jww_A_Wid(jww_handover* h, int32_t wid);
/**
 * Text kind, with width, height, spacing and colour used for kind 0; a kind outside 0..10 stands
 * for CurMjs (with its kind-0 values when that is 0). `mode` 1 maps `col`; sets aCol.
 */
JWW_API jww_result jww_A_Mjs(jww_handover* h, int32_t mjs, double mw, double mh, double md,
                             int32_t col, int32_t mode);
/** Text digit; a value outside 0..8 becomes 0. */
JWW_API jww_result jww_A_Mbs(jww_handover* h, int32_t mbs);
/** Font; "" or "<>" stands for CurFont. */
JWW_API jww_result jww_A_Font(jww_handover* h, const char* fnt);
/** Point colour of points and marks (`mode` 1 maps as jww_S_Col()); sets aCol. */
JWW_API jww_result jww_A_PCol(jww_handover* h, int32_t col, int32_t mode);
/** Solid colour, an RGB value; outside 0..16777215 it becomes 0; sets aSCol. */
JWW_API jww_result jww_A_SCol(jww_handover* h, int32_t col);
/** Solid colour from components 0..255 (others become 0); sets aSCol. */
JWW_API jww_result jww_A_SColRGB(jww_handover* h, int32_t r, int32_t g, int32_t b);
/**
 * Attribute bits 1, 2, 4, 8, 16 of the next appended entities (8 dropped when 16 is set); they
 * stay set for every following append until set again.
 */
JWW_API jww_result jww_A_Attr(jww_handover* h, int32_t att);
/**
 * The host's current attributes for the entities appended next (A_CurAttr): layer group, layer,
 * colour, line type, width, text kind with its kind-0 values and font of the current-attribute
 * records (jww_get_current()). Without it an appended entity takes the attributes in force, which
 * right after reading are the last ones read (the last picked entity's), not the host's. Writes
 * nothing into the reply; the next attribute command of each of these writes its line.
 */
JWW_API jww_result jww_A_CurAttr(jww_handover* h);

/** Appends a line segment (CrvNo 0); nothing when its ends coincide. */
JWW_API jww_result jww_A_Line(jww_handover* h, double ax1, double ay1, double ax2, double ay2);
/** Appends a line segment with the attributes `*at`. */
JWW_API jww_result jww_A_Line_at(jww_handover* h, const jww_attr* at, double ax1, double ay1,
                                 double ax2, double ay2);
/** Appends a point in the point colour. */
JWW_API jww_result jww_A_Ten(jww_handover* h, double ax, double ay);
/** Appends a point with the attributes `*at` (at->Col is its point colour). */
JWW_API jww_result jww_A_Ten_at(jww_handover* h, const jww_attr* at, double ax, double ay);
/** Appends a mark; `acod` outside −7..11 becomes −3, an `abai` within 1e-10 of 0 becomes 1. */
JWW_API jww_result jww_A_Mark(jww_handover* h, double ax, double ay, double abai, double aang,
                              int32_t acod);
/** Appends a mark with the attributes `*at`. */
JWW_API jww_result jww_A_Mark_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                 double abai, double aang, int32_t acod);
/** Appends a circle; nothing when ar ≤ 1e-10. */
JWW_API jww_result jww_A_Circle(jww_handover* h, double ax, double ay, double ar);
/** Appends a circle with the attributes `*at`. */
JWW_API jww_result jww_A_Circle_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                   double ar);
/**
 * Appends an arc; nothing when ar ≤ 1e-10. A flattening `ah` within 1e-10 of 0 is stored as 1
 * (jww_S_Arc() would leave such an arc out).
 */
JWW_API jww_result jww_A_Arc(jww_handover* h, double ax, double ay, double ar, double asa,
                             double aea, double ah, double aka);
/** Appends an arc with the attributes `*at`. */
JWW_API jww_result jww_A_Arc_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                double ar, double asa, double aea, double ah, double aka);
/**
 * Appends a text at (ax1, ay1) in the direction of the vector (ax2, ay2), with key code `ano`
 * (0..9, any other becomes 0) and the text kind, digit and font set; size and colour from
 * Mojisyu for kinds 1..10, else those given to jww_A_Mjs(). Nothing when the vector is zero or
 * `am` has no visible character.
 */
JWW_API jww_result jww_A_Text(jww_handover* h, int32_t ano, double ax1, double ay1, double ax2,
                              double ay2, const char* am);
/** Appends a text with the attributes `*at` (at->Col replaces the kind's colour). */
JWW_API jww_result jww_A_Text_at(jww_handover* h, const jww_attr* at, int32_t ano, double ax1,
                                 double ay1, double ax2, double ay2, const char* am);
/**
 * Appends a dimension: measuring line (lx1, ly1)–(lx2, ly2) and text `m` at (tx1, ty1) in the
 * direction (tx2, ty2); an `m` without visible character becomes the line's length. Nothing when
 * the line's ends coincide or the vector is zero.
 */
JWW_API jww_result jww_A_Dim(jww_handover* h, double lx1, double ly1, double lx2, double ly2,
                             double tx1, double ty1, double tx2, double ty2, const char* m);
/**
 * Appends a dimension with the attributes `*at` for it, its line and its text (a text of kind
 * 1..10 keeps its kind's colour).
 */
JWW_API jww_result jww_A_Dim_at(jww_handover* h, const jww_attr* at, double lx1, double ly1,
                                double lx2, double ly2, double tx1, double ty1, double tx2,
                                double ty2, const char* m);
/** Appends a two-point solid in the solid colour; nothing when the points coincide. */
JWW_API jww_result jww_A_Solid2(jww_handover* h, double ax1, double ay1, double ax2, double ay2);
/** Appends a two-point solid with the attributes `*at`. */
JWW_API jww_result jww_A_Solid2_at(jww_handover* h, const jww_attr* at, double ax1, double ay1,
                                   double ax2, double ay2);
/** Appends a three-point solid; nothing when any two points coincide. */
JWW_API jww_result jww_A_Solid3(jww_handover* h, double ax1, double ay1, double ax2, double ay2,
                                double ax3, double ay3);
/** Appends a three-point solid with the attributes `*at`. */
JWW_API jww_result jww_A_Solid3_at(jww_handover* h, const jww_attr* at, double ax1, double ay1,
                                   double ax2, double ay2, double ax3, double ay3);
/** Appends a four-point solid, reduced to a three-point one or left out as jww_S_Solid4(). */
JWW_API jww_result jww_A_Solid4(jww_handover* h, double ax1, double ay1, double ax2, double ay2,
                                double ax3, double ay3, double ax4, double ay4);
/** Appends a four-point solid with the attributes `*at` (a reduced solid gets them too). */
JWW_API jww_result jww_A_Solid4_at(jww_handover* h, const jww_attr* at, double ax1, double ay1,
                                   double ax2, double ay2, double ax3, double ay3, double ax4,
                                   double ay4);
/** Appends a circular solid "sc"; left out as jww_S_SolidC() would be. */
JWW_API jww_result jww_A_SolidC(jww_handover* h, double ax, double ay, double ar, double ah,
                                double aka, double asa, double ada, int32_t acod);
/** Appends a circular solid "sc" with the attributes `*at`. */
JWW_API jww_result jww_A_SolidC_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                   double ar, double ah, double aka, double asa, double ada,
                                   int32_t acod);
/** Appends a circular solid "se"; left out as jww_S_SolidD() would be. */
JWW_API jww_result jww_A_SolidD(jww_handover* h, double ax, double ay, double ar, double ah,
                                double aka, double asa, double ada, int32_t acod);
/** Appends a circular solid "se" with the attributes `*at`. */
JWW_API jww_result jww_A_SolidD_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                   double ar, double ah, double aka, double asa, double ada,
                                   int32_t acod);
/** Appends a circular solid "so"; left out as jww_S_SolidO() would be. */
JWW_API jww_result jww_A_SolidO(jww_handover* h, double ax, double ay, double ar, double ah,
                                double aka, double asa, double ada, double ari);
/** Appends a circular solid "so" with the attributes `*at`. */
JWW_API jww_result jww_A_SolidO_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                   double ar, double ah, double aka, double asa, double ada,
                                   double ari);
/** Appends a circular solid "sg"; left out as jww_S_SolidG() would be. */
JWW_API jww_result jww_A_SolidG(jww_handover* h, double ax, double ay, double ar, double ah,
                                double aka, double asa, double ada, double ari);
/** Appends a circular solid "sg" with the attributes `*at`. */
JWW_API jww_result jww_A_SolidG_at(jww_handover* h, const jww_attr* at, double ax, double ay,
                                   double ar, double ah, double aka, double asa, double ada,
                                   double ari);

/* ---- Number texts --------------------------------------------------------------------------- */
/*
 * The texts of numbers as the hand-over file and the reply write them. A function that writes a
 * text puts it with a NUL into `buf` of `size` bytes, and the bytes it needs with the NUL into
 * `*required` (when `required` is not NULL). A `size` below that gives
 * #JWW_ERROR_BUFFER_TOO_SMALL and, when `size` is not 0, the empty text in `buf`; `buf` may be
 * NULL when `size` is 0, to ask for the size. 32 bytes hold any text of jww_IntToText() and
 * jww_FloatToText().
 */

/**
 * Reads `s` as an integer into `*out` (TextToInt): decimal or hexadecimal ("$", "x", "X", "0x",
 * "0X"), after optional leading blanks and one sign; hexadecimal numbers are 32-bit patterns
 * ("$FFFFFFFF" is −1). Anything else, or a decimal out of range, gives 0.
 */
JWW_API jww_result jww_TextToInt(const char* s, int32_t* out);
/**
 * Reads `s` as a real into `*out` (TextToFloat): decimal with "." as the point whatever the
 * locale, an optional exponent; anything else gives 0.
 */
JWW_API jww_result jww_TextToFloat(const char* s, double* out);
/** The decimal text of `i`, "-" for negative values (IntToText). */
JWW_API jww_result jww_IntToText(int32_t i, char* buf, size_t size, size_t* required);
/**
 * The shortest general form of `v` with 15 significant digits, as the reply writes reals
 * (FloatToText): fixed for 0.0001 ≤ |v| < 1e15, else scientific ("1E-5", "1.5E20"); "INF",
 * "-INF", "NAN".
 */
JWW_API jww_result jww_FloatToText(double v, char* buf, size_t size, size_t* required);
/**
 * Fixed-point text of `v` with exactly `n` decimals (none, and no separator, for n ≤ 0), halves
 * rounded away from zero, at most 18 significant digits (FloatToFixed).
 */
JWW_API jww_result jww_FloatToFixed(int32_t n, double v, char* buf, size_t size, size_t* required);
/**
 * `s` without the trailing zeros of its decimal mantissa (and a bare "."), keeping an upper-case
 * exponent: "30.50000000" gives "30.5", "1.2300E-5" gives "1.23E-5" (TrimZeros).
 */
JWW_API jww_result jww_TrimZeros(const char* s, char* buf, size_t size, size_t* required);
/**
 * The length in drawing units of the text `s` (UTF-8) laid out along its direction
 * (TextRunLength): a full-width character counts |mw| (a text's `mw`, the width of a full-width
 * character), a half-width one (below U+2E80, and the half-width katakana) |mw| / 2, and `md` (the
 * character spacing) stands between each two characters. 0 for "". The result goes to `*length`.
 */
JWW_API jww_result jww_TextRunLength(const char* s, double mw, double md, double* length);

#ifdef __cplusplus
}
#endif

#endif /* JWWGAIBU_H */
