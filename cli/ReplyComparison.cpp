/*
 * Compares two replies held as bytes and describes the first line that differs, down to the field
 * and the numeric difference where there is one. CompareWithExpected first settles whether both
 * sides have a reply, and CompareReplies then chooses by their encodings, which are read from the
 * byte-order marks. Replies in one encoding are walked as raw lines, others as decoded text. Both
 * walks end in Describe, which splits the two lines into fields and subtracts numbers as exact
 * decimals.
 */
#include "ReplyComparison.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/Utf8.h"

namespace cli {

namespace {

using platform::TextEncoding;

// About this many bytes of whole lines are decoded at a time.
constexpr std::size_t kStretchBytes = std::size_t{1} << 20;

// The bytes to skip at the start. Ansi has none, because ReplyEncoding gives it to bytes that
// carry no mark.
std::size_t MarkLength(TextEncoding e) {
    return e == TextEncoding::Utf8 ? 3 : e == TextEncoding::Ansi ? 0 : 2;
}

// The text of UTF-16 bytes; an odd last byte becomes U+FFFD.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Through unsigned char a byte from 0x80 up stays positive; a negative value would spread
        // its sign bits over the other half of the unit. The bytes 0x42 0x30 give 0x3042 in
        // little-endian order.
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? a << 8 | b : b << 8 | a));
    }
    if (bytes.size() % 2 != 0) out.push_back(u'\uFFFD');
    return out;
}

bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// Splits `text` at `at` as RawLines splits bytes: the line from there, its end, and where the
// next one begins.
std::u16string_view SplitLine(std::u16string_view text, std::size_t& at, LineEnd& end) {
    std::size_t i = at;
    while (i < text.size() && !IsLineEnd(text[i]))
        ++i;
    const std::u16string_view line = text.substr(at, i - at);
    end = LineEnd::kNone;
    if (i < text.size() && text[i] == u'\n') {
        end = LineEnd::kLf;
        ++i;
    } else if (i < text.size()) {
        // A CR directly before an LF takes both, so that the pair is one line end and not a CR
        // followed by an empty line.
        const bool crlf = i + 1 < text.size() && text[i + 1] == u'\n';
        end = crlf ? LineEnd::kCrLf : LineEnd::kCr;
        i += crlf ? 2 : 1;
    }
    at = i;
    return line;
}

// ---- Numbers as exact decimals -------------------------------------------------------------

// digits × 10^exponent, the digits without leading or trailing zeros ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    // The power of ten of the last digit: 12.50 is held as "125" with exponent -1.
    long exponent = 0;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Takes an optional sign, digits with an optional point, and an optional exponent; anything left
// over gives nullopt. For "-0.0450e2" the digits are "00450" with four of them a fraction, so the
// exponent is 2 - 4 = -2. Without the outer zeros that is "45" with exponent -1, which is -4.5.
std::optional<Decimal> ParseDecimal(std::u16string_view s) {
    Decimal d;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) d.negative = s[i++] == u'-';
    std::size_t digits = 0, fraction = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits)
        d.digits += static_cast<char>(s[i]);
    if (i < s.size() && s[i] == u'.') {
        for (++i; i < s.size() && IsDigit(s[i]); ++i, ++fraction)
            d.digits += static_cast<char>(s[i]);
    }
    // A bare sign or point is no number, while "5." and ".5" are.
    if (digits + fraction == 0) return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        bool minus = false;
        if (++i < s.size() && (s[i] == u'+' || s[i] == u'-')) minus = s[i++] == u'-';
        const std::size_t first = i;
        // Six exponent digits at most are read, which keeps the value within a long. A seventh is
        // left over and makes the text fail at the check against s.size() below.
        for (; i < s.size() && IsDigit(s[i]) && i - first < 6; ++i)
            exponent = exponent * 10 + (s[i] - u'0');
        if (i == first) return std::nullopt;
        if (minus) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;
    d.exponent = exponent - static_cast<long>(fraction);
    const std::size_t lead = d.digits.find_first_not_of('0');
    d.digits.erase(0, lead == std::string::npos ? d.digits.size() : lead);
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    // A zero has no digits left. Its exponent is cleared so that 0.0000 or 0e900 does not stretch
    // the range of places that Subtract has to line up.
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

