// The picture of a hand-over state. Three passes over the entity order, each split into chunks
// that threads take in turn: the extent of every entity and its layer; the entities placed by
// layer, in their order; every layer's entities formatted, a piece of at most kPieceEntities at a
// time. The pieces are then copied into the document in layer order, on the same threads, so the
// document does not depend on the number of threads.
//
// Styles are classes of one style sheet (stroke colour, fill colour, width, line type), so that a
// group of entities of one style costs a few bytes; only the classes used are defined.
#include "SvgDrawing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "SvgBuffer.h"
#include "platform/Machine.h"

namespace JwwView {

namespace {

using namespace JwwGaibu;
using detail::SvgBuffer;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kTiny = 1e-10;  // the tolerance of the reply's entity commands
constexpr double kHuge = 1e15;   // larger coordinates and sizes are not drawn
constexpr double kLongSidePx = 1200.0;
constexpr double kShortSideMinPx = 240.0;
constexpr double kMarginShare = 0.05;  // of the longer side, on every side
constexpr double kCaptionLinePx = 20.0;
constexpr double kCaptionFontPx = 14.0;
constexpr std::uint32_t kIndicatedColour = 0x7B2FBE;
constexpr std::uint32_t kCaptionColour = 0x333333;
constexpr std::size_t kChunkEntries = 1 << 15;   // extent and placement passes
constexpr std::size_t kPieceEntities = 1 << 14;  // formatting pass
constexpr std::size_t kThreadedFrom = 1 << 16;   // entities; fewer are drawn on one thread
constexpr unsigned kMostThreads = 16;
constexpr int kLayers = 256;
constexpr std::uint16_t kNoLayer = 0xFFFF;

const char* const kFontFallback = "'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', sans-serif";

// ---- Colours, line types, widths ---------------------------------------------------------------

constexpr std::uint32_t kPen[10] = {0x000000, 0x00C0C0, 0x000000, 0x00C000, 0xC0C000,
                                    0xC000C0, 0x0000FF, 0x008080, 0xFF0080, 0xFF80FF};
// 101 to 116; 105, pure yellow, would not show on white and is drawn dark yellow.
constexpr std::uint32_t kPenExtended[16] = {
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xC8A000, 0xFF00FF, 0x00FFFF, 0x000000,
    0xC00080, 0xC08040, 0xFF8000, 0x80C080, 0x0080FF, 0x8040FF, 0xC0C0C0, 0x808080};

// Dash patterns in pixels of line types 1 to 9 (1 solid); 11 to 19 are the same at twice the
// length. Every other line type is drawn solid.
const std::vector<std::vector<double>> kDashes = {{},
                                                  {6, 3},
                                                  {12, 4},
                                                  {1.5, 3},
                                                  {12, 3, 1.5, 3},
                                                  {20, 3, 1.5, 3},
                                                  {12, 3, 1.5, 3, 1.5, 3},
                                                  {20, 3, 1.5, 3, 1.5, 3},
                                                  {1, 1.5}};
constexpr int kDashKinds = 18;  // 0 solid, 1..8 types 2..9, 9 solid (11), 10..17 types 12..19

int DashOf(std::int32_t ltp) {
    if (ltp >= 2 && ltp <= 9) return ltp - 1;
    if (ltp >= 12 && ltp <= 19) return ltp - 2;
    return 0;
}

constexpr int kMostPx = 18;
int PxOf(std::int32_t wid) {
    return wid < 1 ? 1 : wid > 16 ? 16 : static_cast<int>(wid);
}

// Colour classes: 0 for the numbers without a colour of their own, 1 to 9, 10 to 25 for 101 to
// 116, and the highlight; kRgb marks a solid colour given as an RGB value.
constexpr int kHighlightClass = 26;
constexpr int kColourClasses = 27;
constexpr std::uint8_t kRgb = 255;

std::uint8_t ColourClass(std::int32_t col) {
    if (col >= 1 && col <= 9) return static_cast<std::uint8_t>(col);
    if (col >= 101 && col <= 116) return static_cast<std::uint8_t>(col - 91);
    return 0;
}
std::uint32_t ClassColour(int c) {
    if (c == kHighlightClass) return kHighlightColour;
    return c <= 9 ? kPen[c] : kPenExtended[c - 10];
}
// "0" to "9", "101" to "116", "h".
void PutClassNumber(SvgBuffer& out, int c) {
    if (c == kHighlightClass) {
        out.put('h');
    } else if (c <= 9) {
        out.put(static_cast<char>('0' + c));
    } else {
        const int n = c + 91;
        out.put('1');
        out.put(static_cast<char>('0' + (n / 10) % 10));
        out.put(static_cast<char>('0' + n % 10));
    }
}

// An RGB value of the host (red in the lowest byte) as 0xRRGGBB; out of range is black.
std::uint32_t HostRgb(std::int32_t rgb) {
    if (rgb < 0 || rgb > 0xFFFFFF) return 0;
    const auto v = static_cast<std::uint32_t>(rgb);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

void PutColour(SvgBuffer& out, std::uint32_t rgb) {
    static const char kHex[] = "0123456789abcdef";
    char* p = out.room(7);
    *p++ = '#';
    for (int shift = 20; shift >= 0; shift -= 4)
        *p++ = kHex[(rgb >> shift) & 0xF];
    out.advance(p);
}

// ---- Geometry ----------------------------------------------------------------------------------

bool Fine(double v) {
    return std::isfinite(v) && std::fabs(v) <= kHuge;
}
template <class... T>
bool Fine(double v, T... rest) {
    return Fine(v) && Fine(rest...);
}

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    bool empty() const { return x0 > x1; }
    void add(double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (b.empty()) return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
};

struct Point {
    double x, y;
};

// Cosine and sine of an angle in degrees, exact at the quarter turns (0, 90, 180, 270 and their
// repetitions), so that those points come out as the whole numbers they are.
Point CosSinDeg(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0) return {1, 0};
    if (r == 90) return {0, 1};
    if (r == 180) return {-1, 0};
    if (r == 270) return {0, -1};
    return {std::cos(r * kRadPerDeg), std::sin(r * kRadPerDeg)};
}

// An elliptic arc: centre, semi-axis a along the direction phi, signed semi-axis b across it,
// from the eccentric angle t0 over `sweep`; all angles in degrees, counter-clockwise when sweep
// and b are positive.
struct Ellipse {
    double cx, cy, a, b, phi, t0, sweep;
    bool full;
    Point at(double t) const {
        const Point d = CosSinDeg(phi), p = CosSinDeg(t);
        const double u = a * p.x, v = b * p.y;
        return {cx + u * d.x - v * d.y, cy + u * d.y + v * d.x};
    }
    // Whether the eccentric angle t lies on the arc.
    bool covers(double t) const {
        if (full) return true;
        double d = sweep >= 0 ? t - t0 : t0 - t;
        d = std::fmod(d, 360.0);
        if (d < 0) d += 360.0;
        return d <= std::fabs(sweep);
    }
    // The end points and the points where the arc is furthest left, right, down and up.
    void extent(Box& box) const {
        const Point d = CosSinDeg(phi);
        const double tx = std::atan2(-b * d.y, a * d.x) / kRadPerDeg;
        const double ty = std::atan2(b * d.x, a * d.y) / kRadPerDeg;
        for (double t : {tx, tx + 180, ty, ty + 180}) {
            if (covers(t)) {
                const Point p = at(t);
                box.add(p.x, p.y);
            }
        }
        if (!full) {
            const Point p = at(t0), q = at(t0 + sweep);
            box.add(p.x, p.y);
            box.add(q.x, q.y);
        }
    }
};

// Reduces an angle difference in degrees into (0, 360]; a whole turn (or none) gives 360.
double TurnOf(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d < 1e-9 || d > 360.0 - 1e-9 ? 360.0 : d;
}

bool ArcDrawable(const TJwwEntArc& e) {
    return Fine(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka) && e.cr > kTiny &&
           std::fabs(e.he) > kTiny && Fine(e.cr * e.he);
}
Ellipse ArcEllipse(const TJwwEntArc& e) {
    const double turn = TurnOf(e.ea - e.sa);
    return {e.cx, e.cy, e.cr, e.cr * e.he, e.ka, e.sa, turn, turn == 360.0};
}

// The shape of a circular solid "sc" or "se": a sector, a segment or the whole ellipse.
enum class SolidShape { Sector, Segment, Whole };
template <class T>
bool RoundSolidDrawable(const T& e) {
    return Fine(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da) && e.cr > kTiny &&
           std::fabs(e.he) > kTiny && Fine(e.cr * e.he);
}
SolidShape ShapeOf(std::int32_t kind, std::int32_t fl) {
    if (kind == kSolidC)
        return fl == 100 ? SolidShape::Whole : fl == 5 ? SolidShape::Segment : SolidShape::Sector;
    return fl == 100 ? SolidShape::Whole : SolidShape::Segment;
}
// The arc of a circular solid over sa to sa + da; a whole turn when |da| is 360 or more, nothing
// (null) when da is 0.
bool SolidEllipse(double cx, double cy, double r, double he, double ka, double sa, double da,
                  bool whole, Ellipse& out) {
    const bool full = whole || std::fabs(da) >= 360.0 - 1e-9;
    if (!full && std::fabs(da) < 1e-9) return false;
    out = {cx, cy, r, r * he, ka, sa, full ? 360.0 : da, full};
    return true;
}
bool RingInnerFine(const TJwwEntSldD& e) {
    return Fine(e.ri) && e.ri > kTiny && e.ri < e.cr - kTiny;
}

bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < kTiny && std::fabs(y1 - y2) < kTiny;
}

// A text: its direction, its horizontal scale (width over height of a full-width character) and
// its length in full-width characters (a half-width one counts a half).
struct TextFrame {
    double cosA, sinA, degrees, scale, length;
};
// A character other than blanks, ideographic spaces and control characters.
bool HasVisible(std::u16string_view s) {
    for (char16_t c : s)
        if (c > 0x20 && c != 0x3000) return true;
    return false;
}
bool TextDrawable(const TJwwEntText& t) {
    return Fine(t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md) && t.mh > kTiny && t.mw > kTiny &&
           !(std::fabs(t.x2) <= kTiny && std::fabs(t.y2) <= kTiny) && HasVisible(t.st);
}
TextFrame FrameOf(const TJwwEntText& t) {
    const double n = std::hypot(t.x2, t.y2);
    TextFrame f{t.x2 / n, t.y2 / n, std::atan2(t.y2, t.x2) / kRadPerDeg, t.mw / t.mh, 0};
    double units = 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < t.st.size(); ++i) {
        const char16_t c = t.st[i];
        if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair
        ++chars;
        units += (c < 0x2E80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
    }
    f.length = units * t.mw + (chars > 1 ? static_cast<double>(chars - 1) * t.md : 0.0);
    return f;
}
void TextExtent(const TJwwEntText& t, Box& box) {
    const TextFrame f = FrameOf(t);
    const double lx = f.length * f.cosA, ly = f.length * f.sinA;
    const double hx = -t.mh * f.sinA, hy = t.mh * f.cosA;
    box.add(t.x1, t.y1);
    box.add(t.x1 + lx, t.y1 + ly);
    box.add(t.x1 + hx, t.y1 + hy);
    box.add(t.x1 + lx + hx, t.y1 + ly + hy);
}

// ---- The entity store --------------------------------------------------------------------------

template <class T>
const T* Entry(const std::vector<T>& list, std::int32_t count, std::int32_t i) {
    if (i < 0 || i >= count || static_cast<std::size_t>(i) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(i)];
}

// Calls f(kind, record) for the entity of one entry of the entity order; false when the entry
// names no stored entity.
template <class F>
bool Visit(const TJGdata& g, const TJwwEntNo& e, F&& f) {
    switch (e.yn) {
#define JWW_VISIT(kind, list, count)                        \
    case kind:                                              \
        if (const auto* r = Entry(g.list, g.count, e.no)) { \
            f(static_cast<std::int32_t>(kind), *r);         \
            return true;                                    \
        }                                                   \
        return false;
        JWW_VISIT(kLine, EntLine, EntLineN)
        JWW_VISIT(kCircle, EntCirc, EntCircN)
        JWW_VISIT(kArc, EntArc, EntArcN)
        JWW_VISIT(kText, EntText, EntTextN)
        JWW_VISIT(kPoint, EntPnt, EntPntN)
        JWW_VISIT(kMark, EntMark, EntMarkN)
        JWW_VISIT(kDim, EntDim, EntDimN)
        JWW_VISIT(kBlock, EntBlk, EntBlkN)
        JWW_VISIT(kSolid2, EntSld2, EntSld2N)
        JWW_VISIT(kSolid3, EntSld3, EntSld3N)
        JWW_VISIT(kSolid4, EntSld4, EntSld4N)
        JWW_VISIT(kSolidC, EntSldC, EntSldCN)
        JWW_VISIT(kSolidE, EntSldE, EntSldEN)
        JWW_VISIT(kSolidO, EntSldO, EntSldON)
        JWW_VISIT(kSolidG, EntSldG, EntSldGN)
#undef JWW_VISIT
        default:
            return false;
    }
}

std::uint16_t LayerKey(const TJwwEntAttr& att) {
    const int lg = att.LGrp >= 0 && att.LGrp <= 15 ? att.LGrp : 0;
    const int ly = att.Lay >= 0 && att.Lay <= 15 ? att.Lay : 0;
    return static_cast<std::uint16_t>(lg * 16 + ly);
}

// The extent of one entity: what its picture covers, markers that keep their size on the screen
// counted by their position only.
struct ExtentOf {
    Box& box;
    void operator()(std::int32_t, const TJwwEntLine& e) const {
        if (!Fine(e.x1, e.y1, e.x2, e.y2)) return;
        box.add(e.x1, e.y1);
        box.add(e.x2, e.y2);
    }
    void operator()(std::int32_t, const TJwwEntCircle& e) const {
        if (!Fine(e.cx, e.cy, e.cr) || e.cr <= kTiny) return;
        box.add(e.cx - e.cr, e.cy - e.cr);
        box.add(e.cx + e.cr, e.cy + e.cr);
    }
    void operator()(std::int32_t, const TJwwEntArc& e) const {
        if (ArcDrawable(e)) ArcEllipse(e).extent(box);
    }
    void operator()(std::int32_t, const TJwwEntText& e) const {
        if (TextDrawable(e)) TextExtent(e, box);
    }
    void operator()(std::int32_t, const TJwwEntPnt& e) const {
        if (Fine(e.px, e.py)) box.add(e.px, e.py);
    }
    void operator()(std::int32_t, const TJwwEntMark& e) const {
        if (Fine(e.px, e.py)) box.add(e.px, e.py);
    }
    void operator()(std::int32_t kind, const TJwwEntDim& e) const {
        (*this)(kind, e.lin);
        (*this)(kind, e.txt);
    }
    void operator()(std::int32_t, const TJwwEntBlk& e) const {
        if (Fine(e.px, e.py)) box.add(e.px, e.py);
    }
    void operator()(std::int32_t, const TJwwEntSld2& e) const {
        if (!Fine(e.x1, e.y1, e.x2, e.y2)) return;
        box.add(e.x1, e.y1);
        box.add(e.x2, e.y2);
    }
    void operator()(std::int32_t, const TJwwEntSld3& e) const {
        if (!Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3)) return;
        box.add(e.x1, e.y1);
        box.add(e.x2, e.y2);
        box.add(e.x3, e.y3);
    }
    void operator()(std::int32_t, const TJwwEntSld4& e) const {
        if (!Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4)) return;
        box.add(e.x1, e.y1);
        box.add(e.x2, e.y2);
        box.add(e.x3, e.y3);
        box.add(e.x4, e.y4);
    }
    void operator()(std::int32_t kind, const TJwwEntSldC& e) const {
        if (!RoundSolidDrawable(e)) return;
        const SolidShape shape = ShapeOf(kind, e.fl);
        Ellipse el;
        if (!SolidEllipse(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, shape == SolidShape::Whole, el))
            return;
        el.extent(box);
        if (shape == SolidShape::Sector && !el.full) box.add(e.cx, e.cy);
    }
    void operator()(std::int32_t, const TJwwEntSldD& e) const {
        if (!RoundSolidDrawable(e) || !RingInnerFine(e)) return;
        Ellipse el;
        if (SolidEllipse(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, false, el)) el.extent(box);
    }
};

