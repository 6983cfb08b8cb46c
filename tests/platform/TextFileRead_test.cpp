// Reading text files: encodings by byte-order mark, line ends, NUL, failures, chunked decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;
using platform::CodePage;
using platform::TextEncoding;
using Lines = std::vector<std::u16string>;

constexpr CodePage kUtf8 = platform::kUtf8CodePage;
constexpr CodePage kCp932 = 932;
const std::string kBom8 = "\xEF\xBB\xBF";
const std::string kBomLE = "\xFF\xFE";
const std::string kBomBE = "\xFE\xFF";

// Each code unit is split into its high and low byte, and the flag picks which goes first: U+4E2D
// becomes 4E 2D in big-endian order and 2D 4E in little-endian. No mark is added, and surrogates
// pass through as two separate units, so callers put the mark in front themselves.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    out.reserve(2 * text.size());
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

// The same check as EXPECT_EQ on the vectors, but it names the first line that differs instead of
// printing a few hundred thousand lines.
void ExpectSameLines(const Lines& got, const Lines& want) {
    // The sizes are compared first so that got[i] stays in range below. A failed ASSERT leaves
    // only this function, so a caller that loops must look at HasFatalFailure() itself.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "line " << i;
    }
}

// Keeps injected faults active for one scope. The hook gets the address of the member copy, not of
// the argument, so the caller's object may change or go away meanwhile. The destructor sets the
// hook to null and does not restore an earlier one, so two of these must not be nested.
struct FaultsInjected {
    explicit FaultsInjected(const platform::FileFaults& f) : faults(f) {
        platform::SetFileFaultsForTesting(&faults);
    }
    ~FaultsInjected() { platform::SetFileFaultsForTesting(nullptr); }
    platform::FileFaults faults;
};

struct ReadOutcome {
    platform::TextLoadResult result;
    Lines lines;
};

class ReadTextLinesTest : public ::testing::Test {
  protected:
    // Collects the lines that the reader passes to its callback. Each arrives as a view and is
    // copied into a string, so the outcome does not depend on how long the view stays valid. Lines
    // delivered before a failure would stay in the list, which is how the failure tests can tell
    // that none were.
    ReadOutcome read(std::u16string_view path, CodePage cp) {
        ReadOutcome out;
        out.result = platform::ReadTextLines(
            path, [&out](std::u16string_view line) { out.lines.emplace_back(line); }, cp);
        return out;
    }
    // Each call overwrites the same file, and the file remains afterwards, so a test can load it
    // again by another function.
    ReadOutcome readBytes(std::string_view bytes, CodePage cp = kUtf8) {
        WriteBytes(PathOf(file_), bytes);
        return read(file_, cp);
    }

    // dir_ must be declared before file_, because members are initialised in that order and file_
    // is built from dir_.
    TempDir dir_;
    std::u16string file_ = dir_.file(u"JWC_TEMP.TXT");
};

