// Reading record lines: the tokenizer, the dispatch and every record family.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "util/AsciiNumbers.h"
#include "util/MyFunc.h"

namespace {

using namespace JwwGaibu;
using MyFunc::TextToFloat;
using reader_fixture::Read;
using reader_fixture::State;

// The expected end points of one segment, compared field by field with the stored entity.
struct Seg {
    double x1, y1, x2, y2;
};

// ---- Tokenizer and fall-through ----------------------------------------------------------------

TEST(Tokenizer, WhichLinesBecomeLineSegments) {
    // When segment is false, seg is not looked at, so the rejecting rows leave it empty.
    struct Case {
        std::u16string_view line;
        bool segment;
        Seg seg;
    };
    // A text that is no number reads as 0 and still counts as a field. That is why a record with
    // too few values can turn into a segment: in "pt 1 2 3" the key becomes x1 = 0 and the three
    // values move to y1, x2 and y2.
    const Case cases[] = {
        {u"1 2 3 4", true, {1, 2, 3, 4}},
        {u"1\t2  3\t\t4", true, {1, 2, 3, 4}},
        {u"   -1.5 2e1 .5 4", true, {-1.5, 20, 0.5, 4}},
        {u"1 2 3 4 ", false, {}},  // a trailing blank starts a fifth field
        {u"1 2 3", false, {}},
        {u"1 2 3 \"4 5", true, {1, 2, 3, 0}},  // the quoted tail is one field, "4 5"
        {u"1 2 3 \"4", true, {1, 2, 3, 4}},
        {u"1 2 3 4=5", true, {1, 2, 3, 0}},  // "4=5" is no number
        {u"pt 1 2 3", true, {0, 1, 2, 3}},   // no point: a point has two values
        {u"hs 1 2 3", true, {0, 1, 2, 3}},   // "hs" needs sixteen values
        {u"ch 1 2 3", true, {0, 1, 2, 3}},   // a text needs its string
        {u"sl 1 2 3", true, {0, 1, 2, 3}},
        {u"ci 1 2 3 ", false, {}},                 // five fields: no circle, no segment
        {u"abc def ghi jkl", true, {0, 0, 0, 0}},  // any four fields no row took
        {u"lc3 1 2 3", false, {}},                 // a colour record, whatever its fields
        {u"hk 1 2 3", false, {}},
        {u"", false, {}},
        {u"    ", false, {}},
        {u"\"", false, {}},
    };
    for (const Case& c : cases) {
        // Each line goes to a fresh object, so the counts below start at zero and no mode or
        // attribute carries over from the row before.
        auto g = Read({c.line});
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        // ASSERT leaves the test here when the count is wrong; otherwise EntLine[0] below could be
        // read from an empty list.
        ASSERT_EQ(g->EntLineN, c.segment ? 1 : 0);
        EXPECT_EQ(g->EntN, c.segment ? 1 : 0);
        if (!c.segment) continue;
        const TJwwEntLine& e = g->EntLine[0];
        EXPECT_EQ(e.x1, c.seg.x1);
        EXPECT_EQ(e.y1, c.seg.y1);
        EXPECT_EQ(e.x2, c.seg.x2);
        EXPECT_EQ(e.y2, c.seg.y2);
        // No "pl" came first, so the segment belongs to no polyline.
        EXPECT_EQ(e.CrvNo, 0);
    }
}

// Covers both ends of the rule: once a quote has been met, later quotes, blanks and equals signs
// are plain text, while a block name without a quote ends at its first blank, so "two words"
// leaves "two".
TEST(Tokenizer, QuoteAndEqualsSignEndSplitting) {
    // A quote in the middle of a field joins what follows to it, and is itself dropped.
    auto g = Read({u"ch 1 2 3 4 \"a \"b\" = c", u"BL 1 2 two words", u"BL 1 2 \"two  words"});
    ASSERT_EQ(g->EntTextN, 1);
    EXPECT_EQ(g->EntText[0].st, u"a \"b\" = c");
    ASSERT_EQ(g->EntBlkN, 2);
    EXPECT_EQ(g->EntBlk[0].nam, u"two");
    EXPECT_EQ(g->EntBlk[1].nam, u"two  words");
}

// 𠮷 takes two UTF-16 units and half-width katakana lie far above the ASCII separators. The
// splitter must pass such units through unchanged, whether they come after a quote or in a plain
// field.
TEST(Tokenizer, SurrogatePairsAndHalfWidthKatakanaStayInTheirField) {
    auto g = Read({u"ch 0 0 1 0 \"𠮷野家 ｶﾀｶﾅ", u"BL 0 0 ｱｲ𠮷"});
    ASSERT_EQ(g->EntTextN, 1);
    EXPECT_EQ(g->EntText[0].st, u"𠮷野家 ｶﾀｶﾅ");
    EXPECT_EQ(g->EntBlk[0].nam, u"ｱｲ𠮷");
}

TEST(Tokenizer, FieldsPastTheFourHundredthAreDropped) {
    // Value k is written as the last digit of k, so RGB[356] must read 6. The key is itself a
    // field, which makes value 399 the four hundredth and last one kept.
    std::u16string hrgb = u"hrgb";
    for (int k = 1; k <= 500; ++k) {
        hrgb += u' ';
        hrgb += static_cast<char16_t>(u'0' + k % 10);
    }
    auto g = Read({hrgb});
    EXPECT_EQ(g->RGB[1], 1);
    EXPECT_EQ(g->RGB[356], 6);

    std::u16string many;
    for (int k = 0; k < 100000; ++k)
        many += u"1 ";
    // One huge field and a line of far too many fields must both give no segment and leave the
    // reader able to take the next line, so only "1 2 3 4" is counted.
    std::u16string longLine(10'000'000, u'7');
    auto h = Read({many, longLine, u"1 2 3 4"});
    EXPECT_EQ(h->EntLineN, 1);
}

// The splitting rules applied one unit at a time: the fields of a line, at most 400.
std::vector<std::u16string> referenceFields(std::u16string_view line) {
    // Starting with one empty field keeps back() valid from the first unit on, and makes an empty
    // line give one empty field, not none.
    std::vector<std::u16string> fields(1);
    // True once the current field has a unit of its own. While it is false, blanks are skipped, so
    // leading blanks and runs of blanks and tabs open no empty fields.
    bool inField = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            // The quote itself is left out and the rest of the line, blanks included, joins the
            // current field: x"a b becomes the single field "xa b".
            fields.back() += line.substr(i + 1);
            return fields;
        }
        if (c == u'=') {
            // Unlike the quote, the equals sign is kept, hence i and not i + 1: "4=5 6" stays one
            // field.
            fields.back() += line.substr(i);
            return fields;
        }
        if (c == u' ' || c == u'\t') {
            if (!inField) continue;
            // The limit is tested at the blank that would open field 401. The four hundredth field
            // is therefore complete, and everything after that blank is dropped.
            if (fields.size() == 400) return fields;
            // The next field opens at the blank, not at the unit that follows it. A trailing blank
            // thus leaves an empty last field, and "1 2 3 4 " has five fields.
            fields.emplace_back();
            inField = false;
            continue;
        }
        fields.back() += c;
        inField = true;
    }
    return fields;
}

