// The binary product and quotient workers against the digit-by-digit ones
// that define their results: every field of the record and the code must
// agree, on random and edge operands, and the BCD <-> binary conversions
// under them against a plain digit loop.
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "tests/Tamsk/numbers/real/bcd_digit_loops.h"
#include "tests/Tamsk/numbers/real/real_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

namespace {

// Mantissas that stress carries and dropped digits: random digits, runs of
// nines, a one and zeros, sparse digits, few leading digits.
TBcdWord RandomMantissa(std::mt19937_64 &rng)
{
    TBcdWord m = 0;
    // Digits occupy nibbles 0 to 14, with the leading digit in bits 56 to 59 and the top nibble
    // left zero. Two of the six outcomes fall to the default, plain random digits.
    switch (rng() % 6) {
    case 0: m = MantissaFifteenNines; break;
    case 1: m = MantissaOne | (rng() % 2 ? 1 : 0); break;
    case 2:
        for (int i = 0; i < 15; ++i)
            m |= static_cast<TBcdWord>(rng() % 4 == 0 ? rng() % 10 : 0) << (4 * i);
        break;
    case 3:
        for (int i = 0; i < 15; ++i)
            m |= static_cast<TBcdWord>(rng() % 3 ? 9 : rng() % 10) << (4 * i);
        break;
    default:
        for (int i = 0; i < 15; ++i)
            m |= static_cast<TBcdWord>(rng() % 10) << (4 * i);
        break;
    }
    // A normalised mantissa needs a nonzero leading digit, which the random loops do not
    // guarantee. The nibble is known to be zero here, so OR sets it to 1 to 9 without mixing
    // digits.
    if ((m >> 56) == 0)
        m |= static_cast<TBcdWord>(1 + rng() % 9) << 56;
    return m;
}

TBcdReal RandomWorkerOperand(std::mt19937_64 &rng)
{
    static const std::int8_t kinds[] = {KindPositive, KindNegative, KindDate};
    // Braced initialisers are evaluated left to right, so the kind is drawn before the mantissa
    // and a given seed yields the same operands everywhere.
    TBcdReal r{0, 0x10, kinds[rng() % 3], 0, RandomMantissa(rng)};
    // Half of the draws keep the exponent within 500 of zero, so results stay in range. The others
    // sit at either limit, where products and quotients overflow or vanish, spread over the range,
    // or replace the whole record by zero, which also supplies zero divisors.
    switch (rng() % 8) {
    case 0: r.exponent = RealInternalMaxExponent - static_cast<std::int32_t>(rng() % 3); break;
    case 1: r.exponent = -RealInternalMaxExponent + static_cast<std::int32_t>(rng() % 3); break;
    case 2: r.exponent = static_cast<std::int32_t>(rng() % 99999) - RealInternalMaxExponent; break;
    case 3: r = RealZero; break;
    default: r.exponent = static_cast<std::int32_t>(rng() % 1001) - 500; break;
    }
    return r;
}

} // namespace

TEST(RealBinaryWorkers, ConversionsAgreeWithTheDigitLoop)
{
    std::mt19937_64 rng(7);
    const std::uint64_t edges[] = {0, 1, 9, 10, 99999999, 100000000, 9999999999999999ull,
                                   1000000000000000ull, 10000000000000000ull, ~0ull};
    for (std::uint64_t n : edges) {
        EXPECT_EQ(BinToBcd64(n), DigitLoopToBcd(n)) << n;
        // A word holds sixteen decimal digits, so higher ones are lost on the way to BCD:
        // 10000000000000000 comes back as 0. Hence the remainder on the right.
        EXPECT_EQ(BcdToBin64(DigitLoopToBcd(n)), n % 10000000000000000ull) << n;
    }
    for (int i = 0; i < 200000; ++i) {
        // The random shift makes short numbers as frequent as long ones; unshifted 64-bit values
        // would nearly all have nineteen or twenty digits.
        const std::uint64_t n = rng() >> (rng() % 64);
        ASSERT_EQ(BinToBcd64(n), DigitLoopToBcd(n)) << n;
        // Any word, damaged nibbles included, weighs in like the loop.
        const TBcdWord w = rng();
        ASSERT_EQ(BcdToBin64(w), DigitLoopToBin(w)) << std::hex << w;
        const auto small = static_cast<std::uint32_t>(n % 100000000u);
        ASSERT_EQ(BinToBcd8(small), static_cast<std::uint32_t>(DigitLoopToBcd(small))) << small;
    }
    // The first value with nine digits gives all ones, a pattern that no eight decimal digits can
    // form.
    EXPECT_EQ(BinToBcd8(100000000u), 0xFFFFFFFFu);
}

TEST(RealBinaryWorkers, ProductAndQuotientMatchTheDigitByDigitWorkers)
{
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 200000; ++i) {
        const TBcdReal x = RandomWorkerOperand(rng), y = RandomWorkerOperand(rng);
        // Both records start with the same odd contents, so a field that one worker writes and the
        // other leaves alone shows up as a difference.
        TBcdReal fast{0x5A5A, 0x33, 7, 1, 2}, slow = fast;
        ASSERT_EQ(MulReal15(&x, &y, &fast), MulReal15Digitwise(&x, &y, &slow)) << i;
        ASSERT_TRUE(SameRecord(fast, slow)) << "product " << i;
        // Reset before dividing, otherwise a field the quotient workers left untouched would hold
        // the product's value and hide the omission.
        fast = slow = TBcdReal{0x5A5A, 0x33, 7, 1, 2};
        ASSERT_EQ(DivReal15(&x, &y, &fast), DivReal15Digitwise(&x, &y, &slow)) << i;
        ASSERT_TRUE(SameRecord(fast, slow)) << "quotient " << i;
    }
}

