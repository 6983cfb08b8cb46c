// The reply's numbers keep "." whatever the process's decimal separator: the host and the
// layer's own reader take no other (a "," would end the number: "0,5" reads as 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "ReplyFixture.h"
#include "platform/Locale.h"

namespace {

using namespace JwwGaibu;
using reply_fixture::Lines;

// Every command that writes a real, and the write-back of entities read and appended.
Lines EveryReal() {
    auto g = reader_fixture::Read({u"lc10 255", u"0.5 0.25 1.5 2.5", u"ci 1.5 2.5 0.5",
                                   u"ci 1.5 2.5 0.5 0.25 90.5 0.5 12.5", u"cn0 2.5 3.5 0.5 1",
                                   u"ch 0.5 0.5 1 0 \"t", u"pt 0.5 1.5", u"pt 0.5 1.5 0.5 0.5 3",
                                   u"msg", u"0 0 2.5 0", u"cs 1.25 0.5 1 0 \"2.5",
                                   u"sl 0.5 0 1.5 0 1.5 1.5 0 1.5", u"sc 0.5 0.5 2.5 0.5 0 0 90 0",
                                   u"so 0.5 0.5 2.5 0.5 0 0 90 1.25", u"hn -0.5 -0.5 10.5 10.5"});
    g->A_Dim(0, 0, 1.5, 0, 0.5, 0.5, 1, 0, u"given");
    g->S_Init();
    g->S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
    g->S_Line(0.5, 0.25, 1.5, 2.5);
    g->S_PLineSet(0.5, 0, 1.5, 0);
    g->S_PLineSet(1.5, 0, 1.5, 1.5);
    g->S_PLine();
    g->S_Ten(0.5, 1.5);
    g->S_Mark(0.5, 1.5, 0.5, 0.5, 3);
    g->S_Circle(0.5, 0.5, 1.5);
    g->S_Arc(0.5, 0.5, 1.5, 0.5, 90.5, 0.5, 0.5);
    g->S_Text(0, 0.5, 0.5, 0.6, 0.8, u"t");
    g->S_Dim(0, 0, 2.5, 0, 1.25, 0.5, 1, 0, u"2.5");
    g->S_Solid2(0.5, 0, 1.5, 0);
    g->S_Solid3(0.5, 0, 1.5, 0, 1.5, 1.5);
    g->S_Solid4(0.5, 0, 1.5, 0, 1.5, 1.5, 0, 1.5);
    g->S_SolidC(0.5, 0.5, 2.5, 0.5, 0.5, 0, 90, 0);
    g->S_SolidD(0.5, 0.5, 2.5, 0.5, 0.5, 0, 90, 100);
    g->S_SolidO(0.5, 0.5, 2.5, 0.5, 0.5, 0, 90, 1.25);
    g->S_SolidG(0.5, 0.5, 2.5, 0.5, 0.5, 0, 90, 1.25);
    g->S_Area();
    g->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    return reply_fixture::ReplyLines(*g);
}

TEST(DecimalPoint, TheReplyWritesThePointWhateverTheSeparator) {
    const Lines point = EveryReal();
    platform::SetDecimalSeparatorForTesting(u',');
    const Lines comma = EveryReal();
    platform::SetDecimalSeparatorForTesting(std::nullopt);
    EXPECT_EQ(comma, point);
    const auto decimals = std::count_if(point.begin(), point.end(), [](const std::u16string& l) {
        return l.find(u'.') != std::u16string::npos;
    });
    EXPECT_GT(decimals, 30);  // the lines above, and the write-back's
}

// The text that a dimension without one gets is its length as FloatToText writes it, a text
// for people to read: in the locale's form, while the dimension's numbers keep ".".
TEST(DecimalPoint, ADimensionsLengthTextFollowsTheSeparator) {
    platform::SetDecimalSeparatorForTesting(u',');
    TJGdata g;
    g.A_Dim(0, 0, 1.5, 0, 0.5, 0.5, 1, 0, u"");
    g.S_Init();
    g.S_Dim(0, 0, 2.5, 0, 1.25, 0.5, 1, 0, u"");
    platform::SetDecimalSeparatorForTesting(std::nullopt);
    EXPECT_EQ(g.EntDim[0].txt.st, u"1,5");
    const Lines want = {u"msg", u"0 0 2.5 0", u"cs 1.25 0.5 1 0 \"2,5"};
    EXPECT_EQ(reply_fixture::ReplyLines(g), want);
}

}  // namespace
