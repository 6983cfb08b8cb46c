/// @file
/// Unit JwwGaibu: the hand-over layer between the host CAD program and a tool.
///
/// The host writes JWC_TEMP.TXT into the tool's folder and starts the tool. TJGdata reads that
/// file into typed entity lists (OpenTempFile), collects the reply as command lines (S_
/// commands), can write every stored entity back (S_EntAll, S_EntAllp) and append entities in
/// memory (A_ methods), and finally writes the reply over the same file (SaveTempFile).
///
/// Coordinates, lengths and radii are in the host's drawing units throughout; values read from
/// the file and written to the reply pass unconverted: the layer applies no scale and does not
/// know whether they are real sizes or sizes on paper. The reply writes its numbers with "."
/// whatever the locale. What the host does with a reply (erasing or keeping the picked entities,
/// undo) is the host's. The records and reply lines are listed in docs/records.md; the guide for
/// tool authors, the main page of this reference, says what a tool relies on.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "JwwEntities.h"

/// The hand-over layer: the entity records and class TJGdata.
namespace JwwGaibu {

/// The default font name: "<", full-width M and S, a blank, "ゴシック", ">".
inline constexpr std::u16string_view kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

namespace reading {
// Applies the records that the reader makes of the file (defined with the reader).
class Applier;
}  // namespace reading

/// How the last OpenTempFile ended.
///
/// - NotRead: no OpenTempFile since the object was made or DataInit ran.
/// - Read: the file was read to its end and every record applied.
/// - Missing: there is no such file; nothing changed.
/// - Unreadable: the file could not be opened, or a read failed part-way; the state is as it
///   was before the call.
/// - Undecodable: invalid UTF-8 after a UTF-8 byte-order mark, or UTF-16 of an odd number of
///   bytes; the state is as it was before the call.
/// - OutOfMemory: memory ran out; the records read up to there are kept, and MojiCode is false.
enum class TReadStatus : std::int32_t {
    NotRead,
    Read,
    Missing,
    Unreadable,
    Undecodable,
    OutOfMemory
};

/// The first `count` elements of `list`: fewer when the list is shorter, none when `count` is
/// negative. The views of TJGdata's lists are made with it.
template <class T>
std::span<T> UpToCount(std::vector<T>& list, std::int32_t count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    return std::span<T>(list.data(), std::min(n, list.size()));
}
/// The first `count` elements of `list`, read-only (see the other form).
template <class T>
std::span<const T> UpToCount(const std::vector<T>& list, std::int32_t count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    return std::span<const T>(list.data(), std::min(n, list.size()));
}

// ---- The hand-over state -----------------------------------------------------------------------

/// The hand-over state of one run: what the host handed over, the reply being built, and the
/// entities appended in memory. A tool makes one, calls OpenTempFile, its A_ methods, S_Init, its
/// S_ commands, then SaveTempFile. One thread uses it; no method throws or shows anything.
///
/// One set of attributes is in force (layer group, layer, colour, line type, width, text kind with
/// the size and colour of kind 0, text digit, font, point colour, solid colour), shared by the
/// reader, the attribute commands and the appenders. After OpenTempFile it holds the last
/// attribute records read, those of the last picked entity, not the host's current attributes
/// (CurLGrp .. CurFont, the first record of each kind); S_Init sets the defaults; an S_ attribute
/// command stores what it writes and a setter (A_LGrp ..) what it is given; an appended entity
/// takes what is stored when it is appended. A_CurAttr stores the host's current attributes.
class TJGdata {
  private:
    // Every field below gets its initial value from DataInit (which the constructor runs), the one
    // place that gives them; RGB alone is left to its initialiser.

    // Working attribute state: while reading, the attributes for the next entity and first-seen
    // flags; after S_Init, the attributes last written into the reply and their force flags.
    bool w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont,
        w_FlgPCol, w_FlgSCol;
    std::int32_t w_IPNo;
    std::int32_t w_LGrp, w_Lay;
    std::int32_t w_Col;
    std::int32_t w_Ltp;
    std::int32_t w_Wid;
    std::int32_t w_Mjs;
    double w_MjsW, w_MjsH, w_MjsD;
    std::int32_t w_MjsC;
    std::int32_t w_Mbs;
    std::u16string w_Font;
    std::int32_t w_Attr;
    std::int32_t w_CrvNo;
    bool w_CrvFl;
    bool w_DimFl;
    std::int32_t w_PtCol;
    std::int32_t w_SlCol;

