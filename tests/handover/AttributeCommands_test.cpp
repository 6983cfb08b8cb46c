// Attribute commands: the write-if-changed rule, range corrections and cross-effects.
#include <gtest/gtest.h>

#include <cmath>

#include "ReplyFixture.h"
#include "TJGdataAccess.h"

namespace {

using namespace reply_fixture;
using JwwGaibu::TJGdataTestAccess;

// S_Wid writes something only while WidF is set, and CurWid is the width that an argument of -1
// stands for.
const Commands withWidths = [](TJGdata& g) {
    g.WidF = true;
    g.CurWid = 35;
};

// Each row gives a name, the calls to make, the exact lines they must leave and, where the host's
// values matter, a setup that fills the Cur fields. Most rows repeat a call on purpose: a repeat
// that yields no line is the proof that the last value written was remembered.
const Case kCases[] = {
    {"first commands after S_Init are always written",
     [](TJGdata& g) {
         // The second pass repeats the same values and adds nothing, so twelve calls leave six
         // lines. S_Lay(0) stays silent there too, because S_LGrp(0) wrote no new group before it.
         for (int pass = 0; pass < 2; ++pass) {
             g.S_LGrp(0);
             g.S_Lay(0);
             g.S_Col(1, 0);
             g.S_Ltp(1, 0);
             g.S_Mbs(0);
             g.S_PCol(1, 0);
         }
     },
     {u"lg0", u"ly0", u"lc1", u"lt1", u"cc0", u"pn1"}},
    {"a new layer group forces the layer",
     [](TJGdata& g) {
         g.S_LGrp(3);
         g.S_Lay(2);
         // Layer 2 is written again after lg4 although its number did not change. The last pair
         // repeats group 4, which writes nothing and so does not force the layer either.
         g.S_LGrp(4);
         g.S_Lay(2);
         g.S_LGrp(4);
         g.S_Lay(2);
     },
     {u"lg3", u"ly2", u"lg4", u"ly2"}},
    {"layer groups and layers in hexadecimal",
     [](TJGdata& g) {
         g.S_LGrp(10);
         g.S_LGrp(15);
         // The group number is not limited to one hexadecimal digit: 255 gives FF, and -1 is
         // printed as its unsigned 32-bit pattern.
         g.S_LGrp(255);
         g.S_LGrp(-1);
         g.S_Lay(11);
     },
     {u"lgA", u"lgF", u"lgFF", u"lgFFFFFFFF", u"lyB"}},
    {"colours mapped with mode 1 only",
     [](TJGdata& g) {
         // With mode 1, 0 takes the host's colour 6, 1 to 9 stay, and from 10 on 91 is added, so
         // 12 becomes 103. With mode 0 the number passes unchanged, even -4.
         g.S_Col(0, 1);
         g.S_Col(12, 1);
         g.S_Col(12, 0);
         g.S_Col(9, 1);
         g.S_Col(10, 0);
         g.S_Col(-4, 0);
     },
     {u"lc6", u"lc103", u"lc12", u"lc9", u"lc10", u"lc-4"},
     [](TJGdata& g) { g.CurCol = 6; }},
    {"line types mapped with mode 1 only",
     [](TJGdata& g) {
         // With mode 1, 0 takes the host's line type 4 and 9 stays. 10 to 18 move up by one, while
         // 19 and 20 move up by twelve to 31 and 32.
         g.S_Ltp(0, 1);
         g.S_Ltp(9, 1);
         g.S_Ltp(10, 1);
         g.S_Ltp(18, 1);
         g.S_Ltp(19, 1);
         g.S_Ltp(20, 1);
         g.S_Ltp(20, 0);
     },
     {u"lt4", u"lt9", u"lt11", u"lt19", u"lt31", u"lt32", u"lt20"},
     [](TJGdata& g) { g.CurLtp = 4; }},
    {"widths only when the file had widths",
     [](TJGdata& g) {
         g.S_Wid(-1);
         g.S_Wid(30000);
         // 30000 is the largest width kept. 30001 falls to 0 and is written as lw0; -2 falls to 0
         // as well, which is then the last width written, so it adds no line.
         g.S_Wid(30001);
         g.S_Wid(-2);
         g.S_Wid(7);
         g.S_Wid(7);
     },
     {u"lw35", u"lw30000", u"lw0", u"lw7"},
     withWidths},
    {"no width line without widths in the file",
     [](TJGdata& g) {
         g.S_Wid(-1);
         g.S_Wid(5);
     },
     {}},
    {"text kind without its sizes",
     [](TJGdata& g) {
         // For a kind other than 0 only the kind number is compared and written, so the second
         // call, with other sizes, is a repeat.
         g.S_Mjs(3, 9.9, 9.9, 9.9, 5, 0);
         g.S_Mjs(3, 1, 1, 1, 1, 0);
         g.S_Mjs(0, 2, 2, 0, 1, 0);  // the same values as the initial kind 0, but a new kind
     },
     {u"cn3", u"cn0 2 2 0 1"}},
    {"text kind 0 is rewritten when a size or its colour changes",
     [](TJGdata& g) {
         g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.6, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.6, 2.5, 0, 3, 0);
         // Colour 13 with mode 1 is mapped before it is compared and written: 13 + 91 = 104.
         g.S_Mjs(0, 2.6, 2.5, 0, 13, 1);
         g.S_Mjs(4, 2.6, 2.5, 0, 13, 0);
         g.S_Mjs(0, 2.6, 2.5, 0, 104, 0);  // kind 4 kept the kind-0 values
     },
     {u"cn0 2.5 2.5 0 2", u"cn0 2.6 2.5 0 2", u"cn0 2.6 2.5 0 3", u"cn0 2.6 2.5 0 104", u"cn4",
      u"cn0 2.6 2.5 0 104"}},
    {"text kind 0 with a size that is not finite is left out and changes nothing",
     [](TJGdata& g) {
         // The product overflows to infinity. The skipped call must not be remembered as written,
         // or the comparisons of the calls after it would be made against values that the reply
         // never received.
         g.S_Mjs(0, 1e308 * 10, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.5, -1e308 * 10, 0, 2, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);  // as last written: left out
         g.S_Mjs(0, 2.5, 2.5, std::nan(""), 2, 0);
         g.S_Mjs(3, 1e308 * 10, 2.5, 0, 2, 0);  // the sizes of another kind are not written
     },
     {u"cn0 2.5 2.5 0 2", u"cn3"}},
    {"the host's kind 0 with a size that is not finite is left out too",
     [](TJGdata& g) { g.S_Mjs(11, 9, 9, 9, 9, 0); },
     {},
     [](TJGdata& g) {
         g.CurMjs = 0;
         g.CurMjsW = 1e308 * 10;
     }},
    {"a text kind out of range takes the host's kind with its own values",
     [](TJGdata& g) {
         // Kind 11 is replaced by the host's kind 0 together with the host's sizes and colour, and
         // the nines are ignored. The call with -1 ends in the same values and so adds no line.
         g.S_Mjs(11, 9, 9, 9, 9, 0);
         g.S_Mjs(-1, 8, 8, 8, 8, 1);
     },
     {u"cn0 1.5 2.5 0.5 7"},
     [](TJGdata& g) {
         g.CurMjs = 0;
         g.CurMjsW = 1.5;
         g.CurMjsH = 2.5;
         g.CurMjsD = 0.5;
         g.CurMjsC = 7;
     }},
    {"text digit corrected to 0",
     [](TJGdata& g) {
         // 9 and -1 both become 0, so the second is a repeat; 8 is still in range.
         g.S_Mbs(9);
         g.S_Mbs(-1);
         g.S_Mbs(8);
     },
     {u"cc0", u"cc8"}},
    {"font: empty and <> mean the host's font; letter case counts",
     [](TJGdata& g) {
         // The empty name and <> both resolve to Arial before the comparison, so the second call
         // is a repeat.
         g.S_Font(u"");
         g.S_Font(u"<>");
         g.S_Font(u"MS Mincho");
         g.S_Font(u"ms mincho");
         g.S_Font(u"ms mincho");
     },
     {u"cn\"$Arial", u"cn\"$MS Mincho", u"cn\"$ms mincho"},
     [](TJGdata& g) { g.CurFont = u"Arial"; }},
    {"font line without a name when the host had none",
     [](TJGdata& g) { g.S_Font(u""); },
     {u"cn\"$"}},
    {"point colours",
     [](TJGdata& g) {
         g.S_PCol(0, 1);
         g.S_PCol(11, 1);
         g.S_PCol(11, 0);
     },
     {u"pn6", u"pn102", u"pn11"},
     [](TJGdata& g) { g.CurCol = 6; }},
    {"solid colours record line colour 10",
     [](TJGdata& g) {
         g.S_SCol(-5);
         g.S_SCol(255);
         g.S_SCol(255);
         // The line colour moves from 10 to 2, so the same solid colour 255 has to be written
         // again after it. S_Col(10, 0) then writes nothing, because the solid colour has already
         // left 10 as the current line colour.
         g.S_Col(2, 0);
         g.S_SCol(255);
         g.S_Col(10, 0);
         // 16777216 is 2 to the power 24, one past the largest colour of three bytes, and becomes
         // 0 just as -5 does.
         g.S_SCol(16777216);
     },
     {u"lc10 0", u"lc10 255", u"lc2", u"lc10 255", u"lc10 0"}},
    {"solid colours from components test the line colour as well",
     [](TJGdata& g) {
         // A component outside 0 to 255 counts as 0, so 300 leaves only the red 255, and the -1 in
         // the next call gives the same colour again.
         g.S_SColRGB(255, 0, 300);
         g.S_SColRGB(255, -1, 0);
         g.S_Col(3, 0);
         g.S_SColRGB(255, 0, 0);
         // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
         g.S_SColRGB(1, 2, 3);
         g.S_Col(10, 0);
     },
     {u"lc10 255", u"lc3", u"lc10 255", u"lc10 197121"}},
    {"attribute flags every time, flag 4 only without flag 5",
     [](TJGdata& g) {
         // 24 is 8 + 16, flags 4 and 5 together, and only z5 comes out. These lines are not
         // compared with earlier ones: S_Attr(1) twice gives z1 twice.
         g.S_Attr(24);
         g.S_Attr(31);
         g.S_Attr(8);
         g.S_Attr(0);
         g.S_Attr(1);
         g.S_Attr(1);
         // Bit 32 belongs to none of the five flags and is ignored; the 4 gives z3.
         g.S_Attr(32 + 4);
         g.S_Attr(true, false, false, true, true);
         // In the form with five arguments a value other than zero sets its flag, so the 2 counts
         // as set.
         g.S_Attr(0, 2, 0, 1, 0);
     },
     {u"z5", u"z1", u"z2", u"z3", u"z5", u"z4", u"z1", u"z1", u"z3", u"z1", u"z5", u"z2", u"z4"}},
    {"S_Init writes everything again",
     [](TJGdata& g) {
         g.S_LGrp(2);
         g.S_Col(3, 0);
         g.S_Font(u"F");
         // Without this call the three repeats below it would write nothing.
         g.S_Init();
         g.S_LGrp(2);
         g.S_Col(3, 0);
         g.S_Font(u"F");
     },
     {u"lg2", u"lc3", u"cn\"$F", u"lg2", u"lc3", u"cn\"$F"}},
};

TEST(AttributeCommands, LinesWrittenByCallSequences) {
    // Whole lists are compared, so a surplus line fails a case just as a missing one does.
    for (const Case& c : kCases)
        EXPECT_EQ(RunReply(c.commands, c.setup), c.lines) << c.name;
}

// Checks the two mappings directly, without the write-if-changed rule in between, at the numbers
// where each range begins or ends.
TEST(AttributeCommands, MappingsOfDenseNumbers) {
    TJGdata g;
    g.CurCol = 4;
    g.CurLtp = 2;
    // A negative number takes the host's colour just as 0 does.
    const std::pair<int, int> colours[] = {{-3, 4}, {0, 4}, {1, 1}, {9, 9}, {10, 101}, {11, 102}};
    for (auto [in, out] : colours)
        EXPECT_EQ(TJGdataTestAccess::mapColor(g, in), out) << in;
    const std::pair<int, int> types[] = {{0, 2},   {1, 1},   {9, 9},  {10, 11},
                                         {18, 19}, {19, 31}, {20, 32}};
    for (auto [in, out] : types)
        EXPECT_EQ(TJGdataTestAccess::mapLtp(g, in), out) << in;
}

}  // namespace
