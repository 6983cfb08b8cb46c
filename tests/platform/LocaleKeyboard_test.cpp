// The number format's decimal separator and the Escape key, with their test overrides.
#include <gtest/gtest.h>

#include "platform/Keyboard.h"
#include "platform/Locale.h"

namespace {

TEST(DecimalSeparator, IsAPointUnlessATestChoosesAnother) {
    EXPECT_EQ(platform::DecimalSeparator(), u'.');
    platform::SetDecimalSeparatorForTesting(u',');
    EXPECT_EQ(platform::DecimalSeparator(), u',');
    platform::SetDecimalSeparatorForTesting(std::nullopt);
    EXPECT_EQ(platform::DecimalSeparator(), u'.');
}

TEST(EscapeKeyDown, IsUpWithoutKeyboardUnlessATestHoldsIt) {
    EXPECT_FALSE(platform::EscapeKeyDown());
    int asked = 0;
    platform::SetEscapeKeyStateForTesting([&asked] { return ++asked == 2; });
    EXPECT_FALSE(platform::EscapeKeyDown());
    EXPECT_TRUE(platform::EscapeKeyDown());  // asked anew on every call
    platform::SetEscapeKeyStateForTesting({});
    EXPECT_FALSE(platform::EscapeKeyDown());
}

}  // namespace
