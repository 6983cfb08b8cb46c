/*
 * Turns the colour, line type and line width numbers of entities into small class indices, and
 * those into class names and CSS rules. ColourClass, DashOf and PxOf do the first step, folding
 * unknown or out-of-range numbers into a default. StyleClasses then writes each name through
 * PutClassName and sets that class's bit in one of four masks, which putRules later reads back.
 * The rules therefore have to be written after the last class has been noted, or after the masks
 * of separately written parts have been merged with add.
 */
#include "Palette.h"

#include <charconv>
#include <span>

#include "SvgDrawing.h"

namespace JwwView {

namespace {

constexpr std::uint32_t kPen[10] = {0x000000, 0x00C0C0, 0x000000, 0x00C000, 0xC0C000,
                                    0xC000C0, 0x0000FF, 0x008080, 0xFF0080, 0xFF80FF};
// 101 to 116; 105, pure yellow, would not show on white and is drawn dark yellow.
constexpr std::uint32_t kPenExtended[16] = {
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xC8A000, 0xFF00FF, 0x00FFFF, 0x000000,
    0xC00080, 0xC08040, 0xFF8000, 0x80C080, 0x0080FF, 0x8040FF, 0xC0C0C0, 0x808080};

// Dash patterns in pixels of line types 2 to 9; 12 to 19 are the same at twice the length.
constexpr double kDash2[] = {6, 3}, kDash3[] = {12, 4}, kDash4[] = {1.5, 3},
                 kDash5[] = {12, 3, 1.5, 3}, kDash6[] = {20, 3, 1.5, 3},
                 kDash7[] = {12, 3, 1.5, 3, 1.5, 3}, kDash8[] = {20, 3, 1.5, 3, 1.5, 3},
                 kDash9[] = {1, 1.5};
// Indexed by dash class 0 to 8; the empty first entry stands for a solid line.
const std::span<const double> kDashes[] = {{},     kDash2, kDash3, kDash4, kDash5,
                                           kDash6, kDash7, kDash8, kDash9};

// The line type of a dash class: 2 to 9, 12 to 19.
int LineTypeOfDash(int d) {
    // Class 8 gives 9 and class 10 gives 12; the step from +1 to +2 skips line type 10.
    return d < 9 ? d + 1 : d + 2;
}

// Four characters are enough because the largest number written here is 116.
void PutSmall(detail::SvgBuffer& out, int n) {
    char digits[4];
    out.put(std::string_view(
        digits, static_cast<std::size_t>(std::to_chars(digits, digits + 4, n).ptr - digits)));
}

// The one writer of class names: a letter, then the number the class stands for.
enum class Family : char { Stroke = 'c', Fill = 'f', Width = 'w', Dash = 't' };
// The highlight is tested first: as class 26 it would otherwise come out as 117. Class 10 gives
// 101 and class 25 gives 116.
void PutClassName(detail::SvgBuffer& out, Family f, int index) {
    out.put(static_cast<char>(f));
    if ((f == Family::Stroke || f == Family::Fill) && index == detail::kHighlightClass)
        out.put('h');
    else if (f == Family::Stroke || f == Family::Fill)
        PutSmall(out, index <= 9 ? index : index + 91);  // 0 to 9, 101 to 116
    else if (f == Family::Dash)
        PutSmall(out, LineTypeOfDash(index));
    else
        PutSmall(out, index);
}

}  // namespace

// Gives the same colour as ClassColour(ColourClass(colour)), so the ranges here and there must
// change together.
std::uint32_t PenColour(std::int32_t colour) {
    if (colour >= 1 && colour <= 9) return kPen[colour];
    if (colour >= 101 && colour <= 116) return kPenExtended[colour - 101];
    return 0;
}

namespace detail {

void PutPixels(SvgBuffer& out, double pixels, const Scale& s) {
    char buf[kNumberRoom];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, pixels * s.u, std::chars_format::general, 6);
    out.put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void PutColour(SvgBuffer& out, std::uint32_t rgb) {
    static const char kHex[] = "0123456789abcdef";
    char* p = out.room(7);
    *p++ = '#';
    for (int shift = 20; shift >= 0; shift -= 4)
        *p++ = kHex[(rgb >> shift) & 0xF];
    out.advance(p);
}

// Swaps the lowest and third bytes and keeps green in place: 0x0000FF becomes 0xFF0000.
std::uint32_t HostRgb(std::int32_t rgb) {
    if (rgb < 0 || rgb > 0xFFFFFF) return 0;
    const auto v = static_cast<std::uint32_t>(rgb);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

std::uint8_t ColourClass(std::int32_t col) {
    if (col >= 1 && col <= 9) return static_cast<std::uint8_t>(col);
    if (col >= 101 && col <= 116) return static_cast<std::uint8_t>(col - 91);
    return 0;
}

// There is no range check: c must be 0 to 26. kRgb has no entry in either table.
std::uint32_t ClassColour(int c) {
    if (c == kHighlightClass) return kHighlightColour;
    return c <= 9 ? kPen[c] : kPenExtended[c - 10];
}

// Line type 11 falls through to 0 like any other solid line, so class 9 is never returned.
int DashOf(std::int32_t ltp) {
    if (ltp >= 2 && ltp <= 9) return ltp - 1;
    if (ltp >= 12 && ltp <= 19) return ltp - 2;
    return 0;
}

int PxOf(std::int32_t wid) {
    return wid < 1 ? 1 : wid > 16 ? 16 : static_cast<int>(wid);
}

void StyleClasses::stroke(SvgBuffer& out, std::uint8_t c) {
    PutClassName(out, Family::Stroke, c);
    // The class number is the bit position, so it must stay below 32; noting a class twice changes
    // nothing.
    stroke_ |= 1u << c;
}
void StyleClasses::fill(SvgBuffer& out, std::uint8_t c) {
    PutClassName(out, Family::Fill, c);
    fill_ |= 1u << c;
}
void StyleClasses::width(SvgBuffer& out, int px) {
    PutClassName(out, Family::Width, px);
    widths_ |= 1u << px;
}
void StyleClasses::dash(SvgBuffer& out, int d) {
    PutClassName(out, Family::Dash, d);
    dashes_ |= 1u << d;
}

// Writes only the opening tag; closing the group is left to the caller.
void StyleClasses::openGroup(SvgBuffer& out, const Style& s) {
    out.put("<g class=\"");
    switch (s.paint) {
        case Paint::Stroke:
            stroke(out, s.colour);
            out.put(' ');
            width(out, s.px);
            // Solid lines get no dash class, and putRules has no rule for class 0 either.
            if (s.dash != 0) {
                out.put(' ');
                dash(out, s.dash);
            }
            out.put("\">\n");
            break;
        case Paint::Fill:
            fill(out, s.colour);
            out.put("\">\n");
            break;
        case Paint::Solid:
            // An RGB value has no class, so it goes into the tag as attributes and only the width
            // is noted. This test must come before fill and stroke, whose shift by 255 would be
            // undefined.
            if (s.colour == kRgb) {
                out.put(' ');
                width(out, s.px);
                out.put("\" fill=\"");
                PutColour(out, s.rgb);
                out.put("\" stroke=\"");
                PutColour(out, s.rgb);
                out.put("\">\n");
            } else {
                fill(out, s.colour);
                out.put(' ');
                stroke(out, s.colour);
                out.put(' ');
                width(out, s.px);
                out.put("\">\n");
            }
            break;
        case Paint::None:
            out.put("\">\n");
            break;
    }
}

void StyleClasses::add(const StyleClasses& o) {
    stroke_ |= o.stroke_;
    fill_ |= o.fill_;
    widths_ |= o.widths_;
    dashes_ |= o.dashes_;
}

// Sets the low bits of each mask, for example bits 0 to 26 for the 27 colour classes. Dash bits 0
// and 9 are set too but produce no rule.
StyleClasses StyleClasses::Every() {
    StyleClasses all;
    all.stroke_ = all.fill_ = (1u << kColourClasses) - 1;
    all.widths_ = (1u << (kMostPx + 1)) - 1;
    all.dashes_ = (1u << kDashKinds) - 1;
    return all;
}

void StyleClasses::putStyleSheet(SvgBuffer& out, const Scale& s) const {
    out.put("<style type=\"text/css\"><![CDATA[\n");
    putRules(out, s);
    out.put("]]></style>\n");
}

// Goes through the classes in ascending order, so the text depends on which were noted and not on
// when. The prefix is put directly before the dot, so a descendant selector must bring its own
// trailing space.
void StyleClasses::putRules(SvgBuffer& out, const Scale& s, std::string_view prefix) const {
    for (int c = 0; c < kColourClasses; ++c) {
        if (stroke_ >> c & 1) {
            if (!prefix.empty()) out.put(prefix);
            out.put('.');
            PutClassName(out, Family::Stroke, c);
            out.put("{stroke:");
            PutColour(out, ClassColour(c));
            out.put("}\n");
        }
        if (fill_ >> c & 1) {
            if (!prefix.empty()) out.put(prefix);
            out.put('.');
            PutClassName(out, Family::Fill, c);
            out.put("{fill:");
            PutColour(out, ClassColour(c));
            out.put("}\n");
        }
    }
    for (int px = 0; px <= kMostPx; ++px) {
        if (!(widths_ >> px & 1)) continue;
        if (!prefix.empty()) out.put(prefix);
        out.put('.');
        PutClassName(out, Family::Width, px);
        out.put("{stroke-width:");
        PutPixels(out, px, s);
        out.put("}\n");
    }
    for (int d = 1; d < kDashKinds; ++d) {
        if (!(dashes_ >> d & 1)) continue;
        // Classes from 9 up reuse the patterns of the first nine at double length: class 12 (t14)
        // takes entry 3, {1.5, 3}, and at one unit per pixel is written as "3 6".
        const std::span<const double> pattern = kDashes[d < 9 ? d : d - 9];
        const double factor = d < 9 ? 1.0 : 2.0;
        // Reached by class 9, which maps to the empty entry 0.
        if (pattern.empty()) continue;  // solid
        if (!prefix.empty()) out.put(prefix);
        out.put('.');
        PutClassName(out, Family::Dash, d);
        out.put("{stroke-dasharray:");
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (i) out.put(' ');
            PutPixels(out, pattern[i] * factor, s);
        }
        out.put("}\n");
    }
}

}  // namespace detail

}  // namespace JwwView