TEST(Tokenizer, SplitsLikeTheRulesOneUnitAtATime) {
    // A layer group name joins the fields after the key with single blanks, so it shows how a
    // line was split. Random lines up to 300 units long cross every block and window the
    // tokenizer looks at; runs of one kind make long fields and long runs of separators.
    const char16_t alphabet[] = {u'x', u'7', u' ', u'\t', u'"', u'=', u'\u3042', u'\xFF'};
    // The fixed seed gives the same lines on every run, so a round number in a failure message can
    // be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::u16string line = u"lgn";
        // A target, not an exact length: the last run may go past it, and a target of 3 or less
        // leaves the bare key "lgn".
        const std::size_t length = rng() % 300;
        while (line.size() < length) {
            // Every third round draws from all eight units. The others use only the first four, x,
            // 7, blank and tab, so that no quote or equals sign stops the splitting early and long
            // lines are split to their end.
            const char16_t c = alphabet[rng() % (round % 3 == 0 ? 8 : 4)];
            // Odd rounds use runs of 1 to 3 units, which switch often between text and separators;
            // even rounds use runs of 1 to 40.
            line.append(1 + rng() % (round % 2 ? 3 : 40), c);
        }
        if (rng() % 2) line.append(u"\U00020BB7");  // a surrogate pair at the end
        std::vector<std::u16string> fields = referenceFields(line);
        // The line begins with "lgn", so the first field always holds at least the three units cut
        // off here.
        std::u16string expected = fields[0].substr(3);
        // An empty last field still adds its blank, so "lgnx " is expected to give "x " with the
        // blank at the end.
        for (std::size_t k = 1; k < fields.size(); ++k)
            expected += u' ' + fields[k];
        auto g = Read({line});
        // No "lg" record comes before the name, so it belongs to layer group 0.
        ASSERT_EQ(g->LGrpName[0], expected) << "round " << round;
    }
}

// ---- Drawing file, header, current attributes ---------------------------------------------------

TEST(Records, DrawingFileKeepsItsBlanks) {
    // An equals sign ends the splitting, so the whole path stays in one field and its double blank
    // survives.
    EXPECT_EQ(Read({u"file=C:\\my drawings\\plan  a.jww"})->ZumenFile,
              u"C:\\my drawings\\plan  a.jww");
    // The first five characters go, wherever "file=" stands.
    EXPECT_EQ(Read({u"xfile=abc"})->ZumenFile, u"=abc");
    EXPECT_EQ(Read({u"hk 12.5"})->Jikukaku, 12.5);
    EXPECT_EQ(Read({u"hk"})->Jikukaku, 0.0);
}

// The Cur members take the first record of a kind and then stay, while the working state follows
// the later ones: "lg3" and then "lgA" leave CurLGrp at 3 and the working LGrp at 10.
TEST(Records, FirstAttributeRecordOfEachKindIsTheCurrentOne) {
    auto g = Read({u"lg3", u"lgA", u"ly5 2", u"lc7", u"lc10 255", u"lt2", u"lt5", u"lw4", u"lw9"});
    EXPECT_EQ(g->CurLGrp, 3);
    EXPECT_EQ(State(*g).LGrp, 10);
    EXPECT_EQ(g->CurLay, 5);
    // Layers of all groups share one array, indexed by group * 16 + layer, here 165. The group
    // used is the working one, not CurLGrp, which is still 3.
    EXPECT_EQ(g->LayStat[10 * 16 + 5], 2);  // with the layer group in force then
    EXPECT_EQ(g->CurCol, 7);
    EXPECT_EQ(State(*g).Col, 10);
    EXPECT_EQ(State(*g).SlCol, 255);
    EXPECT_EQ(g->CurLtp, 2);
    EXPECT_EQ(State(*g).Ltp, 5);
    EXPECT_EQ(g->CurWid, 4);
    EXPECT_EQ(State(*g).Wid, 9);
    EXPECT_TRUE(g->WidF);
    const WorkingState w = State(*g);
    // Each of these kinds has had its first record by now, so its flag must be down; a flag still
    // up would let a later record replace the Cur value.
    EXPECT_FALSE(w.FlgLGrp || w.FlgLay || w.FlgCol || w.FlgLtp || w.FlgWid);
}