// a + b or a − b (a ≥ b) of digit strings of the same length.
std::string AddDigits(const std::string& a, const std::string& b, bool subtract) {
    // The place added in front takes the last carry, so 95 + 07 gives "102" and 95 - 07 gives
    // "088"; Format removes the leading zeros.
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t k = a.size(); k-- > 0;) {
        int v = (a[k] - '0') + (subtract ? -(b[k] - '0') : b[k] - '0') + carry;
        // The carry is 1 after a sum above 9 and -1 as a borrow. With a ≥ b the last borrow is
        // paid back before the front place, which therefore stays a digit.
        carry = v < 0 ? -1 : v > 9 ? 1 : 0;
        v -= carry * 10;
        out[k + 1] = static_cast<char>('0' + v);
    }
    out[0] = static_cast<char>('0' + carry);
    return out;
}

// Accepts digits with zeros at either end, as Subtract leaves them. "125" becomes 12.5 with
// exponent -1, 0.00125 with exponent -5 and 1.25e22 with exponent 20.
std::string Format(Decimal d) {
    const std::size_t lead = d.digits.find_first_not_of('0');
    // Returning before the sign is looked at keeps a zero difference from being written as "-0",
    // and leaves a nonzero digit to stop the loop below.
    if (lead == std::string::npos) return "0";
    d.digits.erase(0, lead);
    while (d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    const long length = static_cast<long>(d.digits.size());
    // The power of ten of the first digit, which decides between plain and exponent notation.
    const long scientific = length - 1 + d.exponent;
    std::string out = d.negative ? "-" : "";
    if (scientific < -6 || scientific > 15) {
        // One digit before the point and the exponent after the digits.
        out += d.digits[0];
        if (length > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        return out.append("e").append(std::to_string(scientific));
    }
    if (d.exponent >= 0)
        return out.append(d.digits).append(static_cast<std::size_t>(d.exponent), '0');
    const long point = length + d.exponent;  // digits before the decimal point
    if (point > 0) {
        out.append(d.digits, 0, static_cast<std::size_t>(point)) += '.';
        return out.append(d.digits, static_cast<std::size_t>(point));
    }
    return out.append("0.").append(static_cast<std::size_t>(-point), '0').append(d.digits);
}

// a − b, exactly; in doubles when the two are too far apart to be written out in digits.
std::string Subtract(const Decimal& a, const Decimal& b) {
    // Both numbers are padded with zeros to the same places, from 10^low up to just below 10^high.
    // For 12.5 - 3, low is -1 and high is 2, so "125" and "030" give "0095" with exponent -1,
    // which is 9.5.
    const long low = std::min(a.exponent, b.exponent);
    const long high = std::max(a.exponent + static_cast<long>(a.digits.size()),
                               b.exponent + static_cast<long>(b.digits.size()));
    // An empty string tells NumberDifference to use doubles; a difference worked out here is at
    // least "0". The pair 1e900 and 1 would need 901 places and ends here.
    if (high - low > 800) return {};
    auto aligned = [&](const Decimal& d) {
        std::string s(
            static_cast<std::size_t>(high - d.exponent - static_cast<long>(d.digits.size())), '0');
        return s + d.digits + std::string(static_cast<std::size_t>(d.exponent - low), '0');
    };
    const std::string x = aligned(a), y = aligned(b);
    Decimal r;
    r.exponent = low;
    // With different signs the sizes add up and the sign of `a` holds: 2 - (-3) is 5, and -2 - 3
    // is -5.
    if (a.negative != b.negative) {
        r.negative = a.negative;
        r.digits = AddDigits(x, y, false);
    } else if (x >= y) {
        r.negative = a.negative;
        r.digits = AddDigits(x, y, true);
    } else {
        // Strings of equal length compare as their numbers do, so the larger one can be put first,
        // as AddDigits needs. Swapping them turns the sign: 3 - 5 is -(5 - 3).
        r.negative = !a.negative;
        r.digits = AddDigits(y, x, true);
    }
    return Format(r);
}

// a − b in doubles; nullopt when one is beyond their range.
std::optional<std::string> SubtractAsDoubles(std::u16string_view a, std::u16string_view b) {
    auto value = [](std::u16string_view s) -> std::optional<double> {
        // Both texts have passed ParseDecimal before this is called, so they are ASCII and
        // narrowing loses nothing.
        const std::string ascii(s.begin(), s.end());
        double v = 0;
        const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
        if (r.ec != std::errc()) return std::nullopt;
        return v;
    };
    const std::optional<double> x = value(a), y = value(b);
    if (!x || !y) return std::nullopt;
    char buffer[32];
    // This form of to_chars writes the shortest text that reads back as the same double, which
    // fits in 32 characters. It adds no terminating null, so the end comes from r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *x - *y);
    return std::string(buffer, r.ptr);
}

// The key in front of a number: what comes before its first digit, sign or point.
std::size_t KeyLength(std::u16string_view field) {
    std::size_t i = 0;
    // The key of "x12.5" has length 1. A field without a number is all key, and ParseDecimal then
    // refuses the empty rest.
    while (i < field.size() && !IsDigit(field[i]) && field[i] != u'+' && field[i] != u'-' &&
           field[i] != u'.')
        ++i;
    return i;
}

// ---- The first difference ------------------------------------------------------------------

void FindField(LineDifference& d) {
    const std::vector<std::u16string> e = SplitFields(*d.expected);
    const std::vector<std::u16string> a = SplitFields(*d.actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i])
        ++i;
    if (i == e.size() && i == a.size()) return;  // the same fields, other separators
    // Fields count from 1. If one line has run out, this is the first field that only the other
    // line has, and no delta is set.
    d.field = i + 1;
    // The delta is actual minus expected: 2.5 expected and 2.75 written give 0.25.
    if (i < e.size() && i < a.size()) d.delta = NumberDifference(a[i], e[i]);
}

LineDifference Describe(std::size_t line, std::optional<std::u16string> expected,
                        std::optional<std::u16string> actual, LineEnd expectedEnd,
                        LineEnd actualEnd) {
    LineDifference d;
    d.line = line;
    d.expected = std::move(expected);
    d.actual = std::move(actual);
    d.expectedEnd = expectedEnd;
    d.actualEnd = actualEnd;
    // When one reply has ended there is no pair of lines to compare, so only the line that exists
    // is reported.
    if (d.expected && d.actual) {
        d.endOnly = *d.expected == *d.actual;
        if (!d.endOnly) FindField(d);
    }
    return d;
}

// In one encoding the lines' bytes can be compared as they are; only the differing ones are
// decoded.
std::optional<LineDifference> FirstDifferenceOfBytes(std::string_view expected,
                                                     std::string_view actual) {
    RawLines e(expected), a(actual);
    // One side's encoding serves both, as CompareReplies calls this only when they are equal.
    const TextEncoding encoding = e.encoding();
    RawLine le, la;
    // Both readers move one line per round, so `n` is the line number in both. Reaching the end of
    // both together means that no line differs.
    for (std::size_t n = 1;; ++n) {
        const bool he = e.next(le), ha = a.next(la);
        if (!he && !ha) return std::nullopt;
        if (he && ha && le.text == la.text && le.end == la.end) continue;
        return Describe(n, he ? std::optional(DecodeLine(le.text, encoding)) : std::nullopt,
                        ha ? std::optional(DecodeLine(la.text, encoding)) : std::nullopt, le.end,
                        la.end);
    }
}

// In two encodings the lines are compared as text.
std::optional<LineDifference> FirstDifferenceOfTexts(std::string_view expected,
                                                     std::string_view actual) {
    TextLines e(expected), a(actual);
    std::u16string_view te, ta;
    LineEnd ee = LineEnd::kNone, ea = LineEnd::kNone;
    for (std::size_t n = 1;; ++n) {
        const bool he = e.next(te, ee), ha = a.next(ta, ea);
        if (!he && !ha) return std::nullopt;
        if (he && ha && te == ta && ee == ea) continue;
        // The views point into text that the readers replace as they go on, so the differing lines
        // are copied into strings of their own.
        return Describe(n, he ? std::optional(std::u16string(te)) : std::nullopt,
                        ha ? std::optional(std::u16string(ta)) : std::nullopt, ee, ea);
    }
}

// The first line of a reply, as the difference of a reply where none is expected (or the other
// way round).
std::optional<LineDifference> FirstLineAlone(std::string_view bytes, bool expected) {
    TextLines lines(bytes);
    std::u16string_view text;
    LineEnd end = LineEnd::kNone;
    // A reply that is nothing but a byte-order mark has no line, and so no difference to show.
    if (!lines.next(text, end)) return std::nullopt;
    LineDifference d;
    d.line = 1;
    (expected ? d.expected : d.actual) = std::u16string(text);
    (expected ? d.expectedEnd : d.actualEnd) = end;
    return d;
}

}  // namespace

