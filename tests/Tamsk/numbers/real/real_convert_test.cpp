/*
 * Pins down conversions between decimal reals and machine integers, doubles and big integers,
 * mostly through tables of exact expected results. The directions differ in how they treat excess:
 * integer targets saturate, doubles become infinite or zero, and big integers stop at the largest
 * twelve-digit value with exponent 499. Rounding also varies with the source type, in the number
 * of digits kept and in the handling of ties, so the expectations of one function do not carry
 * over to another.
 */
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

TEST(RealConvert, ToMachineIntegersSaturate)
{
    // The first and third conversions drop the fraction, whereas the raw one moves away from zero:
    // 2.0001 gives 3 and -0.3 gives -1. They also part on special values. For -inf RealToInt32
    // returns the maximum and the raw one the minimum; for undef they return the maximum and 0.
    struct Case {
        const char *x;
        std::int64_t int32, raw;
        std::uint16_t u16;
    } cases[] = {
        {"2147483647.9", 2147483647, 2147483647, 65535},
        {"2147483648", 2147483647, 2147483647, 65535},
        {"-2147483648", INT32_MIN, INT32_MIN, 0},
        {"-1E10", INT32_MIN, INT32_MIN, 0},
        {"0.999", 0, 1, 0},
        {"0.3", 0, 1, 0},
        {"-0.3", 0, -1, 0},
        {"2.0001", 2, 3, 2},
        {"2147483647.5", 2147483647, 2147483647, 65535},
        {"-5", -5, -5, 0},
        {"65534.9", 65534, 65535, 65534},
        {"70000", 70000, 70000, 65535},
        {"0", 0, 0, 0},
        {"-inf", 2147483647, INT32_MIN, 0},
        {"undef", 2147483647, 0, 0},
    };
    for (const auto &c : cases) {
        const TBcdReal x = R(c.x);
        EXPECT_EQ(RealToInt32(&x), c.int32) << c.x;
        EXPECT_EQ(RealToInt32Raw(&x), c.raw) << c.x;
        EXPECT_EQ(RealToUInt16(&x), c.u16) << c.x;
    }
}

TEST(RealConvert, To64BitIntegers)
{
    // The unsigned conversion returns the magnitude, so -5 gives 5. It saturates at
    // 1.84467440737096E19, which exceeds UINT64_MAX, while 1.8446744073709E19 still fits. The
    // signed one converts 9.22337203685475E18 digit for digit and saturates from
    // 9.22337203685476E18 on.
    struct Case {
        const char *x;
        std::uint64_t u64;
        std::int64_t i64;
    } cases[] = {
        {"-5", 5, -5},
        {"1.8446744073709E19", 18446744073709000000ull, INT64_MAX},
        {"1.84467440737096E19", UINT64_MAX, INT64_MAX},
        {"-1E19", 10000000000000000000ull, INT64_MIN},
        {"9.22337203685475E18", 9223372036854750000ull, 9223372036854750000ll},
        {"9.22337203685476E18", 9223372036854760000ull, INT64_MAX},
        {"-9.22337203685476E18", 9223372036854760000ull, INT64_MIN},
        {"-12345678901234.5", 12345678901234ull, -12345678901234ll},
        {"0.5", 0, 0},
        {"1E25", UINT64_MAX, INT64_MAX},
    };
    for (const auto &c : cases) {
        const TBcdReal x = R(c.x);
        EXPECT_EQ(RealToUInt64(&x), c.u64) << c.x;
        EXPECT_EQ(RealToInt64(&x), c.i64) << c.x;
    }
}

TEST(RealConvert, FromMachineIntegers)
{
    TBcdReal r;
    r.spare = 0x1234;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    IntToReal(-2147483647 - 1, &r);
    EXPECT_EQ(Text(r), "-2.14748364800000E9");
    EXPECT_EQ(r.type, 0x10);
    IntToReal(0, &r);
    EXPECT_EQ(Text(r), "0.00000000000000E0");
    IntToReal(1000, &r);
    EXPECT_EQ(Text(r), "1.00000000000000E3");
    UInt32ToReal(4294967295u, &r);
    EXPECT_EQ(Text(r), "4.29496729500000E9");
    UInt64ToReal(123456789012345ull, &r);
    EXPECT_EQ(Text(r), "1.23456789012350E14") << "14 digits, the last rounded up";
    Int64ToReal(123456789012345ll, &r);
    EXPECT_EQ(Text(r), "1.23456789012345E14");
    // The magnitude 9223372036854775808 does not fit a signed 64-bit integer. The result keeps
    // fifteen digits, rounded from 477|5808 to 478, where UInt64ToReal keeps fourteen.
    Int64ToReal(INT64_MIN, &r);
    EXPECT_EQ(Text(r), "-9.22337203685478E18");
    UInt64ToReal(UINT64_MAX, &r);
    EXPECT_EQ(Text(r), "1.84467440737100E19");
    UInt64ToReal(99999999999999950ull, &r);
    EXPECT_EQ(Text(r), "1.00000000000000E17") << "rounding adds a digit";
    UInt64ToReal(0, &r);
    EXPECT_EQ(Text(r), "0.00000000000000E0");
}

