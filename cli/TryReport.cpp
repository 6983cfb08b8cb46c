/*
 * Turns the finished record of one run into text on standard output, either as labelled lines for
 * a person or as one line of JSON, and derives the exit status from the same record. PrintReport
 * and PrintJson each create one Output and pass it to helpers that append their parts in a fixed
 * order. Its destructor writes whatever is still buffered, so an early return loses nothing. Text
 * arrives as UTF-16 and leaves as UTF-8. PrintJson prints the record's status field as it finds
 * it, so that field must be set beforehand.
 */
#include "TryReport.h"

#include <charconv>

#include "Tools.h"
#include "platform/Utf8.h"
#include "util/MyFunc.h"

namespace cli {

namespace {

using End = platform::ProcessOutcome::End;

// Standard output, written in pieces of whole lines, so that a long reply is neither held twice
// nor written with one call per line.
class Output {
  public:
    // The only write that is certain to happen: a short report never reaches kPiece, so all of it
    // goes out here.
    ~Output() { flush(); }
    Output& operator<<(std::u16string_view text) {
        // Encodes straight into the grown tail of the buffer, without a temporary string. Each
        // call is encoded on its own, so a surrogate pair must not be split between two calls.
        const std::size_t at = buffer_.size();
        buffer_.resize(at + platform::utf8::EncodedLength(text));
        platform::utf8::EncodeLenient(text, buffer_.data() + at);
        return *this;
    }
    Output& operator<<(std::string_view bytes) {
        buffer_ += bytes;
        return *this;
    }
    // Ends a line; a piece that has grown long enough is written.
    void end() {
        buffer_ += '\n';
        flushIfLong();
    }
    // Between whole characters: a piece that has grown long enough is written.
    void flushIfLong() {
        // The limit is tested only after an append, so a piece may exceed it: 65,530 bytes plus a
        // line of 11 bytes go out together as 65,541.
        if (buffer_.size() >= kPiece) flush();
    }
    void flush() {
        platform::WriteOutput(buffer_);
        buffer_.clear();
    }

