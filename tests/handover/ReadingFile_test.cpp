// Reading the hand-over file itself: its encodings, and bad input of every kind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "TJGdataAccess.h"
#include "TestSupport.h"
#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

namespace {

using namespace JwwGaibu;
using testing_support::TempDir;
using testing_support::WriteBytes;
using namespace std::string_literals;

const std::u16string kDocument =
    u"file=C:\\図面\\plan a.jww\r\nlc3\r\ncn\"$<ＭＳ 明朝>\r\nhp1 1.5 -2\r\n0 0 10 0\r\n\r\n"
    u"ch 1 2 3 0 \"中心線ﾃｽﾄ abc\r\nBL 5 5 扉\r\n0 2 10 2";

std::string Encoded(const std::u16string& text, const char* how) {
    const std::string how_s(how);
    if (how_s == "utf16le" || how_s == "utf16be") {
        std::string out = how_s == "utf16le" ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += how_s == "utf16le" ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    }
    const std::string utf8 = testing_support::U8(text);
    if (how_s == "utf8bom") return "\xEF\xBB\xBF" + utf8;
    if (how_s == "utf8") return utf8;
    const std::string raw = platform::EncodeTextLines(std::vector<std::u16string>{text},
                                                      platform::SaveEncoding::Ansi, 932);
    return raw.substr(0, raw.size() - 2);
}

class ReadingFile : public testing::Test {
  protected:
    void TearDown() override {
        platform::SetAnsiCodePage(std::nullopt);
        platform::SetFileFaultsForTesting(nullptr);
    }
    std::unique_ptr<TJGdata> ReadBytes(const std::string& bytes) {
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        auto g = std::make_unique<TJGdata>();
        EXPECT_FALSE(g->OpenTempFile(dir.file(u"JWC_TEMP.TXT")));  // the result says nothing
        return g;
    }
    TempDir dir;
};

TEST_F(ReadingFile, EveryEncodingReadsToTheSameState) {
    struct Case {
        const char* how;
        std::optional<platform::CodePage> ansi;
        bool mojiCode;
    };
    const Case cases[] = {{"utf8bom", std::nullopt, true},
                          {"utf16le", std::nullopt, false},
                          {"utf16be", std::nullopt, false},
                          {"utf8", platform::kUtf8CodePage, false},
                          {"sjis", 932, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        platform::SetAnsiCodePage(c.ansi);
        auto g = ReadBytes(Encoded(kDocument, c.how));
        EXPECT_EQ(g->MojiCode, c.mojiCode);
        EXPECT_EQ(g->ZumenFile, u"C:\\図面\\plan a.jww");
        EXPECT_EQ(g->CurCol, 3);
        EXPECT_EQ(g->CurFont, u"<ＭＳ 明朝>");
        EXPECT_EQ(g->IPoints[1].x, 1.5);
        ASSERT_EQ(g->EntLineN, 2);
        EXPECT_EQ(g->EntLine[1].y2, 2.0);  // the last line has no line end
        ASSERT_EQ(g->EntTextN, 1);
        EXPECT_EQ(g->EntText[0].st, u"中心線ﾃｽﾄ abc");
        ASSERT_EQ(g->EntBlkN, 1);
        EXPECT_EQ(g->EntBlk[0].nam, u"扉");
        EXPECT_EQ(g->EntN, 4);
    }
}

TEST_F(ReadingFile, BadInputIsReadWithoutHarm) {
    struct Case {
        const char* name;
        std::string bytes;
        int segments;  // line segments the reader must find
    };
    std::string garbage(200000, '\0');
    std::mt19937 rng(3);
    for (char& c : garbage)
        c = static_cast<char>(rng());
    std::string manyFields = "hs";
    for (int i = 0; i < 100000; ++i)
        manyFields += " 2";
    const Case cases[] = {
        {"invalid UTF-8 after the mark",
         "\xEF\xBB\xBF"
         "0 0 1 1\r\n\xC3\x28\r\n1 1 2 2\r\n",
         0},
        {"UTF-16 with an odd number of bytes",
         "\xFF\xFE"
         "0\0 \0"
         "0\0 \0"
         "1\0 \0"
         "1\0!"s,
         0},
        {"a NUL ends the text",
         "0 0 1 1\r\n1 1 2\0"
         " 2\r\n2 2 3 3\r\n"s,
         1},
        {"a NUL in UTF-16",
         "\xFF\xFE"
         "1\0 \0"
         "2\0 \0"
         "3\0 \0"
         "4\0\0\0"
         "5\0"s,
         1},
        {"binary garbage", garbage, -1},
        {"a line of 100 000 fields, then a segment", manyFields + "\n0 0 1 1", 1},
        {"a 10 MB line, then a segment", std::string(10'000'000, 'x') + "\r0 0 1 1", 1},
        {"only line ends", "\r\n\r\n\n\r", 0},
        {"empty", "", 0},
    };
    platform::SetAnsiCodePage(platform::kUtf8CodePage);
    for (const Case& c : cases) {
        auto g = ReadBytes(c.bytes);
        if (c.segments >= 0) {
            EXPECT_EQ(g->EntLineN, c.segments) << c.name;
        }
        EXPECT_FALSE(g->MojiCode) << c.name;
    }
    auto g = ReadBytes(manyFields);
    EXPECT_EQ(g->LGrpScale[15], 2.0);
}

// A drawing of several megabytes is read in pieces on threads of their own. Whatever falls on
// the pieces' edges, and lines longer than a piece, must read as when each line is parsed in
// turn, with threads and without.
class LargeFile : public ReadingFile {
  protected:
    void TearDown() override {
        TJGdataTestAccess::setReadingFaults(nullptr);
        ReadingFile::TearDown();
    }
    // Records of every kind, some long, some with quotes, blank lines between; about 3 MB.
    static std::vector<std::u16string> Lines() {
        const std::u16string records[] = {
            u"1.5 -2.25 3000.125 4",
            u"pl",
            u"-0.5 0 1e3 7",
            u"#",
            u"lc3",
            u"ly5",
            u"lg2 1",
            u"ci 10 20 5",
            u"ci 10 20 5 0 90 1 0",
            u"ch 1 2 3 0 \"中心線 text",
            u"cn2",
            u"cn$<ＭＳ ゴシック>",
            u"msg",
            u"0 0 10 0",
            u"cs 1 2 3 0 \"12.5",
            u"pt 1 2",
            u"pt 1 2 3 45 7",
            u"BL 5 5 扉",
            u"sl 0 0 1 0 1 1 0 1",
            u"sc 0 0 5 1 0 0 360 1",
            u"z3",
            u"hhp2",
            u"lw3",
            u"",
            u"12.25 3\"4 5 6",
            u"lgn名前 a b",
            u"pn3",
            u"1234567890.125 -98765.4321 0.000001 12345678901234567890"};
        std::mt19937 rng(5);
        std::vector<std::u16string> lines;
        std::size_t units = 0;
        while (units < 3'000'000) {
            std::u16string line = records[rng() % std::size(records)];
            if (rng() % 5000 == 0)
                line = u"BL 1 2 " + std::u16string(70'000 + rng() % 70'000, u'x');
            units += line.size() + 2;
            lines.push_back(std::move(line));
        }
        return lines;
    }
    // What a reading left: the write-back of every entity, and the counts and settings.
    static std::vector<std::u16string> Outcome(TJGdata& g) {
        std::vector<std::u16string> out = {u"N " + MyFunc::IntToText(g.EntN),
                                           u"lines " + MyFunc::IntToText(g.EntLineN),
                                           u"texts " + MyFunc::IntToText(g.EntTextN),
                                           u"dims " + MyFunc::IntToText(g.EntDimN),
                                           u"blocks " + MyFunc::IntToText(g.EntBlkN),
                                           g.LGrpName[2],
                                           g.CurFont,
                                           u"moji " + MyFunc::IntToText(g.MojiCode)};
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        out.insert(out.end(), g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN);
        return out;
    }
};

TEST_F(LargeFile, ReadsAsWhenParsedLineByLine) {
    const std::vector<std::u16string> lines = Lines();
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i % 3 == 0 ? u"\n" : u"\r\n");
    WriteBytes(dir.path() / "JWC_TEMP.TXT", "\xEF\xBB\xBF" + testing_support::U8(text));

    TJGdata byLine;
    for (const std::u16string& line : lines)
        TJGdataTestAccess::parse(byLine, line);
    byLine.MojiCode = true;
    const std::vector<std::u16string> want = Outcome(byLine);
    ASSERT_GT(byLine.EntN, 30000);

    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "with threads" : "without threads");
        TJGdataTestAccess::ReadingFaults faults;
        faults.noThreads = !threads;
        TJGdataTestAccess::setReadingFaults(&faults);
        TJGdata g;
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        const std::vector<std::u16string> got = Outcome(g);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(got[i] == want[i]) << "line " << i;
    }
}