// ---- Threads -----------------------------------------------------------------------------------

// Runs f(0) … f(count − 1) on up to `threads` threads, the calling one among them. Without
// threads to be had, the calling thread runs them all. An exception of f is passed on.
template <class F>
void RunChunks(std::size_t count, unsigned threads, F&& f) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::atomic_flag errorTaken = ATOMIC_FLAG_INIT;
    auto work = [&] {
        try {
            while (!failed.load()) {
                const std::size_t i = next.fetch_add(1);
                if (i >= count) break;
                f(i);
            }
        } catch (...) {
            if (!errorTaken.test_and_set()) error = std::current_exception();
            failed = true;
        }
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(threads - 1);
        for (unsigned t = 1; t < threads && t < count; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // no more threads: those started and this one do the rest
    } catch (const std::bad_alloc&) {
    }
    work();
    for (std::thread& t : pool)
        t.join();
    if (error) std::rethrow_exception(error);
}

unsigned ThreadsFor(std::size_t entities, unsigned asked) {
    if (asked > 0) return asked;
    if (entities < kThreadedFrom) return 1;
    return std::min(platform::UsableProcessors(), kMostThreads);
}

// ---- One state sorted by layer -----------------------------------------------------------------

struct Layered {
    const TJGdata* data = nullptr;
    Box box;
    std::vector<std::uint32_t> order;           // entries of EntNo, layer by layer, in order
    std::array<std::size_t, kLayers + 1> at{};  // layer k holds order[at[k]] … order[at[k+1] − 1]
};