  public:
    // Drawing settings.
    /// True when the hand-over file was read as UTF-8 (it began with EF BB BF); the reply is
    /// then written as UTF-8 with that mark, else in the ANSI code page.
    bool MojiCode;
    double Jikukaku;           ///< value of the "hk" record
    std::u16string ZumenFile;  ///< drawing file name, from "file=" (blanks kept)
    /// Scale of each layer group 0..15 ("hs"), as the host gives it, 1.0 until the file gives one;
    /// nothing in the layer applies it: coordinates and lengths, read or written, stay in the
    /// units of the hand-over file.
    std::array<double, 16> LGrpScale;
    double ZumenXsize;  ///< drawing width ("hzs"), 1189 until the file gives one
    double ZumenYsize;  ///< drawing height ("hzs"), 841 until the file gives one
    /// Text-kind table: entries 1..10 for the host's ten text kinds ("hcw", "hch", "hcd", "hcc":
    /// full-width character width, height, spacing, colour); entry 0 is unused. Each entry starts
    /// as 3.0 wide, 3.0 high, spacing 0, colour 2. Text kind 0 carries its own size instead.
    std::array<MojisyuEntry, 11> Mojisyu;
    /// Colour table ("hrgb"): entries 1..356 in file order; entry 0 unused; 0 where not given.
    std::array<std::int32_t, 357> RGB{};
    /// Set by "bz" (図寸, sizes on the drawing sheet); S_EntAll and S_EntAllp then write "bz"
    /// first. The layer gives it no other meaning and converts nothing.
    bool Zusun;
    double AreaX1;  ///< area corner x1 ("hn"), written back by S_Area
    double AreaY1;  ///< area corner y1 ("hn")
    double AreaX2;  ///< area corner x2 ("hn")
    double AreaY2;  ///< area corner y2 ("hn")

    // The host's current attributes: the first attribute record of each kind in the file. Until
    // the file gives one: layer group 0, layer 0, colour 1, line type 1, width 0, text kind 1
    // (with the kind-0 values 2, 2, 0 and colour 1) and no font.
    std::int32_t CurLGrp;    ///< current layer group 0..15: the first "lg" record
    std::int32_t CurLay;     ///< current layer 0..15: the first "ly" record
    std::int32_t CurCol;     ///< current line colour: the first "lc" record
    std::int32_t CurLtp;     ///< current line type: the first "lt" record
    std::int32_t CurWid;     ///< current line width: the first "lw" record (see WidF)
    std::int32_t CurMjs;     ///< current text kind 0..10: the first "cn" record
    double CurMjsW;          ///< width of text kind 0, when the first "cn" record is kind 0
    double CurMjsH;          ///< height of text kind 0, likewise
    double CurMjsD;          ///< character spacing of text kind 0, likewise
    std::int32_t CurMjsC;    ///< colour of text kind 0, likewise
    std::u16string CurFont;  ///< current font: the first "cn$" record with a name; empty if none