// Arbitrary bytes of several megabytes read to the same state with threads and without, in
// every encoding: lines of any length, stray CRs, bad bytes and records mixed.
TEST_F(LargeFile, ArbitraryBytesReadAlikeWithAndWithoutThreads) {
    const std::string pieces[] = {"0 0 1 1\r\n",
                                  "ci 1 2 3\n",
                                  "\r",
                                  "\n",
                                  " ",
                                  "\t",
                                  "\"",
                                  "=",
                                  "\x82\xA0",
                                  "\xE4\xB8\xAD",
                                  "\xFF",
                                  "ch 1 2 3 0 \"",
                                  "pl\r\n",
                                  "-12.5",
                                  "lc3\n",
                                  "msg\n",
                                  "cs 1 2 3 4 x\n",
                                  "1e5"};
    std::mt19937 rng(21);
    for (const char* mark : {"", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        // After a UTF-8 mark any bad byte would leave the whole file unread: valid bytes only.
        // UTF-16 takes the bytes each widened to a unit.
        const bool utf8 = std::strlen(mark) == 3;
        std::string content;
        while (content.size() < 2'500'000) {
            if (rng() % 40000 == 0) content += std::string(100'000 + rng() % 200'000, '7');
            const std::string& piece = pieces[rng() % std::size(pieces)];
            if (rng() % 8 == 0)
                content += static_cast<char>(utf8 ? 1 + rng() % 127 : 1 + rng() % 255);
            else if (!utf8 || (piece != "\x82\xA0" && piece != "\xFF"))
                content += piece;
        }
        std::string bytes = mark;
        if (std::strlen(mark) == 2) {
            for (const char c : content)
                bytes += std::string{c, '\0'};
        } else {
            bytes += content;
        }
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        std::vector<std::u16string> outcomes[2];
        for (const bool threads : {true, false}) {
            TJGdataTestAccess::ReadingFaults faults;
            faults.noThreads = !threads;
            TJGdataTestAccess::setReadingFaults(&faults);
            platform::SetAnsiCodePage(932);
            TJGdata g;
            g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
            outcomes[threads] = Outcome(g);
        }
        ASSERT_GT(outcomes[0].size(), 1000u) << "mark of " << std::strlen(mark) << " bytes";
        ASSERT_TRUE(outcomes[0] == outcomes[1]) << "mark of " << std::strlen(mark) << " bytes";
    }
}

// Running out of memory while a record is applied ends the reading there: the records before it
// stay read, the file counts as unread for MojiCode, and nothing hangs or escapes.
TEST_F(LargeFile, RunningOutOfMemoryKeepsWhatWasRead) {
    std::string bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < 100000; ++i)
        bytes += "0 0 " + std::to_string(i) + " 1\r\n";  // 1.3 MB of segments
    WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
    for (const bool threads : {true, false}) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{777}, std::size_t{54321}}) {
            SCOPED_TRACE(std::string(threads ? "threads, " : "no threads, ") + "record " +
                         std::to_string(at));
            TJGdataTestAccess::ReadingFaults faults;
            faults.noThreads = !threads;
            faults.applyFailsAt = at;
            TJGdataTestAccess::setReadingFaults(&faults);
            TJGdata g;
            g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
            EXPECT_EQ(g.EntLineN, static_cast<std::int32_t>(at));
            EXPECT_FALSE(g.MojiCode);
            if (at > 0) {
                EXPECT_EQ(g.EntLine[at - 1].x2, static_cast<double>(at - 1));
            }
        }
    }
}