void SortByLayer(const TJGdata& g, unsigned threads, Layered& out) {
    out.data = &g;
    const std::size_t n = std::min<std::size_t>(g.EntN < 0 ? 0 : g.EntN, g.EntNo.size());
    const std::size_t chunks = (n + kChunkEntries - 1) / kChunkEntries;
    std::vector<std::uint16_t> keys(n);
    std::vector<std::array<std::size_t, kLayers>> counts(chunks);
    std::vector<Box> boxes(chunks);
    RunChunks(chunks, threads, [&](std::size_t c) {
        auto& count = counts[c];
        count.fill(0);
        const std::size_t end = std::min(n, (c + 1) * kChunkEntries);
        ExtentOf extent{boxes[c]};
        for (std::size_t i = c * kChunkEntries; i < end; ++i) {
            std::uint16_t key = kNoLayer;
            Visit(g, g.EntNo[i], [&](std::int32_t kind, const auto& r) {
                key = LayerKey(r.att);
                extent(kind, r);
            });
            keys[i] = key;
            if (key != kNoLayer) ++count[key];
        }
    });
    // Where each chunk's entities of each layer go.
    std::size_t total = 0;
    for (int k = 0; k < kLayers; ++k) {
        out.at[static_cast<std::size_t>(k)] = total;
        for (auto& count : counts) {
            const std::size_t here = count[static_cast<std::size_t>(k)];
            count[static_cast<std::size_t>(k)] = total;
            total += here;
        }
    }
    out.at[kLayers] = total;
    for (const Box& b : boxes)
        out.box.add(b);
    out.order.resize(total);
    RunChunks(chunks, threads, [&](std::size_t c) {
        auto& next = counts[c];
        const std::size_t end = std::min(n, (c + 1) * kChunkEntries);
        for (std::size_t i = c * kChunkEntries; i < end; ++i)
            if (keys[i] != kNoLayer) out.order[next[keys[i]]++] = static_cast<std::uint32_t>(i);
    });
}

// ---- Styles ------------------------------------------------------------------------------------

enum class Paint : std::uint8_t { None, Stroke, Fill, Solid };

