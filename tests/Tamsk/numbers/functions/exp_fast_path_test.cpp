// The binary exponential worker against the digit-by-digit one that defines
// its results: ExpReal and its rounded forms against ExpRealDigitwise on
// random arguments, near multiples of ln 10 and near zero; both workers on
// wide arguments with all 26 decimals (as the power routine and the
// hyperbolic functions hand them over); and on arguments whose exponential
// lies just above a rounding boundary, where the reference rounds down and
// only the fallback gives its digits.
#include "Tamsk/numbers/functions/exp_binary.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "tests/Tamsk/numbers/functions/random_real_digits.h"
#include "tests/Tamsk/numbers/real/real_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using ExpCoreWide::ExpFromWideWith;
using ExpCoreWide::ExpWideBinary;
using ExpCoreWide::ExpWideDigitwise;

std::string ExpRecordText(const TBcdReal &r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%015llx e%d kind %d type %d", static_cast<unsigned long long>(r.mantissa),
                  r.exponent, r.kind, r.type);
    return text;
}

// Which outputs a call asks for: both, e^x alone, e^x - 1 alone.
constexpr bool kAsks[][2] = {{true, true}, {true, false}, {false, true}};

// Fails with the argument when ExpReal, ExpRealRounded or Expm1RealRounded
// differs from the reference in a record or the code.
void ExpectSameExp(const TBcdReal &x)
{
    for (const auto &ask : kAsks) {
        TBcdReal fastE = kPoison, fastU = kPoison, slowE = kPoison, slowU = kPoison;
        const TErrorCode fastCode = ExpReal(&x, ask[0] ? &fastE : nullptr, ask[1] ? &fastU : nullptr);
        const TErrorCode slowCode = ExpRealDigitwise(&x, ask[0] ? &slowE : nullptr, ask[1] ? &slowU : nullptr);
        if (fastCode != slowCode || !SameRecord(fastE, slowE) || !SameRecord(fastU, slowU)) {
            ADD_FAILURE() << "x " << ExpRecordText(x) << " asks " << ask[0] << ask[1] << ": exp "
                          << ExpRecordText(fastE) << " / " << ExpRecordText(slowE) << ", expm1 "
                          << ExpRecordText(fastU) << " / " << ExpRecordText(slowU) << ", code " << int{fastCode}
                          << " / " << int{slowCode};
            return;
        }
    }
    TBcdReal fast = kPoison, slow = kPoison;
    TErrorCode fastCode = ExpRealRounded(&x, &fast);
    TErrorCode slowCode = RoundReal12(ExpRealDigitwise(&x, &slow, nullptr), &slow, false);
    EXPECT_TRUE(fastCode == slowCode && SameRecord(fast, slow)) << "rounded exp of " << ExpRecordText(x);
    fast = slow = kPoison;
    fastCode = Expm1RealRounded(&x, &fast);
    slowCode = RoundReal12(ExpRealDigitwise(&x, nullptr, &slow), &slow, false);
    EXPECT_TRUE(fastCode == slowCode && SameRecord(fast, slow)) << "rounded expm1 of " << ExpRecordText(x);
}

// Fails with w when the workers differ for e^(+-w), e^(+-w) - 1 or both.
void ExpectSameWide(TBcdWide w, bool negative)
{
    for (const auto &ask : kAsks) {
        TBcdReal fastE = kPoison, fastU = kPoison, slowE = kPoison, slowU = kPoison;
        const TErrorCode fastCode =
            ExpFromWideWith(ExpWideBinary, w, negative, ask[0] ? &fastE : nullptr, ask[1] ? &fastU : nullptr);
        const TErrorCode slowCode =
            ExpFromWideWith(ExpWideDigitwise, w, negative, ask[0] ? &slowE : nullptr, ask[1] ? &slowU : nullptr);
        if (fastCode != slowCode || !SameRecord(fastE, slowE) || !SameRecord(fastU, slowU)) {
            ADD_FAILURE() << "w " << std::hex << w.hi << ":" << w.lo << std::dec << " negative " << negative
                          << " asks " << ask[0] << ask[1] << ": exp " << ExpRecordText(fastE) << " / "
                          << ExpRecordText(slowE) << ", expm1 " << ExpRecordText(fastU) << " / "
                          << ExpRecordText(slowU);
            return;
        }
    }
}

