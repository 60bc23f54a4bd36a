/*
 * Runs BinaryGcd over a table with swapped operands, zeros, negative values and both ends of the
 * 32-bit range; results are non-negative except where 2^31 cannot be held.
 */
#include "Tamsk/toolboxes/binary_gcd.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(BinaryGcd, Table)
{
    struct TCase {
        std::int32_t a, b, want;
    } const cases[] = {
        {48, 180, 12},
        {180, 48, 12},
        {0, 5, 5},
        {5, 0, 5},
        {0, 0, 0},
        {17, 5, 1},
        {1071, 462, 21},
        {1 << 30, 1 << 20, 1 << 20},
        {INT32_MAX, INT32_MAX - 1, 1},
        {-48, 180, 12},
        {48, -180, 12},
        {-7, 0, 7},
        {INT32_MIN, 6, 2},
        {INT32_MIN, 0, INT32_MIN}, // 2^31 does not fit
    };
    for (const TCase &c : cases)
        EXPECT_EQ(BinaryGcd(c.a, c.b), c.want) << "gcd(" << c.a << ", " << c.b << ")";
}