// Only the mark decides, the text is not examined: UTF-8 without a mark counts as Ansi.
TextEncoding ReplyEncoding(std::string_view b) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8;
    if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16LE;
    if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16BE;
    return TextEncoding::Ansi;
}

std::u16string ReplyInvalidity(std::string_view bytes) {
    switch (ReplyEncoding(bytes)) {
        case TextEncoding::Utf8:
            if (!platform::utf8::IsValid(bytes.substr(3)))
                return u"invalid UTF-8 after its byte-order mark";
            break;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            if (bytes.size() % 2 != 0) return u"UTF-16 with an odd number of bytes";
            break;
        // Bytes without a mark are not checked; the empty result stands for no objection.
        case TextEncoding::Ansi:
            break;
    }
    return {};
}

std::u16string LineEndName(LineEnd end) {
    switch (end) {
        case LineEnd::kCrLf:
            return u"CR LF";
        case LineEnd::kLf:
            return u"LF";
        case LineEnd::kCr:
            return u"CR";
        case LineEnd::kNone:
            break;
    }
    return u"no line end";
}

RawLines::RawLines(std::string_view bytes) : bytes_(bytes), encoding_(ReplyEncoding(bytes)) {
    unitBytes_ = encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE ? 2 : 1;
    // Starting behind the mark keeps it out of the first line's text.
    at_ = MarkLength(encoding_);
}