    // Indicated points 1..99 (entry 0 unused), layer tables and the entity store.
    /// Indicated points by number: IPoints[k] is point k, 1..99, valid where its flg is true;
    /// entry 0 is never used. Iterate over 1..99 and test flg.
    std::vector<TJwwIndPoint> IPoints;
    /// Number of "hp" records accepted; a point given twice counts twice, so this is no index.
    std::int32_t IPointN;
    /// True once the file held an "lw" record. Without it S_Wid writes nothing, whatever its
    /// argument, and replies carry no width.
    bool WidF;
    std::vector<std::int32_t> LGrpStat;    ///< state of each layer group 0..15 ("lg" field 1)
    std::vector<std::u16string> LGrpName;  ///< name of each layer group 0..15 ("lgn")
    /// State of each layer ("ly" field 1), index layer group × 16 + layer.
    std::vector<std::int32_t> LayStat;
    std::vector<std::u16string> LayName;  ///< name of each layer ("lyn"), index as LayStat
    std::int32_t EntN;                    ///< number of entries of EntNo in use
    /// Entity order: one entry per stored entity, in the order read and appended. Longer than
    /// EntN; iterate with EntityOrder().
    std::vector<TJwwEntNo> EntNo;
    /// The entity order up to EntN: the way to walk every stored entity in order.
    std::span<const TJwwEntNo> EntityOrder() const { return UpToCount(EntNo, EntN); }
    std::int32_t EntLineN;  ///< number of line segments stored
    /// Line segments. The vector grows 1000 entries at a time, so it is longer than EntLineN:
    /// iterate with Lines(). The same holds for every list below and its count. A view lives
    /// until its list grows: copy it before appending to the same list (A_ appenders, reading).
    std::vector<TJwwEntLine> EntLine;
    /// The line segments up to EntLineN.
    std::span<const TJwwEntLine> Lines() const { return UpToCount(EntLine, EntLineN); }
    /// The line segments up to EntLineN, to change in place.
    std::span<TJwwEntLine> Lines() { return UpToCount(EntLine, EntLineN); }
    /// Measuring line of the dimension being read; taken into the next dimension's lin.
    TJwwEntLine EntSunLine;
    std::int32_t EntCircN;               ///< number of circles stored
    std::vector<TJwwEntCircle> EntCirc;  ///< circles; iterate with Circles()
    /// The circles up to EntCircN.
    std::span<const TJwwEntCircle> Circles() const { return UpToCount(EntCirc, EntCircN); }
    /// The circles up to EntCircN, to change in place.
    std::span<TJwwEntCircle> Circles() { return UpToCount(EntCirc, EntCircN); }
    std::int32_t EntArcN;            ///< number of arcs stored
    std::vector<TJwwEntArc> EntArc;  ///< arcs; iterate with Arcs()
    /// The arcs up to EntArcN.
    std::span<const TJwwEntArc> Arcs() const { return UpToCount(EntArc, EntArcN); }
    /// The arcs up to EntArcN, to change in place.
    std::span<TJwwEntArc> Arcs() { return UpToCount(EntArc, EntArcN); }
    std::int32_t EntTextN;             ///< number of texts stored
    std::vector<TJwwEntText> EntText;  ///< texts; iterate with Texts()
    /// The texts up to EntTextN.
    std::span<const TJwwEntText> Texts() const { return UpToCount(EntText, EntTextN); }
    /// The texts up to EntTextN, to change in place.
    std::span<TJwwEntText> Texts() { return UpToCount(EntText, EntTextN); }
    std::int32_t EntPntN;            ///< number of points stored
    std::vector<TJwwEntPnt> EntPnt;  ///< points; iterate with Points()
    /// The points up to EntPntN.
    std::span<const TJwwEntPnt> Points() const { return UpToCount(EntPnt, EntPntN); }
    /// The points up to EntPntN, to change in place.
    std::span<TJwwEntPnt> Points() { return UpToCount(EntPnt, EntPntN); }
    std::int32_t EntMarkN;             ///< number of marks stored
    std::vector<TJwwEntMark> EntMark;  ///< marks; iterate with Marks()
    /// The marks up to EntMarkN.
    std::span<const TJwwEntMark> Marks() const { return UpToCount(EntMark, EntMarkN); }
    /// The marks up to EntMarkN, to change in place.
    std::span<TJwwEntMark> Marks() { return UpToCount(EntMark, EntMarkN); }
    std::int32_t EntDimN;            ///< number of dimensions stored
    std::vector<TJwwEntDim> EntDim;  ///< dimensions; iterate with Dims()
    /// The dimensions up to EntDimN.
    std::span<const TJwwEntDim> Dims() const { return UpToCount(EntDim, EntDimN); }
    /// The dimensions up to EntDimN, to change in place.
    std::span<TJwwEntDim> Dims() { return UpToCount(EntDim, EntDimN); }
    std::int32_t EntBlkN;            ///< number of block insertions stored
    std::vector<TJwwEntBlk> EntBlk;  ///< block insertions; iterate with Blocks()
    /// The block insertions up to EntBlkN.
    std::span<const TJwwEntBlk> Blocks() const { return UpToCount(EntBlk, EntBlkN); }
    /// The block insertions up to EntBlkN, to change in place.
    std::span<TJwwEntBlk> Blocks() { return UpToCount(EntBlk, EntBlkN); }
    std::int32_t EntSld2N;             ///< number of two-point solids stored
    std::vector<TJwwEntSld2> EntSld2;  ///< two-point solids; iterate with Solids2()
    /// The two-point solids up to EntSld2N.
    std::span<const TJwwEntSld2> Solids2() const { return UpToCount(EntSld2, EntSld2N); }
    /// The two-point solids up to EntSld2N, to change in place.
    std::span<TJwwEntSld2> Solids2() { return UpToCount(EntSld2, EntSld2N); }
    std::int32_t EntSld3N;             ///< number of three-point solids stored
    std::vector<TJwwEntSld3> EntSld3;  ///< three-point solids; iterate with Solids3()
    /// The three-point solids up to EntSld3N.
    std::span<const TJwwEntSld3> Solids3() const { return UpToCount(EntSld3, EntSld3N); }
    /// The three-point solids up to EntSld3N, to change in place.
    std::span<TJwwEntSld3> Solids3() { return UpToCount(EntSld3, EntSld3N); }
    std::int32_t EntSld4N;             ///< number of four-point solids stored
    std::vector<TJwwEntSld4> EntSld4;  ///< four-point solids; iterate with Solids4()
    /// The four-point solids up to EntSld4N.
    std::span<const TJwwEntSld4> Solids4() const { return UpToCount(EntSld4, EntSld4N); }
    /// The four-point solids up to EntSld4N, to change in place.
    std::span<TJwwEntSld4> Solids4() { return UpToCount(EntSld4, EntSld4N); }
    std::int32_t EntSldCN;             ///< number of circular solids "sc" stored
    std::vector<TJwwEntSldC> EntSldC;  ///< circular solids "sc"; iterate with SolidsC()
    /// The circular solids "sc" up to EntSldCN.
    std::span<const TJwwEntSldC> SolidsC() const { return UpToCount(EntSldC, EntSldCN); }
    /// The circular solids "sc" up to EntSldCN, to change in place.
    std::span<TJwwEntSldC> SolidsC() { return UpToCount(EntSldC, EntSldCN); }
    std::int32_t EntSldEN;             ///< number of circular solids "se" stored
    std::vector<TJwwEntSldC> EntSldE;  ///< circular solids "se"; iterate with SolidsE()
    /// The circular solids "se" up to EntSldEN.
    std::span<const TJwwEntSldC> SolidsE() const { return UpToCount(EntSldE, EntSldEN); }
    /// The circular solids "se" up to EntSldEN, to change in place.
    std::span<TJwwEntSldC> SolidsE() { return UpToCount(EntSldE, EntSldEN); }
    std::int32_t EntSldON;             ///< number of circular solids "so" stored
    std::vector<TJwwEntSldD> EntSldO;  ///< circular solids "so"; iterate with SolidsO()
    /// The circular solids "so" up to EntSldON.
    std::span<const TJwwEntSldD> SolidsO() const { return UpToCount(EntSldO, EntSldON); }
    /// The circular solids "so" up to EntSldON, to change in place.
    std::span<TJwwEntSldD> SolidsO() { return UpToCount(EntSldO, EntSldON); }
    std::int32_t EntSldGN;             ///< number of circular solids "sg" stored
    std::vector<TJwwEntSldD> EntSldG;  ///< circular solids "sg"; iterate with SolidsG()
    /// The circular solids "sg" up to EntSldGN.
    std::span<const TJwwEntSldD> SolidsG() const { return UpToCount(EntSldG, EntSldGN); }
    /// The circular solids "sg" up to EntSldGN, to change in place.
    std::span<TJwwEntSldD> SolidsG() { return UpToCount(EntSldG, EntSldGN); }