// A style of a group of entities: a stroke (colour, dash pattern, pixels of width), a fill (texts,
// points) or a solid (fill and a thin outline of the same colour).
struct Style {
    Paint paint = Paint::None;
    std::uint8_t colour = 0;  // a colour class, or kRgb
    std::uint8_t dash = 0;
    std::uint8_t px = 0;
    std::uint32_t rgb = 0;  // with kRgb
    friend bool operator==(const Style&, const Style&) = default;
};

// The classes a piece uses, so that the style sheet defines those only.
struct UsedClasses {
    std::uint32_t stroke = 0, fill = 0, widths = 0, dashes = 0;
    void add(const UsedClasses& o) {
        stroke |= o.stroke;
        fill |= o.fill;
        widths |= o.widths;
        dashes |= o.dashes;
    }
};

// The line type of a dash class: 2 to 9, 12 to 19.
int LineTypeOfDash(int d) {
    return d < 9 ? d + 1 : d + 2;
}

// Drawing units per pixel.
struct Scale {
    double u = 1;
};

void PutPixels(SvgBuffer& out, double pixels, const Scale& s) {
    char buf[detail::kNumberRoom];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, pixels * s.u, std::chars_format::general, 6);
    out.put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// The style sheet of the classes used.
void PutStyleSheet(SvgBuffer& out, const UsedClasses& used, const Scale& s) {
    out.put("<style type=\"text/css\"><![CDATA[\n");
    for (int c = 0; c < kColourClasses; ++c) {
        if (used.stroke >> c & 1) {
            out.put(".c");
            PutClassNumber(out, c);
            out.put("{stroke:");
            PutColour(out, ClassColour(c));
            out.put("}\n");
        }
        if (used.fill >> c & 1) {
            out.put(".f");
            PutClassNumber(out, c);
            out.put("{fill:");
            PutColour(out, ClassColour(c));
            out.put("}\n");
        }
    }
    for (int px = 0; px <= kMostPx; ++px) {
        if (!(used.widths >> px & 1)) continue;
        out.put(".w");
        char digits[4];
        out.put(std::string_view(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + 4, px).ptr - digits)));
        out.put("{stroke-width:");
        PutPixels(out, px, s);
        out.put("}\n");
    }
    for (int d = 1; d < kDashKinds; ++d) {
        if (!(used.dashes >> d & 1)) continue;
        const int base = d < 9 ? d : d - 9;
        const double factor = d < 9 ? 1.0 : 2.0;
        const auto& pattern = kDashes[static_cast<std::size_t>(base)];
        if (pattern.empty()) continue;
        out.put(".t");
        char digits[4];
        out.put(std::string_view(
            digits, static_cast<std::size_t>(
                        std::to_chars(digits, digits + 4, LineTypeOfDash(d)).ptr - digits)));
        out.put("{stroke-dasharray:");
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (i) out.put(' ');
            PutPixels(out, pattern[i] * factor, s);
        }
        out.put("}\n");
    }
    out.put("]]></style>\n");
}

// ---- Formatting --------------------------------------------------------------------------------

// The font-family value of a text's font: the name without its angle brackets and without the
// characters that would end a quoted family name, then the Japanese fallbacks.
std::u16string FamilyOf(std::u16string_view fo) {
    std::u16string family;
    if (fo.size() >= 2 && fo.front() == u'<' && fo.back() == u'>') fo = fo.substr(1, fo.size() - 2);
    std::u16string name;
    for (char16_t c : fo)
        if (c >= 0x20 && c != u'\'' && c != u'"' && c != u'\\' && c != u';' && c != u'<' &&
            c != u'>')
            name += c;
    if (HasVisible(name)) family = u"'" + name + u"', ";
    for (const char* p = kFontFallback; *p; ++p)
        family += static_cast<char16_t>(*p);
    return family;
}

// Writes the entities of one piece of a layer, in their order, opening a group of style classes
// whenever the style changes; consecutive segments of one polyline become one path.
class PieceWriter {
  public:
    PieceWriter(SvgBuffer& out, const Scale& scale, bool highlight)
        : out_(out), scale_(scale), highlight_(highlight) {}

    const UsedClasses& used() const { return used_; }

    void finish() {
        closePath();
        if (style_.paint != Paint::None) out_.put("</g>\n");
        style_ = {};
    }

    void operator()(std::int32_t, const TJwwEntLine& e) {
        if (!Fine(e.x1, e.y1, e.x2, e.y2) || Coincide(e.x1, e.y1, e.x2, e.y2)) return;
        const Style s = strokeOf(e.att);
        if (e.CrvNo != 0 && pathOpen_ && s == style_ && e.CrvNo == pathCrv_) {
            if (e.x1 != lastX_ || e.y1 != lastY_) {
                out_.put('M');
                pair(e.x1, e.y1);
            }
            out_.put('L');
            pair(e.x2, e.y2);
        } else {
            use(s);
            if (e.CrvNo != 0) {
                out_.put("<path d=\"M");
                pair(e.x1, e.y1);
                out_.put('L');
                pair(e.x2, e.y2);
                pathOpen_ = true;
                pathCrv_ = e.CrvNo;
            } else {
                out_.put("<line x1=\"");
                out_.number(e.x1);
                out_.put("\" y1=\"");
                out_.number(e.y1);
                out_.put("\" x2=\"");
                out_.number(e.x2);
                out_.put("\" y2=\"");
                out_.number(e.y2);
                out_.put("\"/>\n");
            }
        }
        lastX_ = e.x2;
        lastY_ = e.y2;
    }

    void operator()(std::int32_t, const TJwwEntCircle& e) {
        if (!Fine(e.cx, e.cy, e.cr) || e.cr <= kTiny) return;
        use(strokeOf(e.att));
        out_.put("<circle cx=\"");
        out_.number(e.cx);
        out_.put("\" cy=\"");
        out_.number(e.cy);
        out_.put("\" r=\"");
        out_.number(e.cr);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntArc& e) {
        if (!ArcDrawable(e)) return;
        use(strokeOf(e.att));
        const Ellipse el = ArcEllipse(e);
        if (el.full) {
            wholeEllipse(e.cx, e.cy, e.cr, e.cr * e.he, e.ka);
            return;
        }
        out_.put("<path d=\"M");
        arc(el);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntText& e) { text(e); }

    void operator()(std::int32_t, const TJwwEntPnt& e) {
        if (!Fine(e.px, e.py)) return;
        use(fillOf(e.att.Col));
        out_.put("<circle cx=\"");
        out_.number(e.px);
        out_.put("\" cy=\"");
        out_.number(e.py);
        out_.put("\" r=\"");
        PutPixels(out_, 2, scale_);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntMark& e) {
        if (!Fine(e.px, e.py, e.bai, e.ang)) return;
        use(markerOf(e.att));
        mark(e);
    }

