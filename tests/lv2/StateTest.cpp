#include <gtest/gtest.h>
TEST(State, Placeholder) {}
