/*
 * Checks the ordering, sign, parity and min/max functions on finite values, infinities, undef and
 * a date. The ordering table feeds each pair to five comparison functions, so that their answers
 * are fixed together and not one by one. The other tests cover magnitudes, ties between equal
 * values and the replacement of relatively tiny values by zero.
 */
#include "Tamsk/numbers/real/real_compare.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

namespace {

const TBcdReal kDate{0, 0, KindDate, 1, 0x0122520130000000ull};  // 12.252013

// The std::string makes this a comparison of characters; two const char pointers would be compared
// by address.
TBcdReal Operand(const char *text) { return std::string(text) == "date" ? kDate : R(text); }

} // namespace

TEST(RealCompare, Orderings)
{
    // The four answers are listed separately because they do not follow from one another. With
    // undef on either side even notEqual is false, so it is not the negation of equal. A date and
    // the number 12.252013 satisfy lessEqual without being less, yet they count as unequal.
    struct Case {
        const char *x, *y;
        bool less, lessEqual, equal, notEqual;
    } cases[] = {
        {"1", "2", true, true, false, true},
        {"2", "1", false, false, false, true},
        {"-2", "-1", true, true, false, true},
        {"-1", "-2", false, false, false, true},
        {"-1", "0", true, true, false, true},
        {"0", "1E-499", true, true, false, true},
        {"0", "0", false, true, true, false},
        {"1.5E3", "1.5E3", false, true, true, false},
        {"-inf", "-9.99999999999E499", true, true, false, true},
        {"9.99999999999E499", "inf", true, true, false, true},
        {"inf", "inf", false, true, true, false},
        {"-inf", "-inf", false, true, true, false},
        {"inf", "-inf", false, false, false, true},
        {"undef", "1", false, false, false, false},
        {"1", "undef", false, false, false, false},
        {"undef", "undef", false, false, false, false},
        {"date", "13", true, true, false, true},
        {"12", "date", true, true, false, true},
        {"date", "12.252013", false, true, false, true},
    };
    for (const auto &c : cases) {
        const TBcdReal x = Operand(c.x), y = Operand(c.y);
        EXPECT_EQ(LessReal(&x, &y), c.less) << c.x << " < " << c.y;
        // The operands are swapped, so the same expected value serves for both directions.
        EXPECT_EQ(GreaterReal(&y, &x), c.less) << c.y << " > " << c.x;
        EXPECT_EQ(LessEqualReal(&x, &y), c.lessEqual) << c.x << " <= " << c.y;
        EXPECT_EQ(EqualReal(&x, &y), c.equal) << c.x << " == " << c.y;
        EXPECT_EQ(NotEqualReal(&x, &y), c.notEqual) << c.x << " != " << c.y;
    }
}

TEST(RealCompare, MagnitudesSignsAndIntegers)
{
    const TBcdReal a = R("-3"), b = R("2"), zero = R("0");
    EXPECT_TRUE(AbsLessReal(&b, &a));
    EXPECT_TRUE(AbsGreaterReal(&a, &b));
    EXPECT_TRUE(AbsLessReal(&zero, &b));
    EXPECT_FALSE(AbsLessReal(&zero, &zero));
    EXPECT_TRUE(AbsLessEqualReal(&zero, &zero));
    EXPECT_TRUE(AbsGreaterEqualReal(&a, &a));
    EXPECT_FALSE(SameSignReal(&a, &b));
    EXPECT_TRUE(SameSignReal(&b, &zero));
    const TBcdReal undef = R("undef");
    EXPECT_FALSE(SameSignReal(&undef, &undef));
    const TBcdReal negA = R("3");
    // Only the signs of -3 and 3 differ, and the sign does not count here.
    EXPECT_FALSE(MagnitudeDiffersReal(&a, &negA));

    // Parity is -1 for an odd integer and 1 for an even one, but also 1 for fractions such as 2.5,
    // so a 1 does not prove an integer. Infinity counts as an integer with parity 0.
    struct IntCase {
        const char *x;
        bool integer;
        int parity;
    } cases[] = {
        {"-3", true, -1}, {"4", true, 1}, {"0.5", false, 1}, {"0", true, 1},
        {"1E15", true, 1}, {"123456789012345", true, -1}, {"2.5", false, 1},
        {"inf", true, 0}, {"undef", false, 0},
    };
    for (const IntCase &c : cases) {
        const TBcdReal x = R(c.x);
        EXPECT_EQ(IsIntegerReal(&x), c.integer) << c.x;
        EXPECT_EQ(ParitySignReal(&x), c.parity) << c.x;
    }
}

TEST(RealCompare, MinMaxAndNegligible)
{
    const TBcdReal one = R("1"), two = R("2"), undef = R("undef");
    TBcdReal tieA = R("2");
    // Marks one of two equal values, since the printed text could not show which record was
    // returned.
    tieA.type = 0x11;
    TBcdReal out;
    MinReal(&one, &two, &out);
    EXPECT_EQ(Text(out), "1.00000000000000E0");
    MaxReal(&one, &two, &out);
    EXPECT_EQ(Text(out), "2.00000000000000E0");
    MinReal(&two, &tieA, &out);
    EXPECT_EQ(out.type, 0x11) << "a tie gives y";
    MaxReal(&two, &tieA, &out);
    EXPECT_EQ(out.type, 0x11) << "a tie gives y";
    MinReal(&one, &undef, &out);
    EXPECT_EQ(Text(out), "1.00000000000000E0");
    MaxReal(&undef, &two, &out);
    EXPECT_EQ(Text(out), "2.00000000000000E0");

    // 9.9E-5 is 9.9E-7 of the reference and is cleared, while 1.1E-4, at 1.1E-6 of it, is kept. A
    // zero reference clears nothing, not even 1E-300.
    TBcdReal small = R("9.9E-5"), ref = R("100");
    ZeroIfNegligibleReal(&small, &ref);
    EXPECT_EQ(Text(small), "0.00000000000000E0");
    TBcdReal kept = R("1.1E-4");
    ZeroIfNegligibleReal(&kept, &ref);
    EXPECT_EQ(Text(kept), "1.10000000000000E-4");
    TBcdReal any = R("1E-300");
    const TBcdReal zero = R("0");
    ZeroIfNegligibleReal(&any, &zero);
    EXPECT_EQ(Text(any), "1.00000000000000E-300");
}