    void operator()(std::int32_t kind, const TJwwEntDim& e) {
        (*this)(kind, e.lin);
        text(e.txt);
    }

    void operator()(std::int32_t, const TJwwEntBlk& e) {
        if (!Fine(e.px, e.py)) return;
        use(markerOf(e.att));
        const double h = 4 * scale_.u;
        out_.put("<g transform=\"translate(");
        pair(e.px, e.py);
        out_.put(")\"><path d=\"M");
        pairRounded(-h, -h);
        out_.put('H');
        out_.rounded(h);
        out_.put('V');
        out_.rounded(h);
        out_.put('H');
        out_.rounded(-h);
        out_.put("ZM");
        pairRounded(-h, -h);
        out_.put('L');
        pairRounded(h, h);
        out_.put('M');
        pairRounded(-h, h);
        out_.put('L');
        pairRounded(h, -h);
        out_.put("\"/><text class=\"f");
        fillClass(style_.colour);
        out_.put("\" stroke=\"none\" transform=\"scale(1 -1)\" x=\"");
        out_.rounded(h + 2 * scale_.u);
        out_.put("\" y=\"");
        out_.rounded(-(h + 2 * scale_.u));
        out_.put("\" font-size=\"");
        PutPixels(out_, 11, scale_);
        out_.put("\" font-family=\"sans-serif\">");
        out_.text(e.nam);
        out_.put("</text></g>\n");
    }