    // The reply, one line per entry, and the polyline being collected for it.
    std::int32_t t_MemN;  ///< number of reply lines
    /// The reply's lines, without line ends; longer than t_MemN: read them with ReplyLines().
    std::vector<std::u16string> t_Mem;
    /// The reply's lines up to t_MemN, in the order written.
    std::span<const std::u16string> ReplyLines() const { return UpToCount(t_Mem, t_MemN); }
    std::int32_t t_PLineN;           ///< number of polyline segments collected by S_PLineSet
    std::vector<TJwwPLine> t_PLine;  ///< the collected segments; exactly t_PLineN long

    std::int32_t aCol;   ///< RGB value of the colour last set by A_Col, A_PCol or A_Mjs
    std::int32_t aSCol;  ///< RGB value of the solid colour last set by A_SCol or A_SColRGB

    // ---- State -----------------------------------------------------------------------------
    /// Runs DataInit: empty lists, every setting at its initial value.
    TJGdata();
    /// Runs DataFree.
    virtual ~TJGdata();
    TJGdata(const TJGdata&) = delete;             ///< not copyable
    TJGdata& operator=(const TJGdata&) = delete;  ///< not copyable

    /// Sets every field but RGB to its initial value: lists empty, counts 0, the reply empty.
    void DataInit();
    /// Releases every list and the reply and sets their counts to 0.
    void DataFree();
    /// Copies all seven fields of `a2`, IPNo included, into `a1` (the same as `a1 = a2`). Offered
    /// to tools; nothing in the layer calls it.
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- Reading the hand-over file --------------------------------------------------------
    /// Reads the hand-over file `fn` and applies its records in file order: settings, current
    /// attributes, indicated points and entities, appended to the lists and to EntNo. Without a
    /// byte-order mark the file is in the ANSI code page. A second call reads another file on
    /// top: its entities are appended after those already stored, and the current attributes
    /// that the first file fixed stay (after S_Init the next file fixes them anew). A missing,
    /// unreadable or undecodable file changes nothing but MojiCode, which becomes false; running
    /// out of memory keeps what was read up to then. Always returns false; the result carries
    /// nothing.
    bool OpenTempFile(const std::u16string& fn);
    /// How the last OpenTempFile ended (OpenTempFile itself always returns false).
    TReadStatus ReadStatus() const;

    // ---- Reply buffer and reply file -------------------------------------------------------
    /// Appends one line to the reply, as given; a CR, LF or NUL inside it becomes a blank.
    void SendMem(std::u16string_view s);
    /// Starts the reply: every attribute command writes its next line even when the value is
    /// unchanged. The attributes in force, which entities appended afterwards take too, go back
    /// to the defaults: layer group 0, layer 0, colour 1, line type 1, width 0, text kind 1 (kind 0
    /// 2.0 × 2.0, spacing 0, colour 1), digit 0, the default font, point colour 1, solid colour 0;
    /// not to the host's current ones. Lines already in the reply stay (a second call keeps them);
    /// call it once, after reading and appending and before the first command.
    void S_Init();
    /// Appends the comment line "h#" followed by `s` (no blank, no quote), for the host to show.
    void S_Comment(std::u16string_view s);
    /// Appends "hn x1 y1 x2 y2" from AreaX1..AreaY2, every time it is called; nothing when a
    /// corner is not finite.
    void S_Area();
    /// Empties the reply; the last-sent attribute state stays. Saved then, the reply is "hq".
    void StopJwwGaibu();
    /// Writes the reply over `fn` in one step (a temporary file renamed over it), each line
    /// followed by CR LF: UTF-8 with a byte-order mark when MojiCode is true, else the ANSI code
    /// page. An empty reply is the single line "hq" (nothing to do). The reply stays in memory,
    /// so a second call writes the same file again. True when the file was written; on failure
    /// a file left under the name is deleted. A tool that wants the host's file left unchanged
    /// does not call it.
    bool SaveTempFile(const std::u16string& fn);