// A random wide value with the given number of integer digits (0..6) and
// all 26 decimals.
TBcdWide RandomWide(std::mt19937_64 &rng, int integerDigits)
{
    TBcdWide w{0, 0};
    for (int i = 0; i < 26 + integerDigits; ++i) {
        const std::uint64_t digit = rng() % 10;
        if (i < 16)
            w.lo |= digit << (4 * i);
        else
            w.hi |= digit << (4 * (i - 16));
    }
    return w;
}

} // namespace

TEST(ExpFastPath, RandomArgumentsAcrossExponents)
{
    std::mt19937_64 rng(2026);
    for (int i = 0; i < 200000; ++i) {
        const auto exponent = static_cast<std::int32_t>(rng() % 14) - 8;  // -8 .. 5
        ExpectSameExp(RealFromDigits(RandomDigits(rng), exponent, rng() % 2));
    }
}

TEST(ExpFastPath, NearMultiplesOfLn10)
{
    // k ln 10 to 15 digits, moved by up to 300 units in the last digit: the
    // remainder after the reduction is near 0 or near ln 10.
    std::mt19937_64 rng(10);
    const unsigned __int128 ln10By30 =
        static_cast<unsigned __int128>(2302585092994045ull) * 1000000000000000ull + 684017991454684ull;
    for (int i = 0; i < 60000; ++i) {
        const unsigned __int128 product = ln10By30 * (1 + rng() % (i % 4 ? 1000 : 60000));
        int digits = 0;
        for (unsigned __int128 v = product; v; v /= 10)
            ++digits;
        unsigned __int128 top = product;
        for (int d = 15; d < digits; ++d)
            top /= 10;
        auto leading = static_cast<std::int64_t>(top) + static_cast<std::int64_t>(rng() % 601) - 300;
        if (leading < 100000000000000ll || leading > 999999999999999ll)
            leading = static_cast<std::int64_t>(top);
        ExpectSameExp(RealFromDigits(static_cast<std::uint64_t>(leading), digits - 31, rng() % 2));
    }
}

TEST(ExpFastPath, NearZeroAndAroundTheSeriesThreshold)
{
    std::mt19937_64 rng(1);
    for (int i = 0; i < 40000; ++i) {
        const auto exponent = static_cast<std::int32_t>(rng() % 6) - 10;  // -10 .. -5
        ExpectSameExp(RealFromDigits(RandomDigits(rng), exponent, rng() % 2));
    }
}

TEST(ExpFastPath, WideArgumentsWithAllDecimals)
{
    std::mt19937_64 rng(26);
    for (int i = 0; i < 100000; ++i) {
        // Mostly below 100, where a and e^x - 1 vary most; sometimes up to the
        // overflow of the internal range.
        const int integerDigits = i % 16 == 0 ? static_cast<int>(rng() % 7) : static_cast<int>(rng() % 3);
        ExpectSameWide(RandomWide(rng, integerDigits), rng() % 2);
    }
}

TEST(ExpFastPath, EdgeArguments)
{
    const TBcdReal edges[] = {
        RealZero,
        RealOne,
        RealMinusOne,
        RealFromDigits(100000000000000ull, -8, false),   // 1E-8: the smallest wide argument
        RealFromDigits(999999999999999ull, -9, true),
        RealFromDigits(230258509299405ull, 0, false),    // ln 10 to 15 digits
        RealFromDigits(230258509299404ull, 0, true),
        RealFromDigits(115129254649702ull, 5, false),    // 50000 ln 10: the range ends
        RealFromDigits(115129254649702ull, 5, true),
        RealFromDigits(115129254649701ull, 5, false),
        RealFromDigits(999999999999999ull, 5, false),
        RealFromDigits(100000000000000ull, 6, true),
        RealMax,
        RealMin,
        RealPlusInfinity,
        RealMinusInfinity,
        RealUndefined,
    };
    for (const TBcdReal &x : edges)
        ExpectSameExp(x);
    ExpectSameWide(TBcdWide{0, 0}, false);
    ExpectSameWide(WideConst("2.30258509299404568401799145", ExpCoreWide::Scale), false);  // exactly ln10'
    ExpectSameWide(WideConst("2.30258509299404568401799144", ExpCoreWide::Scale), true);
    ExpectSameWide(WideConst("0.00000000000000000000000001", ExpCoreWide::Scale), false);
    ExpectSameWide(WideConst("999999.99999999999999999999999999", ExpCoreWide::Scale), false);
}