// One small document in every encoding that the reader knows, each read to the same lines.
TEST_F(ReadTextLinesTest, OneDocumentInEveryEncoding) {
    // The text below ends with a line end, yet only four lines are expected: an end closes its
    // line and does not open another. The empty third line comes from the two CR LF pairs in a
    // row.
    const Lines document = {u"hq", u"ch 0 0 1 0 \"中心線テスト", u"", u"lc3"};
    const std::u16string text = u"hq\r\nch 0 0 1 0 \"中心線テスト\r\n\r\nlc3\r\n";
    const std::string sjis =
        "hq\r\nch 0 0 1 0 \"\x92\x86\x90\x53\x90\xFC\x83\x65\x83\x58\x83\x67\r\n\r\nlc3\r\n";
    struct Variant {
        const char* name;
        std::string bytes;
        CodePage ansi;  // a mark wins over the code page given
        TextEncoding encoding;
    };
    // The marked variants are given code page 932 on purpose, so a reader that ignored the mark
    // would garble the Japanese text. UTF-8 without a mark is reported as Ansi, since the encoding
    // tells how the text was recognised and not which code page decoded it.
    const Variant variants[] = {
        {"UTF-8 with mark", kBom8 + U8(text), kCp932, TextEncoding::Utf8},
        {"UTF-16 LE", kBomLE + Utf16Bytes(text, false), kCp932, TextEncoding::Utf16LE},
        {"UTF-16 BE", kBomBE + Utf16Bytes(text, true), kCp932, TextEncoding::Utf16BE},
        {"code page 65001 without mark", U8(text), kUtf8, TextEncoding::Ansi},
        {"Shift_JIS, code page 932", sjis, kCp932, TextEncoding::Ansi},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const ReadOutcome r = readBytes(v.bytes, v.ansi);
        EXPECT_TRUE(r.result.ok);
        EXPECT_EQ(r.result.encoding, v.encoding);
        EXPECT_EQ(r.lines, document);

        TextEncoding found = TextEncoding::Ansi;
        // Reads the file that readBytes has just written, so both ways of loading must agree on
        // lines and encoding.
        const auto loaded = platform::LoadTextLines(file_, &found, v.ansi);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, document);
        EXPECT_EQ(found, v.encoding);
    }
}