// Needs a whole unit at `i`, which next checks before each call. A single byte is enough to find
// line ends in UTF-8, where the bytes of longer characters are all 0x80 or above.
char16_t RawLines::unit(std::size_t i) const {
    const auto a = static_cast<unsigned char>(bytes_[i]);
    if (unitBytes_ == 1) return a;
    const auto b = static_cast<unsigned char>(bytes_[i + 1]);
    return static_cast<char16_t>(encoding_ == TextEncoding::Utf16BE ? a << 8 | b : b << 8 | a);
}

bool RawLines::next(RawLine& line) {
    // Nothing after the last line end means no further line: "a" followed by LF is one line, not
    // two. A last line without an end is still returned, with kNone.
    if (at_ >= bytes_.size()) return false;
    std::size_t i = at_;
    while (i + unitBytes_ <= bytes_.size() && !IsLineEnd(unit(i)))
        i += unitBytes_;
    if (i + unitBytes_ > bytes_.size()) i = bytes_.size();  // an odd last byte belongs to the text
    line.text = bytes_.substr(at_, i - at_);
    line.end = LineEnd::kNone;
    if (i < bytes_.size() && unit(i) == u'\n') {
        line.end = LineEnd::kLf;
        i += unitBytes_;
    } else if (i < bytes_.size()) {
        const std::size_t after = i + unitBytes_;
        const bool crlf = after + unitBytes_ <= bytes_.size() && unit(after) == u'\n';
        line.end = crlf ? LineEnd::kCrLf : LineEnd::kCr;
        i = crlf ? after + unitBytes_ : after;
    }
    at_ = i;
    return true;
}

// Also decodes many lines at once for TextLines. The bytes must come without their mark and be cut
// at line ends, so that no character is split.
std::u16string DecodeLine(std::string_view line, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return platform::utf8::DecodeLenient(line);
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return DecodeUtf16(line, encoding == TextEncoding::Utf16BE);
        case TextEncoding::Ansi:
            break;
    }
    return platform::DecodeCodePage(line, platform::kAnsiCodePage);
}

TextLines::TextLines(std::string_view bytes) : bytes_(bytes), raw_(bytes) {}

