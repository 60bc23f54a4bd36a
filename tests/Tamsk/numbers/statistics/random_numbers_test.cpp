/*
 * Checks the uniform generator, its seeding and the normal deviates built on it against
 * independent arithmetic. The state is a 15-digit decimal integer kept as BCD; each draw
 * multiplies it modulo 10^15 and returns its leading 12 digits as a fraction. A state of 0 means
 * not seeded yet and starts from RandomFixedSeed. Normal deviates come in pairs, and the spare one
 * waits in a cache outside the state.
 */
#include "Tamsk/numbers/statistics/random_numbers.h"

#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint64_t kModulus = 1000000000000000ull;  // 10^15
constexpr std::uint64_t kMultiplier = 2851130928467ull;

// The next state by plain integer arithmetic.
std::uint64_t NextState(std::uint64_t state)
{
    // The product can reach about 2.9E27, far past 64 bits, so it is formed in 128.
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(state) * kMultiplier % kModulus);
}

// state / 10^15 truncated to 12 significant digits, as text.
std::string DrawText(std::uint64_t state)
{
    std::string digits = std::to_string(state);
    int exponent = static_cast<int>(digits.size()) - 16;
    // Cut, not rounded: 622554679055689 becomes 622554679055, where rounding would end in 056. Its
    // 15 digits give exponent -1.
    digits = digits.substr(0, 12);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(exponent);
    return Text(R(text));
}

} // namespace

TEST(RandomNumbers, SequenceFromZeroStateMatchesIntegerArithmetic)
{
    RandomState state = 0;
    std::uint64_t reference = BcdToBin64(RandomFixedSeed) % kModulus;
    for (int i = 0; i < 2000; ++i) {
        TBcdReal out = RealZero;
        RandomReal(&out, &state);
        reference = NextState(reference);
        ASSERT_EQ(BcdToBin64(state), reference) << "draw " << i;
        ASSERT_EQ(Text(out), DrawText(reference)) << "draw " << i;
        ASSERT_TRUE(LessReal(&RealZero, &out) && LessReal(&out, &RealOne)) << "draw " << i;
        ASSERT_EQ(out.mantissa & 0xFFF, 0u) << "digits 13-15 of draw " << i;
    }
}

TEST(RandomNumbers, FirstDrawsAndSeeds)
{
    RandomState state = 0;
    const char *draws[] = {"0.92557452045", "0.150082152465", "0.622554679055"};
    const std::uint64_t states[] = {925574520450401ull, 150082152465267ull, 622554679055689ull};
    for (int i = 0; i < 3; ++i) {
        TBcdReal out = RealZero;
        RandomReal(&out, &state);
        EXPECT_EQ(BcdToBin64(state), states[i]);
        EXPECT_EQ(Text(out), Text(R(draws[i])));
    }
    const TBcdReal seed = R("12345"), half = R("0.5");
    state = SeedFromReal(&seed, nullptr);
    EXPECT_EQ(BcdToBin64(state), 123450000000051ull);
    TBcdReal out = RealZero;
    RandomReal(&out, &state);
    // The last three digits can be checked by hand: 051 * 467 = 23817, so the new state ends in
    // 817.
    EXPECT_EQ(BcdToBin64(state), 396557677351817ull);
    EXPECT_EQ(BcdToBin64(SeedFromReal(&half, nullptr)), 151ull);
    EXPECT_EQ(SeedFromReal(&RealZero, nullptr), RandomFixedSeed);
}

TEST(RandomNumbers, SeedsEndInOneAndClockSeedsAreDecimal)
{
    const char *seeds[] = {"1", "-7.5", "1E-400", "9.99999999999E499", "123456789012", "0.000123"};
    for (const char *s : seeds) {
        const TBcdReal x = R(s);
        const RandomState state = SeedFromReal(&x, nullptr);
        // A final 1 keeps the state away from 0: the multiplier ends in 7, so the last digits run
        // 1, 7, 9, 3 and round again.
        EXPECT_EQ(state & 0xF, 1u) << s;
        EXPECT_NE(state & 0x0FFFFFFFFFFFFFFFull, 0u) << s;
    }
    const RandomState fromClock = SeedFromReal(&RealZero, [] { return ~std::uint64_t{0}; });
    EXPECT_EQ(fromClock & 0xF, 1u);
    RandomState state = fromClock;
    TBcdReal out = RealZero;
    RandomReal(&out, &state);
    // BinToBcd64 yields decimal nibbles only, so a nibble above 9 in state could not survive this
    // round trip.
    EXPECT_EQ(BinToBcd64(BcdToBin64(state)), state) << "state keeps decimal nibbles";
}

TEST(RandomNumbers, DamagedStateRestartsFromFixedSeed)
{
    // A sixteenth digit, nibbles above 9, and both together.
    RandomState fresh = 0, damaged[] = {0x1000000000000000ull, 0x00000000000000AFull, ~0ull};
    TBcdReal expected = RealZero;
    RandomReal(&expected, &fresh);
    for (RandomState state : damaged) {
        TBcdReal out = RealZero;
        RandomReal(&out, &state);
        EXPECT_EQ(Text(out), Text(expected));
        EXPECT_EQ(state, fresh);
    }
}

TEST(RandomNumbers, NormalDeviatesComeInCachedPairs)
{
    // The cache outlives a call, so without the reset a spare deviate left by earlier code could
    // come back first.
    ResetRandNormCache();
    RandomState state = 0;
    const TBcdReal mean = R("10"), sigma = R("2"), mean2 = R("-1"), sigma2 = R("0.5");
    TBcdReal first = RealZero, second = RealZero;
    RandNormReal(&first, &mean, &sigma, &state);
    const RandomState afterPair = state;
    // The different mean and sigma show that the cache holds the unscaled deviate.
    RandNormReal(&second, &mean2, &sigma2, &state);
    EXPECT_EQ(state, afterPair) << "the second deviate draws nothing";

    // Rebuild the pair from the two uniforms the polar method accepted.
    RandomState replay = 0;
    TBcdReal u1 = RealZero, u2 = RealZero, s = RealZero, t = RealZero;
    // Each uniform u becomes 2u - 1, and pairs not inside the unit circle are redrawn. The first
    // pair, 0.92557452045 and 0.150082152465, maps to about 0.851 and -0.700, whose squares sum to
    // 1.214, so at least one more pair is needed.
    do {
        RandomReal(&u1, &replay);
        RandomReal(&u2, &replay);
        TwiceReal(&u1, &u1);
        AddReal(&u1, &RealOne, &u1, true);
        TwiceReal(&u2, &u2);
        AddReal(&u2, &RealOne, &u2, true);
        MulReal(&u1, &u1, &s);
        MulReal(&u2, &u2, &t);
        AddReal(&s, &t, &s, false);
    } while (!LessReal(&s, &RealOne));
    const double f = std::sqrt(-2 * std::log(std::stod(Text(s))) / std::stod(Text(s)));
    EXPECT_NEAR(std::stod(Text(first)), 10 + 2 * std::stod(Text(u1)) * f, 1e-9);
    EXPECT_NEAR(std::stod(Text(second)), -1 + 0.5 * std::stod(Text(u2)) * f, 1e-9);
}
