// Unit JwwGaibu: the hand-over layer between the host CAD program and a tool.
//
// The host writes JWC_TEMP.TXT into the tool's folder and starts the tool. TJGdata reads that file
// into typed entity lists (OpenTempFile), collects the reply as command lines (S_ commands), can
// write every stored entity back (S_EntAll, S_EntAllp) and append entities in memory (A_
// methods), and finally writes the reply over the same file (SaveTempFile).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct TextLoadResult;
}  // namespace platform

namespace JwwGaibu {

// ---- Entity records ----------------------------------------------------------------------------

// Common attributes of every entity.
struct TJwwEntAttr {
    std::int32_t IPNo = 0;  // indicated point with which the entity was picked ("hhp"); 0 none
    std::int32_t LGrp = 0;  // layer group 0..15
    std::int32_t Lay = 0;   // layer 0..15 within the group
    std::int32_t Col = 0;   // colour (point colour for points and marks, text colour for texts)
    std::int32_t Ltp = 0;   // line type
    std::int32_t Wid = 0;   // line width
    std::int32_t Attr = 0;  // attribute bits 1, 2, 4, 8, 16 ("z1" to "z5")
};

// Line segment; CrvNo is the number of its polyline, 0 for none.
struct TJwwEntLine {
    TJwwEntAttr att;
    std::int32_t CrvNo = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
};

// Arc: centre, radius, then the host's values in its record order.
struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0, sa = 0, ea = 0, he = 0, ka = 0;
};

// Text: no is the key code 0..9, cc the w_Mbs digit, cn the text kind; mw, mh, md width, height,
// spacing; (x1, y1) and (x2, y2) the record's two coordinate pairs; fo the font, st the text.
struct TJwwEntText {
    TJwwEntAttr att;
    std::int32_t no = 0, cc = 0, cn = 0;
    double mw = 0, mh = 0, md = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::u16string fo, st;
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0, py = 0;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0, py = 0, bai = 0, ang = 0;
    std::int32_t cod = 0;
};

// Dimension: measuring line and text, each with attributes of its own.
struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin;
    TJwwEntText txt;
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;
    std::u16string nam;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    std::int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    std::int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    std::int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

// Circular solid whose last value is an integer ("sc", "se").
struct TJwwEntSldC {
    TJwwEntAttr att;
    std::int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    std::int32_t fl = 0;
};

// Circular solid whose last value is a real ("so", "sg").
struct TJwwEntSldD {
    TJwwEntAttr att;
    std::int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0, ri = 0;
};

// Indicated point: flg when the host handed it over; sta the marker code of its "hp" record.
struct TJwwIndPoint {
    bool flg = false;
    double x = 0, y = 0;
    std::int32_t sta = 0;
};

// One entry of the entity order: kind code yn and 0-based index no in that kind's list.
struct TJwwEntNo {
    std::int32_t yn = 0;
    std::int32_t no = 0;
};

// One segment of the polyline being collected for the reply.
struct TJwwPLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One entry of the text-kind table.
struct MojisyuEntry {
    double MjsW = 3.0;      // width
    double MjsH = 3.0;      // height
    double MjsD = 0.0;      // character spacing
    std::int32_t MjsC = 2;  // colour
};

// Entity kind codes, as stored in TJwwEntNo::yn.
enum EntKind : std::int32_t {
    kLine = 1,
    kCircle = 2,
    kArc = 3,
    kText = 4,
    kPoint = 5,
    kMark = 6,
    kDim = 7,
    kBlock = 8,
    kSolid2 = 9,
    kSolid3 = 10,
    kSolid4 = 11,
    kSolidC = 12,
    kSolidE = 13,
    kSolidO = 14,
    kSolidG = 15,
};

// The default font name: "<", full-width M and S, a blank, "ゴシック", ">".
inline constexpr std::u16string_view kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

namespace reading {
// Applies the records that the reader makes of the file (defined with the reader).
class Applier;
}  // namespace reading

// ---- The hand-over state -----------------------------------------------------------------------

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

class TJGdata {
  private:
    // Working attribute state: while reading, the attributes for the next entity and first-seen
    // flags; after S_Init, the attributes last written into the reply and their force flags.
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
         w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
    std::int32_t w_IPNo = 0;
    std::int32_t w_LGrp = 0, w_Lay = 0;
    std::int32_t w_Col = 1;
    std::int32_t w_Ltp = 1;
    std::int32_t w_Wid = 0;
    std::int32_t w_Mjs = 1;
    double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
    std::int32_t w_MjsC = 1;
    std::int32_t w_Mbs = 0;
    std::u16string w_Font{kDefaultFont};
    std::int32_t w_Attr = 0;
    std::int32_t w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
    std::int32_t w_PtCol = 1;
    std::int32_t w_SlCol = 0;

  public:
    // Drawing settings.
    bool MojiCode = false;  // the hand-over file was UTF-8; so is the reply
    double Jikukaku = 0.0;
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale;
    double ZumenXsize = 1189.0, ZumenYsize = 841.0;
    std::array<MojisyuEntry, 11> Mojisyu;  // text kinds 1..10; entry 0 unused
    std::array<std::int32_t, 357> RGB{};   // colour table, entries 1..356; entry 0 unused
    bool Zusun = false;
    double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;

