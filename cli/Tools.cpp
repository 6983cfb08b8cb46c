/*
 * Loads hand-over files and replies for the command-line tools, writes the picture, and words the
 * failures as short messages. A reply takes the longest path: ReadReply loads the bytes,
 * ReadReplyBytes checks their encoding, SortReply parts the records from the other lines, and
 * ReadRecords passes the records through a scratch file, since the reader takes a path. The
 * preamble put before the records is built from the hand-over state, so that state is read first.
 * Line numbers are carried along so that a page can trace an entity to its source line. Failures
 * come back as false or nullopt with `error` set.
 */
#include "Tools.h"

#include <new>
#include <stdexcept>

#include "PageSources.h"
#include "ReplyComparison.h"
#include "handover/EntityLines.h"
#include "jww/Version.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Utf8.h"

namespace cli {

namespace {

// Grows `out` once by the encoded length and encodes straight into the new tail, so what it
// already held stays in front and no temporary string is made.
void AppendUtf8(std::string& out, std::u16string_view text) {
    const std::size_t at = out.size();
    out.resize(at + platform::utf8::EncodedLength(text));
    platform::utf8::EncodeLenient(text, out.data() + at);
}

// Why a file that the reader could not decode is undecodable, from its first bytes.
std::u16string UndecodableCause(const std::u16string& path) {
    platform::InputFile in(path);
    char head[3] = {0, 0, 0};
    // Only a full three-byte read that matches the mark gives the UTF-8 cause; whatever else
    // happens here, a failed open included, gives the UTF-16 one.
    if (in.isOpen() && in.read(head, sizeof head) == 3 &&
        std::string_view(head, 3) == "\xEF\xBB\xBF")
        return u"invalid UTF-8 after its byte-order mark";
    return u"UTF-16 with an odd number of bytes";
}

// The lines of a reply, a batch at a time, sorted by SplitReply: the records appended to
// `records` (UTF-8, CR LF), the rest to `parts`.
void SortReply(std::string_view bytes, std::string& records, JwwView::ReplyLines& parts) {
    // Bounds how many decoded lines are held at once, however long the reply is.
    constexpr std::size_t kBatch = 4096;
    TextLines lines(bytes);
    std::vector<std::u16string> batch;
    std::u16string_view line;
    LineEnd end;
    std::uint32_t linesBefore = 0;  // of the reply, before the batch
    for (bool more = true; more;) {
        batch.clear();
        // The size is tested first: with a full batch next() is not called, so no line is taken
        // and then dropped. Lines are copied because the view that next() gives lasts only until
        // the following call. A reply of exactly 4096 lines leaves `more` true and costs one more
        // pass with an empty batch.
        while (batch.size() < kBatch && (more = lines.next(line, end)))
            batch.emplace_back(line);
        JwwView::ReplyLines sorted = JwwView::SplitReply(batch);
        for (const std::u16string& r : sorted.records) {
            AppendUtf8(records, r);
            records += "\r\n";
        }
        for (const std::uint32_t n : sorted.recordLines)
            parts.recordLines.push_back(linesBefore + n);
        // Must come after the shift above, which needs the count without this batch.
        linesBefore += static_cast<std::uint32_t>(batch.size());
        parts.comments.insert(parts.comments.end(), sorted.comments.begin(), sorted.comments.end());
        parts.areas.insert(parts.areas.end(), sorted.areas.begin(), sorted.areas.end());
        // Once one batch has set this, later batches cannot clear it.
        parts.nothingToDo = parts.nothingToDo || sorted.nothingToDo;
    }
}

// The layer's reader reads files: the records go to one in a scratch folder, and their memory is
// given back before the reader takes its own.
// Reads the records as the hand-over file's, each entity noted with its line there.
bool ReadRecords(std::string records, JwwGaibu::TJGdata& data, JwwGaibu::EntityLines& lines,
                 std::u16string& error) {
    const std::optional<std::u16string> folder = platform::CreateScratchFolder(u"", u"jwc-reply-");
    if (!folder) {
        error = u"no scratch folder for reading it";
        return false;
    }
    const std::u16string file = *folder + u"JWC_TEMP.TXT";
    const bool saved = platform::ReplaceFileContents(file, records);
    // Swapping with an empty string releases the buffer, where clear() may keep its capacity. This
    // frees the caller's text too, because the caller moves it in.
    std::string().swap(records);
    if (saved) lines = JwwGaibu::OpenTempFileNumbered(data, file);
    // Removed before any result is looked at, so the error returns below leave no folder behind.
    platform::RemoveFolder(*folder);
    if (!saved) {
        error = u"no room for reading it in a scratch folder";
        return false;
    }
    if (data.ReadStatus() == JwwGaibu::TReadStatus::OutOfMemory) {
        error = u"out of memory";
        return false;
    }
    if (data.ReadStatus() != JwwGaibu::TReadStatus::Read) {
        error = u"cannot be read back from a scratch folder";
        return false;
    }
    return true;
}

}  // namespace

std::string Utf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

bool ReadHandOver(const std::u16string& path, JwwGaibu::TJGdata& g, std::u16string& error) {
    if (platform::DirectoryExists(path)) {
        error = u"is a folder, not a file";
        return false;
    }
    // The source is noted whatever the outcome of the read; only afterwards is the status, kept in
    // `g`, turned into a message.
    NoteHandOverSource(g, path, JwwGaibu::OpenTempFileNumbered(g, path));  // for a page
    switch (g.ReadStatus()) {
        case JwwGaibu::TReadStatus::Read:
            return true;
        case JwwGaibu::TReadStatus::Missing:
            error = u"no such file";
            break;
        case JwwGaibu::TReadStatus::Undecodable:
            error = UndecodableCause(path);
            break;
        case JwwGaibu::TReadStatus::OutOfMemory:
            error = u"out of memory";
            break;
        case JwwGaibu::TReadStatus::NotRead:
        case JwwGaibu::TReadStatus::Unreadable:
            error = u"cannot be read";
            break;
    }
    return false;
}

std::optional<std::string> ReadFileBytes(const std::u16string& path, std::u16string& error) {
    if (platform::DirectoryExists(path)) {
        error = u"is a folder, not a file";
        return std::nullopt;
    }
    platform::InputFile in(path);
    if (!in.isOpen()) {
        error = in.isMissing() ? u"no such file" : u"cannot be opened for reading";
        return std::nullopt;
    }
    try {
        // The size is only a first estimate: the file may shrink or grow while it is read, and the
        // two loops below deal with either.
        std::string bytes(static_cast<std::size_t>(in.size()), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            // A read may deliver less than was asked for, so each one continues at `got`.
            const std::ptrdiff_t n = in.read(bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                error = u"cannot be read";
                return std::nullopt;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        // If the end came early, this cuts off the zero bytes that were never filled.
        bytes.resize(got);
        // What was added since the file was opened is read on to its end.
        char more[1 << 16];
        for (std::ptrdiff_t n; (n = in.read(more, sizeof more)) != 0;) {
            if (n < 0) {
                error = u"cannot be read";
                return std::nullopt;
            }
            bytes.append(more, static_cast<std::size_t>(n));
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        // A size too big to allocate raises bad_alloc, one beyond what a string can hold raises
        // length_error; the caller gets the same message for both.
        error = u"out of memory";
        return std::nullopt;
    } catch (const std::length_error&) {
        error = u"out of memory";
        return std::nullopt;
    }
}

std::optional<Reply> ReadReply(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
                               std::u16string& error) {
    const std::optional<std::string> bytes = ReadFileBytes(path, error);
    if (!bytes) return std::nullopt;
    return ReadReplyBytes(*bytes, handOver, error, path);
}

std::optional<Reply> ReadReplyBytes(std::string_view bytes, const JwwGaibu::TJGdata& handOver,
                                    std::u16string& error, const std::u16string& path) {
    // `error` doubles as the test: a valid reply leaves it empty, which also clears any message
    // from before.
    error = ReplyInvalidity(bytes);
    if (!error.empty()) return std::nullopt;
    try {
        // The records follow the lines that restate what the host starts a reply with.
        std::string records = "\xEF\xBB\xBF";
        const std::vector<std::u16string> preamble = JwwView::ReplyPreamble(handOver);
        for (const std::u16string& line : preamble) {
            AppendUtf8(records, line);
            records += "\r\n";
        }
        Reply r;
        SortReply(bytes, records, r.parts);
        r.data = std::make_unique<JwwGaibu::TJGdata>();
        JwwGaibu::EntityLines lines;
        // Moving the text in lets ReadRecords free it before the reader allocates; `records` is
        // not used after this.
        if (!ReadRecords(std::move(records), *r.data, lines, error)) return std::nullopt;
        // Each entity with the line of the reply that it came from, for a page.
        NoteReplySource(*r.data, path, r.parts.recordLines, preamble.size(), std::move(lines));
        return r;
    } catch (const std::bad_alloc&) {
        error = u"out of memory";
        return std::nullopt;
    }
}

std::optional<platform::CodePage> CodePageOption(std::u16string_view value, std::u16string& error) {
    platform::CodePage cp = 0;
    // Five characters at most keep the sum at 99999 or less, so a long run of digits cannot
    // overflow it.
    bool digits = !value.empty() && value.size() <= 5;
    for (const char16_t c : value) {
        digits = digits && c >= u'0' && c <= u'9';
        // Builds the number digit by digit, "932" as 9, 93, 932. After the first character that is
        // no digit, `digits` stays false and the sum stops.
        if (digits) cp = cp * 10 + static_cast<platform::CodePage>(c - u'0');
    }
    // Catches what the digit test lets through: "0" or "00000", and values such as 70000.
    if (!digits || cp == 0 || cp > 65535) {
        error = u"--codepage needs a code page number (932, 1252, 65001 for UTF-8, ...), not " +
                std::u16string(value);
        return std::nullopt;
    }
    // Asked only for a well-formed number, so that a mistyped value and a code page this system
    // lacks get different messages.
    if (!platform::CodePageSupported(cp)) {
        error = u"code page " + std::u16string(value) + u" cannot be read and written here";
        return std::nullopt;
    }
    return cp;
}

std::vector<std::u16string> ReplyCaption(const Reply& reply) {
    std::vector<std::u16string> caption;
    for (const std::u16string& c : reply.parts.comments)
        caption.push_back(c);
    if (reply.parts.nothingToDo) caption.push_back(u"hq: the reply asks the host to do nothing");
    for (const std::u16string& a : reply.parts.areas)
        caption.push_back(a);
    return caption;
}

bool WritePicture(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
                  const JwwView::DrawingOptions& options, std::u16string& error) {
    if (IsPageName(path)) return WritePage(path, handOver, options, error);
    const JwwView::SvgDocument svg = JwwView::DrawSvg(handOver, options);
    // An empty document is how DrawSvg's failure is recognised here; returning now keeps an
    // existing file at `path` from being replaced with nothing.
    if (svg.empty()) {
        error = u"out of memory while drawing";
        return false;
    }
    if (!platform::ReplaceFileContents(path, svg.bytes())) {
        error = u"cannot be written";
        return false;
    }
    return true;
}

std::u16string EncodingName(platform::TextEncoding e) {
    switch (e) {
        case platform::TextEncoding::Utf8:
            return u"UTF-8 with byte-order mark";
        case platform::TextEncoding::Utf16LE:
            return u"UTF-16 LE";
        case platform::TextEncoding::Utf16BE:
            return u"UTF-16 BE";
        // Leaves the switch for the return below, so a value outside the listed ones is also given
        // a name.
        case platform::TextEncoding::Ansi:
            break;
    }
    return u"the ANSI code page";
}

bool PrintedVersion(const std::vector<std::u16string>& args, std::string_view program) {
    if (args.size() != 1 || args[0] != u"--version") return false;
    // JWW_VERSION_TEXT has to be a string literal, since it is joined to its neighbours at compile
    // time.
    platform::WriteOutput(std::string(program) + " " JWW_VERSION_TEXT "\n");
    return true;
}

}  // namespace cli