// Running out of memory on a splitting thread ends the reading as it ends on the calling
// thread: the pieces before the one being split stay read, and nothing hangs or escapes.
TEST_F(LargeFile, RunningOutOfMemoryOnASplittingThreadKeepsWhatWasRead) {
    if (platform::UsableProcessors() < 2) GTEST_SKIP() << "no splitting threads on one processor";
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "0 0 " + std::to_string(i) + " 1\r\n";  // 1.3 MB of segments
    WriteBytes(dir.path() / "JWC_TEMP.TXT", "\xEF\xBB\xBF" + text);
    for (const std::size_t piece : {std::size_t{0}, std::size_t{3}, std::size_t{9}}) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        // The lines that begin before the piece.
        std::int32_t before = 0;
        for (std::size_t at = 0; at < piece * platform::TextPieces::kPieceBytes;
             at = text.find('\n', at) + 1)
            ++before;
        TJGdataTestAccess::ReadingFaults faults;
        faults.splitFailsAt = piece;
        TJGdataTestAccess::setReadingFaults(&faults);
        TJGdata g;
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        EXPECT_EQ(g.ReadStatus(), TReadStatus::OutOfMemory);
        EXPECT_EQ(g.EntLineN, before);
        EXPECT_FALSE(g.MojiCode);
        if (before > 0) {
            EXPECT_EQ(g.EntLine[before - 1].x2, static_cast<double>(before - 1));
        }
    }
}

