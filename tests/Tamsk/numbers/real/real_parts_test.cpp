/*
 * Checks how a real is split into integer and fraction, rounded or cut at a chosen digit, and
 * divided with a remainder. Each test walks a table of independent rows: R parses the operands,
 * the routine runs, and Text turns the result back into a string for comparison. All fifteen
 * digits, the sign and the exponent are therefore compared, but not the spare or type bytes.
 */
#include "Tamsk/numbers/real/real_parts.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

TEST(RealParts, IntFracFloorCeil)
{
    // IP cuts towards zero and FP keeps the sign of x, so -2.5 gives -2 and -0.5, while FLOOR
    // gives -3. A zero result carries no minus sign, as the row for -0.5 shows. In
    // 12345678901234.5 the fifteenth and last digit is the tenths, the smallest fraction a number
    // of that size can hold.
    struct Case {
        const char *x;
        const char *ip, *fp, *floor, *ceil;
    } cases[] = {
        {"-0.5", "0.00000000000000E0", "-5.00000000000000E-1", "-1.00000000000000E0", "0.00000000000000E0"},
        {"0.5", "0.00000000000000E0", "5.00000000000000E-1", "0.00000000000000E0", "1.00000000000000E0"},
        {"-2.5", "-2.00000000000000E0", "-5.00000000000000E-1", "-3.00000000000000E0", "-2.00000000000000E0"},
        {"3", "3.00000000000000E0", "0.00000000000000E0", "3.00000000000000E0", "3.00000000000000E0"},
        {"-99.999", "-9.90000000000000E1", "-9.99000000000000E-1", "-1.00000000000000E2", "-9.90000000000000E1"},
        {"123456789012345", "1.23456789012345E14", "0.00000000000000E0", "1.23456789012345E14", "1.23456789012345E14"},
        {"12345678901234.5", "1.23456789012340E13", "5.00000000000000E-1", "1.23456789012340E13", "1.23456789012350E13"},
        {"inf", "inf", "0.00000000000000E0", "inf", "inf"},
        {"undef", "undef", "undef", "undef", "undef"},
    };
    for (const Case &c : cases) {
        const TBcdReal x = R(c.x);
        TBcdReal out;
        IntPartReal(&x, &out);
        EXPECT_EQ(Text(out), c.ip) << "IP " << c.x;
        FracPartReal(&x, &out);
        EXPECT_EQ(Text(out), c.fp) << "FP " << c.x;
        FloorReal(&x, &out);
        EXPECT_EQ(Text(out), c.floor) << "FLOOR " << c.x;
        CeilReal(&x, &out);
        EXPECT_EQ(Text(out), c.ceil) << "CEILING " << c.x;
    }
}

TEST(RealParts, RoundAndTruncate)
{
    // With significant false, n counts decimal places, and a negative n works left of the point:
    // 123456 at -3 gives 123000. With it true, n counts digits from the first one. Rounding takes
    // ties away from zero, so -2.5 gives -3, and a carry may lengthen the number, as 9.96 at 1
    // becomes 10. The rows with n near the ends of int need a digit position that does not
    // overflow when n and the exponent are combined.
    struct Case {
        bool truncate;
        const char *x;
        int n;
        bool significant;
        const char *out;
        // True only if the result lost something: 1.25 at 2 places reports false, 0.04 rounded to
        // zero reports true. Infinite and undefined values pass through and report false.
        bool dropped;
    } cases[] = {
        {false, "2.5", 0, false, "3.00000000000000E0", true},
        {false, "-2.5", 0, false, "-3.00000000000000E0", true},
        {false, "0.04", 0, false, "0.00000000000000E0", true},
        {false, "9.96", 1, false, "1.00000000000000E1", true},
        {false, "0.5", 0, false, "1.00000000000000E0", true},
        {false, "1.2345", 2, false, "1.23000000000000E0", true},
        {false, "1.235", 2, false, "1.24000000000000E0", true},
        {false, "123.456", 3, true, "1.23000000000000E2", true},
        {false, "99950", 3, true, "1.00000000000000E5", true},
        {false, "1.25", 20, false, "1.25000000000000E0", false},
        {false, "1.25", 2, false, "1.25000000000000E0", false},
        {false, "123456", -3, false, "1.23000000000000E5", true},
        {false, "0", 2, false, "0.00000000000000E0", false},
        {false, "inf", 2, false, "inf", false},
        {false, "undef", 2, false, "undef", false},
        {false, "5", -2147483647, false, "0.00000000000000E0", true},
        {false, "5", 2147483647, true, "5.00000000000000E0", false},
        {true, "-0.04", 1, false, "0.00000000000000E0", true},
        {true, "9.96", 1, false, "9.90000000000000E0", true},
        {true, "-123.456", 2, true, "-1.20000000000000E2", true},
        {true, "7", 0, false, "7.00000000000000E0", false},
    };
    for (const Case &c : cases) {
        const TBcdReal x = R(c.x);
        TBcdReal out;
        const bool dropped = c.truncate ? TruncRealTo(&x, c.n, &out, c.significant)
                                        : RoundRealTo(&x, c.n, &out, c.significant);
        const char *name = c.truncate ? "TRUNCATE " : "ROUND ";
        EXPECT_EQ(Text(out), c.out) << name << c.x << ", " << c.n;
        EXPECT_EQ(dropped, c.dropped) << name << c.x << ", " << c.n;
    }
}

