#include "Tools.h"

#include "PageSources.h"
#include "handover/EntityLines.h"
#include "jww/Version.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace cli {

std::string Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool ReadHandOver(const std::u16string& path, JwwGaibu::TJGdata& g, std::u16string& error) {
    if (platform::DirectoryExists(path)) {
        error = u"is a folder, not a file";
        return false;
    }
    if (!platform::FileExists(path)) {
        error = u"no such file";
        return false;
    }
    unsigned char head[3] = {0, 0, 0};
    std::uint64_t size = 0;
    {
        platform::InputFile in(path);
        if (!in.isOpen()) {
            error = u"cannot be opened for reading";
            return false;
        }
        size = in.size();
        std::size_t got = 0;
        while (got < sizeof head) {
            const std::ptrdiff_t n =
                in.read(reinterpret_cast<char*>(head) + got, sizeof head - got);
            if (n < 0) {
                error = u"cannot be read";
                return false;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    NoteHandOverSource(g, path, JwwGaibu::OpenTempFileNumbered(g, path));  // for a page
    // The reader takes nothing of a file whose encoding fails, and says nothing: tell it here.
    if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF && !g.MojiCode) {
        error = u"invalid UTF-8 after its byte-order mark";
        return false;
    }
    const bool utf16 = (head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF);
    if (utf16 && size % 2 != 0) {
        error = u"UTF-16 with an odd number of bytes";
        return false;
    }
    return true;
}

std::optional<Reply> ReadReply(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
                               std::u16string& error) {
    if (platform::DirectoryExists(path)) {
        error = u"is a folder, not a file";
        return std::nullopt;
    }
    if (!platform::FileExists(path)) {
        error = u"no such file";
        return std::nullopt;
    }
    Reply r;
    std::optional<std::vector<std::u16string>> lines = platform::LoadTextLines(path, &r.encoding);
    if (!lines) {
        error = u"cannot be read or decoded";
        return std::nullopt;
    }
    r.lines = std::move(*lines);
    r.parts = JwwView::SplitReply(r.lines);

    // The layer's reader reads files: the records go to one of a scratch folder, after the lines
    // that restate what the host starts a reply with.
    std::vector<std::u16string> records = JwwView::ReplyPreamble(handOver);
    records.insert(records.end(), r.parts.records.begin(), r.parts.records.end());
    const std::optional<std::u16string> folder = platform::CreateScratchFolder(u"", u"jwc-reply-");
    if (!folder) {
        error = u"no scratch folder for reading it";
        return std::nullopt;
    }
    const std::u16string file = *folder + u"JWC_TEMP.TXT";
    const bool saved = platform::SaveTextLines(file, records, platform::SaveEncoding::Utf8Bom);
    r.data = std::make_unique<JwwGaibu::TJGdata>();
    if (saved)  // each entity with the line of the reply that it came from, for a page
        NoteReplySource(*r.data, path, r.parts, r.lines, records.size() - r.parts.records.size(),
                        JwwGaibu::OpenTempFileNumbered(*r.data, file).lines);
    platform::RemoveFolder(*folder);
    if (!saved) {
        error = u"no room for reading it in a scratch folder";
        return std::nullopt;
    }
    return r;
}

std::optional<platform::CodePage> CodePageOption(std::u16string_view value, std::u16string& error) {
    platform::CodePage cp = 0;
    bool digits = !value.empty() && value.size() <= 5;
    for (const char16_t c : value) {
        digits = digits && c >= u'0' && c <= u'9';
        if (digits) cp = cp * 10 + static_cast<platform::CodePage>(c - u'0');
    }
    if (!digits || cp == 0 || cp > 65535) {
        error = u"--codepage needs a code page number (932, 1252, 65001 for UTF-8, ...), not " +
                std::u16string(value);
        return std::nullopt;
    }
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
        case platform::TextEncoding::Ansi:
            break;
    }
    return u"the ANSI code page";
}

bool PrintedVersion(const std::vector<std::u16string>& args, std::string_view program) {
    if (args.size() != 1 || args[0] != u"--version") return false;
    platform::WriteOutput(std::string(program) + " " JWW_VERSION_TEXT "\n");
    return true;
}

}  // namespace cli
