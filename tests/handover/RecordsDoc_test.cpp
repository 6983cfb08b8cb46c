// docs/records.md has a row for every record key the reader takes and for every line a reply
// command can write: each S_ command is driven, and S_EntAll / S_EntAllp over entities of every
// kind, and the key of each line they write must have its row.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReaderFixture.h"
#include "handover/reading/RecordKeys.h"
#include "platform/Keyboard.h"

namespace {

using namespace JwwGaibu;

// How records.md shows the line of four numbers, which has no key.
const std::string kNoKey = "(no key)";

// The keys of one table of records.md: the code spans of each row's first cell, or the cell's
// text when it has none (the keyless line).
struct DocumentedKeys {
    std::set<std::string> reader, reply;
};

std::set<std::string> KeysOfTable(std::istringstream& in, std::string_view endHeading) {
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line) && line.rfind(endHeading, 0) != 0) {
        if (line.size() < 2 || line[0] != '|' || line.rfind("|---", 0) == 0 ||
            line.rfind("| key ", 0) == 0)
            continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        bool any = false;
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            keys.insert(cell.substr(open + 1, close - open - 1));
            any = true;
            open = cell.find('`', close + 1);
        }
        if (!any) {
            std::string text;
            for (char c : cell)
                if (c != '*' && c != ' ') text += c;
            keys.insert(text == "(nokey)" ? kNoKey : text);
        }
    }
    return keys;
}

DocumentedKeys ReadRecordsDoc() {
    std::ifstream file(std::string(JWW_SOURCE_DIR) + "/docs/records.md", std::ios::binary);
    EXPECT_TRUE(file) << "docs/records.md not found";
    std::istringstream in(std::string(std::istreambuf_iterator<char>(file), {}));
    std::string line;
    while (std::getline(in, line) && line.rfind("## Records the reader takes", 0) != 0) {
    }
    DocumentedKeys d;
    d.reader = KeysOfTable(in, "## Lines of the reply");
    d.reply = KeysOfTable(in, "## End");  // to the end of the file
    return d;
}

// Every key must be a documented one; the message names those that are not.
void CheckDocumented(const std::set<std::string>& keys, const std::set<std::string>& documented,
                     std::string_view what) {
    std::string missing;
    for (const std::string& k : keys)
        if (documented.count(k) == 0) missing += " [" + k + "]";
    EXPECT_TRUE(missing.empty()) << what << " without a row in docs/records.md:" << missing;
}

bool IsNumber(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == 'E' ||
              c == '+'))
            return false;
    return std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.';
}

bool IsValue(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
    return true;
}

// The key of a reply line as records.md shows it: what comes before the line's values. A line
// whose first field is a number has none. Otherwise the key is the documented key K that the line
// begins with such that the rest is nothing, a blank and fields, or one value written right after
// the key (a number, or hexadecimal digits); a key that opens a literal text (`h#`, `cn"$`) may be
// followed by anything. A line that fits no documented key gives its first field, which is then
// reported as undocumented.
std::string KeyOf(const std::u16string& line16, const std::set<std::string>& documented) {
    std::string line;
    for (char16_t c : line16)
        line += c < 0x80 ? static_cast<char>(c) : '?';
    const std::string first = line.substr(0, line.find(' '));
    if (IsNumber(first)) return kNoKey;
    std::string best;
    for (const std::string& k : documented) {
        if (k == kNoKey || line.rfind(k, 0) != 0 || k.size() <= best.size()) continue;
        const bool literalTail = k.size() > 1 && (k.back() == '#' || k.back() == '$');
        const std::string rest = line.substr(k.size());
        const std::string restFirst = rest.substr(0, rest.find(' '));
        if (literalTail || rest.empty() || rest[0] == ' ' || IsValue(restFirst)) best = k;
    }
    return best.empty() ? first : best;
}

