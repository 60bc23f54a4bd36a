// TrigReal on the binary tangent worker against TrigRealDigitwise, the BCD
// worker that defines its results: record and code must agree for all four
// functions in every angle mode, on random arguments across exponents, near
// multiples of the quarter turn, near the small-angle threshold and on edges.
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "tests/Tamsk/numbers/functions/random_real_digits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

constexpr int kWorkerSelectors[] = {TrigTan, TrigCot, TrigCos, TrigSin};
// The random tests pick a mode with i % 4, so a change in the number of entries must be carried
// over to them.
constexpr int kWorkerModes[] = {AngleRadians, AngleDegrees, AngleGrads, AngleDms};

// Fails with the argument when any function disagrees in mode.
void ExpectSameTrigInMode(const TBcdReal &x, int mode)
{
    for (int selector : kWorkerSelectors) {
        // Both records start from the same filler, so a field that neither worker writes compares
        // equal, while one that only one of them overwrites shows as a difference.
        TBcdReal fast{0xAAAA, 0, 0, 0, 0}, slow{0xAAAA, 0, 0, 0, 0};
        const TErrorCode fastCode = TrigReal(&x, &fast, selector, TAngleMode(mode));
        const TErrorCode slowCode = TrigRealDigitwise(&x, &slow, selector, TAngleMode(mode));
        // The whole record is compared byte by byte, which is stricter than equal values: kind,
        // exponent, mantissa and the remaining fields must all match.
        if (fastCode != slowCode || std::memcmp(&fast, &slow, sizeof fast) != 0) {
            ADD_FAILURE() << "selector " << selector << " mode " << mode << " x kind " << int{x.kind} << " exp "
                          << x.exponent << " mantissa " << std::hex << x.mantissa << ": fast " << fast.mantissa
                          << " e" << std::dec << fast.exponent << " kind " << int{fast.kind} << " code "
                          << int{fastCode} << ", reference " << std::hex << slow.mantissa << " e" << std::dec
                          << slow.exponent << " kind " << int{slow.kind} << " code " << int{slowCode};
            // One report for each argument and mode is enough; the remaining functions are
            // skipped.
            return;
        }
    }
}

// A 15-digit value within a few hundred units of k x c for c given to 30
// digits as c30 / 10^30, k below 10^6.
TBcdReal NearRandomMultiple(std::mt19937_64 &rng, unsigned __int128 c30, bool negative)
{
    // The factor runs from 1 to 1000000. The largest constant passed in is 100 x 10^30 = 10^32, so
    // the product stays at or below 10^38 and fits in 128 bits, whose limit is about 3.4 x 10^38.
    const unsigned __int128 product = c30 * (1 + rng() % 1000000);
    int digits = 0;
    for (unsigned __int128 v = product; v; v /= 10)
        ++digits;
    // Keeps the leading 15 digits by dividing once for each digit beyond them; the rest is cut
    // off, not rounded.
    unsigned __int128 top = product;
    for (int i = 15; i < digits; ++i)
        top /= 10;
    // Moves the last digits by -300 to 300. The remainder is made signed before the subtraction,
    // which would otherwise wrap below zero.
    auto leading = static_cast<std::int64_t>(top) + static_cast<std::int64_t>(rng() % 601) - 300;
    // A shift that leaves the 15-digit range would give an unnormalised mantissa, so the unshifted
    // digits are used instead.
    if (leading < 100000000000000ll || leading > 999999999999999ll)
        leading = static_cast<std::int64_t>(top);
    // The product is scaled by 10^30, so a number of n digits has the exponent n - 31. For 1 x 90
    // it is 9 x 10^31, which has 32 digits: exponent 1, or 9.0E1.
    return RealFromDigits(static_cast<std::uint64_t>(leading), digits - 31, negative);
}

} // namespace

