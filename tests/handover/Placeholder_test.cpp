/*
 * One empty test, which passes once the test program builds.
 */
#include <gtest/gtest.h>
TEST(handoverPlaceholder, Builds) {}
