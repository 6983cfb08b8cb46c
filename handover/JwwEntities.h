/// @file
/// The entity records of unit JwwGaibu: what the hand-over file's entity records are read into,
/// what the appenders add and what the write-back sends, with the indicated points, the entries
/// of the entity order and of the text-kind table, and the entity kind codes. Included by
/// JwwGaibu.h, where class TJGdata holds one list of each kind.
///
/// Every record is a plain value; coordinates, lengths and radii are in the host's drawing units,
/// angles and codes as the host wrote them.
#pragma once

#include <cstdint>
#include <string>

namespace JwwGaibu {

/// Common attributes of every entity, as the reader stores them and the write-back sends them.
struct TJwwEntAttr {
    std::int32_t IPNo = 0;  ///< indicated point with which the entity was picked ("hhp"); 0 none
    std::int32_t LGrp = 0;  ///< layer group 0..15
    std::int32_t Lay = 0;   ///< layer 0..15 within the group
    /// Colour number: the line colour (10: the solid's RGB colour in its `Color`); for points and
    /// marks the point colour, for texts the text colour.
    std::int32_t Col = 0;
    std::int32_t Ltp = 0;   ///< line type number
    std::int32_t Wid = 0;   ///< line width, 0..30000
    std::int32_t Attr = 0;  ///< attribute bits 1, 2, 4, 8, 16 (records "z1" to "z5")
};

/// Line segment from (x1, y1) to (x2, y2).
struct TJwwEntLine {
    TJwwEntAttr att;         ///< attributes
    std::int32_t CrvNo = 0;  ///< number of its polyline ("pl" records counted from 1); 0 for none
    double x1 = 0;           ///< start x
    double y1 = 0;           ///< start y
    double x2 = 0;           ///< end x
    double y2 = 0;           ///< end y
};

/// Circle: centre (cx, cy) and radius cr.
struct TJwwEntCircle {
    TJwwEntAttr att;  ///< attributes
    double cx = 0;    ///< centre x
    double cy = 0;    ///< centre y
    double cr = 0;    ///< radius
};

/// Arc of a circle or ellipse, the values of the host's "ci" record with seven values.
struct TJwwEntArc {
    TJwwEntAttr att;  ///< attributes
    double cx = 0;    ///< centre x
    double cy = 0;    ///< centre y
    double cr = 0;    ///< radius
    double sa = 0;    ///< start angle, unconverted
    double ea = 0;    ///< end angle, unconverted
    double he = 0;    ///< flattening ratio; a reply leaves out 0
    double ka = 0;    ///< tilt angle, unconverted
};

/// Text. Its kind, size and colour come from the text-kind table or from text kind 0.
struct TJwwEntText {
    TJwwEntAttr att;  ///< attributes; att.Col is the text colour
    /// Code of the record key: 0 "ch", 1 "cv", 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck",
    /// 8 "cz", 9 "c2" (S_Text writes the same key back).
    std::int32_t no = 0;
    std::int32_t cc = 0;  ///< the text digit 0..8 in force ("cc" record)
    std::int32_t cn = 0;  ///< text kind: 1..10 an entry of Mojisyu, 0 a kind with its own size
    /// Width of a full-width character (kanji, kana, full-width forms), drawing units; a
    /// half-width one (ASCII, half-width katakana) is half as wide. MyFunc::TextRunLength(st, mw,
    /// md) is the text's length along its direction.
    double mw = 0;
    double mh = 0;  ///< character height, drawing units
    double md = 0;  ///< spacing between two characters, drawing units
    double x1 = 0;  ///< x of the text's start point, the left end of its base line
    double y1 = 0;  ///< y of the text's start point
    /// x of the text's direction: (x2, y2) is a vector, not a second point. The host writes the
    /// cosine and sine of the text's angle; the layer passes any vector unchanged (a reply leaves
    /// out one within 1e-10 of zero) and the pictures use its direction only. Write a unit
    /// vector: what the host makes of another length is the host's.
    double x2 = 0;
    double y2 = 0;      ///< y of the text's direction vector
    std::u16string fo;  ///< font name ("cn$" record)
    std::u16string st;  ///< the text itself, blanks included
};

/// Point at (px, py).
struct TJwwEntPnt {
    TJwwEntAttr att;  ///< attributes; att.Col is the point colour
    double px = 0;    ///< x
    double py = 0;    ///< y
};

/// Mark (a point drawn as a symbol), the values of the host's "pt" record with five values.
struct TJwwEntMark {
    TJwwEntAttr att;       ///< attributes; att.Col is the point colour
    double px = 0;         ///< x
    double py = 0;         ///< y
    double bai = 0;        ///< size factor; a reply writes 1 for a factor within 1e-10 of 0
    double ang = 0;        ///< angle, unconverted
    std::int32_t cod = 0;  ///< symbol code −7..11; a reply writes −3 for any other
};

/// Dimension: its measuring line and its text ("msg", a line segment, "cs").
struct TJwwEntDim {
    TJwwEntAttr att;  ///< attributes of the dimension (layer group, layer, attribute bits)
    TJwwEntLine lin;  ///< measuring line, with the attributes it was read with; CrvNo 0
    TJwwEntText txt;  ///< its text, always with no 2 (key "cs")
};

/// Block insertion: insertion point and block name. The reply has no command for it.
struct TJwwEntBlk {
    TJwwEntAttr att;     ///< attributes
    double px = 0;       ///< insertion x
    double py = 0;       ///< insertion y
    std::u16string nam;  ///< block name
};

/// Solid given by two points.
struct TJwwEntSld2 {
    TJwwEntAttr att;         ///< attributes; att.Col 10 means the RGB colour `Color`
    std::int32_t Color = 0;  ///< solid colour, RGB value red + 256 × green + 65536 × blue
    double x1 = 0;           ///< first point x
    double y1 = 0;           ///< first point y
    double x2 = 0;           ///< second point x
    double y2 = 0;           ///< second point y
};

/// Solid given by three points.
struct TJwwEntSld3 {
    TJwwEntAttr att;         ///< attributes; att.Col 10 means the RGB colour `Color`
    std::int32_t Color = 0;  ///< solid colour, RGB value red + 256 × green + 65536 × blue
    double x1 = 0;           ///< first point x
    double y1 = 0;           ///< first point y
    double x2 = 0;           ///< second point x
    double y2 = 0;           ///< second point y
    double x3 = 0;           ///< third point x
    double y3 = 0;           ///< third point y
};

/// Solid given by four points, in their order around the quadrilateral.
struct TJwwEntSld4 {
    TJwwEntAttr att;         ///< attributes; att.Col 10 means the RGB colour `Color`
    std::int32_t Color = 0;  ///< solid colour, RGB value red + 256 × green + 65536 × blue
    double x1 = 0;           ///< first point x
    double y1 = 0;           ///< first point y
    double x2 = 0;           ///< second point x
    double y2 = 0;           ///< second point y
    double x3 = 0;           ///< third point x
    double y3 = 0;           ///< third point y
    double x4 = 0;           ///< fourth point x
    double y4 = 0;           ///< fourth point y
};

/// Circular solid whose last value is an integer code (records "sc" and "se").
struct TJwwEntSldC {
    TJwwEntAttr att;         ///< attributes; att.Col 10 means the RGB colour `Color`
    std::int32_t Color = 0;  ///< solid colour, RGB value red + 256 × green + 65536 × blue
    double cx = 0;           ///< centre x
    double cy = 0;           ///< centre y
    double cr = 0;           ///< radius
    double he = 0;           ///< flattening ratio; a reply leaves out 0
    double ka = 0;           ///< tilt angle, unconverted
    double sa = 0;           ///< start angle, unconverted
    double da = 0;           ///< second angle of the record, unconverted
    /// Code: "sc" takes −1, 0, 5 or 100, "se" 0 or 100; a reply leaves out any other.
    std::int32_t fl = 0;
};

/// Circular solid whose last value is an inner radius (records "so" and "sg").
struct TJwwEntSldD {
    TJwwEntAttr att;         ///< attributes; att.Col 10 means the RGB colour `Color`
    std::int32_t Color = 0;  ///< solid colour, RGB value red + 256 × green + 65536 × blue
    double cx = 0;           ///< centre x
    double cy = 0;           ///< centre y
    double cr = 0;           ///< outer radius
    double he = 0;           ///< flattening ratio; a reply leaves out 0
    double ka = 0;           ///< tilt angle, unconverted
    double sa = 0;           ///< start angle, unconverted
    double da = 0;           ///< second angle of the record, unconverted
    double ri = 0;           ///< inner radius, above 1e-10 and below cr − 1e-10 in a reply
};

/// Indicated point, from an "hp" record.
struct TJwwIndPoint {
    bool flg = false;      ///< true when the host handed this point over
    double x = 0;          ///< x
    double y = 0;          ///< y
    std::int32_t sta = 0;  ///< marker of its record: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

/// One entry of the entity order: which list, and where in it.
struct TJwwEntNo {
    std::int32_t yn = 0;  ///< kind code, an EntKind (1 line … 15 circular solid "sg")
    std::int32_t no = 0;  ///< 0-based index of the entity in the list of that kind
};

/// One segment of the polyline being collected for the reply (S_PLineSet).
struct TJwwPLine {
    double x1 = 0;  ///< start x
    double y1 = 0;  ///< start y
    double x2 = 0;  ///< end x
    double y2 = 0;  ///< end y
};

/// One entry of the text-kind table (records "hcw", "hch", "hcd", "hcc").
struct MojisyuEntry {
    double MjsW = 3.0;      ///< character width
    double MjsH = 3.0;      ///< character height
    double MjsD = 0.0;      ///< character spacing
    std::int32_t MjsC = 2;  ///< colour number
};

/// Entity kind codes, as stored in TJwwEntNo::yn.
enum EntKind : std::int32_t {
    kLine = 1,     ///< line segment, in EntLine
    kCircle = 2,   ///< circle, in EntCirc
    kArc = 3,      ///< arc, in EntArc
    kText = 4,     ///< text, in EntText
    kPoint = 5,    ///< point, in EntPnt
    kMark = 6,     ///< mark, in EntMark
    kDim = 7,      ///< dimension, in EntDim
    kBlock = 8,    ///< block insertion, in EntBlk
    kSolid2 = 9,   ///< solid of two points, in EntSld2
    kSolid3 = 10,  ///< solid of three points, in EntSld3
    kSolid4 = 11,  ///< solid of four points, in EntSld4
    kSolidC = 12,  ///< circular solid "sc", in EntSldC
    kSolidE = 13,  ///< circular solid "se", in EntSldE
    kSolidO = 14,  ///< circular solid "so", in EntSldO
    kSolidG = 15,  ///< circular solid "sg", in EntSldG
};

}  // namespace JwwGaibu
