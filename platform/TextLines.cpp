// Text files as whole lists of lines: reading every line of a file, and writing lines in one step.
#include <cstring>
#include <new>

#include "Backend.h"
#include "FileSystem.h"
#include "TextFile.h"
#include "TextRules.h"
#include "Utf8.h"

namespace platform {

namespace {
using LineSink = std::function<void(std::u16string_view)>;
}  // namespace

// Delivers lines in two phases: all pieces are gathered into one byte string, then that string is
// split and decoded. The view handed to `onLine` points into a buffer reused for the next line, so
// a sink that keeps a line must copy it. A bad_alloc thrown by the sink is caught here as well,
// after earlier lines have gone out.
TextLoadResult ReadTextLines(std::u16string_view path, const LineSink& onLine, CodePage ansi) {
    TextLoadResult result;
    try {
        TextPieces file;
        if (!file.open(path, ansi)) {
            result.error = file.error();
            return result;
        }
        result.encoding = file.encoding();
        // Every piece is read before a line is given out: a fault anywhere delivers nothing.
        std::string bytes;
        // Set once a piece contains a NUL. Later pieces are still read, so that a read or decoding
        // error in them fails the load, but their bytes are dropped.
        bool ended = false;
        TextPieces::Reader reader(file, 0);
        for (std::size_t k = 0; k < file.count(); ++k) {
            // Buffers that grow hold every piece whole.
            const TextPieces::Text piece = reader.read(k);
            if (piece.status != TextPieces::Text::kRead) {
                result.error = file.error();
                return result;
            }
            // Copied because the next read() reuses the reader's buffer.
            if (!ended) bytes.append(piece.data, piece.size);
            ended = ended || piece.endsText;
        }
        std::u16string line;
        // For "a\r\nb", i goes 0, 3, 5 and the lines are "a" and "b". A final line end adds no
        // empty line: "a\n" gives one line, an empty file none.
        for (std::size_t i = 0; i < bytes.size();) {
            std::size_t j = i;
            while (j < bytes.size() && !text::IsLineEnd(static_cast<unsigned char>(bytes[j])))
                ++j;
            // One unit per byte is room enough: one to three bytes decode to one unit, four bytes
            // to two. The second resize trims to what was written.
            line.resize(j - i);
            line.resize(
                utf8::DecodeTrusted(std::string_view(bytes.data() + i, j - i), line.data()));
            onLine(line);
            if (j + 1 < bytes.size() &&
                text::JoinsLineEnd(static_cast<unsigned char>(bytes[j]),
                                   static_cast<unsigned char>(bytes[j + 1])))
                ++j;
            i = j + 1;
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result.ok = false;
        // Also reached when the reader finds no decoder for the code page, which it reports as
        // bad_alloc.
        result.error = TextError::Unreadable;
    }
    return result;
}

std::optional<std::vector<std::u16string>> LoadTextLines(std::u16string_view path,
                                                         TextEncoding* found, CodePage ansi) {
    std::vector<std::u16string> lines;
    const TextLoadResult result = ReadTextLines(
        path, [&lines](std::u16string_view line) { lines.emplace_back(line); }, ansi);
    // Lines collected before a failure are dropped, and `*found` stays untouched.
    if (!result.ok) return std::nullopt;
    if (found) *found = result.encoding;
    return lines;
}

std::string EncodeTextLines(std::span<const std::u16string> lines, SaveEncoding encoding,
                            CodePage ansi) {
    const bool bom = encoding == SaveEncoding::Utf8Bom;
    const CodePage cp = bom ? kUtf8CodePage : text::ResolveCodePage(ansi);
    if (cp == kUtf8CodePage) {
        // The exact size is summed first: "a" and "bc" with a mark take 3 + 3 + 4 = 10 bytes.
        // EncodedLength must agree with what EncodeLenient writes, since `p` advances unchecked.
        std::size_t size = bom ? 3 : 0;
        for (const std::u16string& line : lines)
            size += utf8::EncodedLength(line) + text::kWrittenLineEnd.size();
        std::string out(size, '\0');
        char* p = out.data();
        if (bom) {
            std::memcpy(p, "\xEF\xBB\xBF", 3);
            p += 3;
        }
        for (const std::u16string& line : lines) {
            p = utf8::EncodeLenient(line, p);
            std::memcpy(p, text::kWrittenLineEnd.data(), text::kWrittenLineEnd.size());
            p += text::kWrittenLineEnd.size();
        }
        return out;
    }
    // One conversion of the whole text: the code page converter is set up once, not per line.
    std::size_t units = 0;
    for (const std::u16string& line : lines)
        units += line.size() + text::kWrittenLineEnd16.size();
    std::u16string joined;
    joined.reserve(units);
    for (const std::u16string& line : lines) {
        joined += line;
        joined += text::kWrittenLineEnd16;
    }
    return native::encode(joined, cp);
}

bool SaveTextLines(std::u16string_view path, std::span<const std::u16string> lines,
                   SaveEncoding encoding, CodePage ansi) {
    try {
        // The text is fully encoded before the replacement starts, so an encoding exception leaves
        // the file as it was.
        return ReplaceFileContents(path, EncodeTextLines(lines, encoding, ansi));
    } catch (...) {
        return false;
    }
}

}  // namespace platform