TEST(RealConvert, DoubleToReal)
{
    // Results are rounded to twelve digits, so 1/3 ends in three zeros. The subnormal cases are
    // the exception: the smallest subnormal becomes 2.22507385850720E-308 with its sign kept,
    // about the smallest normal double and with more than twelve digits. Negative zero turns into
    // plain zero.
    struct Case {
        double d;
        const char *out;
    } cases[] = {
        {0.1, "1.00000000000000E-1"},
        {-0.0, "0.00000000000000E0"},
        {0.0, "0.00000000000000E0"},
        {1e308, "1.00000000000000E308"},
        {-1.5, "-1.50000000000000E0"},
        {0.5, "5.00000000000000E-1"},
        {1.0 / 3.0, "3.33333333333000E-1"},
        {123456789012.5, "1.23456789013000E11"},  // exact ties round up
        {2.0 / 3.0, "6.66666666667000E-1"},
        {std::numeric_limits<double>::max(), "1.79769313486000E308"},
        {std::numeric_limits<double>::min(), "2.22507385851000E-308"},
        {std::numeric_limits<double>::denorm_min(), "2.22507385850720E-308"},
        {-std::numeric_limits<double>::denorm_min(), "-2.22507385850720E-308"},
        {std::numeric_limits<double>::quiet_NaN(), "undef"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {1e22, "1.00000000000000E22"},
        {4503599627370497.0, "4.50359962737000E15"},
    };
    for (const auto &c : cases) {
        TBcdReal r;
        DoubleToReal(c.d, &r);
        EXPECT_EQ(Text(r), c.out) << c.d;
    }
}

TEST(RealConvert, RealToDoubleIsNearest)
{
    // The doubles are compared exactly, so a result one unit off in the last place fails. 1E-310
    // lies in the subnormal range and must still convert to the nearest double, while 1E-400 is
    // too small and gives zero.
    struct Case {
        const char *x;
        double d;
    } cases[] = {
        {"0.1", 0.1},
        {"-1.23456789012", -1.23456789012},
        {"9.99999999999E499", HUGE_VAL},
        {"1E-400", 0.0},
        {"1E-310", 1e-310},
        {"1.79769313486231E308", 1.79769313486231e308},
        {"0", 0.0},
        {"inf", HUGE_VAL},
        {"-inf", -HUGE_VAL},
    };
    for (const auto &c : cases) {
        const TBcdReal x = R(c.x);
        EXPECT_EQ(RealToDouble(&x), c.d) << c.x;
    }
    const TBcdReal undef = R("undef");
    // NaN is unequal to itself, so this case cannot go through the table.
    EXPECT_TRUE(std::isnan(RealToDouble(&undef)));
    const TBcdReal tinyNegative = R("-1E-400");
    // Negative zero compares equal to 0.0, so only the sign bit shows that the sign survived the
    // underflow.
    EXPECT_TRUE(std::signbit(RealToDouble(&tinyNegative)));
}

TEST(RealConvert, ScaleByPow2)
{
    TBcdReal out;
    const TBcdReal three = R("3");
    EXPECT_EQ(ScaleByPow2Real(&three, 0, &out), ErrNone);
    EXPECT_EQ(Text(out), "3.00000000000000E0");
    ScaleByPow2Real(&three, 10, &out);
    EXPECT_EQ(Text(out), "3.07200000000000E3");
    ScaleByPow2Real(&three, -3, &out);
    EXPECT_EQ(Text(out), "3.75000000000000E-1");
    // The smallest int has no positive counterpart, so code that negated the power to divide would
    // overflow here.
    ScaleByPow2Real(&three, -2147483647 - 1, &out);
    EXPECT_EQ(Text(out), "0.00000000000000E0");
    ScaleByPow2Real(&three, 2147483647, &out);
    EXPECT_EQ(Text(out), "inf");
}

TEST(RealConvert, BigIntegersFromDigitArrays)
{
    // 10^600 and friends as 28-bit digits, built by schoolbook multiplication.
    auto digitsOfPowerOfTen = [](int exponent) {
        std::vector<std::uint32_t> d{1};
        for (int i = 0; i < exponent; ++i) {
            std::uint64_t carry = 0;
            for (std::uint32_t &digit : d) {
                const std::uint64_t v = std::uint64_t{digit} * 10 + carry;
                // Keeps the low 28 bits and passes the rest on. A digit below 2^28 times ten plus
                // a carry of at most 9 leaves a new carry of at most 9, so one extra digit at the
                // top is enough.
                digit = static_cast<std::uint32_t>(v & 0xFFFFFFF);
                carry = v >> 28;
            }
            if (carry)
                d.push_back(static_cast<std::uint32_t>(carry));
        }
        return d;
    };
    TBcdReal r;
    const std::vector<std::uint32_t> ten600 = digitsOfPowerOfTen(600);
    // Holds the digit count, a sign flag where 1 means negative, and a pointer into the vector,
    // which must outlive it. 10^600 exceeds the range and comes out as the largest value, not as
    // infinity.
    TBigIntDigits big{static_cast<int>(ten600.size()), 0, ten600.data()};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "9.99999999999000E499");

    const std::vector<std::uint32_t> ten30 = digitsOfPowerOfTen(30);
    big = {static_cast<int>(ten30.size()), 1, ten30.data()};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "-1.00000000000000E30");

    // Least significant digit first, so this is 0 + 1 * 2^28 = 268435456.
    const std::uint32_t twoTo28[2] = {0, 1};
    big = {2, 1, twoTo28};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "-2.68435456000000E8");

    // A huge power of two: many zero digits under the top one.
    std::vector<std::uint32_t> huge(20000, 0);
    huge.back() = 1;
    big = {static_cast<int>(huge.size()), 0, huge.data()};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "9.99999999999000E499");

    // With a count of zero there are no digits to read, so the null pointer is acceptable and the
    // sign flag has no effect.
    big = {0, 1, nullptr};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "0.00000000000000E0");
    const std::uint32_t zeros[3] = {0, 0, 0};
    big = {3, 1, zeros};
    BigIntToReal(&big, &r);
    EXPECT_EQ(Text(r), "0.00000000000000E0") << "no negative zero";
}

