/*
 * Checks arithmetic on 16-digit BCD words in two ways: random operands are converted to binary and
 * compared with ordinary integer arithmetic modulo 10^16, and fixed tables pin the rounding,
 * wrapping and overflow cases that random digits seldom hit. The generators have fixed seeds, so a
 * failure repeats with the same operands.
 */
#include "Tamsk/numbers/real/bcd_word.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr std::uint64_t kTen16 = 10000000000000000ull;

// Draws each nibble from 0 to 9, so the word is valid BCD; leading digits may be zero, making
// digits an upper bound on the length.
TBcdWord RandomBcd(std::mt19937_64 &rng, int digits)
{
    TBcdWord w = 0;
    for (int i = 0; i < digits; ++i)
        w |= static_cast<TBcdWord>(rng() % 10) << (4 * i);
    return w;
}

} // namespace

TEST(BcdWord, AddAndSubtractAgreeWithBinaryModuloTen16)
{
    std::mt19937_64 rng(101);
    for (int i = 0; i < 5000; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 16);
        const TBcdWord a = RandomBcd(rng, digits), b = RandomBcd(rng, 16);
        const std::uint64_t ba = BcdToBin64(a), bb = BcdToBin64(b);
        ASSERT_EQ(BcdToBin64(BcdAdd64(a, b)), (ba + bb) % kTen16) << std::hex << a << " + " << b;
        // The first argument is the one subtracted. Adding 10^16 before taking bb away keeps the
        // unsigned binary side from going below zero when a is smaller than b.
        ASSERT_EQ(BcdToBin64(BcdSub64(b, a)), (ba + kTen16 - bb) % kTen16) << std::hex << a << " - " << b;
    }
}

TEST(BcdWord, AddWithCarryIsTheSumOfTheThree)
{
    // The rounded sum adds the rounding unit of the shifted addend as the
    // carry into its one decimal addition: it must equal adding it first.
    std::mt19937_64 rng(102);
    const TBcdWord edges[] = {0, 1, 0x9999999999999999ull, 0x0999999999999999ull, 0x5000000000000000ull};
    for (int i = 0; i < 5000; ++i) {
        // The first 25 rounds pair every edge value with every other and itself, i % 5 choosing a
        // and i / 5 choosing b.
        const TBcdWord a = i < 25 ? edges[i % 5] : RandomBcd(rng, 1 + static_cast<int>(rng() % 16));
        const TBcdWord b = i < 25 ? edges[i / 5] : RandomBcd(rng, 1 + static_cast<int>(rng() % 16));
        for (const bool carry : {false, true}) {
            ASSERT_EQ(BcdAddCarry64(a, b, carry), BcdAdd64(a, BcdAdd64(b, carry ? 1 : 0)))
                << std::hex << a << " + " << b << " + " << carry;
        }
    }
}

TEST(BcdWord, Table)
{
    EXPECT_EQ(BcdAdd64(0x9999999999999999ull, 1), 0u);
    EXPECT_EQ(BcdAdd64(0x0999999999999999ull, 1), 0x1000000000000000ull);
    EXPECT_EQ(BcdSub64(1, 0), 0x9999999999999999ull);
    EXPECT_EQ(BcdShiftRightRound(0x1234, 0), 0x1234u);
    EXPECT_EQ(BcdShiftRightRound(0x1235, 1), 0x124u);
    EXPECT_EQ(BcdShiftRightRound(0x1249, 2), 0x12u) << "only the highest dropped digit counts";
    EXPECT_EQ(BcdShiftRightRound(0x0999999999999999ull, 1), 0x0100000000000000ull) << "carry ripples";
    // The sticky shift adds one to the kept digits if anything dropped is nonzero: 0x1201 leaves
    // 0x12 and drops 01, giving 0x13. The 0x1999 case gives 2, which setting the lowest bit would
    // not.
    EXPECT_EQ(BcdShiftRightSticky(0x1201, 2), 0x13u);
    EXPECT_EQ(BcdShiftRightSticky(0x1200, 2), 0x12u);
    EXPECT_EQ(BcdShiftRightSticky(0x1999, 3), 0x2u);
    EXPECT_EQ(BcdMulDigit(0x123456789ull, 9), 0x1111111101ull);
    EXPECT_EQ(BcdMulDigit(0x123456789ull, 0), 0u);
    EXPECT_EQ(BinToBcd8(99999999), 0x99999999u);
    // Nine digits do not fit in eight nibbles; the all-F result can't be mistaken for a BCD
    // number.
    EXPECT_EQ(BinToBcd8(100000000), 0xFFFFFFFFu);
    EXPECT_EQ(BinToBcd8(20240131), 0x20240131u);
    EXPECT_EQ(BcdToBin8(0x20240131u), 20240131u);
}

TEST(BcdWord, MulDigitAgreesWithBinary)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const TBcdWord a = RandomBcd(rng, 15);
        const unsigned d = static_cast<unsigned>(rng() % 10);
        // Fifteen digits times at most 9 stay below 10^16, so no digit of the product is lost
        // here.
        ASSERT_EQ(BcdToBin64(BcdMulDigit(a, d)), BcdToBin64(a) * d % kTen16);
    }
}

TEST(BcdWord, Divide15GivesFifteenQuotientDigitsAndTheRemainder)
{
    // 1 / 3: dividend 1.0, divisor 3.0 -> shifted dividend 10.0.
    TBcdWord rem = 0x1000000000000000ull;
    // Each step takes 3 from 10 three times and leaves 1, which moves one digit left to become 10
    // again; hence fifteen threes and a remainder equal to the starting dividend.
    EXPECT_EQ(BcdDivide15(&rem, 0x0300000000000000ull), 0x333333333333333ull);
    EXPECT_EQ(rem, 0x1000000000000000ull) << "remainder 1 shifted one digit left";
    rem = 0x0400000000000000ull;
    EXPECT_EQ(BcdDivide15(&rem, 0x0400000000000000ull), 0x100000000000000ull);
    EXPECT_EQ(rem, 0u);
}

TEST(BcdWord, TrySub128SubtractsOnlyWhenItFits)
{
    const std::uint32_t a[4] = {0x00000001, 0, 0, 0};
    // Words run from least to most significant, so b is 10^31 and a is 1. The first argument is
    // taken from the second in place, and false means it fitted: the borrow crosses all four words
    // and leaves 31 nines. True means it was too large and b is kept.
    std::uint32_t b[4] = {0x00000000, 0x00000000, 0x00000000, 0x10000000};
    EXPECT_FALSE(BcdTrySub128(a, b));
    const std::uint32_t expected[4] = {0x99999999, 0x99999999, 0x99999999, 0x09999999};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b[i], expected[i]) << "word " << i;
    const std::uint32_t big[4] = {0, 0, 0, 0x20000000};
    EXPECT_TRUE(BcdTrySub128(big, b));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b[i], expected[i]) << "b unchanged, word " << i;
}
