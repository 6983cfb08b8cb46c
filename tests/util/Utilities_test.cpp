// File, keyboard and colour utilities, as far as they do not depend on the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/Keyboard.h"
#include "util/MyFunc.h"

namespace {

using namespace MyFunc;

TEST(Utilities, EmptyFileNames) {
    EXPECT_FALSE(FileThere(u""));
    EXPECT_FALSE(RemoveFile(u""));
}

TEST(Utilities, EscPressedFollowsTheKeyState) {
    bool down = true;
    // The lambda refers to the local variable, so a later change of down is seen by the next call.
    // The empty function at the end must replace it, or the reference would outlive the variable.
    platform::SetEscapeKeyStateForTesting([&down] { return down; });
    EXPECT_TRUE(EscPressed());
    down = false;
    EXPECT_FALSE(EscPressed());
    platform::SetEscapeKeyStateForTesting({});
}

TEST(Utilities, PackRGB) {
    struct Case {
        std::int32_t r, g, b, expected;
    };
    // Red is in the lowest byte: 255 + 128 * 256 + 0 = 33023. With blue 32768 the product by 65536
    // is 2^31, one more than the type holds.
    const Case cases[] = {
        {255, 128, 0, 33023},
        {0, 0, 0, 0},
        {1, 2, 3, 0x030201},
        {255, 255, 255, 0xFFFFFF},
        {0, 0, 256, 0x1000000},                                   // not masked
        {0, 0, 32768, std::numeric_limits<std::int32_t>::min()},  // wraps around
        {-1, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackRGB(c.r, c.g, c.b), c.expected);
}

}  // namespace
