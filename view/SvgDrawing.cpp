// The picture of a hand-over state, in steps: each state sorted by layer with its extent
// (LayerPieces.cpp); the picture's frame and legend; the markup of the layer groups, the
// indicated points, the caption and the legend, with the layers' entities between them; then
// the document, the entities formatted on threads (EntityWriter.cpp, DocumentParts.cpp), and its
// head with the style sheet of the classes used.
//
// Styles are classes of one style sheet (stroke colour, fill colour, width, line type), so that a
// group of entities of one style costs a few bytes; only the classes used are defined.
#include "SvgDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>

#include "DocumentParts.h"
#include "Drawing.h"
#include "EntityWriter.h"
#include "LayerPieces.h"
#include "Legend.h"
#include "Palette.h"
#include "Shapes.h"
#include "SvgBuffer.h"
#include "util/Tolerance.h"

namespace JwwView {

namespace {

using namespace JwwGaibu;
using namespace detail;

constexpr double kLongSidePx = 1200.0;
constexpr double kShortSideMinPx = 240.0;
constexpr double kMarginShare = 0.05;  // of the longer side, on every side

// ---- The frame --------------------------------------------------------------------------------

// The picture in drawing units: the drawing from (x0, y0) over w × h, the caption's height under
// it; u drawing units per pixel.
struct Picture {
    double x0 = 0, y0 = 0, w = 0, h = 0, captionH = 0;
    Scale scale;
};

// Everything drawn with a margin around it, the longer side kLongSidePx pixels, the shorter at
// least kShortSideMinPx.
Picture FrameAround(Box box) {
    if (box.empty()) box.add(0, 0);
    Picture p;
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    double longer = std::max(w, h);
    if (!(longer > MyFunc::tolerance::kNoExtent)) longer = 10;
    const double margin = longer * kMarginShare;
    p.x0 = box.x0 - margin;
    p.y0 = box.y0 - margin;
    p.w = w + 2 * margin;
    p.h = h + 2 * margin;
    const double u = std::max(p.w, p.h) / kLongSidePx;
    if (p.w < kShortSideMinPx * u) {
        p.x0 -= (kShortSideMinPx * u - p.w) / 2;
        p.w = kShortSideMinPx * u;
    }
    if (p.h < kShortSideMinPx * u) {
        p.y0 -= (kShortSideMinPx * u - p.h) / 2;
        p.h = kShortSideMinPx * u;
    }
    p.scale.u = u;
    return p;
}

// Widens the picture to its legend where that is wider, and makes room for the caption's lines
// and the legend's rows under the drawing.
void MakeRoomUnder(Picture& p, std::size_t captionLines, Legend& legend) {
    const double u = p.scale.u;
    const double needed = legend.neededPx() * u;
    if (p.w < needed) {
        p.x0 -= (needed - p.w) / 2;
        p.w = needed;
    }
    legend.layOut(std::round(p.w / u));
    const std::size_t lines = captionLines + legend.rows();
    p.captionH = lines == 0 ? 0.0 : (static_cast<double>(lines) * kCaptionLinePx + 10.0) * u;
}

// An indicated point is drawn when it is set and in range.
bool IndicatedShown(const TJwwIndPoint& p) {
    return p.flg && Fine(p.x, p.y);
}

bool AnyIndicated(const TJGdata& g, Box* box) {
    bool any = false;
    for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint& p = g.IPoints[k];
        if (!IndicatedShown(p)) continue;
        any = true;
        if (box) box->add(p.x, p.y);
    }
    return any;
}

// ---- The document -----------------------------------------------------------------------------

void PutHexDigit(SvgBuffer& out, std::size_t v) {
    out.put("0123456789ABCDEF"[v & 15]);
}

// <g id="…"> with a <title> of its name, if it has one.
void OpenNamedGroup(SvgBuffer& out, std::string_view idPrefix, std::size_t lg, int ly,
                    const std::vector<std::u16string>& names, std::size_t k) {
    out.put("<g id=\"");
    out.put(idPrefix);
    out.put("lg");
    PutHexDigit(out, lg);
    if (ly >= 0) {
        out.put("-ly");
        PutHexDigit(out, static_cast<std::size_t>(ly));
    }
    out.put("\">\n");
    if (k < names.size() && !names[k].empty()) {
        out.put("<title>");
        out.text(names[k]);
        out.put("</title>\n");
    }
}

// The group of one state, with what every entity inherits, and its layer groups with their
// entities.
void PutState(DocumentParts& parts, const Layered& l, std::string_view id,
              std::string_view idPrefix, bool highlight) {
    SvgBuffer& out = parts.markup;
    out.put("<g id=\"");
    out.put(id);
    out.put("\" transform=\"scale(1,-1)\" fill=\"none\" stroke-linejoin=\"round\" font-family=\"");
    out.text(FamilyOf(kDefaultFont));
    out.put("\" font-size=\"");
    out.rounded(kTextEm);
    out.put("\">\n");
    const TJGdata& g = *l.data;
    for (std::size_t lg = 0; lg < 16; ++lg) {
        if (l.empty(lg * 16, lg * 16 + 16)) continue;
        OpenNamedGroup(out, idPrefix, lg, -1, g.LGrpName, lg);
        for (int ly = 0; ly < 16; ++ly) {
            const std::size_t k = lg * 16 + static_cast<std::size_t>(ly);
            if (l.empty(k, k + 1)) continue;
            OpenNamedGroup(out, idPrefix, lg, ly, g.LayName, k);
            parts.addLayer(l, k, highlight);
            out.put("</g>\n");
        }
        out.put("</g>\n");
    }
    out.put("</g>\n");
}

// A circle of 5 pixels and the point's number, over everything.
void PutIndicatedPoints(SvgBuffer& out, const TJGdata& g, const Scale& s) {
    if (!AnyIndicated(g, nullptr)) return;
    out.put("<g id=\"indicated-points\" transform=\"scale(1,-1)\" fill=\"none\" stroke=\"");
    PutColour(out, kIndicatedColour);
    out.put("\" stroke-width=\"");
    PutPixels(out, 2, s);
    out.put("\" font-family=\"sans-serif\" font-size=\"12\">\n");
    for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint& p = g.IPoints[k];
        if (!IndicatedShown(p)) continue;
        out.put("<g transform=\"translate(");
        out.number(p.x);
        out.put(' ');
        out.number(p.y);
        out.put(")\"><circle r=\"");
        PutPixels(out, 5, s);
        out.put("\"/><text transform=\"scale(");
        out.rounded(s.u);
        out.put(' ');
        out.rounded(-s.u);
        out.put(")\" x=\"7\" y=\"-7\" stroke=\"none\" fill=\"");
        PutColour(out, kIndicatedColour);
        out.put("\">");
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, k).ptr;
        out.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        out.put("</text></g>\n");
    }
    out.put("</g>\n");
}