  private:
    static constexpr std::size_t kPiece = 1 << 16;
    std::string buffer_;
};

// The two endings carry their own blank and punctuation: 1 with " line, " and " lines, " gives "1
// line, ", and 0 gives "0 lines, ".
std::u16string Count(std::size_t n, const char16_t* one, const char16_t* many) {
    return MyFunc::IntToText(static_cast<std::int32_t>(n)) + (n == 1 ? one : many);
}

// A separate pass over the raw bytes, because the count is printed ahead of the lines themselves.
// It keeps no line, so a long reply costs no extra memory here.
std::size_t LineCount(std::string_view bytes) {
    RawLines lines(bytes);
    RawLine line;
    std::size_t n = 0;
    while (lines.next(line))
        ++n;
    return n;
}

// ---- The report ----------------------------------------------------------------------------

std::u16string FolderNote(const TryRun& r) {
    // Must come first: a folder kept on request is not removed either, and would otherwise be
    // reported as a failed removal without a reason.
    if (r.keep) return {};
    if (r.removed) return u" (removed afterwards)";
    return u" (kept: it could not be removed: " + r.notRemoved + u")";
}

std::u16string RunLine(const TryRun& r) {
    const platform::ProcessOutcome& o = r.outcome;
    // Used by the two cases where the tool ended by itself. A run that hit the limit names the
    // limit instead of the time it took.
    const std::u16string after = u", after " + Seconds(o.seconds) +
                                 (o.leftRunning ? u"; processes it started still ran: ended" : u"");
    switch (o.end) {
        case End::NotStarted:
            return u"not started: " + o.description;
        case End::Exited:
            return o.description + after;
        case End::Crashed:
            return u"crashed: " + o.description + after;
        case End::TimedOut:
            return u"still running at the time limit of " + Seconds(r.timeout) + u": ended";
        case End::Stopped:
            break;
    }
    return u"ended: jwc-try was asked to end";
}

// The tests go from the least known to the most: the errors matter only for a written reply, and
// its lines are decoded only once both error texts are empty.
void PrintReply(Output& out, const TryReply& reply) {
    out << u"reply:   ";
    if (reply.state == ReplyState::kNone) {
        out << u"none: JWC_TEMP.TXT unchanged";
    } else if (reply.state == ReplyState::kGone) {
        out << u"none: JWC_TEMP.TXT is gone";
    } else if (!reply.readError.empty()) {
        out << u"JWC_TEMP.TXT cannot be read: " << reply.readError;
    } else if (!reply.invalidity.empty()) {
        out << u"JWC_TEMP.TXT rewritten, but it is " << reply.invalidity;
    } else {
        out << Count(LineCount(reply.bytes), u" line, ", u" lines, ")
            << EncodingName(ReplyEncoding(reply.bytes));
        TextLines lines(reply.bytes);
        std::u16string_view line;
        LineEnd end;
        while (lines.next(line, end)) {
            // Ends the line before, not the one about to be printed: the first pass closes the
            // heading, and the call after the loop closes the last line. A reply without lines
            // thus still gets its heading ended, and no blank line appears.
            out.end();
            out << u"    " << line;
        }
    }
    out.end();
}

void PrintLeft(Output& out, const std::vector<platform::FolderEntry>& left) {
    for (const platform::FolderEntry& e : left) {
        out << u"left:    " << e.name
            << (e.folder ? u" (a folder)"
                         : u" (" + Count(static_cast<std::size_t>(e.size), u" byte)", u" bytes)"));
        out.end();
    }
    // Says so explicitly, so that an empty folder can be told from a report that was cut short.
    if (left.empty()) {
        out << u"left:    nothing else";
        out.end();
    }
}

void PrintFile(Output& out, const char16_t* label, const TryFile& f) {
    out << label << f.path;
    if (!f.written) out << u": not written: " << f.note;
    out.end();
}

// The order of the tests matters: a missing side is settled first, because the later cases compare
// two existing lines. Field 0 means that no single field differs, and any other value is printed
// as it is.
void PrintLineDifference(Output& out, const LineDifference& d) {
    out << u"    line " << MyFunc::IntToText(static_cast<std::int32_t>(d.line));
    if (!d.expected) {
        out << u": a line that the expected reply does not have";
    } else if (!d.actual) {
        out << u": the reply ends before it";
    } else if (d.endOnly) {
        out << u": its line end is " << LineEndName(d.actualEnd) << u", "
            << LineEndName(d.expectedEnd) << u" expected";
    } else if (d.field == 0) {
        out << u": the same fields, with other blanks between them";
    } else {
        out << u", field " << MyFunc::IntToText(static_cast<std::int32_t>(d.field));
        if (d.delta) out << u": actual - expected = " << *d.delta;
    }
    out.end();
    // The parentheses make end() apply to the Output that the chain returns. A side that has no
    // such line is left out, so an extra line in the reply shows only "actual".
    if (d.expected) (out << u"    expected: " << *d.expected).end();
    if (d.actual) (out << u"    actual:   " << *d.actual).end();
}

void PrintExpectation(Output& out, const TryExpectation& x) {
    // With update no comparison was made, so the comparison member holds nothing to report and
    // must not be read.
    if (x.update) {
        PrintFile(out, u"update:  ", x.updated);
        return;
    }
    const ReplyComparison& c = x.comparison;
    out << (c.same ? u"expect:  same as " : u"expect:  differs from ") << x.path;
    out.end();
    if (c.same) return;
    // One message at most explains differing states, and a missing file wins: if JWC_TEMP.TXT is
    // gone, that is said whatever was expected. Encoding and first difference are independent of
    // this and may both follow.
    if (c.actualState == ReplyState::kGone) {
        (out << u"    JWC_TEMP.TXT is gone").end();
    } else if (c.actualState == ReplyState::kNone) {
        (out << u"    no reply (JWC_TEMP.TXT unchanged), where one is expected").end();
    } else if (c.expectedState == ReplyState::kNone) {
        (out << u"    a reply, where the empty file expects none (JWC_TEMP.TXT left as it was)")
            .end();
    }
    if (c.encodingDiffers) {
        out << u"    encoding: " << EncodingName(c.actualEncoding) << u", "
            << EncodingName(c.expectedEncoding) << u" expected";
        out.end();
    }
    if (c.difference) PrintLineDifference(out, *c.difference);
}

// ---- JSON ----------------------------------------------------------------------------------

const char* EncodingToken(platform::TextEncoding e) {
    switch (e) {
        case platform::TextEncoding::Utf8:
            return "\"utf-8\"";
        case platform::TextEncoding::Utf16LE:
            return "\"utf-16le\"";
        case platform::TextEncoding::Utf16BE:
            return "\"utf-16be\"";
        case platform::TextEncoding::Ansi:
            break;
    }
    return "\"ansi\"";
}

const char* StateToken(ReplyState s) {
    return s == ReplyState::kWritten ? "\"written\""
           : s == ReplyState::kGone  ? "\"gone\""
                                     : "\"none\"";
}

const char* EndToken(LineEnd e) {
    switch (e) {
        case LineEnd::kCrLf:
            return "\"crlf\"";
        case LineEnd::kLf:
            return "\"lf\"";
        case LineEnd::kCr:
            return "\"cr\"";
        // A line without a line end gives a bare null, not a quoted word.
        case LineEnd::kNone:
            break;
    }
    return "null";
}

const char* OutcomeToken(End e) {
    switch (e) {
        case End::NotStarted:
            return "\"not-started\"";
        case End::Exited:
            return "\"exited\"";
        case End::Crashed:
            return "\"crashed\"";
        case End::TimedOut:
            return "\"timed-out\"";
        case End::Stopped:
            break;
    }
    return "\"stopped\"";
}

std::string Bool(bool b) {
    return b ? "true" : "false";
}

// Fixed with three decimals (a time in seconds), or in its shortest form.
std::string Number(double v, std::optional<int> decimals) {
    // Large enough for any finite double with three decimals: at most 309 digits, a sign, a point
    // and 3 decimals, 314 characters. std::to_chars ignores the locale, so the decimal sign is the
    // point that JSON requires. For example 1.25 with 3 decimals gives 1.250, and 30 without a
    // count gives 30.
    char buffer[400];
    const auto r = decimals ? std::to_chars(buffer, buffer + sizeof buffer, v,
                                            std::chars_format::fixed, *decimals)
                            : std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string Integer(long long v) {
    return std::to_string(v);
}

// Only an absent text becomes null; an empty line stays "", so the two remain distinct. TextOrNull
// below treats empty as absent instead, which suits error texts and notes.
std::string OrNull(const std::optional<std::u16string>& text) {
    return text ? JsonString(*text) : "null";
}

std::string TextOrNull(const std::u16string& text) {
    return text.empty() ? "null" : JsonString(text);
}

// A difference of numbers is a JSON number; one that is not finite (only possible in doubles)
// stays a string.
std::string Delta(const std::optional<std::string>& delta) {
    if (!delta) return "null";
    // "inf" and "nan" contain one of these letters, while a finite number has only digits, signs,
    // a point and perhaps an e, as in 1e+20.
    if (delta->find_first_of("ni") != std::string::npos)
        return JsonString(std::u16string(delta->begin(), delta->end()));
    return *delta;
}

// Writes no comma before its key, unlike JsonFile and JsonExpectation; the caller supplies it.
void JsonReply(Output& out, const TryReply& reply) {
    out << std::string_view("\"reply\":{\"state\":")
        << (reply.readError.empty() ? StateToken(reply.state) : "\"unreadable\"");
    const bool written = reply.state == ReplyState::kWritten;
    // Lines are listed only when the bytes could be read and are valid in their encoding. An
    // invalid reply still reports its encoding, with the reason under "error" and null under
    // "lines".
    const bool listed = written && reply.readError.empty() && reply.invalidity.empty();
    out << std::string_view(",\"encoding\":")
        << (written && reply.readError.empty() ? EncodingToken(ReplyEncoding(reply.bytes))
                                               : "null");
    out << std::string_view(",\"error\":")
        << TextOrNull(!reply.readError.empty() ? reply.readError : reply.invalidity);
    out << std::string_view(",\"lines\":");
    if (!listed) {
        out << std::string_view("null}");
        return;
    }
    out << std::string_view("[");
    TextLines lines(reply.bytes);
    std::u16string_view line;
    LineEnd end;
    for (bool first = true; lines.next(line, end); first = false) {
        out << std::string_view(first ? "" : ",") << JsonString(line);
        // The JSON has no line ends inside it, so end() would not run until the very end. Without
        // this call a long reply would pile up in the buffer.
        out.flushIfLong();
    }
    out << std::string_view("]}");
}

void JsonFile(Output& out, const char* key, const std::optional<TryFile>& f) {
    out << std::string_view(",\"") << std::string_view(key) << std::string_view("\":");
    // The key is written even without a file, so the object has the same keys in each run.
    if (!f) {
        out << std::string_view("null");
        return;
    }
    out << "{\"file\":" + JsonString(f->path) + ",\"written\":" + Bool(f->written) +
               ",\"note\":" + TextOrNull(f->note) + "}";
}

std::string JsonDifference(const std::optional<LineDifference>& d) {
    if (!d) return "null";
    return "{\"line\":" + Integer(static_cast<long long>(d->line)) +
           ",\"expected\":" + OrNull(d->expected) + ",\"actual\":" + OrNull(d->actual) +
           ",\"expected_end\":" + (d->expected ? EndToken(d->expectedEnd) : "null") +
           ",\"actual_end\":" + (d->actual ? EndToken(d->actualEnd) : "null") +
           ",\"field\":" + (d->field ? Integer(static_cast<long long>(d->field)) : "null") +
           ",\"delta\":" + Delta(d->delta) + "}";
}

void JsonExpectation(Output& out, const std::optional<TryExpectation>& x) {
    out << std::string_view(",\"expect\":");
    if (!x) {
        out << std::string_view("null");
        return;
    }
    out << "{\"file\":" + JsonString(x->path) + ",\"update\":" + Bool(x->update);
    // The object has two shapes: with update it carries "written" and "note" and closes here,
    // otherwise it carries the comparison. A reader has to look at "update" before "same".
    if (x->update) {
        out << ",\"written\":" + Bool(x->updated.written) +
                   ",\"note\":" + TextOrNull(x->updated.note) + "}";
        return;
    }
    const ReplyComparison& c = x->comparison;
    // Encodings mean something only when both sides have text; otherwise null is written in place
    // of the pair.
    const bool both =
        c.expectedState == ReplyState::kWritten && c.actualState == ReplyState::kWritten;
    out << ",\"same\":" + Bool(c.same) + ",\"expected_reply\":" + StateToken(c.expectedState) +
               ",\"reply\":" + StateToken(c.actualState) + ",\"encoding\":" +
               (both ? std::string("{\"expected\":") + EncodingToken(c.expectedEncoding) +
                           ",\"actual\":" + EncodingToken(c.actualEncoding) + "}"
                     : std::string("null")) +
               ",\"encoding_differs\":" + Bool(c.encodingDiffers) +
               ",\"difference\":" + JsonDifference(c.difference) + "}";
}

}  // namespace

std::u16string Seconds(double s) {
    // The unrounded value picks the precision: 9.5 is shown with three decimals as "9.500 s", 60
    // with one as "60.0 s".
    return MyFunc::FloatToFixed(s < 10 ? 3 : 1, s) + u" s";
}

int ExitStatusOf(const TryRun& run, bool filesFailed) {
    // The order of the tests is the precedence of the statuses. A tool that exits with code 5 and
    // also leaves a differing reply gives 1, not 4.
    if (filesFailed || run.outcome.end == End::NotStarted) return 2;
    // Has to precede the next test, which takes every end other than Exited, a stopped run
    // included, as 1.
    if (run.outcome.end == End::TimedOut) return 3;
    if (run.outcome.end != End::Exited || run.outcome.code != 0) return 1;
    // An update has no comparison, so it can never yield 4.
    if (run.expect && !run.expect->update && !run.expect->comparison.same) return 4;
    return 0;
}

void PrintReport(const TryRun& r) {
    Output out;
    (out << u"tool:    " << r.tool << (r.loader.empty() ? u"" : u" (through " + r.loader + u")"))
        .end();
    (out << u"folder:  " << r.folder << FolderNote(r)).end();
    (out << u"run:     " << RunLine(r)).end();
    // Nothing ran, so there is no reply or leftover to describe; the three lines above are the
    // whole report.
    if (r.outcome.end == End::NotStarted) return;
    PrintReply(out, r.reply);
    PrintLeft(out, r.left);
    if (r.out) PrintFile(out, u"out:     ", *r.out);
    if (r.expect) PrintExpectation(out, *r.expect);
    if (r.picture) PrintFile(out, u"picture: ", *r.picture);
}

void PrintJson(const TryRun& r) {
    Output out;
    const platform::ProcessOutcome& o = r.outcome;
    // The code is given only for these two ends; for the others the key holds null, so that a
    // default value is not taken for a real exit code.
    const bool coded = o.end == End::Exited || o.end == End::Crashed;
    out << "{\"tool\":" + JsonString(r.tool) + ",\"loader\":" + TextOrNull(r.loader) +
               ",\"folder\":" + JsonString(r.folder) + ",\"folder_removed\":" + Bool(r.removed) +
               ",\"folder_kept_because\":" +
               (r.keep ? std::string("\"--keep\"") : TextOrNull(r.removed ? u"" : r.notRemoved)) +
               ",\"outcome\":" + OutcomeToken(o.end) +
               ",\"code\":" + (coded ? Integer(o.code) : std::string("null")) +
               ",\"description\":" + JsonString(o.description) +
               ",\"seconds\":" + Number(o.seconds, 3) +
               ",\"timeout\":" + Number(r.timeout, std::nullopt) +
               ",\"left_running\":" + Bool(o.leftRunning != 0) + ",";
    // Unlike the report for a person, this goes on even when the tool was not started, so scripts
    // find the same top-level keys after each run.
    JsonReply(out, r.reply);
    out << std::string_view(",\"left\":[");
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        const platform::FolderEntry& e = r.left[i];
        // A folder has null for its size, which keeps it apart from an empty file with 0.
        out << std::string(i ? "," : "") + "{\"name\":" + JsonString(e.name) +
                   ",\"folder\":" + Bool(e.folder) + ",\"bytes\":" +
                   (e.folder ? std::string("null") : Integer(static_cast<long long>(e.size))) + "}";
    }
    out << std::string_view("]");
    JsonFile(out, "out", r.out);
    JsonFile(out, "picture", r.picture);
    JsonExpectation(out, r.expect);
    out << ",\"status\":" + Integer(r.status) + "}";
    out.end();
}

// Walks the text by UTF-16 unit and takes a valid surrogate pair as one character. Line ends are
// escaped too, so the result never breaks the single line of JSON.
std::string JsonString(std::u16string_view text) {
    using platform::utf8::detail::isHighSurrogate;
    using platform::utf8::detail::isLowSurrogate;
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    auto escape = [&](char16_t c) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The bound is checked before the next unit is read, so a high surrogate at the very end
        // counts as lone.
        const bool paired =
            isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\n' || c == u'\r' || c == u'\t') {
            out += c == u'\n' ? "\\n" : c == u'\r' ? "\\r" : "\\t";
        } else if (c < 0x20 || c == 0x2028 || c == 0x2029 ||
                   ((isHighSurrogate(c) || isLowSurrogate(c)) && !paired)) {
            // Lone surrogates have no valid UTF-8 form; as escapes they keep their value and the
            // output stays valid UTF-8.
            escape(c);
        } else {
            const std::size_t units = paired ? 2 : 1;
            const std::u16string_view one = text.substr(i, units);
            const std::size_t at = out.size();
            out.resize(at + platform::utf8::EncodedLength(one));
            platform::utf8::EncodeLenient(one, out.data() + at);
            // Skips the low half of a pair. Otherwise the next pass would see it alone and escape
            // it a second time.
            i += units - 1;
        }
    }
    return out + "\"";
}

}  // namespace cli
