// The user's own decimal separator of Windows (Control Panel, the registry's sDecimal) and a
// program that calls no setlocale: the C runtime starts in the "C" locale, so FloatToText and
// the reply write ".". CTest runs it in a Wine prefix whose sDecimal is "," (JWW_USER_DECIMAL).
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "handover/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

TEST(UserDecimal, WithoutSetlocaleThePointStays) {
    const char* user = std::getenv("JWW_USER_DECIMAL");
    if (!user) GTEST_SKIP() << "JWW_USER_DECIMAL names no user setting";
    wchar_t sep[8] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8), 0);
    EXPECT_EQ(std::wstring(sep), std::wstring(user, user + std::char_traits<char>::length(user)));
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(MyFunc::FloatToText(1.5), u"1.5");
    JwwGaibu::TJGdata g;
    g.S_Init();
    g.S_Line(0.5, 0, 1.5, 0);
    ASSERT_EQ(g.t_MemN, 1);
    EXPECT_EQ(g.t_Mem[0], u"0.5 0 1.5 0");
}

}  // namespace