namespace {

// A decimal integer's magnitude as 28-bit digits, least significant first.
std::vector<std::uint32_t> DigitsOfDecimal(const std::string &decimal)
{
    std::vector<std::uint32_t> d;
    for (char ch : decimal) {
        // The decimal digit enters as the initial carry, so one pass computes d * 10 + digit. For
        // "0" nothing is ever pushed and the vector stays empty, which makes the last table row a
        // zero with no digits.
        std::uint64_t carry = static_cast<std::uint64_t>(ch - '0');
        for (std::uint32_t &digit : d) {
            const std::uint64_t v = std::uint64_t{digit} * 10 + carry;
            digit = static_cast<std::uint32_t>(v & 0xFFFFFFF);
            carry = v >> 28;
        }
        if (carry)
            d.push_back(static_cast<std::uint32_t>(carry));
    }
    return d;
}

} // namespace

// The 12 digits are those of the exact value: a digit far below the 15th
// still lifts a half, and a 16th digit never rounds twice.
TEST(RealConvert, BigIntegersRoundOnTheirExactValue)
{
    // Exact ties go to the even digit: ...0125 followed by zeros gives ...012 and ...0135 gives
    // ...014, unlike DoubleToReal, which rounds ties up. A final 1 anywhere below breaks the tie
    // upwards. 1234567890134999999999 must give ...013; rounding to fifteen digits first would
    // make it ...013500, a false tie that ends in ...014. With 500 digits, rounding
    // 999999999999500... up would need exponent 500, so the result stays at the largest value.
    const struct {
        std::string decimal;
        bool negative;
        const char *expected;
    } cases[] = {
        {"1234567890125000001", false, "1.23456789013000E18"},
        {"1234567890125000000", false, "1.23456789012000E18"},
        {"1234567890135000000", false, "1.23456789014000E18"},
        {"1234567890134999999999", false, "1.23456789013000E21"},
        {"1234567890134999999999999999999", true, "-1.23456789013000E30"},
        {"1234567890125" + std::string(40, '0') + "1", true, "-1.23456789013000E53"},
        {"999999999999500000", false, "1.00000000000000E18"},
        {"999999999999499999", true, "-9.99999999999000E17"},
        {"72057594037927935", false, "7.20575940379000E16"},
        {"1" + std::string(499, '0'), false, "1.00000000000000E499"},
        {"999999999999499" + std::string(485, '0'), false, "9.99999999999000E499"},
        {"999999999999500" + std::string(485, '0'), true, "-9.99999999999000E499"},
        {"1" + std::string(600, '0'), true, "-9.99999999999000E499"},
        {"0", true, "0.00000000000000E0"},
    };
    for (const auto &c : cases) {
        const std::vector<std::uint32_t> digits = DigitsOfDecimal(c.decimal);
        const TBigIntDigits big{static_cast<int>(digits.size()), c.negative ? 1 : 0, digits.data()};
        TBcdReal r;
        BigIntToReal(&big, &r);
        // The longest input has 601 characters, so the failure message shows just the first 40.
        EXPECT_EQ(Text(r), c.expected) << c.decimal.substr(0, 40);
        EXPECT_EQ(r.type, 0x10) << c.decimal.substr(0, 40);
    }
}