    void operator()(std::int32_t, const TJwwEntSld2& e) {
        if (!Fine(e.x1, e.y1, e.x2, e.y2) || Coincide(e.x1, e.y1, e.x2, e.y2)) return;
        use(solidOf(e.att, e.Color));
        out_.put("<polygon points=\"");
        commaPair(e.x1, e.y1);
        out_.put(' ');
        commaPair(e.x2, e.y2);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntSld3& e) {
        if (!Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3)) return;
        use(solidOf(e.att, e.Color));
        out_.put("<polygon points=\"");
        commaPair(e.x1, e.y1);
        out_.put(' ');
        commaPair(e.x2, e.y2);
        out_.put(' ');
        commaPair(e.x3, e.y3);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntSld4& e) {
        if (!Fine(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4)) return;
        use(solidOf(e.att, e.Color));
        out_.put("<polygon points=\"");
        commaPair(e.x1, e.y1);
        out_.put(' ');
        commaPair(e.x2, e.y2);
        out_.put(' ');
        commaPair(e.x3, e.y3);
        out_.put(' ');
        commaPair(e.x4, e.y4);
        out_.put("\"/>\n");
    }

    void operator()(std::int32_t kind, const TJwwEntSldC& e) {
        if (!RoundSolidDrawable(e)) return;
        const SolidShape shape = ShapeOf(kind, e.fl);
        Ellipse el;
        if (!SolidEllipse(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, shape == SolidShape::Whole, el))
            return;
        use(solidOf(e.att, e.Color));
        if (el.full) {
            wholeEllipse(e.cx, e.cy, e.cr, e.cr * e.he, e.ka);
            return;
        }
        out_.put("<path d=\"M");
        if (shape == SolidShape::Sector) {
            pair(e.cx, e.cy);
            out_.put('L');
        }
        arc(el);
        out_.put("Z\"/>\n");
    }

    void operator()(std::int32_t, const TJwwEntSldD& e) {
        if (!RoundSolidDrawable(e) || !RingInnerFine(e)) return;
        Ellipse outer;
        if (!SolidEllipse(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, false, outer)) return;
        Ellipse inner = outer;
        inner.a = e.ri;
        inner.b = e.ri * e.he;
        use(solidOf(e.att, e.Color));
        out_.put("<path fill-rule=\"evenodd\" d=\"M");
        arc(outer);
        if (outer.full) {
            out_.put("ZM");
            arc(inner);
        } else {
            // Back along the inner edge.
            out_.put('L');
            Ellipse back = inner;
            back.t0 = inner.t0 + inner.sweep;
            back.sweep = -inner.sweep;
            arc(back);
        }
        out_.put("Z\"/>\n");
    }

  private:
    std::uint8_t colourOf(std::int32_t col) const {
        return highlight_ ? static_cast<std::uint8_t>(kHighlightClass) : ColourClass(col);
    }
    Style strokeOf(const TJwwEntAttr& att) const {
        const int px = PxOf(att.Wid) + (highlight_ ? 2 : 0);
        return {Paint::Stroke, colourOf(att.Col), static_cast<std::uint8_t>(DashOf(att.Ltp)),
                static_cast<std::uint8_t>(px), 0};
    }
    // Marks and block markers: solid, thin.
    Style markerOf(const TJwwEntAttr& att) const {
        return {Paint::Stroke, colourOf(att.Col), 0, static_cast<std::uint8_t>(highlight_ ? 3 : 1),
                0};
    }
    Style fillOf(std::int32_t col) const { return {Paint::Fill, colourOf(col), 0, 0, 0}; }
    Style solidOf(const TJwwEntAttr& att, std::int32_t rgb) const {
        if (highlight_ || att.Col != 10) return {Paint::Solid, colourOf(att.Col), 0, 1, 0};
        return {Paint::Solid, kRgb, 0, 1, HostRgb(rgb)};
    }

    void closePath() {
        if (!pathOpen_) return;
        out_.put("\"/>\n");
        pathOpen_ = false;
    }

    void strokeClass(std::uint8_t c) {
        PutClassNumber(out_, c);
        used_.stroke |= 1u << c;
    }
    void fillClass(std::uint8_t c) {
        PutClassNumber(out_, c);
        used_.fill |= 1u << c;
    }
    void widthClass(std::uint8_t px) {
        out_.put(" w");
        if (px >= 10) out_.put(static_cast<char>('0' + px / 10));
        out_.put(static_cast<char>('0' + px % 10));
        used_.widths |= 1u << px;
    }

    void use(const Style& s) {
        closePath();
        if (s == style_) return;
        if (style_.paint != Paint::None) out_.put("</g>\n");
        style_ = s;
        switch (s.paint) {
            case Paint::Stroke:
                out_.put("<g class=\"c");
                strokeClass(s.colour);
                widthClass(s.px);
                if (s.dash != 0) {
                    const int t = LineTypeOfDash(s.dash);
                    out_.put(" t");
                    if (t >= 10) out_.put(static_cast<char>('0' + t / 10));
                    out_.put(static_cast<char>('0' + t % 10));
                    used_.dashes |= 1u << s.dash;
                }
                out_.put("\">\n");
                break;
            case Paint::Fill:
                out_.put("<g class=\"f");
                fillClass(s.colour);
                out_.put("\">\n");
                break;
            case Paint::Solid:
                if (s.colour == kRgb) {
                    out_.put("<g class=\"");
                    widthClass(s.px);
                    out_.put("\" fill=\"");
                    PutColour(out_, s.rgb);
                    out_.put("\" stroke=\"");
                    PutColour(out_, s.rgb);
                    out_.put("\">\n");
                } else {
                    out_.put("<g class=\"f");
                    fillClass(s.colour);
                    out_.put(" c");
                    strokeClass(s.colour);
                    widthClass(s.px);
                    out_.put("\">\n");
                }
                break;
            case Paint::None:
                break;
        }
    }

    void pair(double x, double y) {
        out_.number(x);
        out_.put(' ');
        out_.number(y);
    }
    void commaPair(double x, double y) {
        out_.number(x);
        out_.put(',');
        out_.number(y);
    }
    void pairRounded(double x, double y) {
        out_.rounded(x);
        out_.put(' ');
        out_.rounded(y);
    }

    // The arc's start point, then "A" commands to its end: one for less than a whole turn, two
    // halves for a whole one.
    void arc(const Ellipse& el) {
        const Point p = el.at(el.t0);
        pairRounded(p.x, p.y);
        const int pieces = el.full ? 2 : 1;
        const double step = el.sweep / pieces;
        const bool sweepFlag = (step > 0) == (el.b > 0);
        const bool large = std::fabs(step) > 180.0;
        for (int i = 1; i <= pieces; ++i) {
            const Point q = el.at(el.t0 + step * i);
            out_.put('A');
            out_.rounded(el.a);
            out_.put(' ');
            out_.rounded(std::fabs(el.b));
            out_.put(' ');
            out_.rounded(el.phi);
            out_.put(large ? " 1" : " 0");
            out_.put(sweepFlag ? " 1 " : " 0 ");
            pairRounded(q.x, q.y);
        }
    }

    void wholeEllipse(double cx, double cy, double a, double b, double degrees) {
        const bool round = std::fabs(std::fabs(b) - a) <= kTiny;
        out_.put(round ? "<circle cx=\"" : "<ellipse cx=\"");
        out_.number(cx);
        out_.put("\" cy=\"");
        out_.number(cy);
        if (round) {
            out_.put("\" r=\"");
            out_.number(a);
        } else {
            out_.put("\" rx=\"");
            out_.number(a);
            out_.put("\" ry=\"");
            out_.rounded(std::fabs(b));
            if (degrees != 0) {
                out_.put("\" transform=\"rotate(");
                out_.number(degrees);
                out_.put(' ');
                pair(cx, cy);
                out_.put(')');
            }
        }
        out_.put("\"/>\n");
    }

    void text(const TJwwEntText& t) {
        if (!TextDrawable(t)) return;
        use(fillOf(t.att.Col));
        const TextFrame f = FrameOf(t);
        out_.put("<text transform=\"translate(");
        pair(t.x1, t.y1);
        out_.put(')');
        if (f.degrees != 0) {
            out_.put("rotate(");
            out_.rounded(f.degrees);
            out_.put(')');
        }
        out_.put("scale(");
        out_.rounded(f.scale);
        out_.put(" -1)\" font-size=\"");
        out_.number(t.mh);
        out_.put('"');
        // The layer's default font is the family of the whole drawing.
        if (t.fo != kDefaultFont) {
            if (t.fo != font_ || family_.empty()) {
                font_ = t.fo;
                family_ = FamilyOf(t.fo);
            }
            out_.put(" font-family=\"");
            out_.text(family_);
            out_.put('"');
        }
        if (t.md != 0) {
            out_.put(" letter-spacing=\"");
            out_.rounded(t.md / f.scale);
            out_.put('"');
        }
        out_.put('>');
        out_.text(t.st);
        out_.put("</text>\n");
    }

    // A mark: a symbol of 8 pixels times its scale factor (1 for 0, at most 8), turned by its
    // angle; the shape from the code's absolute value (outside -7 to 11: a plus, as -3).
    void mark(const TJwwEntMark& e) {
        const double bai = std::fabs(e.bai) <= kTiny ? 1.0 : std::min(std::fabs(e.bai), 8.0);
        const double h = 4 * bai * scale_.u;
        int code = e.cod < 0 ? -e.cod : e.cod;
        if (e.cod < -7 || e.cod > 11) code = 3;
        const bool filled = code == 0 || (code >= 7 && code <= 10);
        const bool round = code == 0 || code == 1 || code == 7;
        out_.put(round ? "<circle" : "<path");
        if (filled) {
            out_.put(" class=\"f");
            fillClass(style_.colour);
            out_.put('"');
        }
        out_.put(" transform=\"translate(");
        pair(e.px, e.py);
        out_.put(')');
        if (e.ang != 0) {
            out_.put("rotate(");
            out_.number(e.ang);
            out_.put(')');
        }
        out_.put('"');
        if (round) {
            out_.put(" r=\"");
            out_.rounded(code == 0 ? h / 2 : h);
            out_.put("\"/>\n");
            return;
        }
        out_.put(" d=\"");
        const double t = h * 0.866025403784439;  // half the side of the triangle
        switch (code) {
            case 2:  // a cross
                cross(h);
                break;
            case 4:  // a square
            case 8:
                out_.put('M');
                pairRounded(-h, -h);
                out_.put('L');
                pairRounded(h, -h);
                out_.put('L');
                pairRounded(h, h);
                out_.put('L');
                pairRounded(-h, h);
                out_.put('Z');
                break;
            case 5:  // a triangle
            case 9:
                out_.put('M');
                pairRounded(0, h);
                out_.put('L');
                pairRounded(-t, -h / 2);
                out_.put('L');
                pairRounded(t, -h / 2);
                out_.put('Z');
                break;
            case 6:  // a diamond
            case 10:
                out_.put('M');
                pairRounded(0, h);
                out_.put('L');
                pairRounded(-h, 0);
                out_.put('L');
                pairRounded(0, -h);
                out_.put('L');
                pairRounded(h, 0);
                out_.put('Z');
                break;
            case 11:  // a plus and a cross
                cross(h);
                plus(h);
                break;
            default:  // 3: a plus
                plus(h);
                break;
        }
        out_.put("\"/>\n");
    }
    void cross(double h) {
        out_.put('M');
        pairRounded(-h, -h);
        out_.put('L');
        pairRounded(h, h);
        out_.put('M');
        pairRounded(-h, h);
        out_.put('L');
        pairRounded(h, -h);
    }
    void plus(double h) {
        out_.put('M');
        pairRounded(-h, 0);
        out_.put('L');
        pairRounded(h, 0);
        out_.put('M');
        pairRounded(0, -h);
        out_.put('L');
        pairRounded(0, h);
    }

    SvgBuffer& out_;
    const Scale& scale_;
    bool highlight_;
    Style style_;
    UsedClasses used_;
    bool pathOpen_ = false;
    std::int32_t pathCrv_ = 0;
    double lastX_ = 0, lastY_ = 0;
    std::u16string font_, family_;
};