// A line is delivered when an end closes it, or at the end of the text if anything is left over.
// So "a\nb" gives two lines, "\r\n" gives one empty line and an empty file gives none. A NUL acts
// as the end of the text: "a\nb\0c\nd" still delivers "b", while "\0a\n" delivers nothing.
TEST_F(ReadTextLinesTest, SplitsLinesAndDecodesAsWritten) {
    struct Case {
        const char* name;
        std::string bytes;
        CodePage ansi;
        Lines lines;
    };
    // Strings with a NUL inside need an explicit length or the s suffix, or they would end there.
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x0C" joined to "0123" would be read as one escape.
    const Case cases[] = {
        {"LF", "a\nb\n", kUtf8, {u"a", u"b"}},
        {"CR", "a\rb\r", kUtf8, {u"a", u"b"}},
        {"CR LF", "a\r\nb\r\n", kUtf8, {u"a", u"b"}},
        {"mixed ends", "a\rb\nc\r\nd", kUtf8, {u"a", u"b", u"c", u"d"}},
        {"last line without an end", "a\nb", kUtf8, {u"a", u"b"}},
        {"LF CR is two ends", "a\n\rb", kUtf8, {u"a", u"", u"b"}},
        {"CR CR LF is two ends", "a\r\r\nb", kUtf8, {u"a", u"", u"b"}},
        {"empty lines in the middle", "a\n\n\r\nb\n", kUtf8, {u"a", u"", u"", u"b"}},
        {"only a line end", "\r\n", kUtf8, {u""}},
        {"blank line kept as it is", "  \t\n", kUtf8, {u"  \t"}},
        {"empty file", "", kUtf8, {}},
        {"only a UTF-8 mark", kBom8, kUtf8, {}},
        {"only a UTF-16 mark", kBomLE, kUtf8, {}},
        {"NUL ends the text", std::string("a\nb\0c\nd", 7), kUtf8, {u"a", u"b"}},
        {"NUL first", std::string("\0a\n", 3), kUtf8, {}},
        {"NUL between CR and LF", std::string("a\r\0\nb", 5), kUtf8, {u"a"}},
        {"NUL in UTF-8", kBom8 + std::string("a\nb\0c", 5), kUtf8, {u"a", u"b"}},
        {"NUL in UTF-16 LE",
         kBomLE + Utf16Bytes(std::u16string(u"a\nb\0c", 5), false),
         kUtf8,
         {u"a", u"b"}},
        {"NUL in UTF-16 BE", kBomBE + Utf16Bytes(std::u16string(u"a\0b", 3), true), kUtf8, {u"a"}},
        {"NUL in Shift_JIS", std::string("\x92\x86\0x", 4), kCp932, {u"中"}},
        {"UTF-8 boundary characters",
         kBom8 +
             "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         kUtf8,
         {u"\u0080\u07FF\u0800\uD7FF\uE000\U00010000\U0010FFFF"}},
        {"UTF-16 LE surrogate pair", kBomLE + "\x42\xD8\xB7\xDF", kUtf8, {u"𠮷"}},
        {"UTF-16 BE unpaired surrogates kept",
         kBomBE + "\xDC\x00\x00z\xD8\x00"s,
         kUtf8,
         {u"\xDC00z\xD800"}},
        {"invalid UTF-8 without mark is replaced",
         "a\xFFz\xE4\xB8\nc\xC3",
         kUtf8,
         {u"a\uFFFDz\uFFFD", u"c\uFFFD"}},
        {"controls and bad bytes amid long ASCII runs",
         "0123456789abcdefghij\t\x0B\x0C"
         "0123456789abcdef\xE4\xB8\xE4\xB8\xADxyz0123456789abcdefgh\r"
         "0123456789abcdef\x80",
         kUtf8,
         {u"0123456789abcdefghij\t\x0B\x0C"
          u"0123456789abcdef\uFFFD\u4E2Dxyz0123456789abcdefgh",
          u"0123456789abcdef\uFFFD"}},
        {"lone Shift_JIS lead byte is replaced", "\x82\nx", kCp932, {u"\uFFFD", u"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome r = readBytes(c.bytes, c.ansi);
        // Even the rows with broken bytes must succeed, because without a mark bad input is
        // replaced: in "a\xFFz\xE4\xB8\nc\xC3" the lone FF, the cut pair E4 B8 and the final C3
        // each become one U+FFFD.
        EXPECT_TRUE(r.result.ok);
        EXPECT_EQ(r.lines, c.lines);
    }
}

// Undecodable text delivers no line at all, not even the valid lines before the fault.
TEST_F(ReadTextLinesTest, UndecodableTextDeliversNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Most rows begin with a valid line "ok", so a reader that delivered lines while still
    // checking would be caught. The check also runs past a NUL: the FF after "ok\n\0" fails the
    // file although the text has ended. In the row across a piece's end, 131071 x's leave E4 as
    // the last byte of the first piece, and the 61 that breaks it opens the second.
    const Case cases[] = {
        {"lone continuation byte", kBom8 + "ok\n\x80"},
        {"overlong two bytes", kBom8 + "ok\n\xC0\xAF"},
        {"overlong three bytes", kBom8 + "ok\n\xE0\x80\xAF"},
        {"overlong four bytes", kBom8 + "ok\n\xF0\x80\x80\xAF"},
        {"surrogate in UTF-8", kBom8 + "ok\n\xED\xA0\x80"},
        {"above U+10FFFF", kBom8 + "ok\n\xF4\x90\x80\x80"},
        {"lead byte F5", kBom8 + "ok\n\xF5\x80\x80\x80"},
        {"sequence cut by the end", kBom8 + "ok\n\xE4\xB8"},
        {"sequence cut by ASCII", kBom8 + "ok\n\xE4\xB8"
                                          "a\n"},
        {"fault after a NUL", kBom8 + std::string("ok\n\0\xFF", 5)},
        {"fault after a long ASCII run", kBom8 + std::string(4099, 'x') + "\xC3("},
        // The file is read in pieces of 128 KiB, a piece's last line running on into the next:
        // a broken character where a piece's stretch ends is checked all the same.
        {"broken character across a piece's end",
         kBom8 + std::string(platform::TextPieces::kPieceBytes - 1, 'x') + "\xE4\x61\x62"},
        {"character cut by the end after a piece",
         kBom8 + std::string(platform::TextPieces::kPieceBytes, 'x') + "\xE4\xB8"},
        {"broken character in a later piece's own line",
         kBom8 + std::string(platform::TextPieces::kPieceBytes + 10, 'x') + "\nok\xE4\x61"},
        {"UTF-16 LE with an odd byte count", kBomLE + "a\0b"s},
        {"UTF-16 BE with an odd byte count", kBomBE + "\0a\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is what makes decoding strict. The cut pair E4 B8 fails here, while the same
        // bytes in an unmarked file are replaced.
        const ReadOutcome r = readBytes(c.bytes);
        EXPECT_FALSE(r.result.ok);
        EXPECT_EQ(r.result.error, platform::TextError::Undecodable);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_FALSE(platform::LoadTextLines(file_).has_value());
    }
}

TEST_F(ReadTextLinesTest, FilesThatCannotBeReadDeliverNothing) {
    WriteBytes(PathOf(file_), "hq\r\n");
    ReadOutcome missing = read(dir_.file(u"missing.txt"), kUtf8);
    ReadOutcome folder = read(PathText(dir_.path()), kUtf8);
    // Declared outside the block so that the outcome outlives the injection, which must end before
    // the next file is read.
    ReadOutcome unreadable;
    {
        platform::FileFaults faults;
        faults.failOpenRead = true;
        const FaultsInjected injected(faults);
        unreadable = read(file_, kUtf8);
    }
    // A file of several pieces that fails to read far past its first lines.
    const std::u16string big = dir_.file(u"big.txt");
    std::string bytes;
    // Lines of four bytes are added up to 600000 bytes, which makes 150000 lines in five pieces.
    while (bytes.size() < 600000)
        bytes += "hq\r\n";
    WriteBytes(PathOf(big), bytes);
    ReadOutcome failsLate;
    {
        platform::FileFaults faults;
        // Offset 500000 lies in the fourth piece, which covers bytes 393216 to 524287. Three good
        // pieces come before it, and still no line may reach the callback.
        faults.failReadAt = 500000;
        const FaultsInjected injected(faults);
        failsLate = read(big, kUtf8);
    }
    ReadOutcome missingFolder = read(dir_.file(u"gone/JWC_TEMP.TXT"), kUtf8);
    ReadOutcome noName = read(u"", kUtf8);
    using platform::TextError;
    // Missing covers a path that leads to nothing, be it the file, its folder or an empty name. A
    // folder does exist but cannot be read as a file, so it counts as Unreadable. The pairs hold
    // pointers to spare copies of the outcomes.
    const std::pair<const ReadOutcome*, TextError> outcomes[] = {
        {&missing, TextError::Missing},       {&missingFolder, TextError::Missing},
        {&noName, TextError::Missing},        {&folder, TextError::Unreadable},
        {&unreadable, TextError::Unreadable}, {&failsLate, TextError::Unreadable},
    };
    for (const auto& [r, error] : outcomes) {
        EXPECT_FALSE(r->result.ok);
        EXPECT_EQ(r->result.error, error);
        EXPECT_TRUE(r->lines.empty());
    }
    const ReadOutcome again = read(file_, kUtf8);
    EXPECT_TRUE(again.result.ok);  // the fault is gone with the injection
    EXPECT_EQ(again.result.error, TextError::None);
}

// The reason of a failure, as the pieces give it: that of the open, or of the piece read last.
TEST_F(ReadTextLinesTest, PiecesSayWhyTheyFailed) {
    using platform::TextError;
    using platform::TextPieces;
    platform::TextPieces missing;
    EXPECT_FALSE(missing.open(dir_.file(u"missing.txt")));
    EXPECT_EQ(missing.error(), TextError::Missing);
    platform::TextPieces folder;
    EXPECT_FALSE(folder.open(PathText(dir_.path())));
    EXPECT_EQ(folder.error(), TextError::Unreadable);

    // Three pieces: the first reads, the second is broken UTF-8, the third fails to be read.
    constexpr std::size_t kPiece = TextPieces::kPieceBytes;
    // The mark does not count towards the pieces. The first is filled by kPiece - 1 x's and a line
    // end, the second by kPiece - 2 y's, the byte C3 and a line end, where C3 lacks its
    // continuation byte. The 100 z's form a short third piece.
    std::string bytes = kBom8 + std::string(kPiece - 1, 'x') + "\n" + std::string(kPiece - 2, 'y');
    bytes += "\xC3\n" + std::string(100, 'z');
    WriteBytes(PathOf(file_), bytes);
    TextPieces file;
    ASSERT_TRUE(file.open(file_));
    ASSERT_EQ(file.count(), 3u);
    EXPECT_EQ(file.error(), TextError::None);
    TextPieces::Reader reader(file, 0);
    EXPECT_EQ(reader.read(0).status, TextPieces::Text::kRead);
    // The reader returns a status for each piece while the reason is kept in the file object and
    // replaced by later failures, so error() has to be asked right after the read it concerns.
    EXPECT_EQ(file.error(), TextError::None);
    EXPECT_EQ(reader.read(1).status, TextPieces::Text::kUndecodable);
    EXPECT_EQ(file.error(), TextError::Undecodable);
    platform::FileFaults faults;
    // The offset counts from the start of the file: 3 bytes of mark, two whole pieces, then 10
    // bytes into the z's, which is 262157. The fault is set after the open has succeeded, so only
    // the read can fail.
    faults.failReadAt = 3 + 2 * kPiece + 10;
    const FaultsInjected injected(faults);
    EXPECT_EQ(reader.read(2).status, TextPieces::Text::kReadFailed);
    EXPECT_EQ(file.error(), TextError::Unreadable);
}

// Bytes that are no text at all: the code page decoder replaces what it cannot read.
TEST_F(ReadTextLinesTest, BinaryGarbageWithoutMarkIsReadLeniently) {
    // The leading x keeps the random bytes from forming a byte-order mark, which would switch to
    // strict decoding.
    std::string garbage = "x";
    std::uint32_t state = 12345;
    while (garbage.size() < 65536) {
        // The multiplication wraps around, which is well defined for unsigned types. The fixed
        // start value gives the same bytes on every run, so a failure can be repeated.
        state = state * 1103515245u + 12345u;
        const char c = static_cast<char>(state >> 24);
        // A zero byte would end the text early and leave the rest of the garbage unread, so it
        // becomes 1.
        garbage.push_back(c == 0 ? '\x01' : c);
    }
    for (const CodePage cp : {kUtf8, kCp932, CodePage{1252}, platform::kAnsiCodePage}) {
        SCOPED_TRACE(cp);
        const ReadOutcome r = readBytes(garbage, cp);
        EXPECT_TRUE(r.result.ok);
        // Only success and the presence of lines are checked, since the replaced text differs
        // between code pages.
        EXPECT_FALSE(r.lines.empty());
    }
}

// The file is read in pieces of 128 KiB after the byte-order mark. Whatever falls on such a
// boundary, a CR LF pair or a character of several bytes, must read as if the file were read whole.
// Each file puts a short pattern at the boundary, shifted by one unit more each time, so every
// phase of the pattern meets the boundary once.
TEST_F(ReadTextLinesTest, ChunkBoundariesSplitNoLineEndAndNoCharacter) {
    constexpr std::size_t kPieceBytes = platform::TextPieces::kPieceBytes;
    struct Piece {
        std::u16string text;
        std::u16string end;
        std::string sjis;  // text in code page 932, where it has a form there
    };
    // In UTF-8 the pattern takes 5, 7, 7 and 2 bytes, a period of 21, and it mixes characters of
    // one to four bytes with all three line ends. The piece after the lone CR must not start with
    // LF, or the two would merge into one end and the expected lines would be wrong.
    const std::vector<Piece> unicodePattern = {
        {u"1 2", u"\r\n", ""}, {u"日本", u"\r", ""}, {u"é𠮷", u"\n", ""}, {u"", u"\r\n", ""}};
    const std::vector<Piece> sjisPattern = {{u"1 2", u"\r\n", "1 2"},
                                            {u"日本", u"\r", "\x93\xFA\x96\x7B"},
                                            {u"ｱ", u"\n", "\xB1"},
                                            {u"", u"\r\n", ""}};
    struct Form {
        const char* name;
        std::string mark;
        std::size_t unitBytes;  // the chunk size counts units of this size
        const std::vector<Piece>* pattern;
        CodePage ansi;
        // The piece is passed only when its text is encoded. Line ends and filler pass null, and
        // being ASCII they have the same bytes in code page 932 as in UTF-8.
        std::string (*encode)(const std::u16string&, const Piece*);
    };
    const Form forms[] = {
        {"UTF-8", kBom8, 1, &unicodePattern, kUtf8,
         [](const std::u16string& s, const Piece*) { return U8(s); }},
        {"UTF-16 LE", kBomLE, 2, &unicodePattern, kUtf8,
         [](const std::u16string& s, const Piece*) { return Utf16Bytes(s, false); }},
        {"UTF-16 BE", kBomBE, 2, &unicodePattern, kUtf8,
         [](const std::u16string& s, const Piece*) { return Utf16Bytes(s, true); }},
        {"Shift_JIS", "", 1, &sjisPattern, kCp932,
         [](const std::u16string& s, const Piece* p) { return p ? p->sjis : U8(s); }},
    };
    for (const Form& form : forms) {
        std::string once;
        for (const Piece& p : *form.pattern)
            once += form.encode(p.text, &p) + form.encode(p.end, nullptr);
        const std::size_t period = once.size() / form.unitBytes;
        const std::size_t pieceUnits = kPieceBytes / form.unitBytes;
        // Encoded once at full length and cut for each shift, which works because every x takes
        // exactly unitBytes bytes.
        const std::string longestFiller = form.encode(std::u16string(pieceUnits, u'x'), nullptr);
        for (std::size_t shift = 0; shift < period; ++shift) {
            SCOPED_TRACE(std::string(form.name) + ", shift " + std::to_string(shift));
            // A filler line that ends a little before the boundary, then the pattern across it.
            const std::size_t fillerUnits = pieceUnits - 4 * period + shift;
            std::string bytes = form.mark + longestFiller.substr(0, fillerUnits * form.unitBytes) +
                                form.encode(u"\n", nullptr);
            Lines want = {std::u16string(fillerUnits, u'x')};
            // Eight repeats leave whole patterns on both sides of the boundary, so a slip there
            // would also show in the lines that follow.
            for (int repeat = 0; repeat < 8; ++repeat) {
                for (const Piece& p : *form.pattern) {
                    bytes += form.encode(p.text, &p) + form.encode(p.end, nullptr);
                    want.push_back(p.text);
                }
            }
            const ReadOutcome r = readBytes(bytes, form.ansi);
            EXPECT_TRUE(r.result.ok);
            ExpectSameLines(r.lines, want);
            // The helper's ASSERT ends only the helper. Without this return every later shift
            // would run and report as well.
            if (HasFatalFailure()) return;
        }
    }
}

// A file of several megabytes with lines of every length and kind, against a plain split of the
// whole decoded text.
TEST_F(ReadTextLinesTest, LargeFileReadsLikeAPlainSplit) {
    const std::u16string words[] = {u"12.345", u"678.9", u"ch", u"\"日本語のテキスト", u"é",
                                    u"𠮷",     u"lc3",   u"",   u"ci 10 20 5"};
    const std::u16string ends[] = {u"\r\n", u"\n", u"\r"};
    std::u16string text;
    std::uint32_t state = 7;
    const auto next = [&state](std::uint32_t n) {
        // The result is taken from the upper half of the state, because the low bits of such a
        // generator repeat after a short cycle.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    while (text.size() < 3'000'000) {
        const std::uint32_t count = next(12);
        for (std::uint32_t i = 0; i < count; ++i)
            text += words[next(9)] + u" ";
        text += ends[next(3)];
    }
    // The text ends without a line end, so the last line has to be delivered by the end of the
    // file.
    text += u"last";
    Lines want;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        want.push_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair so that it does not produce an empty line. For "a\r\nb" the
        // CR at 1 stores "a", i moves on to 2 and the next line starts at 3.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Adding the rest without a test is right only because the text ends in "last". After a final
    // line end this would add an empty line that the reader does not deliver.
    want.push_back(text.substr(start));

    const ReadOutcome r = readBytes(kBom8 + U8(text));
    EXPECT_TRUE(r.result.ok);
    ExpectSameLines(r.lines, want);
}

// One line over many pieces, with TABs (bytes below the line ends' that end nothing) on both
// sides of every line end the reader looks for, in each encoding.
TEST_F(ReadTextLinesTest, SingleLineLongerThanManyChunks) {
    std::u16string line(3'000'000, u'x');
    // The first loop places a character of three UTF-8 bytes now and then, so positions in bytes
    // and in characters drift apart. The TABs come second and win where both loops meet, first at
    // index 299997. The expected line is the same string, so such overlaps do no harm.
    for (std::size_t i = 0; i < line.size(); i += 99'999)
        line[i] = u'日';
    for (std::size_t i = 5; i < line.size(); i += 7)
        line[i] = u'\t';
    const std::u16string text = line + u"\r\n\tlast";
    const struct {
        const char* name;
        std::string bytes;
    } forms[] = {{"UTF-8", kBom8 + U8(text)},
                 {"UTF-16 LE", kBomLE + Utf16Bytes(text, false)},
                 {"UTF-16 BE", kBomBE + Utf16Bytes(text, true)}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const ReadOutcome r = readBytes(form.bytes);
        EXPECT_TRUE(r.result.ok);
        // Fatal, because the next checks index both lines.
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_TRUE(r.lines[0] == line);  // not EXPECT_EQ: a failure would print the whole line
        EXPECT_EQ(r.lines[1], u"\tlast");
    }
}

TEST(DecodeCodePage, ReplacesWhatTheCodePageCannotRead) {
    struct Case {
        const char* name;
        std::string bytes;
        CodePage cp;
        std::u16string text;
    };
    // A broken sequence takes only the bytes that could still have begun a character. E1 80, E2,
    // F0 91 92 and F1 BF each give one U+FFFD and the A survives, while E0 80 80 gives three, as
    // 80 cannot follow E0. After 65535 a's the two bytes of one character lie on either side of
    // the 65536 byte mark. For the unknown code page ASCII is kept and the other byte replaced.
    const Case cases[] = {
        {"Shift_JIS", "\x92\x86\x90\x53 \xB1", kCp932, u"中心 ｱ"},
        {"Shift_JIS lead byte before LF", "\x82\n", kCp932, u"\uFFFD\n"},
        {"Shift_JIS lead byte at the end", "a\x82", kCp932, u"a\uFFFD"},
        {"code page 1252", "\xE9\x80", 1252, u"é€"},
        {"UTF-8", "\xE4\xB8\xAD\xFF", kUtf8, u"中\uFFFD"},
        // Each maximal ill-formed subsequence of UTF-8 becomes one U+FFFD.
        {"UTF-8 overlong three bytes", "\xE0\x80\x80", kUtf8, u"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 surrogate", "\xED\xA0\x80", kUtf8, u"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 above U+10FFFF", "\xF4\x90\x80\x80", kUtf8, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 cut four bytes",
         "\xF0\x90\x80"
         "A",
         kUtf8, u"\uFFFDA"},
        {"UTF-8 cut three bytes",
         "\xE4\xB8"
         "A\xE4",
         kUtf8, u"\uFFFDA\uFFFD"},
        {"UTF-8 overlong two bytes", "\xC0\xAF", kUtf8, u"\uFFFD\uFFFD"},
        {"UTF-8 four bytes", "\xF0\x9F\x98\x80", kUtf8, u"\U0001F600"},
        {"UTF-8 mixed faults",
         "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF"
         "A",
         kUtf8, u"\uFFFD\uFFFD\uFFFD\uFFFDA"},
        {"EUC-JP", "\xC3\xE6", 20932, u"中"},
        {"character across a conversion step", std::string(65535, 'a') + "\x92\x86", kCp932,
         std::u16string(65535, u'a') + u"中"},
        {"code page that iconv lacks", "a\x80", 12345, u"a\uFFFD"},
        {"nothing", "", kCp932, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::DecodeCodePage(c.bytes, c.cp), c.text);
    }
}

}  // namespace