    // The host's current attributes: the first attribute record of each kind in the file.
    std::int32_t CurLGrp = 0, CurLay = 0;
    std::int32_t CurCol = 1, CurLtp = 1, CurWid = 0;
    std::int32_t CurMjs = 1;
    double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
    std::int32_t CurMjsC = 1;
    std::u16string CurFont;

    // Indicated points 1..99 (entry 0 unused), layer tables and the entity store.
    std::vector<TJwwIndPoint> IPoints;
    std::int32_t IPointN = 0;
    bool WidF = false;
    std::vector<std::int32_t> LGrpStat;
    std::vector<std::u16string> LGrpName;
    std::vector<std::int32_t> LayStat;  // index layer group * 16 + layer
    std::vector<std::u16string> LayName;
    std::int32_t EntN = 0;
    std::vector<TJwwEntNo> EntNo;
    std::int32_t EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine;  // measuring line of the dimension being read
    std::int32_t EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;
    std::int32_t EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;
    std::int32_t EntTextN = 0;
    std::vector<TJwwEntText> EntText;
    std::int32_t EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;
    std::int32_t EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;
    std::int32_t EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;
    std::int32_t EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;
    std::int32_t EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;
    std::int32_t EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;
    std::int32_t EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;
    std::int32_t EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;
    std::int32_t EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;
    std::int32_t EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;
    std::int32_t EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;

    // The reply, one line per entry, and the polyline being collected for it.
    std::int32_t t_MemN = 0;
    std::vector<std::u16string> t_Mem;
    std::int32_t t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;

    std::int32_t aCol = 0;   // RGB value of the colour last set by the appenders
    std::int32_t aSCol = 0;  // RGB value of the solid colour last set by the appenders

    // ---- State -----------------------------------------------------------------------------
    TJGdata();           // Create: runs DataInit
    virtual ~TJGdata();  // Destroy: runs DataFree
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

    void DataInit();
    void DataFree();
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- Reading the hand-over file --------------------------------------------------------
    bool OpenTempFile(const std::u16string& fn);
    /// How the last OpenTempFile ended (OpenTempFile itself always returns false).
    TReadStatus ReadStatus() const;

    // ---- Reply buffer and reply file -------------------------------------------------------
    // Appends one line to the reply; a CR, LF or NUL inside it becomes a blank.
    void SendMem(std::u16string_view s);
    void S_Init();
    void S_Comment(std::u16string_view s);
    void S_Area();
    void StopJwwGaibu();
    bool SaveTempFile(const std::u16string& fn);

    // ---- Attribute commands ----------------------------------------------------------------
    void S_LGrp(std::int32_t lgrp);
    void S_Lay(std::int32_t lay);
    void S_Col(std::int32_t col, std::int32_t mode);
    void S_Ltp(std::int32_t ltp, std::int32_t mode);
    void S_Wid(std::int32_t wid);
    void S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
               std::int32_t mode);
    void S_Mbs(std::int32_t mbs);
    void S_Font(std::u16string_view fnt);
    void S_PCol(std::int32_t col, std::int32_t mode);
    void S_SCol(std::int32_t col);
    void S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    void S_Attr(std::int32_t att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
                std::int32_t at5);

    // ---- Entity commands -------------------------------------------------------------------
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLine();
    void S_PLineReset();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, std::int32_t cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(std::int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, std::u16string_view m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  std::int32_t cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  std::int32_t cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);

    // ---- Writing back stored entities ------------------------------------------------------
    void S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                  std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);
    void S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                   std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);

    // ---- Appending entities in memory ------------------------------------------------------
    void A_LGrp(std::int32_t lgrp);
    void A_Lay(std::int32_t lay);
    void A_Col(std::int32_t col, std::int32_t mode);
    void A_Ltp(std::int32_t ltp, std::int32_t mode);
    void A_Wid(std::int32_t wid);
    void A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
               std::int32_t mode);
    void A_Mbs(std::int32_t mbs);
    void A_Font(std::u16string_view fnt);
    void A_PCol(std::int32_t col, std::int32_t mode);
    void A_SCol(std::int32_t col);
    void A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    void A_Attr(std::int32_t att);

    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Ten(const TJwwEntAttr& at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod);
    void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                std::int32_t acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    void A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
                std::u16string_view am);
    void A_Text(const TJwwEntAttr& at, std::int32_t ano, double ax1, double ay1, double ax2,
                double ay2, std::u16string_view am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, std::u16string_view m);
    void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, std::u16string_view m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  std::int32_t acod);
    void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, std::int32_t acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  std::int32_t acod);
    void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, std::int32_t acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

  private:
    friend struct TJGdataTestAccess;  // lets the tests look at the working state

    // State.
    // The attribute flags set and the attribute values at their initial values.
    void resetAttributes();
    void AddEntNo(std::int32_t kind, std::int32_t index);
    void GetCurAttr(TJwwEntAttr& a);
    // Adds an entity of `kind` to its list: entity order, growth, attributes from GetCurAttr.
    template <class T>
    T& AppendEntity(std::vector<T>& list, std::int32_t& count, std::int32_t kind);

    // Reading.
    void ParseTempLine(std::u16string_view s);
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
    TReadStatus readStatus_ = TReadStatus::NotRead;
    std::u16string line_;  // the reply line being built
};

}  // namespace JwwGaibu