// ---- Pieces and the document -------------------------------------------------------------------

// A run of at most kPieceEntities entities of one layer, and its text once formatted.
struct Piece {
    int layer = 0;
    std::size_t begin = 0, end = 0;  // in Layered::order
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    UsedClasses used;
};

std::vector<Piece> PiecesOf(const Layered& l) {
    std::vector<Piece> pieces;
    for (int k = 0; k < kLayers; ++k) {
        const std::size_t b = l.at[static_cast<std::size_t>(k)];
        const std::size_t e = l.at[static_cast<std::size_t>(k) + 1];
        for (std::size_t s = b; s < e; s += kPieceEntities) {
            Piece p;
            p.layer = k;
            p.begin = s;
            p.end = std::min(e, s + kPieceEntities);
            pieces.push_back(std::move(p));
        }
    }
    return pieces;
}

void FormatPieces(const Layered& l, std::vector<Piece>& pieces, const Scale& scale, bool highlight,
                  unsigned threads) {
    RunChunks(pieces.size(), threads, [&](std::size_t i) {
        Piece& piece = pieces[i];
        SvgBuffer out;
        out.reserve((piece.end - piece.begin) * 96);
        PieceWriter w(out, scale, highlight);
        const TJGdata& g = *l.data;
        for (std::size_t k = piece.begin; k < piece.end; ++k)
            Visit(g, g.EntNo[l.order[k]], w);
        w.finish();
        piece.used = w.used();
        piece.size = out.size();
        piece.bytes = out.release();
    });
}

void PutHexDigit(SvgBuffer& out, int v) {
    out.put("0123456789ABCDEF"[v & 15]);
}

// The document as a list of parts: small ones written into `text` (the markup between the
// pieces, as offsets into it), and the pieces themselves.
class Parts {
  public:
    SvgBuffer text;
    // Ends the markup written since the last part as a part of its own.
    void cut() {
        if (text.size() > markStart_)
            parts_.push_back({nullptr, markStart_, text.size() - markStart_});
        markStart_ = text.size();
    }
    void piece(const Piece& p) {
        cut();
        if (p.size) parts_.push_back({p.bytes.get(), 0, p.size});
    }
    // Copies every part into one buffer, the larger ones on threads of their own.
    SvgDocument join(unsigned threads) {
        cut();
        std::vector<std::size_t> at(parts_.size() + 1, 0);
        for (std::size_t i = 0; i < parts_.size(); ++i)
            at[i + 1] = at[i] + parts_[i].size;
        std::unique_ptr<char[]> doc(new char[at.back()]);
        // A large document is faulted in faster in large pages, where the system has them.
        platform::AdviseLargePages(doc.get(), at.back());
        const char* markup = text.view().data();
        RunChunks(parts_.size(), threads, [&](std::size_t i) {
            const Part& p = parts_[i];
            std::memcpy(doc.get() + at[i], p.bytes ? p.bytes : markup + p.offset, p.size);
        });
        return SvgDocument(std::move(doc), at.back());
    }

  private:
    struct Part {
        const char* bytes;  // a piece; null for markup at `offset` in `text`
        std::size_t offset, size;
    };
    std::vector<Part> parts_;
    std::size_t markStart_ = 0;
};

// The layer groups of one state, with their pieces.
void PutLayers(Parts& parts, const Layered& l, const std::vector<Piece>& pieces,
               std::string_view idPrefix) {
    SvgBuffer& out = parts.text;
    const TJGdata& g = *l.data;
    std::size_t next = 0;
    for (int lg = 0; lg < 16; ++lg) {
        const std::size_t first = l.at[static_cast<std::size_t>(lg) * 16];
        const std::size_t last = l.at[static_cast<std::size_t>(lg) * 16 + 16];
        if (first == last) continue;
        out.put("<g id=\"");
        out.put(idPrefix);
        out.put("lg");
        PutHexDigit(out, lg);
        out.put("\">\n");
        if (static_cast<std::size_t>(lg) < g.LGrpName.size() &&
            !g.LGrpName[static_cast<std::size_t>(lg)].empty()) {
            out.put("<title>");
            out.text(g.LGrpName[static_cast<std::size_t>(lg)]);
            out.put("</title>\n");
        }
        for (int ly = 0; ly < 16; ++ly) {
            const int k = lg * 16 + ly;
            if (l.at[static_cast<std::size_t>(k)] == l.at[static_cast<std::size_t>(k) + 1])
                continue;
            out.put("<g id=\"");
            out.put(idPrefix);
            out.put("lg");
            PutHexDigit(out, lg);
            out.put("-ly");
            PutHexDigit(out, ly);
            out.put("\">\n");
            if (static_cast<std::size_t>(k) < g.LayName.size() &&
                !g.LayName[static_cast<std::size_t>(k)].empty()) {
                out.put("<title>");
                out.text(g.LayName[static_cast<std::size_t>(k)]);
                out.put("</title>\n");
            }
            while (next < pieces.size() && pieces[next].layer == k)
                parts.piece(pieces[next++]);
            out.put("</g>\n");
        }
        out.put("</g>\n");
    }
}

void IndicatedExtent(const TJGdata& g, Box& box) {
    for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint& p = g.IPoints[k];
        if (p.flg && Fine(p.x, p.y)) box.add(p.x, p.y);
    }
}

void PutIndicatedPoints(SvgBuffer& out, const TJGdata& g, const Scale& s) {
    bool any = false;
    for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint& p = g.IPoints[k];
        if (!p.flg || !Fine(p.x, p.y)) continue;
        if (!any) {
            out.put("<g id=\"indicated-points\" transform=\"scale(1,-1)\" fill=\"none\" stroke=\"");
            PutColour(out, kIndicatedColour);
            out.put("\" stroke-width=\"");
            PutPixels(out, 2, s);
            out.put("\" font-family=\"sans-serif\" font-size=\"");
            PutPixels(out, 12, s);
            out.put("\">\n");
            any = true;
        }
        out.put("<g transform=\"translate(");
        out.number(p.x);
        out.put(' ');
        out.number(p.y);
        out.put(")\"><circle r=\"");
        PutPixels(out, 5, s);
        out.put("\"/><text transform=\"scale(1 -1)\" x=\"");
        PutPixels(out, 7, s);
        out.put("\" y=\"");
        PutPixels(out, -7, s);
        out.put("\" stroke=\"none\" fill=\"");
        PutColour(out, kIndicatedColour);
        out.put("\">");
        char digits[12];
        char* end = std::to_chars(digits, digits + sizeof digits, k).ptr;
        out.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        out.put("</text></g>\n");
    }
    if (any) out.put("</g>\n");
}