TEST(RealParts, ModAndDivModSigns)
{
    // The quotient is rounded down, so the remainder takes the sign of y: -7 by 3 gives -3 and 2,
    // since -7 = -3 * 3 + 2. The remainder is exact even when the quotient has more than fifteen
    // digits: 1E20 by 3 leaves 1, though the stored quotient is cut to 3.33333333333333E19.
    // Rebuilding x from q and r therefore fails for such operands.
    struct Case {
        const char *x, *y;
        const char *mod;
        const char *q, *r;
        TErrorCode divModCode;
    } cases[] = {
        {"-7", "3", "2.00000000000000E0", "-3.00000000000000E0", "2.00000000000000E0", ErrNone},
        {"7", "-3", "-2.00000000000000E0", "-3.00000000000000E0", "-2.00000000000000E0", ErrNone},
        {"7", "3", "1.00000000000000E0", "2.00000000000000E0", "1.00000000000000E0", ErrNone},
        {"-7", "-3", "-1.00000000000000E0", "2.00000000000000E0", "-1.00000000000000E0", ErrNone},
        {"-1", "3", "2.00000000000000E0", "-1.00000000000000E0", "2.00000000000000E0", ErrNone},
        {"1", "3", "1.00000000000000E0", "0.00000000000000E0", "1.00000000000000E0", ErrNone},
        {"6", "3", "0.00000000000000E0", "2.00000000000000E0", "0.00000000000000E0", ErrNone},
        {"-6", "3", "0.00000000000000E0", "-2.00000000000000E0", "0.00000000000000E0", ErrNone},
        {"5", "0", "5.00000000000000E0", "inf", "5.00000000000000E0", ErrDivideByZero},
        {"0", "3", "0.00000000000000E0", "0.00000000000000E0", "0.00000000000000E0", ErrNone},
        {"1E20", "3", "1.00000000000000E0", "3.33333333333333E19", "1.00000000000000E0", ErrNone},
        {"5.5", "2", "1.50000000000000E0", "2.00000000000000E0", "1.50000000000000E0", ErrNone},
        {"-5.5", "2", "5.00000000000000E-1", "-3.00000000000000E0", "5.00000000000000E-1", ErrNone},
        {"1E400", "7", "4.00000000000000E0", "1.42857142857142E399", "4.00000000000000E0", ErrNone},
    };
    for (const Case &c : cases) {
        const TBcdReal x = R(c.x), y = R(c.y);
        TBcdReal out, q, r;
        // MOD by zero returns x with no error, while the combined routine reports the division by
        // zero and still writes both results, infinity and x.
        EXPECT_EQ(ModReal(&x, &y, &out), ErrNone);
        EXPECT_EQ(Text(out), c.mod) << c.x << " MOD " << c.y;
        EXPECT_EQ(DivModReal(&x, &y, &q, &r), c.divModCode) << c.x << " divmod " << c.y;
        EXPECT_EQ(Text(q), c.q) << c.x << " divmod " << c.y;
        EXPECT_EQ(Text(r), c.r) << c.x << " divmod " << c.y;
    }
    TBcdReal out;
    // An infinite dividend has no remainder, so the result is undefined.
    const TBcdReal inf = R("inf"), three = R("3");
    ModReal(&inf, &three, &out);
    EXPECT_EQ(Text(out), "undef");
}