// The value is the one character after the key, read as a hexadecimal digit in either case. "lg12"
// therefore gives 1, and a character that is no such digit, or none at all, gives 0.
TEST(Records, LayerGroupAndLayerValues) {
    struct Case {
        std::u16string_view line;
        std::int32_t value;
    };
    const Case cases[] = {{u"lg3", 3}, {u"lgA", 10}, {u"lgf", 15}, {u"lgZ", 0},
                          {u"lg", 0},  {u"lg-1", 0}, {u"lg12", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Read({c.line})->CurLGrp, c.value) << std::string(c.line.begin(), c.line.end());
        // Changing the second letter turns "lgA" into "lyA", which holds both keys to the same
        // table.
        std::u16string ly(c.line);
        ly[1] = u'y';
        EXPECT_EQ(Read({ly})->CurLay, c.value);
    }
    // The second field is the group's state; without it the state is set to 0.
    auto g = Read({u"lg2 7"});
    EXPECT_EQ(g->LGrpStat[2], 7);
    EXPECT_EQ(Read({u"lg2"})->LGrpStat[2], 0);
}

// The second field of "lc" counts only with colour 10. "lc3 255" leaves SlCol at 0, and a later
// "lc3 7" does not disturb the 255 that "lc10 255" set.
TEST(Records, SolidColourComesOnlyWithColourTen) {
    EXPECT_EQ(State(*Read({u"lc3 255"})).SlCol, 0);
    EXPECT_EQ(State(*Read({u"lc10 255", u"lc3 7"})).SlCol, 255);
    EXPECT_EQ(State(*Read({u"lc10"})).SlCol, 0);
    EXPECT_FALSE(Read({u"lc3"})->WidF);
}

TEST(Records, AttributeBitsAndPickedPointGoToTheNextEntityOnly) {
    // "z" with a number n sets bit n - 1: z1 gives 1 and z3 gives 4. The repeated z3 sets the same
    // bit again and adds nothing, so the sum is 5. The first segment uses up both the bits and the
    // point number.
    auto g = Read({u"z1", u"z3", u"z3", u"hhp7ln", u"0 0 1 1", u"1 1 2 2"});
    EXPECT_EQ(g->EntLine[0].att.Attr, 5);
    EXPECT_EQ(g->EntLine[0].att.IPNo, 7);
    EXPECT_EQ(g->EntLine[1].att.Attr, 0);
    EXPECT_EQ(g->EntLine[1].att.IPNo, 0);

    // The same with a circle: z2 and z5 give 2 + 16 = 18, and the working state is back at 0 once
    // the entity is stored.
    auto h = Read({u"z2", u"z5", u"hhp12", u"ci 0 0 1"});
    EXPECT_EQ(h->EntCirc[0].att.Attr, 18);
    EXPECT_EQ(h->EntCirc[0].att.IPNo, 12);
    EXPECT_EQ(State(*h).Attr, 0);
    EXPECT_EQ(State(*h).IPNo, 0);
}