// The threads split each piece into buffers of a fixed size; what does not fit (a line running
// far past its piece, more records than the buffers take) is read and split by the reading
// thread. Buffers of any size give the state that reading line by line gives.
TEST_F(LargeFile, WhatTheThreadsBuffersCannotHoldReadsAlike) {
    std::vector<std::u16string> lines;
    std::mt19937 rng(8);
    const std::u16string shortOnes[] = {u"z1", u"#", u"0 0 1 1", u"pl", u"ci 1 2 3", u"lc5", u""};
    std::size_t units = 0;
    while (units < 3'000'000) {
        std::u16string line = shortOnes[rng() % std::size(shortOnes)];
        if (rng() % 3000 == 0)
            line = u"ch 1 2 3 0 \"" + std::u16string(20'000 + rng() % 200'000, u'字');
        units += line.size() + 1;
        lines.push_back(std::move(line));
    }
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line + u"\n";
    WriteBytes(dir.path() / "JWC_TEMP.TXT", "\xEF\xBB\xBF" + testing_support::U8(text));
    TJGdata byLine;
    for (const std::u16string& line : lines)
        TJGdataTestAccess::parse(byLine, line);
    byLine.MojiCode = true;
    const std::vector<std::u16string> want = Outcome(byLine);
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1000}, std::size_t{70'000}}) {
        SCOPED_TRACE("buffers of " + std::to_string(bytes) + " bytes");
        TJGdataTestAccess::ReadingFaults faults;
        faults.pieceBytes = bytes;
        TJGdataTestAccess::setReadingFaults(&faults);
        TJGdata g;
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        ASSERT_TRUE(Outcome(g) == want);
    }
}

