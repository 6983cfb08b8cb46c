/// @file
/// Unit MyFunc: free helpers without state.
///
/// Conversions between text and numbers, text slicing by 0-based UTF-16 positions, character
/// classes, small file, keyboard and colour utilities, and plane geometry. None of them throws or
/// shows anything: invalid input gives a fixed fallback value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Unit MyFunc: text and number conversions, text slicing, character classes, plane geometry.
namespace MyFunc {

// ---- Number conversions ------------------------------------------------------------------------

/// Decimal or hexadecimal ("$", "x", "X", "0x", "0X") integer after optional leading blanks and
/// one sign; hexadecimal numbers are 32-bit patterns. Anything else, or a decimal out of range,
/// gives 0.
std::int32_t TextToInt(std::u16string_view s);

/// Decimal text of i, "-" for negative values.
std::u16string IntToText(std::int32_t i);

/// Decimal real with "." as the decimal point whatever the locale; anything else gives 0.0.
double TextToFloat(std::u16string_view s);

/// Shortest general form with 15 significant digits: fixed for 0.0001 <= |v| < 1e15, else
/// scientific ("1E-5", "1.5E20"); INF, -INF, NAN. Uses the process's decimal separator: that of
/// the C locale's LC_NUMERIC, "." unless the program calls setlocale (the user's Windows setting
/// does not reach it by itself); a number for a reply line goes through appendFloatField.
std::u16string FloatToText(double v);

/// Fixed-point text with exactly n decimals (none, and no separator, for n <= 0), halves rounded
/// away from zero on the exact value of the double, at most 18 significant digits: the decimals
/// past them are zeros, however many are asked for. From 1e18 on scientific; INF, -INF, NAN. The
/// process's decimal separator. The empty text when the text does not fit in memory.
std::u16string FloatToFixed(std::int32_t n, double v);

/// IntToText(i) appended to `out`, for building reply lines in a reused buffer.
void appendIntText(std::u16string& out, std::int32_t i);
/// FloatToText(v) appended to `out`, with the process's decimal separator.
void appendFloatText(std::u16string& out, double v);
/// FloatToText(v) appended to `out` with "." as the decimal point whatever the locale: a number
/// field of a reply line, as every S_ command writes it (the host and the reader take "." only).
void appendFloatField(std::u16string& out, double v);

/// Removes trailing zeros of a decimal mantissa (and a bare "."), keeping an upper-case
/// exponent.
std::u16string TrimZeros(std::u16string_view s);

// ---- Text slicing (0-based positions in UTF-16 code units) -------------------------------------

/// Length of s in UTF-16 code units.
std::int32_t TextLength(std::u16string_view s);
/// The one code unit at position i; the empty text when i lies outside s.
std::u16string TextCharAt(std::u16string_view s, std::int32_t i);
/// Position of the first occurrence of sub in s; -1 when absent or when sub is empty.
std::int32_t TextPos(std::u16string_view sub, std::u16string_view s);
/// s from position i to its end; a negative i gives the whole text, i at or past its end none.
std::u16string TextFrom(std::u16string_view s, std::int32_t i);
/// At most n code units of s from position i; a negative i counts as 0, n <= 0 gives none.
std::u16string TextMid(std::u16string_view s, std::int32_t i, std::int32_t n);

// ---- Character classes -------------------------------------------------------------------------

/// s without blanks, control characters and ideographic spaces (keeps code units above U+0020
/// other than U+3000); empty for a text without a visible character.
std::u16string StripBlanks(std::u16string_view s);
/// " " <= s <= "~" or "｡" <= s <= "ﾟ" in ordinal order of code units.
bool IsHalfWidth(std::u16string_view s);
/// 1 for a high surrogate, 2 for a low surrogate, 0 otherwise (first code unit of a non-empty
/// s).
std::int32_t SurrogateKind(std::u16string_view s);

// ---- Text geometry -----------------------------------------------------------------------------

/// Length in drawing units of the text `s` along its direction, for the character width `mw`
/// (the width of a full-width character: a text's `mw`, a text kind's `MjsW`) and the character
/// spacing `md`: every full-width character counts |mw|, every half-width one |mw| / 2, and `md`
/// stands between each two characters (n − 1 times for n characters; a negative spacing draws
/// them closer). Half-width are the characters below U+2E80 (ASCII, Latin, Greek, Cyrillic and
/// the symbols there) and the half-width katakana U+FF61 to U+FF9F; all others are full-width
/// (kana, kanji, the full-width forms such as "Ａ", the ideographic space), a surrogate pair being
/// one character. 0 for the empty text. A mirrored text (negative `mw`) runs backwards from its
/// start by the same length. The pictures of jwc-view measure texts with it; the host lays a
/// text out with its own font.
double TextRunLength(std::u16string_view s, double mw, double md);

// ---- File, keyboard and colour utilities -------------------------------------------------------

/// True when a file (not a folder) of that name exists, links followed; false for "".
bool FileThere(std::u16string_view name);
/// Checks the path and deletes the file; false when a check or the deletion fails. Never
/// throws.
bool RemoveFile(std::u16string_view name);
/// True while the Escape key is held down.
bool EscPressed();
/// r + g * 256 + b * 65536 (32-bit wrap-around; callers pass 0 to 255).
std::int32_t PackRGB(std::int32_t r, std::int32_t g, std::int32_t b);

// ---- Plane geometry (radians, counter-clockwise from +x) ---------------------------------------

/// x of (x, y) turned by the angle a (radians, counter-clockwise) about (cx, cy).
double RotateX(double x, double y, double cx, double cy, double a);
/// y of (x, y) turned by the angle a (radians, counter-clockwise) about (cx, cy).
double RotateY(double x, double y, double cx, double cy, double a);
/// (rx, ry) := (x, y) turned by the angle a (radians, counter-clockwise) about (cx, cy).
void RotatePoint(double& rx, double& ry, double x, double y, double cx, double cy, double a);
/// Direction of (dx, dy) in [0, 2pi); a zero vector and angles within 1e-10 of 0 give 0.
double LineAngle(double dx, double dy);
/// Distance between (x1, y1) and (x2, y2).
double PointDistance(double x1, double y1, double x2, double y2);
/// |a - b| <= 1e-10.
bool NearlyEqual(double a, double b);
/// Whether the foot of the perpendicular from (px, py) lies on the segment; off is the signed
/// distance from the line, positive on the left.
bool PointOnSegment(double& off, double x1, double y1, double x2, double y2, double px, double py);
/// Intersection of the lines through A and B: 0 parallel (px, py untouched), 1 within both
/// segments, 2 outside at least one.
std::int32_t SegmentCross(double& px, double& py, double ax1, double ay1, double ax2, double ay2,
                          double bx1, double by1, double bx2, double by2);

}  // namespace MyFunc