TEST(RealBinaryWorkers, WordEnginesMatchOnAnyWord)
{
    // Damaged nibbles, carry digits and unnormalised divisors take the
    // digit-by-digit path; in-contract words the binary one.
    std::mt19937_64 rng(99);
    for (int i = 0; i < 200000; ++i) {
        TBcdWord a = rng(), b = rng();
        // Even rounds keep the raw random words. Odd ones use real digits, shifted right by up to
        // two places to give unnormalised operands.
        if (i % 2) {
            a = RandomMantissa(rng) >> (4 * (rng() % 3));
            b = RandomMantissa(rng) >> (4 * (rng() % 3));
        }
        bool fastDropped = false, slowDropped = false;
        ASSERT_EQ(BcdMulHigh15(a, b, &fastDropped), BcdMulHigh15Digitwise(a, b, &slowDropped))
            << std::hex << a << " * " << b;
        ASSERT_EQ(fastDropped, slowDropped) << std::hex << a << " * " << b;
        TBcdWord fastRem = a, slowRem = a;
        // Moves a smaller dividend up one digit so that the quotient gets a nonzero leading digit.
        // Nothing is lost, because in these rounds the top nibble of a is zero. Rounds with i % 4
        // == 3 leave such a dividend unshifted.
        if (i % 4 == 1 && a < b)
            fastRem = slowRem = a << 4;
        // The dividend goes in through a pointer, and the word left there is compared as well as
        // the quotient.
        ASSERT_EQ(BcdDivide15(&fastRem, b), BcdDivide15Digitwise(&slowRem, b)) << std::hex << a << " / " << b;
        ASSERT_EQ(fastRem, slowRem) << std::hex << a << " / " << b;
    }
}

TEST(RealBinaryWorkers, EdgeOperands)
{
    struct Pair {
        TBcdWord x, y;
    };
    const Pair pairs[] = {
        {MantissaFifteenNines, MantissaFifteenNines},
        {MantissaOne, MantissaOne},
        {MantissaOne, MantissaFifteenNines},
        {MantissaFifteenNines, MantissaOne},
        {MantissaOne | 1, MantissaFifteenNines},
        {0x0316227766016838ull, 0x0316227766016838ull},  // square near 10
        {0x0300000000000000ull, 0x0700000000000000ull},
        {0x0999999999999998ull, 0x0999999999999999ull},
    };
    for (const Pair &p : pairs) {
        // Both operands share the exponent, so at the limits the product leaves the range in
        // either direction while the quotient's exponents cancel out.
        for (std::int32_t ex : {0, RealInternalMaxExponent, -RealInternalMaxExponent}) {
            const TBcdReal x{0, 0x10, KindNegative, ex, p.x}, y{0, 0x10, KindPositive, ex, p.y};
            TBcdReal fast{}, slow{};
            EXPECT_EQ(MulReal15(&x, &y, &fast), MulReal15Digitwise(&x, &y, &slow)) << std::hex << p.x << " " << p.y;
            EXPECT_TRUE(SameRecord(fast, slow)) << std::hex << p.x << " * " << p.y << " at " << std::dec << ex;
            EXPECT_EQ(DivReal15(&x, &y, &fast), DivReal15Digitwise(&x, &y, &slow)) << std::hex << p.x << " " << p.y;
            EXPECT_TRUE(SameRecord(fast, slow)) << std::hex << p.x << " / " << p.y << " at " << std::dec << ex;
        }
    }
}

TEST(RealBinaryWorkers, ExponentsBeyondTheRangeSaturateRatherThanWrap)
{
    // Records no reader accepts, but the workers must still give an infinity
    // or zero, not an exponent that overflowed or wrapped back into range.
    constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    struct Case {
        bool divide;
        std::int8_t xKind;
        std::int32_t ex, ey;
        std::int8_t kind;  // of the result; a zero is kind 1 with mantissa 0
    };
    const Case cases[] = {
        {false, KindPositive, kMax, kMax, KindPlusInfinity},
        {false, KindNegative, kMax, kMax, KindMinusInfinity},
        {false, KindPositive, kMin, kMin, KindPositive},
        {true, KindPositive, kMax, kMin, KindPlusInfinity},
        {true, KindNegative, kMax, kMin, KindMinusInfinity},
        {true, KindPositive, kMin, kMax, KindPositive},
    };
    for (const Case &c : cases) {
        const TBcdReal x{0, 0x10, c.xKind, c.ex, MantissaOne}, y{0, 0x10, KindPositive, c.ey, 0x0300000000000000ull};
        TBcdReal fast{}, slow{};
        const TErrorCode fastCode = c.divide ? DivReal15(&x, &y, &fast) : MulReal15(&x, &y, &fast);
        const TErrorCode slowCode = c.divide ? DivReal15Digitwise(&x, &y, &slow) : MulReal15Digitwise(&x, &y, &slow);
        EXPECT_EQ(fastCode, slowCode) << c.ex << (c.divide ? " / " : " * ") << c.ey;
        EXPECT_TRUE(SameRecord(fast, slow)) << c.ex << (c.divide ? " / " : " * ") << c.ey;
        // Agreement alone is not enough, since both workers could wrap in the same way; the table
        // fixes the kind independently.
        EXPECT_EQ(fast.kind, c.kind) << c.ex << (c.divide ? " / " : " * ") << c.ey;
        // Zero shares KindPositive with ordinary positive numbers, so the mantissa has to tell
        // them apart.
        if (c.kind == KindPositive) {
            EXPECT_EQ(fast.mantissa, 0u) << c.ex << (c.divide ? " / " : " * ") << c.ey;
        }
    }
}