TEST(Records, PickedPointNumber) {
    struct Case {
        std::u16string_view line;
        std::int32_t ipno;
    };
    // The number directly after the key counts, sign included, and whatever follows it is dropped;
    // no number there gives 0.
    const Case cases[] = {{u"hhp7", 7},   {u"hhp7ln", 7}, {u"hhp12ci", 12}, {u"hhp3ch", 3},
                          {u"hhp-2", -2}, {u"hhp", 0},    {u"hhpx", 0},     {u"hhp7ch5ln", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(State(*Read({c.line})).IPNo, c.ipno) << std::string(c.line.begin(), c.line.end());
}

TEST(Records, IndicatedPoints) {
    struct Case {
        std::u16string_view line;
        int number;  // 0: ignored
        std::int32_t sta;
    };
    // The marker after the number sets sta: none 0, "-" 1, "ln" 2, "ci" 3 and "ch" 4. Numbers from
    // 1 to 99 are valid, and a record with any other number changes nothing.
    const Case cases[] = {
        {u"hp1 1.5 -2", 1, 0},    {u"hp2ci 1.5 -2", 2, 3}, {u"hp2- 1.5 -2", 2, 1},
        {u"hp3ln 1.5 -2", 3, 2},  {u"hp4ch 1.5 -2", 4, 4}, {u"hp99 1.5 -2", 99, 0},
        {u"hp0 1.5 -2", 0, 0},    {u"hp100 1.5 -2", 0, 0}, {u"hp 1.5 -2", 0, 0},
        {u"hp5ci- 1.5 -2", 5, 3},  // the later marker of the list wins
        {u"hp5-ci 1.5 -2", 0, 0},  // ... and cuts the number text before it: "5-"
        {u"hp5", 0, 0},            // needs both coordinates
    };
    for (const Case& c : cases) {
        auto g = Read({c.line});
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(g->IPointN, c.number ? 1 : 0);
        // Going through all the slots also catches a point stored under a wrong number, not just
        // one that is absent.
        for (int k = 1; k < 100; ++k)
            EXPECT_EQ(g->IPoints[k].flg, k == c.number);
        if (!c.number) continue;
        EXPECT_EQ(g->IPoints[c.number].x, 1.5);
        EXPECT_EQ(g->IPoints[c.number].y, -2.0);
        EXPECT_EQ(g->IPoints[c.number].sta, c.sta);
    }
    // A repeated number overwrites the point, but IPointN counts records, not distinct points, so
    // it becomes 2.
    auto g = Read({u"hp1 1 1", u"hp1 2 3"});
    EXPECT_EQ(g->IPointN, 2);
    EXPECT_EQ(g->IPoints[1].x, 2.0);
    EXPECT_EQ(g->IPoints[1].y, 3.0);
}

// ---- Polyline and dimension modes --------------------------------------------------------------

TEST(Modes, SegmentsAfterPlBelongToThatPolylineUntilAnAttributeRecord) {
    // Every "pl" takes the next number, even when no segment follows it. The two in a row at the
    // end use up 3 and 4, so the last segment gets 4.
    auto g = Read({u"0 0 1 1", u"pl", u"0 0 1 1", u"z1", u"1 1 2 2", u"lc2", u"2 2 3 3", u"pl",
                   u"0 0 5 5", u"#", u"5 5 6 6", u"pl", u"pl", u"1 2 3 4"});
    const std::int32_t expected[] = {0, 1, 1, 0, 2, 0, 4};
    ASSERT_EQ(g->EntLineN, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g->EntLine[i].CrvNo, expected[i]) << i;
}

TEST(Modes, WhichRecordsEndPolylineMode) {
    struct Case {
        std::u16string_view record;
        bool ends;
    };
    // Records that change the layer, colour, line type, width, font or text kind end the mode, and
    // so do other entities. Names, settings, attribute bits, indicated points and unknown lines
    // leave it on, as segments themselves do.
    const Case cases[] = {
        {u"lg1", true},         {u"ly1", true},      {u"lc1", true},      {u"lt1", true},
        {u"lw1", true},         {u"cn$Arial", true}, {u"cn1", true},      {u"cc1", true},
        {u"pn1", true},         {u"#", true},        {u"ci 0 0 1", true}, {u"pt 0 0", true},
        {u"z1", false},         {u"hp1 0 0", false}, {u"hhp1", false},    {u"hk 1", false},
        {u"bz", false},         {u"hzs 1 2", false}, {u"lgnA", false},    {u"lynB", false},
        {u"hn 1 2 3 4", false}, {u"unknown", false}, {u"0 0 1 1", false},
    };
    for (const Case& c : cases) {
        auto g = Read({u"pl", c.record, u"7 7 8 8"});
        SCOPED_TRACE(std::string(c.record.begin(), c.record.end()));
        // Guards the index below, which would be -1 if no segment had been stored.
        ASSERT_GE(g->EntLineN, 1);
        // The last segment is the one to check, because the row "0 0 1 1" stores a segment of its
        // own before it.
        EXPECT_EQ(g->EntLine[g->EntLineN - 1].CrvNo, c.ends ? 0 : 1);
    }
    // "msg" ends it too (its dimension mode then takes the next segment).
    EXPECT_FALSE(State(*Read({u"pl", u"msg"})).CrvFl);
    EXPECT_TRUE(State(*Read({u"pl", u"z1", u"hp1 0 0"})).CrvFl);
}

TEST(Modes, WhichRecordsEndDimensionMode) {
    struct Case {
        std::u16string_view record;
        bool ends;
    };
    // Attribute records such as "lc2" and "lg1" end polyline mode but not this one, since a
    // dimension may change colour or layer between its segment and its text.
    const Case cases[] = {{u"pl", true},       {u"#", true},    {u"ci 0 0 1", true},
                          {u"BL 0 0 b", true}, {u"lc2", false}, {u"lg1", false},
                          {u"hk 1", false},    {u"z1", false},  {u"0 0 1 1", false}};
    for (const Case& c : cases) {
        auto g = Read({u"msg", c.record, u"7 7 8 8"});
        SCOPED_TRACE(std::string(c.record.begin(), c.record.end()));
        // The value 7 marks the probe segment. It must reach exactly one place: EntLine when the
        // mode has ended, EntSunLine while it is still on.
        const bool stored = g->EntLineN > 0 && g->EntLine[g->EntLineN - 1].x1 == 7.0;
        EXPECT_EQ(stored, c.ends);
        EXPECT_EQ(g->EntSunLine.x1 == 7.0, !c.ends);
    }
}

TEST(Modes, MessageSegmentAndCsMakeOneDimension) {
    // "msg" turns the mode on, segments then wait in EntSunLine without becoming entities, and
    // "cs" joins the waiting segment with its text and turns the mode off.
    auto g =
        Read({u"msg", u"9 9 9 9", u"lc4", u"0 0 10 0", u"cn2", u"cs 1 2 3 0 \"10", u"1 1 2 2"});
    EXPECT_EQ(g->EntLineN, 1);  // only the segment after the dimension
    ASSERT_EQ(g->EntDimN, 1);
    // The dimension and the last segment. The two segments inside the mode count neither here nor
    // in EntLineN.
    EXPECT_EQ(g->EntN, 2);
    EXPECT_EQ(g->EntNo[0].yn, kDim);
    const TJwwEntDim& d = g->EntDim[0];
    EXPECT_EQ(d.lin.x1, 0.0);
    EXPECT_EQ(d.lin.x2, 10.0);  // the later segment replaced the earlier one
    EXPECT_EQ(d.lin.att.Col, 4);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.st, u"10");
    EXPECT_EQ(d.txt.cn, 2);
    EXPECT_EQ(d.txt.att.Col, 2);  // the colour of text kind 2
    EXPECT_EQ(d.txt.x1, 1.0);
    // The dimension itself takes the line colour 4, like its segment, while its text has the
    // colour of its kind.
    EXPECT_EQ(d.att.Col, 4);
    EXPECT_FALSE(State(*g).DimFl);
}

TEST(Modes, OtherTextKeysInDimensionModeGiveATextAndEndTheMode) {
    // "ch" stores an ordinary text and makes no dimension. The waiting segment never becomes an
    // entity; it simply stays in EntSunLine, as the last check on g shows.
    auto g = Read({u"msg", u"0 0 10 0", u"ch 1 2 3 0 \"x", u"1 1 2 2"});
    EXPECT_EQ(g->EntDimN, 0);
    EXPECT_EQ(g->EntTextN, 1);
    EXPECT_EQ(g->EntLineN, 1);
    EXPECT_EQ(g->EntSunLine.x2, 10.0);
    // "cs" without "msg" is a plain text; a dimension without a segment takes the initial line.
    auto h = Read({u"cs 1 2 3 0 \"a", u"msg", u"cs 1 2 3 0 \"b"});
    EXPECT_EQ(h->EntTextN, 1);
    ASSERT_EQ(h->EntDimN, 1);
    EXPECT_EQ(h->EntDim[0].lin.x2, 1.0);
    EXPECT_EQ(h->EntDim[0].lin.att.Ltp, 1);
}

// ---- Settings and attribute records -----------------------------------------------------------

TEST(Settings, HeaderRecords) {
    // Values of "hs" fill LGrpScale from index 0, but those of "hcw", "hch", "hcd" and "hcc" fill
    // Mojisyu from index 1, so value k belongs to text kind k. The eleventh width, 99, has no kind
    // and is ignored.
    auto g =
        Read({u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", u"hzs 420 297",
              u"hcw 1 2 3 4 5 6 7 8 9 10 99", u"hch 2 2 2 2 2 2 2 2 2 7",
              u"hcd 0.5 0 0 0 0 0 0 0 0 0", u"hcc 1 2 3 4 5 6 7 8 2.5 9", u"hn 1 2 3 4", u"bz"});
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(g->LGrpScale[j], j + 1.0);
    EXPECT_EQ(g->ZumenXsize, 420.0);
    EXPECT_EQ(g->ZumenYsize, 297.0);
    EXPECT_EQ(g->Mojisyu[1].MjsW, 1.0);
    EXPECT_EQ(g->Mojisyu[10].MjsW, 10.0);
    EXPECT_EQ(g->Mojisyu[10].MjsH, 7.0);
    EXPECT_EQ(g->Mojisyu[1].MjsD, 0.5);
    EXPECT_EQ(g->Mojisyu[8].MjsC, 8);
    EXPECT_EQ(g->Mojisyu[9].MjsC, 0);  // a real in an integer field
    EXPECT_EQ(g->Mojisyu[10].MjsC, 9);
    EXPECT_EQ(g->AreaX1, 1.0);
    EXPECT_EQ(g->AreaY2, 4.0);
    EXPECT_TRUE(g->Zusun);

    // Each record here is one value short and must change nothing at all: 1, 3 and 0 are the
    // values that stand before any such record, not values taken from these lines.
    auto h =
        Read({u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", u"hcw 1 2 3 4 5 6 7 8 9", u"hn 1 2 3"});
    EXPECT_EQ(h->LGrpScale[0], 1.0);
    EXPECT_EQ(h->LGrpScale[15], 1.0);
    EXPECT_EQ(h->Mojisyu[1].MjsW, 3.0);
    EXPECT_EQ(h->AreaX1, 0.0);
}

TEST(Settings, ColourTable) {
    // Value k goes to RGB[k]. Eight values are enough, and entries beyond those given keep what
    // they had, so RGB[9] is still 0.
    auto g = Read({u"hrgb 1 2 3 4 5 6 7 8"});
    EXPECT_EQ(g->RGB[1], 1);
    EXPECT_EQ(g->RGB[8], 8);
    EXPECT_EQ(g->RGB[9], 0);
    // More values than eight are taken too, up to RGB[20] here. The short second record is ignored
    // as a whole and leaves the first one in place.
    auto h = Read({u"hrgb 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20", u"hrgb 1 2 3"});
    EXPECT_EQ(h->RGB[20], 20);
    EXPECT_EQ(h->RGB[1], 1);
    EXPECT_EQ(Read({u"hrgb 1 2 3 4 5 6 7"})->RGB[1], 0);
}

TEST(Settings, LayerGroupAndLayerNames) {
    // A name goes to the group or layer in force when its record comes: the first to group 0,
    // "Walls and doors" to index 2 * 16 + 3 = 35. Fields are joined with single blanks, which
    // shortens runs of blanks, and only a quote keeps "Two  blanks" as written.
    auto g = Read({u"lgnPlan", u"lg2", u"ly3", u"lynWalls  and   doors", u"lg4", u"lgn", u"lg5",
                   u"lgn Name", u"lg6", u"lgn\"Two  blanks"});
    EXPECT_EQ(g->LGrpName[0], u"Plan");
    EXPECT_EQ(g->LayName[35], u"Walls and doors");
    EXPECT_EQ(g->LGrpName[4], u"");
    // The key field holds nothing after "lgn", so the name is that empty text, the joining blank
    // and "Name".
    EXPECT_EQ(g->LGrpName[5], u" Name");
    EXPECT_EQ(g->LGrpName[6], u"Two  blanks");
}

TEST(Settings, FontAndTextKindRecords) {
    // An empty font name does not take the place of the first font, so CurFont is "Arial". Later
    // fonts change only the working state, and without a quote the name ends at its first blank.
    auto g = Read({u"cn$", u"cn$Arial", u"cn$MS Mincho"});
    EXPECT_EQ(g->CurFont, u"Arial");
    EXPECT_EQ(State(*g).Font, u"MS");
    // The quote is dropped and joins the rest to the key field, which then reads cn$MS Mincho with
    // its blank kept.
    auto q = Read({u"cn\"$MS Mincho"});
    EXPECT_EQ(q->CurFont, u"MS Mincho");
    EXPECT_TRUE(Read({u"cn$"})->CurFont.empty());
    EXPECT_TRUE(State(*Read({u"cn$"})).Font.empty());

    // Only kind 0 brings its own width, height, spacing and colour in the record; the other kinds
    // have theirs in Mojisyu.
    auto k0 = Read({u"cn0 2.5 3.5 0.5 4", u"cn3 9 9 9 9"});
    EXPECT_EQ(k0->CurMjs, 0);
    EXPECT_EQ(k0->CurMjsW, 2.5);
    EXPECT_EQ(k0->CurMjsH, 3.5);
    EXPECT_EQ(k0->CurMjsD, 0.5);
    EXPECT_EQ(k0->CurMjsC, 4);
    const WorkingState w = State(*k0);
    EXPECT_EQ(w.Mjs, 3);
    EXPECT_EQ(w.MjsW, 2.5);  // kind 3 leaves the kind-0 values alone
    EXPECT_EQ(w.MjsC, 4);
    EXPECT_FALSE(w.FlgMjs);

    // The first record fixes CurMjs at 3 and its four values are ignored. "cn0 1 1" then changes
    // the working kind but, being too short, not the sizes, so the initial width of 2 remains.
    auto k3 = Read({u"cn3 9 9 9 9", u"cn0 1 1"});
    EXPECT_EQ(k3->CurMjs, 3);
    EXPECT_EQ(k3->CurMjsW, 2.0);
    EXPECT_EQ(State(*k3).Mjs, 0);
    EXPECT_EQ(State(*k3).MjsW, 2.0);  // kind 0 without its four values
}

TEST(Settings, TextDigitAndPointColour) {
    struct Case {
        std::u16string_view line;
        std::int32_t mbs;
    };
    // One character after the key counts, so "cc12" gives 1. A 9, a letter or nothing gives 0.
    const Case cases[] = {{u"cc3", 3},  {u"cc8", 8}, {u"cc9", 0},
                          {u"cc12", 1}, {u"cc", 0},  {u"ccx", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(State(*Read({c.line})).Mbs, c.mbs);
    EXPECT_EQ(State(*Read({u"pn5"})).PtCol, 5);
    EXPECT_EQ(State(*Read({u"pn"})).PtCol, 0);
}

// ---- Entity records ----------------------------------------------------------------------------

TEST(Entities, CirclesAndArcs) {
    // Three values make a circle and seven an arc, whose last four values are sa, ea, he and ka in
    // that order.
    auto g = Read({u"ci 1 2 3", u"ci 1 2 3 4 5 6 7", u"ci 1 2 3 4", u"ci 1 2 3 4 5",
                   u"ci 1 2 3 4 5 6", u"ci 1 2", u"ci 1 2 3 4 5 6 7 8"});
    ASSERT_EQ(g->EntCircN, 1);
    EXPECT_EQ(g->EntCirc[0].cr, 3.0);
    ASSERT_EQ(g->EntArcN, 2);
    const TJwwEntArc& a = g->EntArc[0];
    EXPECT_EQ(a.cx, 1.0);
    EXPECT_EQ(a.sa, 4.0);
    EXPECT_EQ(a.ea, 5.0);
    EXPECT_EQ(a.he, 6.0);
    EXPECT_EQ(a.ka, 7.0);
    // "ci 1 2 3" has exactly four fields, yet the circle record takes it before the rule for plain
    // segments can.
    EXPECT_EQ(g->EntLineN, 0);
    EXPECT_EQ(g->EntN, 3);
}

// The reader has a fast path of its own for the numbers of a line. Random fields, most of them in
// the host's form and the rest near it (long, signed, with exponents, stray or wide characters),
// must read to the very bits that TextToFloat gives, with their neighbours on the line.
TEST(Entities, NumbersReadAsTextToFloatReadsThem) {
    // U+0130 ends in the byte 0x30, the code of the digit 0, so a reader that looked only at the
    // low byte of a unit would take it for a digit.
    const char16_t extras[] = {u'e', u'E', u'+', u'-', u'.', u'x', u'\u3042', u'\uFF10', u'\u0130'};
    std::mt19937 rng(11);
    // Builds an optional minus sign and up to ten digits, in three cases of four a point with up
    // to ten decimals, and in one of eight a stray unit inserted anywhere.
    auto number = [&rng, &extras] {
        std::u16string s;
        if (rng() % 2) s += u'-';
        // The zeros are only places to fill: the loop turns each into a random digit and leaves
        // the minus sign alone.
        s.append(rng() % 11, u'0');
        for (char16_t& c : s)
            if (c == u'0') c = static_cast<char16_t>(u'0' + rng() % 10);
        if (rng() % 4) {
            s += u'.';
            for (unsigned k = rng() % 11; k > 0; --k)
                s += static_cast<char16_t>(u'0' + rng() % 10);
        }
        if (rng() % 8 == 0) {
            const auto at = static_cast<std::ptrdiff_t>(rng() % (s.size() + 1));
            std::u16string t(s.begin(), s.begin() + at);
            t.push_back(extras[rng() % 9]);
            t.append(s.begin() + at, s.end());
            s = t;
        }
        // An empty text would vanish between the blanks and leave the circle one value short.
        if (s.empty()) s = u"0";
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::u16string x = number(), y = number(), r = number();
        // The quoted tail puts x directly behind the 4, so x = 5.25 must read as 45.25, just as
        // joined does.
        std::u16string circle = u"ci ", segment = u"1 2 3 4\"", joined = u"4";
        circle.append(x).append(u" ").append(y).append(u" ").append(r);
        segment.append(x);
        joined.append(x);
        auto g = Read({circle, segment});
        SCOPED_TRACE(std::string(x.begin(), x.end()));
        ASSERT_EQ(g->EntCircN, 1);
        const TJwwEntCircle& c = g->EntCirc[0];
        // Comparing bits is stricter than ==, which would take -0.0 and 0.0 for equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.cx), std::bit_cast<std::uint64_t>(TextToFloat(x)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.cy), std::bit_cast<std::uint64_t>(TextToFloat(y)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.cr), std::bit_cast<std::uint64_t>(TextToFloat(r)));
        // A quote inside the last field joins the rest to it.
        ASSERT_EQ(g->EntLineN, 1);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(g->EntLine[0].y2),
                  std::bit_cast<std::uint64_t>(TextToFloat(joined)));
    }
}

TEST(Entities, TextsTakeTheirKindsSizeAndColour) {
    // Kind 5 takes the fifth width, 5.5, and the fifth colour, 6. No "hch" record was given, so
    // its height is the initial 3. The later "cn0" brings its own size and colour, and "c2" with
    // nothing after its quote still makes a text, with an empty string.
    auto g = Read({u"hcw 1 2 3 4 5.5 6 7 8 9 10", u"hcc 1 2 3 4 6 6 7 8 9 10", u"lc3", u"cn5",
                   u"cc4", u"cn$Arial", u"cv 1 2 3 4 \"  two  words", u"cn0 2.5 2.5 0 4",
                   u"c2 0 0 1 0 \"", u"cn11", u"ch 0 0 1 0 \"x"});
    ASSERT_EQ(g->EntTextN, 3);
    const TJwwEntText& t = g->EntText[0];
    EXPECT_EQ(t.no, 1);
    EXPECT_EQ(t.cc, 4);
    EXPECT_EQ(t.cn, 5);
    EXPECT_EQ(t.mw, 5.5);
    EXPECT_EQ(t.mh, 3.0);
    EXPECT_EQ(t.att.Col, 6);  // the kind's colour, not the line colour 3
    EXPECT_EQ(t.x1, 1.0);
    EXPECT_EQ(t.y2, 4.0);
    EXPECT_EQ(t.fo, u"Arial");
    EXPECT_EQ(t.st, u"  two  words");
    const TJwwEntText& k0 = g->EntText[1];
    EXPECT_EQ(k0.no, 9);
    EXPECT_EQ(k0.cn, 0);
    EXPECT_EQ(k0.mw, 2.5);
    EXPECT_EQ(k0.att.Col, 4);
    EXPECT_TRUE(k0.st.empty());
    EXPECT_EQ(g->EntText[2].cn, 11);  // outside 1 to 10: the kind-0 values
    EXPECT_EQ(g->EntText[2].att.Col, 4);
    // The string is a required fifth value: without it the line gives no text.
    EXPECT_EQ(Read({u"ch 1 2 3 4"})->EntTextN, 0);
    EXPECT_EQ(Read({u"ch 1 2 3 4 5"})->EntText[0].st, u"5");  // a string without a quote
}

TEST(Entities, TextKeysAndTheirCodes) {
    // The place of a key in this array is the code expected in no, from 0 for "ch" to 9 for "c2".
    const std::u16string_view keys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                        u"cp", u"ct", u"ck", u"cz", u"c2"};
    for (int code = 0; code < 10; ++code) {
        auto g = Read({std::u16string(keys[code]) + u" 0 0 1 0 \"t"});
        ASSERT_EQ(g->EntTextN, 1);
        EXPECT_EQ(g->EntText[0].no, code);
    }
}

TEST(Entities, PointsMarksAndBlocks) {
    // Two values make a point and five make a mark, with any further field ignored. Four values
    // make neither, and with the key that is five fields, so no segment arises either. Points and
    // marks take the colour of "pn", blocks that of "lc".
    auto g = Read({u"lc3", u"pn5", u"pt 1 2", u"pt 1 2 3 4 5", u"pt 1 2 0.5 45 7 extra",
                   u"pt 1 2 3 4", u"BL 3 4 door"});
    ASSERT_EQ(g->EntPntN, 1);
    EXPECT_EQ(g->EntPnt[0].att.Col, 5);
    ASSERT_EQ(g->EntMarkN, 2);
    EXPECT_EQ(g->EntMark[0].bai, 3.0);
    EXPECT_EQ(g->EntMark[0].cod, 5);
    const TJwwEntMark& m = g->EntMark[1];
    EXPECT_EQ(m.bai, 0.5);
    EXPECT_EQ(m.ang, 45.0);
    EXPECT_EQ(m.cod, 7);
    EXPECT_EQ(m.att.Col, 5);
    EXPECT_EQ(g->EntLineN, 0);
    ASSERT_EQ(g->EntBlkN, 1);
    EXPECT_EQ(g->EntBlk[0].px, 3.0);
    EXPECT_EQ(g->EntBlk[0].nam, u"door");
    EXPECT_EQ(g->EntBlk[0].att.Col, 3);
}

// A drawing keeps its texts, fonts and block names for as long as it is open: each string takes
// the room that a copy of it made on its own takes, also at 8 to 13 units, which a plain
// assignment would round up to 14. The appenders store theirs the same way.
TEST(Entities, StringsTakeTheRoomOfTheirOwnCopy) {
    // The strings lie on both sides of the range in question: 8, 13 and 9 units within it, 1 and
    // 20 outside it.
    auto g = Read({u"ch 0 0 1 0 \"eight ch", u"ch 0 0 1 0 \"thirteen unit", u"cs 0 0 1 0 \"a",
                   u"ch 0 0 1 0 \"twenty units of text", u"BL 3 4 nine-name", u"cn$MS-Mincho"});
    g->A_Text(0, 0, 0, 1, 0, u"appended0");
    // Copies the string and asks the copy for its capacity, so the expected room comes from the
    // library in use and not from a fixed number.
    auto ownRoom = [](const std::u16string& s) { return std::u16string(s).capacity(); };
    ASSERT_EQ(g->EntTextN, 5);
    for (const TJwwEntText& t : g->EntText) {
        EXPECT_EQ(t.st.capacity(), ownRoom(t.st));
        EXPECT_EQ(t.fo.capacity(), ownRoom(t.fo));
    }
    EXPECT_EQ(g->EntText[1].st.size(), 13u);
    // The font record comes after the texts that were read, so only the text appended by A_Text
    // has this font.
    EXPECT_EQ(g->EntText[4].fo, u"MS-Mincho");
    ASSERT_EQ(g->EntBlkN, 1);
    EXPECT_EQ(g->EntBlk[0].nam.capacity(), ownRoom(g->EntBlk[0].nam));
}

TEST(Entities, SolidsAreReducedWhenCornersCoincide) {
    struct Case {
        std::u16string_view line;
        int kind;                 // 9, 10, 11; 0 for none
        std::vector<double> pts;  // the stored corners
    };
    // Of corners that coincide only the first is kept, whether or not they are neighbours, and the
    // number left decides the kind. "sl 0 0 1 0 0 0 1 1" loses its third corner and becomes a
    // triangle. A distance of 1e-12 still counts as coinciding and 2e-12 does not; an odd number
    // of values gives no solid.
    const Case cases[] = {
        {u"sl 0 0 1 0", 9, {0, 0, 1, 0}},
        {u"sl 0 0 0 0 2 2", 9, {0, 0, 2, 2}},
        {u"sl 0 0 1 1 1 1", 9, {0, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 5 5 5 5 5 5 9 9", 9, {5, 5, 9, 9}},
        {u"sl 0 0 2 2 2 2 2 2", 9, {0, 0, 2, 2}},
        {u"sl 0 0 0 0 3 3 3 3", 9, {0, 0, 3, 3}},
        {u"sl 0 0 1 0 1 1 1 1", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 0 0", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 0 0 1 1", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 0 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 0 1", 11, {0, 0, 1, 0, 1, 1, 0, 1}},
        {u"sl 0 0 1e-12 0 1 1", 9, {0, 0, 1, 1}},
        {u"sl 0 0 2e-12 0 1 1", 10, {0, 0, 2e-12, 0, 1, 1}},
        {u"sl 0 0 1 0 1", 0, {}},
        {u"sl 0 0 1 0 1 1 1", 0, {}},
    };
    for (const Case& c : cases) {
        // The solid colour is set first, so that each kind is also checked for storing it.
        auto g = Read({u"lc10 4660", c.line});
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(g->EntN, c.kind ? 1 : 0);
        if (!c.kind) continue;
        // The kind tells which list holds the solid: EntSld2, EntSld3 or EntSld4.
        EXPECT_EQ(g->EntNo[0].yn, c.kind);
        std::vector<double> got;
        int color = 0;
        if (c.kind == 9) {
            const auto& e = g->EntSld2[0];
            got = {e.x1, e.y1, e.x2, e.y2};
            color = e.Color;
        } else if (c.kind == 10) {
            const auto& e = g->EntSld3[0];
            got = {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
            color = e.Color;
        } else {
            const auto& e = g->EntSld4[0];
            got = {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
            color = e.Color;
        }
        // Comparing whole vectors checks the order and the exact values of the corners left, so
        // 2e-12 must be stored as it was read.
        EXPECT_EQ(got, c.pts);
        EXPECT_EQ(color, 4660);
    }
}

TEST(Entities, CircularSolids) {
    // The eighth value is fl for "sc" and "se" but the real ri for "so" and "sg". The last record
    // has only seven values and is ignored.
    auto g = Read({u"lc10 255", u"sc 1 2 3 4 5 6 7 100", u"se 1 2 3 4 5 6 7 5",
                   u"so 1 2 3 4 5 6 7 0.5", u"sg 1 2 3 4 5 6 7 1.5", u"sc 1 2 3 4 5 6 7"});
    ASSERT_EQ(g->EntN, 4);
    EXPECT_EQ(g->EntNo[0].yn, kSolidC);
    EXPECT_EQ(g->EntNo[1].yn, kSolidE);
    EXPECT_EQ(g->EntNo[2].yn, kSolidO);
    EXPECT_EQ(g->EntNo[3].yn, kSolidG);
    const TJwwEntSldC& c = g->EntSldC[0];
    EXPECT_EQ(c.Color, 255);
    EXPECT_EQ(c.cx, 1.0);
    // The order differs from that of an arc record: he and ka come before the angles sa and da
    // here, and after sa and ea there.
    EXPECT_EQ(c.he, 4.0);
    EXPECT_EQ(c.ka, 5.0);
    EXPECT_EQ(c.sa, 6.0);
    EXPECT_EQ(c.da, 7.0);
    EXPECT_EQ(c.fl, 100);
    EXPECT_EQ(g->EntSldE[0].fl, 5);
    EXPECT_EQ(g->EntSldO[0].ri, 0.5);
    EXPECT_EQ(g->EntSldG[0].ri, 1.5);
}

TEST(Entities, EveryEntityTakesTheWorkingAttributes) {
    // Two entities follow the attribute records, to part what lasts from what is used up: the
    // block takes everything, while the circle still has width 6 but no longer the bit 8 set by
    // "z4".
    auto g =
        Read({u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"z4", u"hhp2", u"BL 0 0 b", u"ci 0 0 1"});
    const TJwwEntAttr& a = g->EntBlk[0].att;
    EXPECT_EQ(a.LGrp, 2);
    EXPECT_EQ(a.Lay, 3);
    EXPECT_EQ(a.Col, 4);
    EXPECT_EQ(a.Ltp, 5);
    EXPECT_EQ(a.Wid, 6);
    EXPECT_EQ(a.Attr, 8);
    EXPECT_EQ(a.IPNo, 2);
    EXPECT_EQ(g->EntCirc[0].att.Attr, 0);
    EXPECT_EQ(g->EntCirc[0].att.Wid, 6);
}

}  // namespace