// A file that cannot be read to its end, or that turns out undecodable part-way, leaves the state
// exactly as it was before the reading, in every encoding, with threads and without: a failing
// disk must not make the tool answer from half a drawing.
TEST_F(LargeFile, ReadErrorsAnywhereLeaveTheStateAsItWas) {
    std::u16string text;
    for (const std::u16string& line : Lines())
        text += line + u"\r\n";
    struct Encoding {
        const char* how;
        std::optional<platform::CodePage> ansi;
    };
    const Encoding encodings[] = {{"sjis", 932},
                                  {"utf8", platform::kUtf8CodePage},
                                  {"utf8bom", std::nullopt},
                                  {"utf16le", std::nullopt},
                                  {"utf16be", std::nullopt}};
    for (const Encoding& e : encodings) {
        const std::string bytes = Encoded(text, e.how);
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        platform::SetAnsiCodePage(e.ansi);
        for (const bool threads : {true, false}) {
            const std::uint64_t offsets[] = {0, 80 << 10, 400 << 10, 2000 << 10, bytes.size() - 1};
            for (const std::uint64_t at : offsets) {
                SCOPED_TRACE(std::string(e.how) + (threads ? ", threads" : ", no threads") +
                             ", read fails at " + std::to_string(at));
                // Not a fresh object: what it held before must be what it holds after.
                TJGdata g;
                TJGdataTestAccess::parse(g, u"lc7");
                TJGdataTestAccess::parse(g, u"0 0 1 1");
                g.A_Circle(1, 2, 3);
                TJGdata before;
                TJGdataTestAccess::parse(before, u"lc7");
                TJGdataTestAccess::parse(before, u"0 0 1 1");
                before.A_Circle(1, 2, 3);
                TJGdataTestAccess::ReadingFaults faults;
                faults.noThreads = !threads;
                TJGdataTestAccess::setReadingFaults(&faults);
                platform::FileFaults failing;
                failing.failReadAt = at;
                platform::SetFileFaultsForTesting(&failing);
                g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
                platform::SetFileFaultsForTesting(nullptr);
                TJGdataTestAccess::setReadingFaults(nullptr);
                EXPECT_EQ(g.EntLine.size(), before.EntLine.size());
                EXPECT_EQ(g.EntNo.size(), before.EntNo.size());
                EXPECT_EQ(g.EntText.size(), 0u);
                EXPECT_EQ(g.IPointN, 0);
                EXPECT_EQ(g.CurFont, before.CurFont);
                EXPECT_EQ(g.LGrpName[2], before.LGrpName[2]);
                const WorkingState got = TJGdataTestAccess::state(g);
                const WorkingState want = TJGdataTestAccess::state(before);
                EXPECT_EQ(got.Col, want.Col);
                EXPECT_EQ(got.FlgCol, want.FlgCol);
                EXPECT_EQ(got.CrvNo, want.CrvNo);
                EXPECT_EQ(got.Font, want.Font);
                ASSERT_TRUE(Outcome(g) == Outcome(before));
            }
        }
    }
    // With nothing failing the same file is read.
    platform::SetAnsiCodePage(std::nullopt);
    TJGdata g;
    g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_GT(g.EntN, 30000);
}

// After a reading every list has the length of the growth rule, a multiple of 1000, with no
// entity past its count, whether the reading was threaded or not and whatever it held before.
TEST_F(ReadingFile, ListsHaveTheLengthOfTheGrowthRuleAfterReading) {
    for (const int segments : {1500, 100500}) {  // the second is read on threads
        std::string bytes = "\xEF\xBB\xBF";
        for (int i = 0; i < segments; ++i)
            bytes += "0 0 " + std::to_string(i + 1) + " 1\r\n";
        bytes += "ci 1 2 3\r\n";
        WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
        TJGdata g;
        g.A_Circle(5, 5, 5);
        g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
        SCOPED_TRACE(segments);
        ASSERT_EQ(g.EntLineN, segments);
        EXPECT_EQ(g.EntLine.size(), (segments + 999u) / 1000 * 1000);
        EXPECT_EQ(g.EntCircN, 2);
        EXPECT_EQ(g.EntCirc.size(), 1000u);
        EXPECT_EQ(g.EntN, segments + 2);
        EXPECT_EQ(g.EntNo.size(), (segments + 2 + 999u) / 1000 * 1000);
        EXPECT_EQ(g.EntText.size(), 0u);
        const TJwwEntLine& past = g.EntLine.back();
        EXPECT_EQ(past.x2, 0.0);
        EXPECT_EQ(past.att.Col, 0);
        EXPECT_EQ(g.EntLine[segments - 1].x2, static_cast<double>(segments));
        // The appenders go on by the rule.
        g.A_Line(0, 0, 1, 1);
        EXPECT_EQ(g.EntLine[segments].x2, 1.0);
        EXPECT_EQ(g.EntLine.size(), (segments + 1 + 999u) / 1000 * 1000);
    }
}