namespace {

// w (an integer at scale 10^26) with e^w just above a rounding boundary of
// the 15th digit: e^w rounds up to kept + 1, but the reference's p lies
// below the boundary and gives kept. Found by emulating the reference in
// exact integers beside a 60-digit exponential.
struct TExpBoundaryCase {
    const char *w;
    std::uint64_t kept;
    std::int32_t exponent;
};

constexpr TExpBoundaryCase kExpBoundaries[] = {
    {"10036597964408508827965889170", 387606570384453ull, 43},
    {"1823930844592123459773345155", 834124757876265ull, 7},
    {"45985403202046631321351507", 158384277779029ull, 0},
    {"625113457727969211912739150", 518600883785974ull, 2},
    {"686915218653782035495857798", 962132511034525ull, 2},
    {"27856973392027852554484657734", 957851683394142ull, 120},
    {"27632999150949831863229081123", 101997727762808ull, 120},
    {"10012479160571082721515379548", 304540107058731ull, 43},
};

// The same for e^w - 1 (a = 0), in each decade the binary worker reads.
constexpr TExpBoundaryCase kExpm1Boundaries[] = {
    {"195828949539037321842524460", 608719401326529ull, 0},
    {"141004748307279305676722499", 309614989723731ull, 0},
    {"47176240704342039815090078", 602816520567187ull, -1},
    {"23083012377164856621931534", 259645237490817ull, -1},
    {"7828692602737369508639673", 814329054064423ull, -2},
    {"608174081613782928367241", 610027215035832ull, -3},
    {"14013120128306060472477", 140141020118483ull, -4},
    {"97559433142589252004929", 976070378372628ull, -4},
};

std::uint64_t Bcd(std::uint64_t n)
{
    std::uint64_t b = 0;
    for (int i = 0; n; ++i, n /= 10)
        b |= (n % 10) << (4 * i);
    return b;
}

} // namespace

TEST(ExpFastPath, BoundaryCasesTakeTheFallback)
{
    for (const TExpBoundaryCase &c : kExpBoundaries) {
        const TBcdWide w = WideConst(c.w, 0);
        TBcdReal reference = kPoison, fast = kPoison;
        ASSERT_TRUE(ExpWideDigitwise(w, &reference, nullptr));
        ASSERT_TRUE(ExpWideBinary(w, &fast, nullptr));
        EXPECT_EQ(reference.mantissa, Bcd(c.kept)) << c.w;
        EXPECT_EQ(reference.exponent, c.exponent) << c.w;
        EXPECT_TRUE(SameRecord(fast, reference))
            << c.w << ": " << ExpRecordText(fast) << " / " << ExpRecordText(reference);
        ExpectSameWide(w, false);
        ExpectSameWide(w, true);
    }
    for (const TExpBoundaryCase &c : kExpm1Boundaries) {
        const TBcdWide w = WideConst(c.w, 0);
        TBcdReal reference = kPoison, fast = kPoison;
        ASSERT_TRUE(ExpWideDigitwise(w, nullptr, &reference));
        ASSERT_TRUE(ExpWideBinary(w, nullptr, &fast));
        EXPECT_EQ(reference.mantissa, Bcd(c.kept)) << c.w;
        EXPECT_EQ(reference.exponent, c.exponent) << c.w;
        EXPECT_TRUE(SameRecord(fast, reference))
            << c.w << ": " << ExpRecordText(fast) << " / " << ExpRecordText(reference);
        ExpectSameWide(w, false);
        ExpectSameWide(w, true);
    }
}