    // ---- Attribute commands ----------------------------------------------------------------
    // Each writes its line only when the value differs from the one in force, or when it has not
    // written since S_Init, and stores the value as the one in force: a run of entities with the
    // same attributes gets them once. The host draws the entity lines after it with it. A reply
    // that should draw in the host's current attributes writes them: S_LGrp(CurLGrp),
    // S_Lay(CurLay), S_Col(CurCol, 0), S_Ltp(CurLtp, 0), S_Wid(-1), S_Mjs(-1, ...), S_Font(u"").

    /// Layer group: "lg" and `lgrp` in upper-case hexadecimal, unchecked: 10 gives "lgA", 17
    /// "lg11", −1 "lgFFFFFFFF" (keep it 0..15). Writing it makes the next S_Lay write too.
    void S_LGrp(std::int32_t lgrp);
    /// Layer: "ly" and `lay` in upper-case hexadecimal, unchecked (17 gives "ly11"; keep 0..15).
    void S_Lay(std::int32_t lay);
    /// Line colour: "lc" and the decimal colour, unchecked (10 gives "lc10" without RGB value).
    /// `mode` 1 maps a dense numbering first: 0 or less the host's CurCol, 1..9 as given, 10 and
    /// up to 101 and up (col + 91). Any other `mode` takes `col` as the host's number.
    void S_Col(std::int32_t col, std::int32_t mode);
    /// Line type: "lt" and the decimal type, unchecked. `mode` 1 maps a dense numbering first:
    /// 0 or less the host's CurLtp, 1..9 as given, 10..18 to 11..19, 19 and up to 31 and up
    /// (ltp + 12). Any other `mode` takes `ltp` as the host's number.
    void S_Ltp(std::int32_t ltp, std::int32_t mode);
    /// Line width: "lw" and the decimal width; −1 stands for CurWid, a value below 0 or above
    /// 30000 becomes 0. Writes nothing at all, whatever `wid`, unless the file had an "lw"
    /// record (WidF).
    void S_Wid(std::int32_t wid);
    /// Text kind: "cn" and `mjs` for kinds 1..10 (size and colour from the host's table), or
    /// "cn0 mw mh md col" for kind 0 with its own width, height, spacing and colour. A kind
    /// outside 0..10 stands for CurMjs (with CurMjsW..CurMjsC when that is 0). Kind 0 is written
    /// again when any of its four values changes (compared exactly); with a size that is not
    /// finite nothing is written. `mode` 1 maps `col` as S_Col does.
    void S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
               std::int32_t mode);
    /// Text digit: "cc" and `mbs`; a value outside 0..8 becomes 0.
    void S_Mbs(std::int32_t mbs);
    /// Font: "cn", a double quote, "$" and the name (blanks kept). An empty name or "<>" stands
    /// for CurFont. Names are compared case-sensitively.
    void S_Font(std::u16string_view fnt);
    /// Point colour of the points and marks that follow: "pn" and the decimal colour, unchecked.
    /// `mode` 1 maps `col` as S_Col does.
    void S_PCol(std::int32_t col, std::int32_t mode);
    /// Solid colour: "lc10 " and the RGB value `col` (red + 256 × green + 65536 × blue); a value
    /// outside 0..16777215 becomes 0. Records line colour 10 as written, so a later S_Col with
    /// another colour writes its line.
    void S_SCol(std::int32_t col);
    /// Solid colour from components 0..255 (others become 0): S_SCol(r + 256 × g + 65536 × b).
    void S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    /// Attribute bits of the next entity, bits 1, 2, 4, 8, 16 of `att`: "z1", "z2", "z3", "z4",
    /// "z5", one line per bit set, every time (no last-sent state). With both 8 and 16 only
    /// "z5" is written. Call it right before the entity command.
    void S_Attr(std::int32_t att);
    /// The same, one flag per argument (at4 written only when at5 is false).
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    /// The same, a non-zero argument being a flag that is set.
    void S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
                std::int32_t at5);

    // ---- Entity commands -------------------------------------------------------------------
    // Each appends its entity with the attributes in force; a degenerate entity (tolerance
    // 1e-10) or one with a value that is not finite is left out without trace.

    /// Line segment: "x1 y1 x2 y2", a line of four numbers without key; nothing when the ends
    /// coincide.
    void S_Line(double x1, double y1, double x2, double y2);
    /// Opens a polyline: "pl". The S_Line calls up to S_PLineEnd form one polyline.
    void S_PLineStart();
    /// Closes a polyline: "#".
    void S_PLineEnd();
    /// Writes the segments collected by S_PLineSet: nothing for none, a plain segment for one,
    /// else "pl", the segments, "#". The collection stays; a second call writes it again.
    void S_PLine();
    /// Empties the collection of S_PLineSet.
    void S_PLineReset();
    /// Adds a segment to the collection for S_PLine; writes nothing.
    void S_PLineSet(double px1, double py1, double px2, double py2);
    /// Point: "pt x y".
    void S_Ten(double x, double y);
    /// Mark: "pt x y bai ang cod"; `cod` outside −7..11 is written as −3, a `bai` within 1e-10
    /// of 0 as 1.
    void S_Mark(double x, double y, double bai, double ang, std::int32_t cod);
    /// Circle: "ci x y r"; nothing when r ≤ 1e-10.
    void S_Circle(double x, double y, double r);
    /// Arc: "ci x y r sa ea h ka", the values of TJwwEntArc in its order; nothing when
    /// r ≤ 1e-10 or `h` (flattening) is within 1e-10 of 0.
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    /// Text `m` at (x1, y1) in the direction of the vector (x2, y2): the key chosen by `no`
    /// (0 "ch", 1 "cv", 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck", 8 "cz", 9 "c2", any
    /// other "ch"), "x1 y1 x2 y2", a blank, a double quote and `m` as given. Nothing when the
    /// vector is zero or `m` has no visible character. Set kind, digit and font first with
    /// S_Mjs, S_Mbs and S_Font.
    void S_Text(std::int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
    /// Dimension, three lines: "msg", the measuring line "lx1 ly1 lx2 ly2", and "cs tx1 ty1
    /// tx2 ty2 \"m" with the text's point and direction vector. An `m` without visible
    /// character is replaced by the line's length. Nothing when the line's ends coincide or the
    /// vector is zero.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, std::u16string_view m);
    /// Solid of two points: "sl x1 y1 x2 y2"; nothing when they coincide. Set its colour first
    /// with S_SCol or S_Col.
    void S_Solid2(double x1, double y1, double x2, double y2);
    /// Solid of three points: "sl" with six values; nothing when any two coincide.
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    /// Solid of four points: "sl" with eight values. Coinciding corners reduce it: P1 = P2 gives
    /// the triangle P1 P3 P4, P1 = P4 or P3 = P4 the triangle P1 P2 P3, P2 = P3 the triangle
    /// P1 P2 P4, and P1 = P3 or P2 = P4 nothing.
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    /// Circular solid "sc x y r h ka sa da cod" (note h and ka before the angles); nothing when
    /// r ≤ 1e-10, `h` is within 1e-10 of 0 or `cod` is not −1, 0, 5 or 100.
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  std::int32_t cod);
    /// Circular solid "se x y r h ka sa da cod"; as S_SolidC, but `cod` must be 0 or 100.
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  std::int32_t cod);
    /// Circular solid "so x y r h ka sa da ri" with inner radius `ri`; nothing when r ≤ 1e-10,
    /// `h` is within 1e-10 of 0, or `ri` is not above 1e-10 and below r − 1e-10.
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    /// Circular solid "sg x y r h ka sa da ri"; as S_SolidO.
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);

    // ---- Writing back stored entities ------------------------------------------------------
    /// Writes every stored entity into the reply in the entity order, each preceded by the
    /// attribute commands it needs and its "z" lines; first "bz" when Zusun is set, last
    /// S_LGrp(CurLGrp) and S_Lay(CurLay). Block insertions are not written; line segments are
    /// written as plain segments. Each argument overrides one attribute of every entity that has
    /// it: `a1` layer group and `a2` layer (kept when outside 0..15); `a3` colour (line colour,
    /// point colour of points and marks, solid colour, where 10 means the RGB colour `a8`);
    /// `a4` line type; `a5` width; `a6` text colour (the text then goes as text kind 0 with its
    /// own size); `a7` text digit. For `a3` to `a7`, −1 keeps the entity's own value; any other
    /// value is written as given (host numbers, no mapping). `a8` counts only when `a3` is 10.
    /// Texts take only `a1`, `a2`, `a6`, `a7`; points and marks `a1`, `a2`, `a3`, `a5`. Holding
    /// Escape down aborts it and empties the whole reply. A second call writes everything again.
    void S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                  std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);
    /// As S_EntAll, but keeps the polylines: segments with a polyline number are written after
    /// all other entities, polyline by polyline, each between "pl" and "#".
    void S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                   std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);

    // ---- Appending entities in memory ------------------------------------------------------
    // The setters set the attributes that the next appended entities take; they write nothing,
    // and they change the last-sent values of the attribute commands (a following S_ command
    // with the same value writes nothing): append before the reply's commands, or call A_CurAttr
    // or S_Init before them. The appenders add an entity to its list and to
    // EntNo, or nothing where the entity command would leave it out; they return nothing: the
    // list's count tells.

    /// Layer group of the next appended entities, unchecked.
    void A_LGrp(std::int32_t lgrp);
    /// Layer of the next appended entities, unchecked.
    void A_Lay(std::int32_t lay);
    /// Line colour of the next appended entities (`mode` 1 maps as S_Col does); aCol becomes its
    /// RGB value (0 for colours without a pen).
    void A_Col(std::int32_t col, std::int32_t mode);
    /// Line type of the next appended entities (`mode` 1 maps as S_Ltp does).
    void A_Ltp(std::int32_t ltp, std::int32_t mode);
    /// Line width: −1 stands for CurWid, a value outside 0..30000 becomes 0.
    void A_Wid(std::int32_t wid);
    /// Text kind, with width, height, spacing and colour used for kind 0; a kind outside 0..10
    /// stands for CurMjs (with its kind-0 values when that is 0). `mode` 1 maps `col`; aCol
    /// becomes the colour's RGB value.
    void A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
               std::int32_t mode);
    /// Text digit; a value outside 0..8 becomes 0.
    void A_Mbs(std::int32_t mbs);
    /// Font; an empty name or "<>" stands for CurFont.
    void A_Font(std::u16string_view fnt);
    /// Point colour of points and marks (`mode` 1 maps as S_Col does); aCol becomes its RGB value.
    void A_PCol(std::int32_t col, std::int32_t mode);
    /// Solid colour, an RGB value; outside 0..16777215 it becomes 0. aSCol becomes it.
    void A_SCol(std::int32_t col);
    /// Solid colour from components 0..255 (others become 0); aSCol becomes it.
    void A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    /// Attribute bits 1, 2, 4, 8, 16 of the next appended entities (8 dropped when 16 is set).
    /// Unlike reading, they stay set for every following append until set again.
    void A_Attr(std::int32_t att);
    /// The host's current attributes for the entities appended next: layer group CurLGrp, layer
    /// CurLay, line colour CurCol, line type CurLtp, width CurWid, text kind CurMjs with the
    /// kind-0 values CurMjsW, CurMjsH, CurMjsD, CurMjsC, and the font CurFont (the default font
    /// when the file named none). Without it an appended entity takes the attributes in force:
    /// right after reading the last ones read (the last picked entity's layer, text kind and
    /// font), after S_Init the defaults. Single setters after it change single attributes; aCol
    /// becomes the RGB value of CurCol.
    ///
    /// It writes nothing into the reply. It is an A_ method because the appenders are where the
    /// host's attributes go missing: an S_ command writes the value it is given, so a reply names
    /// the host's attributes with S_LGrp(CurLGrp), S_Lay(CurLay) and the rest; and a method that
    /// also wrote those lines could not be called where tools append, before S_Init, without
    /// leaving them in front of the reply. Unlike the single setters it also makes the next S_
    /// command of each of these seven attributes write its line, as S_Init does, so that calling
    /// it after reply lines were written cannot make a later command leave out a line the host
    /// needs. It leaves the text digit, the point colour, the solid colour, the attribute bits
    /// and the picked-point number as they are: the hand-over file has no current value for them.
    void A_CurAttr();

    /// Appends a line segment (CrvNo 0) with the attributes set; nothing when its ends coincide.
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    /// The same with the attributes `at`; every form with `at` gives the new entity all seven
    /// fields of `at`, IPNo and Col included.
    void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    /// Appends a point in the point colour.
    void A_Ten(double ax, double ay);
    /// Appends a point with the attributes `at` (at.Col is its point colour).
    void A_Ten(const TJwwEntAttr& at, double ax, double ay);
    /// Appends a mark in the point colour; `acod` outside −7..11 becomes −3, an `abai` within
    /// 1e-10 of 0 becomes 1.
    void A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod);
    /// Appends a mark with the attributes `at`.
    void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                std::int32_t acod);
    /// Appends a circle; nothing when ar ≤ 1e-10.
    void A_Circle(double ax, double ay, double ar);
    /// Appends a circle with the attributes `at`.
    void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
    /// Appends an arc; nothing when ar ≤ 1e-10. A flattening `ah` within 1e-10 of 0 is stored
    /// as 1 (S_Arc would leave such an arc out).
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    /// Appends an arc with the attributes `at`.
    void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    /// Appends a text at (ax1, ay1) in the direction of the vector (ax2, ay2), with key code
    /// `ano` (0..9, any other becomes 0) and the text kind, digit and font set; size and colour
    /// from Mojisyu for kinds 1..10, else those given to A_Mjs. Nothing when the vector is zero
    /// or `am` has no visible character.
    void A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
                std::u16string_view am);
    /// Appends a text with the attributes `at` (at.Col replaces the kind's colour).
    void A_Text(const TJwwEntAttr& at, std::int32_t ano, double ax1, double ay1, double ax2,
                double ay2, std::u16string_view am);
    /// Appends a dimension: measuring line (lx1, ly1)–(lx2, ly2) and text `m` at (tx1, ty1)
    /// in the direction (tx2, ty2); an `m` without visible character becomes the line's length.
    /// Nothing when the line's ends coincide or the vector is zero.
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, std::u16string_view m);
    /// Appends a dimension with the attributes `at` for it, its line and its text (the text of
    /// kind 1..10 keeps its kind's colour).
    void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, std::u16string_view m);
    /// Appends a two-point solid in the solid colour; nothing when the points coincide.
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    /// Appends a two-point solid with the attributes `at`.
    void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    /// Appends a three-point solid; nothing when any two points coincide.
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    /// Appends a three-point solid with the attributes `at`.
    void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    /// Appends a four-point solid, reduced to a three-point one or left out as S_Solid4 does.
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    /// Appends a four-point solid with the attributes `at` (a reduced solid gets them too).
    void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    /// Appends a circular solid "sc"; left out as S_SolidC would be.
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  std::int32_t acod);
    /// Appends a circular solid "sc" with the attributes `at`.
    void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, std::int32_t acod);
    /// Appends a circular solid "se" to EntSldE; left out as S_SolidD would be.
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  std::int32_t acod);
    /// Appends a circular solid "se" with the attributes `at`.
    void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, std::int32_t acod);
    /// Appends a circular solid "so"; left out as S_SolidO would be.
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    /// Appends a circular solid "so" with the attributes `at`.
    void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    /// Appends a circular solid "sg"; left out as S_SolidG would be.
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    /// Appends a circular solid "sg" with the attributes `at`.
    void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

  private:
    friend struct TJGdataTestAccess;  // lets the tests look at the working state

    // State.
    // The attribute flags set and the attribute values at their initial values.
    void resetAttributes();
    void AddEntNo(std::int32_t kind, std::int32_t index);
    void GetCurAttr(TJwwEntAttr& a);
    // Adds an entity of kind K to its list: entity order, growth, attributes from GetCurAttr.
    template <EntKind K>
    auto& AppendEntity();

    // Reading.
    friend class reading::Applier;  // the reader's stage that changes the state
    // Solids with the solid colour in force, for the reader and the appenders.
    void appendSolid(double x1, double y1, double x2, double y2);
    void appendSolid(double x1, double y1, double x2, double y2, double x3, double y3);
    void appendSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4);

    // Attribute commands.
    std::int32_t MapColor(std::int32_t col);
    std::int32_t MapLtp(std::int32_t ltp);
    // A text kind outside 0 to 10 is the host's current one, with its kind-0 values when it is 0.
    void hostTextKind(std::int32_t& mjs, double& mw, double& mh, double& md, std::int32_t& col);

    // Writing back: one sender per kind.
    void S_EntLine(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                   std::int32_t a4, std::int32_t a5);
    bool S_EntLinep(std::int32_t i, std::int32_t p, std::int32_t& open, std::int32_t a1,
                    std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5);
    void S_EntCircle(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a4, std::int32_t a5);
    void S_EntArc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                  std::int32_t a4, std::int32_t a5);
    void S_EntText(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a6,
                   std::int32_t a7);
    void S_EntTen(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                  std::int32_t a5);
    void S_EntMark(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                   std::int32_t a5);
    void S_EntDim(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                  std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7);
    void S_EntSolid2(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8, std::int32_t a5);
    void S_EntSolid3(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8);
    void S_EntSolid4(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8);
    void S_EntSolidC(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8);
    void S_EntSolidD(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8, std::int32_t a5);
    void S_EntSolidO(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8);
    void S_EntSolidG(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                     std::int32_t a8);

    // Writing back: the helpers the senders share.
    struct Overrides {
        std::int32_t a1, a2, a3, a4, a5, a6, a7, a8;
    };
    void sendEntity(const TJwwEntNo& en, const Overrides& o);
    void textKind(const TJwwEntText& t, std::int32_t a6);
    void layerOf(const TJwwEntAttr& att, std::int32_t a1, std::int32_t a2);
    void lineSet(const TJwwEntAttr& att, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                 std::int32_t a4, std::int32_t a5);
    void solidColour(const TJwwEntAttr& att, std::int32_t color, std::int32_t a3, std::int32_t a8);
    std::int32_t entityOrderLength() const;
    std::vector<std::int32_t> byPolyline(const std::vector<std::int32_t>& members,
                                         std::int32_t highest) const;

    // Appending.
    std::int32_t PenRGB(std::int32_t col);
    // Text fields from the working attributes (digit, kind with its size and colour, font), for
    // the texts and dimension texts that the reader and the appenders add.
    void fillText(TJwwEntText& t, double x1, double y1, double x2, double y2,
                  std::u16string_view st);
    void fillTextFields(TJwwEntText& t, double x1, double y1, double x2, double y2);
    // Gives the entity appended last the attributes `at`, when one was appended since the entity
    // order had `before` entries.
    void giveAttributes(std::int32_t before, const TJwwEntAttr& at);

    reading::Applier* applier_ = nullptr;  // set while the reader applies records
    TReadStatus readStatus_;
    std::u16string line_;  // the reply line being built
};

}  // namespace JwwGaibu