TEST(RealTrigWorkers, RandomArgumentsAcrossExponents)
{
    // A fixed seed repeats the same draws on each run, so a reported failure can be reproduced.
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 120000; ++i) {
        // Exponents from -12 to 17; each 50th argument instead takes one from 0 to 499, to
        // exercise long reductions.
        std::int32_t exponent = static_cast<std::int32_t>(rng() % 30) - 12;
        if (i % 50 == 0)
            exponent = static_cast<std::int32_t>(rng() % 500);
        ExpectSameTrigInMode(RealFromDigits(RandomDigits(rng), exponent, rng() % 2), kWorkerModes[i % 4]);
    }
}

TEST(RealTrigWorkers, NearMultiplesOfTheQuarterTurn)
{
    std::mt19937_64 rng(90);
    // pi/2 times 10^30, joined from two parts because an integer literal can't hold 31 digits.
    const unsigned __int128 halfPi30 = static_cast<unsigned __int128>(1570796326794896ull) * 1000000000000000ull +
                                       619231321691640ull;
    const unsigned __int128 ninety30 = static_cast<unsigned __int128>(90) * 1000000000000000ull * 1000000000000000ull;
    const unsigned __int128 hundred30 = static_cast<unsigned __int128>(100) * 1000000000000000ull * 1000000000000000ull;
    for (int i = 0; i < 60000; ++i) {
        const bool negative = rng() % 2;
        ExpectSameTrigInMode(NearRandomMultiple(rng, halfPi30, negative), AngleRadians);
        // Alternates between multiples of 90 and of 45 degrees, so the points where tangent and
        // cotangent have magnitude 1 are covered beside the zeros and poles.
        ExpectSameTrigInMode(NearRandomMultiple(rng, i % 2 ? ninety30 : ninety30 / 2, negative), AngleDegrees);
        ExpectSameTrigInMode(NearRandomMultiple(rng, hundred30, negative), AngleGrads);
    }
}

TEST(RealTrigWorkers, AroundTheSmallAngleThreshold)
{
    std::mt19937_64 rng(8);
    for (int i = 0; i < 40000; ++i) {
        // The threshold is an angle in radians, so the exponents that surround it depend on the
        // unit: -10 to -6 for radians, -8 to -4 for the other modes.
        const int mode = kWorkerModes[i % 4];
        // 1E-8 rad is 5.7E-7 degrees: cover both sides in every mode.
        const std::int32_t exponent = (mode == AngleRadians ? -10 : -8) + static_cast<std::int32_t>(rng() % 5);
        ExpectSameTrigInMode(RealFromDigits(RandomDigits(rng), exponent, rng() % 2), TAngleMode(mode));
    }
}

TEST(RealTrigWorkers, EdgeArguments)
{
    // The pair 1E-8 and 9.99999999999999E-9 are neighbouring 15-digit values. The non-numeric
    // kinds at the end check that both workers also return the same record and code for them.
    const TBcdReal edges[] = {
        RealZero,
        RealOne,
        RealMinusOne,
        RealFromDigits(100000000000000ull, -8, false),   // 1E-8
        RealFromDigits(999999999999999ull, -9, false),
        RealFromDigits(180000000000000ull, 2, false),    // 180
        RealFromDigits(900000000000000ull, 1, true),     // -90
        RealFromDigits(270000000000000ull, 2, false),
        RealFromDigits(450000000000000ull, 1, false),
        RealFromDigits(100000000000000ull, 2, false),    // 100 grads
        RealFromDigits(157079632679490ull, 0, false),    // pi/2 to 15 digits
        RealFromDigits(314159265358979ull, 0, true),
        RealFromDigits(785398163397448ull, -1, false),
        RealFromDigits(999999999999999ull, 499, false),
        RealFromDigits(123456789012345ull, 4999, true),
        RealFromDigits(999999999999999ull, -499, false),
        RealPi15,
        RealMax,
        RealMin,
        RealPlusInfinity,
        RealMinusInfinity,
        RealUndefined,
        TBcdReal{0, 0x10, KindDate, 5, 0x0201234567891230ull},
    };
    // Every edge runs in every mode, so the units named beside the values only tell where they are
    // special; 180 is also tried as radians and as grads.
    for (int mode : kWorkerModes)
        for (const TBcdReal &x : edges)
            ExpectSameTrigInMode(x, TAngleMode(mode));
}