// A hand-over state with entities of every kind and the attribute records that make a
// write-back write every attribute line: widths, text kinds 0 and 3, a font, the text digit,
// point colours, solid colours, attribute bits, polylines and "bz".
std::unique_ptr<TJGdata> EveryKind() {
    return reader_fixture::Read({
        u"bz",
        u"lg2",
        u"ly3",
        u"lc5",
        u"lt2",
        u"lw3",
        u"cn$<font a>",
        u"cn3",
        u"cc2",
        u"pn4",
        u"z1",
        u"z4",
        u"0 0 10 0",
        u"pl",
        u"0 0 1 0",
        u"1 0 1 1",
        u"#",
        u"ci 0 0 5",
        u"ci 0 0 5 0 90 1 0",
        u"ch 0 0 1 0 \"text",
        u"c2 0 0 1 0 \"text",
        u"cn0 2 2 0 6",
        u"cv 0 0 1 0 \"text",
        u"pt 1 1",
        u"pt 1 1 2 0 3",
        u"msg",
        u"0 0 3 4",
        u"cs 1 1 1 0 \"5",
        u"BL 3 3 door",
        u"lc10 255",
        u"sl 0 0 1 0",
        u"sl 0 0 1 0 1 1",
        u"sl 0 0 1 0 1 1 0 1",
        u"sc 0 0 5 1 0 0 360 0",
        u"se 0 0 5 1 0 0 360 100",
        u"so 0 0 5 1 0 0 360 2",
        u"sg 0 0 5 1 0 0 360 2",
        u"lc7",
        u"z5",
        u"sl 5 5 6 5",
    });
}

using Command = std::function<void(TJGdata&)>;

// Every reply command, with arguments that make it write (and the unusual values whose lines
// look different: hexadecimal letters, negative values, kind 0, every text key).
std::vector<Command> EveryCommand() {
    std::vector<Command> c = {
        [](TJGdata& g) { g.S_Comment(u"angle 22.5"); },
        [](TJGdata& g) { g.S_Comment(u""); },
        [](TJGdata& g) { g.S_Area(); },
        [](TJGdata& g) { g.S_LGrp(3); },
        [](TJGdata& g) { g.S_LGrp(10); },
        [](TJGdata& g) { g.S_LGrp(17); },
        [](TJGdata& g) { g.S_LGrp(-1); },
        [](TJGdata& g) { g.S_Lay(15); },
        [](TJGdata& g) { g.S_Lay(-1); },
        [](TJGdata& g) { g.S_Col(5, 0); },
        [](TJGdata& g) { g.S_Col(12, 1); },
        [](TJGdata& g) { g.S_Col(-4, 0); },
        [](TJGdata& g) { g.S_Ltp(19, 1); },
        [](TJGdata& g) { g.S_Ltp(-3, 0); },
        [](TJGdata& g) {
            g.WidF = true;
            g.S_Wid(30000);
        },
        [](TJGdata& g) { g.S_Mjs(3, 0, 0, 0, 0, 0); },
        [](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0, 5, 0); },
        [](TJGdata& g) { g.S_Mjs(0, -1, 1e20, 0.125, -2, 0); },
        [](TJGdata& g) { g.S_Mbs(8); },
        [](TJGdata& g) { g.S_Font(u"MS Gothic"); },
        [](TJGdata& g) { g.S_Font(u""); },
        [](TJGdata& g) { g.S_PCol(2, 0); },
        [](TJGdata& g) { g.S_PCol(-2, 0); },
        [](TJGdata& g) { g.S_SCol(255); },
        [](TJGdata& g) { g.S_SColRGB(1, 2, 3); },
        [](TJGdata& g) { g.S_Attr(31); },
        [](TJGdata& g) { g.S_Attr(8); },
        [](TJGdata& g) { g.S_Attr(true, true, true, true, false); },
        [](TJGdata& g) { g.S_Attr(1, 1, 1, 0, 1); },
        [](TJGdata& g) { g.S_Line(0, 0, 1, 1); },
        [](TJGdata& g) { g.S_Line(-1e-5, 1e20, 0.5, -3); },
        [](TJGdata& g) { g.S_PLineStart(); },
        [](TJGdata& g) { g.S_PLineEnd(); },
        [](TJGdata& g) {
            g.S_PLineSet(0, 0, 1, 0);
            g.S_PLineSet(1, 0, 1, 1);
            g.S_PLine();
            g.S_PLineReset();
            g.S_PLineSet(0, 0, 1, 0);
            g.S_PLine();
        },
        [](TJGdata& g) { g.S_Ten(1, 2); },
        [](TJGdata& g) { g.S_Mark(1, 2, 0, 45, 12); },
        [](TJGdata& g) { g.S_Circle(1, 2, 3); },
        [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, -1, 0); },
        [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u""); },
        [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"five"); },
        [](TJGdata& g) { g.S_Solid2(0, 0, 1, 0); },
        [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 1, 1); },
        [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
        [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); },
        [](TJGdata& g) { g.S_SolidC(0, 0, 5, 1, 0, 0, 360, -1); },
        [](TJGdata& g) { g.S_SolidD(0, 0, 5, 1, 0, 0, 360, 0); },
        [](TJGdata& g) { g.S_SolidO(0, 0, 5, 1, 0, 0, 360, 2); },
        [](TJGdata& g) { g.S_SolidG(0, 0, 5, 1, 0, 0, 360, 2); },
    };
    for (std::int32_t no = -1; no <= 10; ++no)
        c.push_back([no](TJGdata& g) { g.S_Text(no, 0, 0, 1, 0, u" a \"b\" c"); });
    // The write-back of every stored entity, with no override and with each override.
    const std::int32_t overrides[][8] = {
        {-1, -1, -1, -1, -1, -1, -1, -1},
        {3, 4, 6, 2, 7, 5, 1, -1},
        {-1, -1, 10, -1, -1, -1, -1, 255},
        {16, -2, -5, -5, -5, -5, -5, -5},
    };
    for (const auto& a : overrides) {
        c.push_back(
            [a](TJGdata& g) { g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); });
        c.push_back(
            [a](TJGdata& g) { g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); });
    }
    return c;
}

