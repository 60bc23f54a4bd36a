/*
 * Pins the decimal real record at its limits: rounding to 12 digits, normalising after a carry or
 * with leading zeros, stepping to the neighbouring value, and packing into a 64-bit word and back.
 * Many cases go from text through R into the operation and out through Text, so one expected
 * string covers digits, exponent and kind; the type and spare bytes get checks of their own. The
 * tests share no state, and the last one checks the constants, some of which serve as inputs
 * earlier.
 */
#include "Tamsk/numbers/real/bcd_real.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

namespace {

// codeIn stands for the computation before the rounding: ErrInexact means digits were already lost
// below the mantissa, so what looks like a tie is really above it and rounds up. In codeOut an
// incoming ErrInexact survives, while ErrNone becomes ErrInexact in the rows that round the
// twelfth digit up, not in those that merely cut the tail.
struct RoundCase {
    const char *in;
    TErrorCode codeIn;
    const char *out;
    TErrorCode codeOut;
};

} // namespace

TEST(RoundReal12, TiesStickyDigitsAndLimits)
{
    // A sixteenth digit is rounded away before the twelfth is looked at: 12.34567890124995 first
    // becomes 12.3456789012500, now a tie with an even twelfth digit 2, so the tail is dropped.
    const RoundCase cases[] = {
        {"1.23456789012500", ErrNone, "1.23456789012000E0", ErrNone},     // tie, d12 even
        {"1.23456789012500", ErrInexact, "1.23456789013000E0", ErrInexact},  // lost digits below
        {"1.23456789013500", ErrNone, "1.23456789014000E0", ErrInexact},  // tie, d12 odd
        {"1.23456789012501", ErrNone, "1.23456789013000E0", ErrInexact},
        {"1.23456789012400", ErrNone, "1.23456789012000E0", ErrNone},     // truncation alone
        {"1.23456789012499", ErrInexact, "1.23456789012000E0", ErrInexact},
        {"9.99999999999600", ErrNone, "1.00000000000000E1", ErrInexact},
        {"12.34567890124995", ErrNone, "1.23456789012000E1", ErrNone},    // carry digit first
        {"99.99999999999995", ErrNone, "1.00000000000000E2", ErrNone},    // carry twice
        {"-2.5E-3", ErrNone, "-2.50000000000000E-3", ErrNone},
        {"1E500", ErrNone, "9.99999999999000E499", ErrNone},
        {"-9.999999999996E499", ErrNone, "-9.99999999999000E499", ErrInexact},
        {"1E-500", ErrInexact, "0.00000000000000E0", ErrInexact},
        {"-5E-500", ErrNone, "0.00000000000000E0", ErrNone},
        {"9.99999999999E-500", ErrNone, "0.00000000000000E0", ErrNone},
        {"inf", ErrInexact, "inf", ErrInexact},
        {"-inf", ErrNone, "-inf", ErrNone},
        {"undef", ErrInexact, "undef", ErrInexact},
    };
    for (const RoundCase &c : cases) {
        TBcdReal r = R(c.in);
        r.type = 0x25;
        const TErrorCode code = RoundReal12(c.codeIn, &r, false);
        EXPECT_EQ(Text(r), c.out) << c.in;
        EXPECT_EQ(code, c.codeOut) << c.in;
    }
}

TEST(RoundReal12, TypeByte)
{
    TBcdReal r = R("1.5");
    r.type = 0x25;
    r.spare = 7;
    // With true the type byte stays as it was; with false its high half becomes 1 and the low half
    // is kept, 0x25 giving 0x15.
    RoundReal12(ErrNone, &r, true);
    EXPECT_EQ(r.type, 0x25);
    RoundReal12(ErrNone, &r, false);
    EXPECT_EQ(r.type, 0x15);
    EXPECT_EQ(r.spare, 7) << "the spare bytes are never touched";
    TBcdReal tiny = R("1E-600");
    tiny.type = 0x25;
    RoundReal12(ErrNone, &tiny, false);
    EXPECT_EQ(tiny.type, RealZero.type) << "a flushed value is the zero constant";
}

TEST(NormalizeReal, ZeroCarryAndRange)
{
    // A zero mantissa discards the sign and exponent that came with it, leaving zero a single
    // form.
    TBcdReal z{0, 0, KindNegative, 17, 0};
    EXPECT_EQ(NormalizeReal(ErrNone, &z), ErrNone);
    EXPECT_EQ(z.kind, KindPositive);
    EXPECT_EQ(z.exponent, 0);

    // Shifting the carry digit down adds one to the exponent. From the largest exponent that
    // leaves the range, so the result is an infinity that keeps its sign.
    TBcdReal big = R("12.34567890123450");  // carry digit set
    big.exponent = RealInternalMaxExponent;
    big.kind = KindNegative;
    NormalizeReal(ErrNone, &big);
    EXPECT_EQ(big.kind, KindMinusInfinity);
    big = R("12.34567890123451");
    big.exponent = 100;
    EXPECT_EQ(NormalizeReal(ErrNone, &big), ErrInexact) << "d15 shifted out";
    EXPECT_EQ(Text(big), "1.23456789012345E101");

    // The leading 5 sits three places too low, and each shift up lowers an exponent already at the
    // bottom of the range: the value flushes to zero.
    TBcdReal low{0, 0, KindPositive, -RealInternalMaxExponent, 0x0000500000000000ull};
    NormalizeReal(ErrNone, &low);
    EXPECT_EQ(Text(low), "0.00000000000000E0");
    // Six places up bring the 1 to the front, so the exponent goes from 3 to 3 - 6 = -3.
    TBcdReal shifted{0, 0, KindPositive, 3, 0x0000000123000000ull};
    NormalizeReal(ErrNone, &shifted);
    EXPECT_EQ(Text(shifted), "1.23000000000000E-3");
}