// The XML declaration, the <svg> element, the title, the style sheet and the background.
void PutHead(SvgBuffer& out, const Picture& p, const std::u16string& title,
             const StyleClasses& used) {
    const double u = p.scale.u, fullH = p.h + p.captionH;
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    out.rounded(std::round(p.w / u));
    out.put("\" height=\"");
    out.rounded(std::round(fullH / u));
    out.put("\" viewBox=\"");
    out.rounded(p.x0);
    out.put(' ');
    out.rounded(-(p.y0 + p.h));
    out.put(' ');
    out.rounded(p.w);
    out.put(' ');
    out.rounded(fullH);
    out.put("\" xml:space=\"preserve\">\n");
    if (!title.empty()) {
        out.put("<title>");
        out.text(title);
        out.put("</title>\n");
    }
    used.putStyleSheet(out, p.scale);
    out.put("<rect id=\"background\" x=\"");
    out.rounded(p.x0);
    out.put("\" y=\"");
    out.rounded(-(p.y0 + p.h));
    out.put("\" width=\"");
    out.rounded(p.w);
    out.put("\" height=\"");
    out.rounded(fullH);
    out.put("\" fill=\"");
    PutColour(out, kBackgroundColour);
    out.put("\"/>\n");
}

}  // namespace

SvgDocument detail::Draw(const TJGdata& handOver, const DrawingOptions& options, DrawingLog* log) {
    const std::size_t entities =
        static_cast<std::size_t>(std::max(0, handOver.EntN)) +
        (options.reply ? static_cast<std::size_t>(std::max(0, options.reply->EntN)) : 0);
    const unsigned threads = ThreadsFor(entities, options.threads);

    Layered base, reply;
    SortByLayer(handOver, threads, base);
    if (options.reply) SortByLayer(*options.reply, threads, reply);
    if (log) {
        log->handOver.codes.assign(handOver.EntNo.size(), 0);
        base.codes = log->handOver.codes.data();
        if (options.reply) {
            log->reply.codes.assign(options.reply->EntNo.size(), 0);
            reply.codes = log->reply.codes.data();
        }
    }

    Box box = base.box;
    box.add(reply.box);
    const bool indicated = AnyIndicated(handOver, &box);
    Picture picture = FrameAround(box);
    Legend legend({!base.box.empty(), !reply.box.empty(), indicated, !options.caption.empty()});
    MakeRoomUnder(picture, options.caption.size(), legend);

    DocumentParts parts;
    PutState(parts, base, "hand-over", "", false);
    if (options.reply) PutState(parts, reply, "reply", "reply-", true);
    PutIndicatedPoints(parts.markup, handOver, picture.scale);
    PutCaption(parts.markup, options.caption, legend, picture.x0, -picture.y0, picture.scale);
    parts.markup.put("</svg>\n");
    Box frame;
    frame.add(picture.x0, picture.y0);
    frame.add(picture.x0 + picture.w, picture.y0 + picture.h);
    SvgDocument svg = parts.join(
        picture.scale, threads,
        [&](SvgBuffer& out, const StyleClasses& used) {
            PutHead(out, picture, options.title, used);
            if (log) log->used = used;
        },
        log ? &frame : nullptr);
    if (log) {
        log->scale = picture.scale;
        log->frame = frame;
        log->handOver.places = parts.placesOf(base);
        log->reply.places = parts.placesOf(reply);
        log->handOver.order = std::move(base.order);
        log->handOver.at = base.at;
        log->reply.order = std::move(reply.order);
        log->reply.at = reply.at;
    }
    return svg;
}

SvgDocument DrawSvg(const TJGdata& handOver, const DrawingOptions& options) {
    try {
        return Draw(handOver, options, nullptr);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

}  // namespace JwwView