// The keys of every line that the commands write, each run on a fresh reading after S_Init.
std::set<std::string> ReplyKeys(const std::set<std::string>& documented) {
    std::set<std::string> keys;
    for (const Command& command : EveryCommand()) {
        auto g = EveryKind();
        g->AreaX1 = -10;
        g->S_Init();
        command(*g);
        for (const std::u16string& line : std::as_const(*g).ReplyLines())
            keys.insert(KeyOf(line, documented));
    }
    keys.insert("hq");  // SaveTempFile's line of an empty reply
    return keys;
}

// The keys of the reader's dispatch table, as records.md shows them: so a key added to the
// dispatch fails here until its row is written.
std::set<std::string> ReaderKeys() {
    std::set<std::string> keys;
    for (const reading::KeyRow& row : reading::RecordKeys())
        keys.insert(row.key.empty() ? kNoKey : std::string(row.key));
    return keys;
}

TEST(RecordsDoc, EveryReaderKeyHasItsRow) {
    CheckDocumented(ReaderKeys(), ReadRecordsDoc().reader, "reader keys");
}

TEST(RecordsDoc, EveryLineAReplyCommandWritesHasItsRow) {
    platform::SetEscapeKeyStateForTesting([] { return false; });
    const DocumentedKeys d = ReadRecordsDoc();
    const std::set<std::string> keys = ReplyKeys(d.reply);
    platform::SetEscapeKeyStateForTesting({});
    CheckDocumented(keys, d.reply, "reply lines");
    // And the other way round: a row that no command writes is stale (or the drive misses it).
    CheckDocumented(d.reply, keys, "rows of the reply table that no command writes, keys");
}

// The check itself: a line with a key of its own is not taken for a documented key it begins
// with, and a value written right after a key is no part of it.
TEST(RecordsDoc, TheKeyOfALineIsWhatRecordsShowsBeforeItsValues) {
    const std::set<std::string> documented = {"lg", "lc", "cn", "cn\"$", "h#", "z1", "c2", kNoKey};
    struct Case {
        std::u16string line;
        std::string key;
    };
    const Case cases[] = {
        {u"lg0", "lg"},
        {u"lgA", "lg"},
        {u"lgFFFFFFFF", "lg"},
        {u"lc10 255", "lc"},
        {u"cn0 2 2 0 1", "cn"},
        {u"cn\"$<a b>", "cn\"$"},
        {u"h#text", "h#"},
        {u"z1", "z1"},
        {u"c2 0 0 1 0 \"x", "c2"},
        {u"0 0 1 1", kNoKey},
        {u"-1E-5 2 3 4", kNoKey},
        {u"lgx5", "lgx5"},
        {u"lcz", "lcz"},
        {u"z6", "z6"},
        {u"cnt 1", "cnt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyOf(c.line, documented), c.key) << c.key;
    std::set<std::string> keys = {"lg", "new"};
    EXPECT_NONFATAL_FAILURE(CheckDocumented(keys, documented, "keys"), "[new]");
}

}  // namespace