// What the highlight and the markers mean, on the caption line whose base line is at y.
void PutLegend(SvgBuffer& out, double x0, double y, const Scale& s) {
    const double u = s.u;
    out.put("<g id=\"legend\">\n<line x1=\"");
    out.rounded(x0 + 10 * u);
    out.put("\" y1=\"");
    out.rounded(y - 5 * u);
    out.put("\" x2=\"");
    out.rounded(x0 + 40 * u);
    out.put("\" y2=\"");
    out.rounded(y - 5 * u);
    out.put("\" stroke=\"");
    PutColour(out, kHighlightColour);
    out.put("\" stroke-width=\"");
    PutPixels(out, 3, s);
    out.put("\"/>\n<text x=\"");
    out.rounded(x0 + 48 * u);
    out.put("\" y=\"");
    out.rounded(y);
    out.put("\">the reply</text>\n<circle cx=\"");
    out.rounded(x0 + 140 * u);
    out.put("\" cy=\"");
    out.rounded(y - 5 * u);
    out.put("\" r=\"");
    PutPixels(out, 5, s);
    out.put("\" fill=\"none\" stroke=\"");
    PutColour(out, kIndicatedColour);
    out.put("\" stroke-width=\"");
    PutPixels(out, 2, s);
    out.put("\"/>\n<text x=\"");
    out.rounded(x0 + 152 * u);
    out.put("\" y=\"");
    out.rounded(y);
    out.put("\">an indicated point</text>\n</g>\n");
}

// The group of one state, with the styles every entity inherits.
void PutStateGroup(SvgBuffer& out, std::string_view id) {
    out.put("<g id=\"");
    out.put(id);
    out.put("\" transform=\"scale(1,-1)\" fill=\"none\" stroke-linejoin=\"round\" font-family=\"");
    out.text(FamilyOf(kDefaultFont));
    out.put("\">\n");
}

SvgDocument Draw(const TJGdata& handOver, const DrawingOptions& options) {
    const std::size_t entities =
        static_cast<std::size_t>(std::max(0, handOver.EntN)) +
        (options.reply ? static_cast<std::size_t>(std::max(0, options.reply->EntN)) : 0);
    const unsigned threads = ThreadsFor(entities, options.threads);

    Layered base, reply;
    SortByLayer(handOver, threads, base);
    if (options.reply) SortByLayer(*options.reply, threads, reply);

    // The picture: everything drawn, a margin around it, the longer side kLongSidePx pixels.
    Box box = base.box;
    box.add(reply.box);
    IndicatedExtent(handOver, box);
    if (box.empty()) box.add(0, 0);
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    double longer = std::max(w, h);
    if (!(longer > 1e-9)) longer = 10;
    const double margin = longer * kMarginShare;
    double x0 = box.x0 - margin, y0 = box.y0 - margin;
    w += 2 * margin;
    h += 2 * margin;
    longer = std::max(w, h);
    const double u = longer / kLongSidePx;
    if (w < kShortSideMinPx * u) {
        x0 -= (kShortSideMinPx * u - w) / 2;
        w = kShortSideMinPx * u;
    }
    if (h < kShortSideMinPx * u) {
        y0 -= (kShortSideMinPx * u - h) / 2;
        h = kShortSideMinPx * u;
    }
    // Under the drawing: the caption's lines, then with a reply a legend of its highlight.
    const std::size_t captionLines = options.caption.size() + (options.reply ? 1 : 0);
    const double captionH =
        captionLines == 0 ? 0.0 : (static_cast<double>(captionLines) * kCaptionLinePx + 10.0) * u;
    const Scale scale{u};

    std::vector<Piece> basePieces = PiecesOf(base);
    FormatPieces(base, basePieces, scale, false, threads);
    std::vector<Piece> replyPieces;
    if (options.reply) {
        replyPieces = PiecesOf(reply);
        FormatPieces(reply, replyPieces, scale, true, threads);
    }
    UsedClasses used;
    for (const Piece& p : basePieces)
        used.add(p.used);
    for (const Piece& p : replyPieces)
        used.add(p.used);

    Parts parts;
    SvgBuffer& out = parts.text;
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    out.rounded(std::round(w / u));
    out.put("\" height=\"");
    out.rounded(std::round((h + captionH) / u));
    out.put("\" viewBox=\"");
    out.rounded(x0);
    out.put(' ');
    out.rounded(-(y0 + h));
    out.put(' ');
    out.rounded(w);
    out.put(' ');
    out.rounded(h + captionH);
    out.put("\" xml:space=\"preserve\">\n");
    if (!options.title.empty()) {
        out.put("<title>");
        out.text(options.title);
        out.put("</title>\n");
    }
    PutStyleSheet(out, used, scale);
    out.put("<rect id=\"background\" x=\"");
    out.rounded(x0);
    out.put("\" y=\"");
    out.rounded(-(y0 + h));
    out.put("\" width=\"");
    out.rounded(w);
    out.put("\" height=\"");
    out.rounded(h + captionH);
    out.put("\" fill=\"");
    PutColour(out, kBackgroundColour);
    out.put("\"/>\n");

    PutStateGroup(out, "hand-over");
    PutLayers(parts, base, basePieces, "");
    out.put("</g>\n");
    if (options.reply) {
        PutStateGroup(out, "reply");
        PutLayers(parts, reply, replyPieces, "reply-");
        out.put("</g>\n");
    }
    PutIndicatedPoints(out, handOver, scale);

    if (captionLines != 0) {
        out.put("<g id=\"caption\" fill=\"");
        PutColour(out, kCaptionColour);
        out.put("\" font-family=\"sans-serif, ");
        out.put(kFontFallback);
        out.put("\" font-size=\"");
        PutPixels(out, kCaptionFontPx, scale);
        out.put("\">\n");
        for (std::size_t i = 0; i < options.caption.size(); ++i) {
            out.put("<text x=\"");
            out.rounded(x0 + 10 * u);
            out.put("\" y=\"");
            out.rounded(-y0 + (static_cast<double>(i) + 1) * kCaptionLinePx * u);
            out.put("\">");
            out.text(options.caption[i]);
            out.put("</text>\n");
        }
        if (options.reply)
            PutLegend(out, x0, -y0 + static_cast<double>(captionLines) * kCaptionLinePx * u, scale);
        out.put("</g>\n");
    }
    out.put("</svg>\n");
    return parts.join(threads);
}

}  // namespace

std::uint32_t PenColour(std::int32_t colour) {
    if (colour >= 1 && colour <= 9) return kPen[colour];
    if (colour >= 101 && colour <= 116) return kPenExtended[colour - 101];
    return 0;
}

SvgDocument DrawSvg(const TJGdata& handOver, const DrawingOptions& options) {
    try {
        return Draw(handOver, options);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

}  // namespace JwwView
