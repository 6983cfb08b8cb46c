/*
 * Builds the text block under the picture: caption lines first, then a legend with a sample beside
 * each label. The constructor picks the entries from what was drawn, neededPx() tells how wide the
 * picture must be, and layOut() gives each entry its row and x. PutCaption() then writes
 * everything in one group that scales pixels to drawing units. layOut() has to run before it,
 * because the entries' positions and the row count are zero until then.
 */
#include "Legend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EntityWriter.h"
#include "SvgDrawing.h"

namespace JwwView::detail {

namespace {

constexpr double kMarginPx = 10;                   // left and right of the rows
constexpr double kSwatchPx = 30;                   // the sample before a label
constexpr double kLabelGapPx = 8;                  // between sample and label
constexpr double kEntryGapPx = 24;                 // between entries of a row
// An estimate, 0.62 * 14 = 8.68 pixels, as no font is measured here.
constexpr double kCharPx = 0.62 * kCaptionFontPx;  // a wide sans-serif character

// Three pens of the host's table, for the hand-over entities' sample.
constexpr std::int32_t kSamplePens[] = {1, 2, 3};

void PutPx(SvgBuffer& out, double v) {
    out.rounded(v);
}

void PutLine(SvgBuffer& out, double x1, double y1, double x2, double y2, std::uint32_t rgb,
             double width) {
    out.put("<line x1=\"");
    PutPx(out, x1);
    out.put("\" y1=\"");
    PutPx(out, y1);
    out.put("\" x2=\"");
    PutPx(out, x2);
    out.put("\" y2=\"");
    PutPx(out, y2);
    out.put("\" stroke=\"");
    PutColour(out, rgb);
    out.put("\" stroke-width=\"");
    PutPx(out, width);
    out.put("\"/>\n");
}

}  // namespace

double Legend::Entry::widthPx() const {
    return kSwatchPx + kLabelGapPx + std::ceil(static_cast<double>(std::strlen(label)) * kCharPx);
}

Legend::Legend(const Drawn& d) {
    if (d.handOver)
        entries_.push_back({Swatch::Entities, "the hand-over entities, in their own colours"});
    if (d.reply) entries_.push_back({Swatch::Reply, "the reply"});
    if (d.indicated) entries_.push_back({Swatch::Indicated, "an indicated point"});
    if (d.caption)
        entries_.push_back(
            {Swatch::Caption, "above: the reply's notes; with jwc-try, the outcome"});
}

double Legend::neededPx() const {
    double widest = 0;
    for (const Entry& e : entries_)
        widest = std::max(widest, e.widthPx());
    // With no entries this is just the two margins, 20 pixels.
    return widest + 2 * kMarginPx;
}

void Legend::layOut(double widthPx) {
    // Starting from zero lets the layout be repeated for another width.
    rows_ = 0;
    double x = kMarginPx;
    for (Entry& e : entries_) {
        // An entry that would cross the right margin starts a new row. After "the reply" (117
        // wide) x is 10 + 117 + 24 = 151; "an indicated point" needs 195 and would end at 346, so
        // it stays on the row from a width of 356 on. An entry too wide for any row still gets
        // one.
        if (rows_ == 0 || (x > kMarginPx && x + e.widthPx() > widthPx - kMarginPx)) {
            x = kMarginPx;
            ++rows_;
        }
        e.x = x;
        e.row = rows_ - 1;
        x += e.widthPx() + kEntryGapPx;
    }
}

void Legend::putSwatch(SvgBuffer& out, const Entry& e, double y) const {
    // y is the label's base line; 5 pixels higher is roughly the middle of its letters.
    const double mid = y - 5;
    switch (e.swatch) {
        case Swatch::Entities:
            for (std::size_t i = 0; i < std::size(kSamplePens); ++i) {
                // The strokes start at 2, 12 and 22 and are 6 wide, so the last ends at 28, inside
                // the 30 of the sample.
                const double x = e.x + 2 + 10 * static_cast<double>(i);
                PutLine(out, x, mid + 5, x + 6, mid - 5, PenColour(kSamplePens[i]), 2);
            }
            break;
        case Swatch::Reply:
            PutLine(out, e.x, mid, e.x + kSwatchPx, mid, kHighlightColour, 3);
            break;
        case Swatch::Indicated:
            out.put("<circle cx=\"");
            PutPx(out, e.x + kSwatchPx / 2);
            out.put("\" cy=\"");
            PutPx(out, mid);
            out.put("\" r=\"5\" fill=\"none\" stroke=\"");
            PutColour(out, kIndicatedColour);
            out.put("\" stroke-width=\"2\"/>\n");
            break;
        case Swatch::Caption:  // lines of text
            for (int i = 0; i < 3; ++i)
                PutLine(out, e.x + 4, y - 10 + 4 * i, e.x + kSwatchPx - 4, y - 10 + 4 * i,
                        kCaptionColour, 1.5);
            break;
    }
}

void Legend::put(SvgBuffer& out, double y) const {
    if (entries_.empty()) return;
    out.put("<g id=\"legend\">\n");
    for (const Entry& e : entries_) {
        const double base = y + static_cast<double>(e.row) * kCaptionLinePx;
        putSwatch(out, e, base);
        out.put("<text x=\"");
        PutPx(out, e.x + kSwatchPx + kLabelGapPx);
        out.put("\" y=\"");
        PutPx(out, base);
        out.put("\">");
        // The labels are literals from the constructor without "<" or "&", so they can be put out
        // as they stand.
        out.put(e.label);
        out.put("</text>\n");
    }
    out.put("</g>\n");
}

void PutCaption(SvgBuffer& out, const std::vector<std::u16string>& lines, const Legend& legend,
                double x0, double bottom, const Scale& s) {
    // Without lines and rows no empty group is written.
    if (lines.empty() && legend.rows() == 0) return;
    out.put("<g id=\"caption\" transform=\"translate(");
    out.rounded(x0);
    out.put(' ');
    out.rounded(bottom);
    out.put(")scale(");
    out.rounded(s.u);
    out.put(")\" fill=\"");
    PutColour(out, kCaptionColour);
    out.put("\" font-family=\"sans-serif, ");
    out.put(kFontFallback);
    out.put("\" font-size=\"");
    out.rounded(kCaptionFontPx);
    out.put("\">\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.put("<text x=\"");
        PutPx(out, kMarginPx);
        out.put("\" y=\"");
        PutPx(out, (static_cast<double>(i) + 1) * kCaptionLinePx);
        out.put("\">");
        out.text(lines[i]);
        out.put("</text>\n");
    }
    // The legend continues the line grid: after two caption lines at 20 and 40 its first base line
    // is at 60.
    legend.put(out, (static_cast<double>(lines.size()) + 1) * kCaptionLinePx);
    out.put("</g>\n");
}

}  // namespace JwwView::detail