TEST(NextReal12, StepsOneUnitInTheTwelfthDigit)
{
    // The unit belongs to the decade stepped into: 1E5 down gives twelve nines at E4, not eleven.
    // Steps out of the 12-digit range land on the limits of the wider internal range, 1E-49999
    // from zero and fifteen nines at E49999 from the top, whereas 1E-499 down gives zero. An
    // infinity stays put.
    struct Case {
        const char *in;
        bool up;
        const char *out;
    } cases[] = {
        {"9.99999999999E10", true, "1.00000000000000E11"},
        {"0", true, "1.00000000000000E-49999"},
        {"0", false, "-1.00000000000000E-49999"},
        {"1.00000000000E5", false, "9.99999999999000E4"},
        {"-1.00000000000E5", true, "-9.99999999999000E4"},
        {"-1.23", false, "-1.23000000001000E0"},
        {"9.99999999999E499", true, "9.99999999999999E49999"},
        {"-9.99999999999E499", false, "-9.99999999999999E49999"},
        {"1E-499", false, "0.00000000000000E0"},
        {"inf", true, "inf"},
    };
    for (const Case &c : cases) {
        TBcdReal r = R(c.in);
        NextReal12(&r, c.up);
        EXPECT_EQ(Text(r), c.out) << c.in << (c.up ? " up" : " down");
    }
}

TEST(CompactReal, PackUnpackRoundTripAndKindCodes)
{
    struct Case {
        TBcdReal in;
        unsigned code;
        const char *back;
    } cases[] = {
        {R("1.234567890125"), 0, "1.23456789012000E0"},
        {R("-3.14159265358979E-7"), 9, "-3.14159265359000E-7"},
        {R("9.99999999999E499"), 0, "9.99999999999000E499"},
        {R("1E-499"), 0, "1.00000000000000E-499"},
        {R("0"), 0, "0.00000000000000E0"},
        {RealUndefined, 4, "undef"},
        {RealEmptyMarker, 4, "empty"},
        {RealPlusInfinity, 6, "inf"},
        {RealMinusInfinity, 2, "-inf"},
        {TBcdReal{0, 0, KindDate, 1, 0x0122520130000000ull}, 7, "1.22520130000000E1d"},
    };
    for (const Case &c : cases) {
        const TCompactReal word = PackCompactReal(&c.in);
        EXPECT_EQ(word >> 60, c.code) << Text(c.in);
        TBcdReal back;
        // Only the spare field is set beforehand: unpacking must fill in all the others and leave
        // this pattern alone.
        back.spare = 0xABCD;
        UnpackCompactReal(word, &back);
        EXPECT_EQ(Text(back), c.back) << Text(c.in);
        EXPECT_EQ(back.type, 0x10);
        EXPECT_EQ(back.spare, 0xABCD);
    }
    // 49999 - 12 x 4096 = 847, so the exponent of a packed infinity says nothing about its size.
    // The second check shows that the field reads back signed.
    TCompactReal infinity = PackCompactReal(&RealPlusInfinity);
    EXPECT_EQ(CompactRealExponent(infinity), 847) << "only the low 12 bits of 49999";
    EXPECT_EQ(CompactRealExponent(PackCompactReal(&RealMin)), -499);
}

TEST(CompactReal, DamagedWordsUnpackToValuesTheArithmeticAccepts)
{
    // A word holds the kind code in its top 4 bits, then twelve digits of 4 bits, then 12 bits of
    // exponent. Each entry breaks one rule of that layout; the test asks only for a valid real,
    // not for a particular value.
    const TCompactReal words[] = {
        0x3123456789012000ull,  // kind code no kind packs to
        0x01A3456789012000ull,  // non-decimal digit
        0x9000000000000005ull,  // negative zero
        0x0001234567890000ull,  // leading zero digits
        0x6000000000000000ull,  // infinity without digits
    };
    for (TCompactReal w : words) {
        TBcdReal r;
        UnpackCompactReal(w, &r);
        EXPECT_TRUE(IsValidReal(&r)) << std::hex << w << " -> " << Text(r);
    }
}

TEST(RealConstants, SmallIntegersAndStartValues)
{
    // The table is indexed by n + 10, so -10 is entry 0, zero entry 10 and 10 entry 20.
    for (int n = -10; n <= 10; ++n) {
        const TBcdReal *r = SmallIntegerReals[n + 10];
        EXPECT_TRUE(IsValidReal(r)) << n;
        EXPECT_EQ(Text(*r), Text(R(std::to_string(n)))) << n;
    }
    // These two compare addresses, not values: the table must point at the shared constants
    // themselves.
    EXPECT_EQ(SmallIntegerReals[10], &RealZero);
    EXPECT_EQ(SmallIntegerReals[11], &RealOne);
    EXPECT_EQ(CompactComplexZero[0], PackCompactReal(&RealZero));
    EXPECT_EQ(CompactComplexOne[0], PackCompactReal(&RealOne));
    EXPECT_EQ(CompactComplexOne[1], PackCompactReal(&RealZero));
    EXPECT_EQ(Text(PixelCentreOffsets[3]), "1.65000000000000E1");
    EXPECT_TRUE(IsEmptyMarkerReal(&RealEmptyMarker));
    EXPECT_FALSE(IsEmptyMarkerReal(&RealUndefined));
    EXPECT_TRUE(IsRealZero(&RealZero));
    EXPECT_FALSE(IsFiniteReal(&RealPlusInfinityShown));
}