TEST_F(ReadingFile, MissingOrUnreadableFilesReadAsEmpty) {
    TJGdata missing;
    missing.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(missing.EntN, 0);
    EXPECT_FALSE(missing.MojiCode);

    WriteBytes(dir.path() / "JWC_TEMP.TXT",
               "\xEF\xBB\xBF"
               "0 0 1 1\r\n");
    platform::FileFaults unreadable;
    unreadable.failOpenRead = true;
    platform::SetFileFaultsForTesting(&unreadable);
    TJGdata g;
    g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(g.EntN, 0);
    EXPECT_FALSE(g.MojiCode);

    std::filesystem::remove(dir.path() / "JWC_TEMP.TXT");
    std::filesystem::create_directory(dir.path() / "JWC_TEMP.TXT");
    platform::SetFileFaultsForTesting(nullptr);
    TJGdata folder;
    folder.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(folder.EntN, 0);
}

// How the last reading ended, for each way it can end; OpenTempFile itself says nothing.
TEST_F(ReadingFile, ReadStatusTellsHowTheReadingEnded) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        platform::FileFaults faults;
        TJGdataTestAccess::ReadingFaults reading;
        TReadStatus status;
        std::int32_t segments;  // what the state holds after the reading
    };
    const std::string good = "0 0 1 1\r\n0 1 1 2\r\n";
    platform::FileFaults openFails;
    openFails.failOpenRead = true;
    platform::FileFaults readFails;
    readFails.failReadAt = 9;
    TJGdataTestAccess::ReadingFaults applyFails;
    applyFails.applyFailsAt = 1;
    const Case cases[] = {
        {"read", good, {}, {}, TReadStatus::Read, 3},
        {"missing", "", {}, {}, TReadStatus::Missing, 1},
        {"cannot be opened", good, openFails, {}, TReadStatus::Unreadable, 1},
        {"a read fails part-way", good, readFails, {}, TReadStatus::Unreadable, 1},
        {"invalid UTF-8 after the mark",
         "\xEF\xBB\xBF" + good + "\xC3\x28",
         {},
         {},
         TReadStatus::Undecodable,
         1},
        {"UTF-16 of an odd number of bytes",
         "\xFF\xFE\x30\x00\x20",
         {},
         {},
         TReadStatus::Undecodable,
         1},
        {"out of memory", good, {}, applyFails, TReadStatus::OutOfMemory, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.path() / "JWC_TEMP.TXT");
        if (!c.bytes.empty()) WriteBytes(dir.path() / "JWC_TEMP.TXT", c.bytes);
        TJGdata g;
        EXPECT_EQ(g.ReadStatus(), TReadStatus::NotRead);
        g.A_Line(5, 5, 6, 6);  // held before: kept, or put back when the reading fails
        platform::SetFileFaultsForTesting(&c.faults);
        TJGdataTestAccess::setReadingFaults(&c.reading);
        EXPECT_FALSE(g.OpenTempFile(dir.file(u"JWC_TEMP.TXT")));
        platform::SetFileFaultsForTesting(nullptr);
        TJGdataTestAccess::setReadingFaults(nullptr);
        EXPECT_EQ(g.ReadStatus(), c.status);
        EXPECT_EQ(g.EntLineN, c.segments);
        EXPECT_EQ(g.EntLine[0].x1, 5.0);
        g.DataInit();
        EXPECT_EQ(g.ReadStatus(), TReadStatus::NotRead);
    }
    // A folder of that name is no file.
    std::filesystem::remove(dir.path() / "JWC_TEMP.TXT");
    std::filesystem::create_directory(dir.path() / "JWC_TEMP.TXT");
    TJGdata folder;
    folder.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    EXPECT_EQ(folder.ReadStatus(), TReadStatus::Missing);
}

}  // namespace
