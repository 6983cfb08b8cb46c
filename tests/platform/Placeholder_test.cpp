/*
 * Holds one empty test, which passes whenever the program builds and runs.
 */
#include <gtest/gtest.h>
TEST(platformPlaceholder, Builds) {}