bool TextLines::decodeStretch() {
    // Lets raw_ step over whole lines and then decodes all of them in one call. Cutting only at
    // line ends keeps characters and CR LF pairs in one piece, and a line longer than
    // kStretchBytes is taken whole.
    const std::size_t start = raw_.position();
    RawLine line;
    // The size is tested first: the other way round, raw_ would consume one more line after the
    // limit was reached.
    while (raw_.position() - start < kStretchBytes && raw_.next(line)) {
    }
    if (raw_.position() == start) return false;
    stretch_ = DecodeLine(bytes_.substr(start, raw_.position() - start), raw_.encoding());
    at_ = 0;
    // An empty text counts as the end, so that next does not hand out a line from nothing.
    return !stretch_.empty();
}

bool TextLines::next(std::u16string_view& line, LineEnd& end) {
    // A new stretch is decoded only when the lines of the last one are used up. This replaces the
    // text that earlier lines point into, so a caller must copy a line it wants to keep past the
    // next call.
    if (at_ >= stretch_.size() && !decodeStretch()) return false;
    line = SplitLine(stretch_, at_, end);
    return true;
}

// A run of blanks separates fields like a single one. The line `a  1 "b c` gives the fields a, 1
// and b c, while `x=1 2` is a single field.
std::vector<std::u16string> SplitFields(std::u16string_view line) {
    std::vector<std::u16string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        // Blanks at the end of the line would otherwise add an empty field.
        if (i == line.size()) break;
        std::u16string field;
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
            // After a double quote (not kept) or an equals sign (kept) the rest of the line
            // belongs to the field, blanks included.
            if (line[i] == u'"' || line[i] == u'=') {
                field += line.substr(line[i] == u'"' ? i + 1 : i);
                fields.push_back(std::move(field));
                return fields;
            }
            field += line[i++];
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::optional<std::string> NumberDifference(std::u16string_view actual,
                                            std::u16string_view expected) {
    // Numbers are subtracted only behind equal keys: "x12.5" against "x12" gives 0.5, while "x1"
    // against "y1" gives nullopt.
    const std::size_t key = KeyLength(actual);
    if (key != KeyLength(expected) || actual.substr(0, key) != expected.substr(0, key))
        return std::nullopt;
    const std::optional<Decimal> a = ParseDecimal(actual.substr(key));
    const std::optional<Decimal> e = ParseDecimal(expected.substr(key));
    if (!a || !e) return std::nullopt;
    std::string d = Subtract(*a, *e);
    // Empty means that the two numbers lie too far apart for exact digits.
    if (d.empty()) return SubtractAsDoubles(actual.substr(key), expected.substr(key));
    return d;
}

ReplyComparison CompareReplies(std::string_view expected, std::string_view actual) {
    ReplyComparison c;
    c.expectedState = c.actualState = ReplyState::kWritten;
    c.expectedEncoding = ReplyEncoding(expected);
    c.actualEncoding = ReplyEncoding(actual);
    c.encodingDiffers = c.expectedEncoding != c.actualEncoding;
    // Equal bytes include equal marks, so nothing is left to compare.
    if (expected == actual) return c;
    c.same = false;
    // Two encodings can hold the same lines. Then `same` is false with no difference set, and
    // encodingDiffers tells the reason.
    c.difference = c.encodingDiffers ? FirstDifferenceOfTexts(expected, actual)
                                     : FirstDifferenceOfBytes(expected, actual);
    return c;
}

ReplyComparison CompareWithExpected(std::string_view expectedFile, ReplyState state,
                                    std::string_view reply) {
    // An empty expected file means that no reply is expected; one with only a byte-order mark
    // counts as written.
    const ReplyState expected = expectedFile.empty() ? ReplyState::kNone : ReplyState::kWritten;
    if (expected == ReplyState::kWritten && state == ReplyState::kWritten)
        return CompareReplies(expectedFile, reply);
    ReplyComparison c;
    c.expectedState = expected;
    c.actualState = state;
    // At least one side has no written reply here, so the states alone decide: none expected and
    // none written is a match.
    c.same = expected == state;
    if (c.same) return c;
    // Only one side has text, so its first line stands as the difference and the other side stays
    // unset.
    if (state == ReplyState::kWritten) {
        c.actualEncoding = ReplyEncoding(reply);
        c.difference = FirstLineAlone(reply, false);
    } else if (expected == ReplyState::kWritten) {
        c.expectedEncoding = ReplyEncoding(expectedFile);
        c.difference = FirstLineAlone(expectedFile, true);
    }
    return c;
}

}  // namespace cli
