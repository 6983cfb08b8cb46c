// A program on the layer that sets a locale whose decimal separator is "," (setlocale, as many
// programs and libraries do): FloatToText follows it, the reply keeps "." and reads back.
// CTest runs it with JWW_COMMA_LOCALE naming such a locale; without it there is nothing to test.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "handover/JwwGaibu.h"
#include "util/MyFunc.h"
#include "view/SvgDrawing.h"

namespace {

using JwwGaibu::TJGdata;

class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* name = std::getenv("JWW_COMMA_LOCALE");
        if (!name) GTEST_SKIP() << "JWW_COMMA_LOCALE names no locale";
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << "no locale " << name;
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name;
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, FloatToTextFollowsItTheReplyKeepsThePoint) {
    EXPECT_EQ(MyFunc::FloatToText(1.5), u"1,5");
    EXPECT_EQ(MyFunc::FloatToFixed(2, 1.5), u"1,50");

    const testing_support::TempDir dir;
    const std::u16string file = dir.file(u"JWC_TEMP.TXT");
    TJGdata g;
    g.S_Init();
    g.S_Mjs(0, 2.5, 3.5, 0.5, 1, 0);
    g.S_Line(0.5, 0.25, 1.5, 2.5);
    g.S_Circle(1.5, 2.5, 0.75);
    g.S_Dim(0, 0, 2.5, 0, 1.25, 0.5, 1, 0, u"");
    const std::vector<std::u16string> want = {u"cn0 2.5 3.5 0.5 1", u"0.5 0.25 1.5 2.5",
                                              u"ci 1.5 2.5 0.75",   u"msg",
                                              u"0 0 2.5 0",         u"cs 1.25 0.5 1 0 \"2,5"};
    EXPECT_EQ(std::vector<std::u16string>(g.ReplyLines().begin(), g.ReplyLines().end()), want);

    // The reply read back, as the host reads it, has every value.
    ASSERT_TRUE(g.SaveTempFile(file));
    TJGdata back;
    back.OpenTempFile(file);
    ASSERT_EQ(back.EntLineN, 1);
    EXPECT_EQ(back.EntLine[0].x1, 0.5);
    EXPECT_EQ(back.EntLine[0].y2, 2.5);
    ASSERT_EQ(back.EntDimN, 1);
    EXPECT_EQ(back.EntDim[0].lin.x2, 2.5);
    EXPECT_EQ(back.EntDim[0].txt.x1, 1.25);
    EXPECT_EQ(back.EntDim[0].txt.st, u"2,5");
    ASSERT_EQ(back.EntCircN, 1);
    EXPECT_EQ(back.EntCirc[0].cr, 0.75);
    EXPECT_EQ(back.CurMjsW, 2.5);

    // The preamble with which the pictures read a reply keeps the hand-over file's sizes.
    TJGdata handOver;
    handOver.Mojisyu[3].MjsW = 2.5;
    handOver.CurMjs = 0;
    handOver.CurMjsH = 3.5;
    const std::vector<std::u16string> preamble = JwwView::ReplyPreamble(handOver);
    EXPECT_EQ(preamble[0], u"hcw 3 3 2.5 3 3 3 3 3 3 3");
    EXPECT_EQ(preamble.back(), u"cn0 2 3.5 0 1");
}

}  // namespace
