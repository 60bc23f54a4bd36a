// The 12-digit sine and cosine read off a double estimate against the
// worker's 15-digit chain rounded to 12 digits, which defines them: on folded
// angles at random and on angles whose value lies next to a rounding
// midpoint or a decade's edge; the chain's distance from the true value that
// the read-off counts on; TrigRealRounded against RoundReal12(TrigReal) and
// the digit-by-digit worker for all four functions in every angle mode; and
// TrigRealsRounded over a row against TrigRealRounded one by one.
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "Tamsk/numbers/functions/real_trig_rounded.h"
#include "Tamsk/numbers/functions/trig_rounded_binary.h"
#include "tests/Tamsk/numbers/functions/fixed_angle_text.h"
#include "tests/Tamsk/numbers/functions/random_real_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using TrigCore::TDecimal15;
using TrigCore::TFixedAngle;

// 1E-8 at the radian scale: with kEighth, the folded angles' range.
constexpr TFixedAngle kTiny = static_cast<TFixedAngle>(10000000ull) * kTen15;

// The worker's 15-digit 1 / sqrt(1 + t^2) at a folded angle: from the
// cotangent the sine, from the tangent the cosine.
TDecimal15 Chain(TFixedAngle angle, bool sine)
{
    TDecimal15 x{}, y{};
    TrigCore::VectorDigitsStepwise(angle, &x, &y);
    return TrigCore::CosineOfTangent(sine ? TrigCore::Div15(x, y) : TrigCore::Div15(y, x));
}

// Fails with the angle when the read-off gives other digits than the chain
// rounded as SIN and COS round it; true when it gave any.
bool ExpectSameRounding(TFixedAngle angle, bool sine)
{
    TBcdReal fast = kPoison;
    if (!TrigCore::SineCosineRounded12(angle, sine, &fast)) {
        EXPECT_EQ(std::memcmp(&fast, &kPoison, sizeof fast), 0) << "a declining read-off wrote its result";
        return false;
    }
    TBcdReal slow = kPoison;
    Decimal15ToReal(Chain(angle, sine), &slow);
    const TErrorCode fastCode = RoundReal12(ErrInexact, &fast, false);
    const TErrorCode slowCode = RoundReal12(ErrInexact, &slow, false);
    EXPECT_TRUE(fastCode == slowCode && std::memcmp(&fast, &slow, sizeof fast) == 0)
        << (sine ? "sin " : "cos ") << Describe(angle) << ": " << std::hex << fast.mantissa << std::dec << "e"
        << fast.exponent << ", chain " << std::hex << slow.mantissa << std::dec << "e" << slow.exponent;
    return true;
}

// An angle within the folded range, uniform on a scale of 10^-decades.
TFixedAngle RandomAngle(std::mt19937_64 &rng, int decades)
{
    const TFixedAngle span = kEighth / static_cast<TFixedAngle>(std::pow(10.0, decades));
    const TFixedAngle wide = (static_cast<TFixedAngle>(rng()) << 64) | rng();
    const TFixedAngle angle = wide % (span > kTiny ? span : kTiny + 1);
    return angle < kTiny ? kTiny + angle : angle;
}

// The folded angle whose sine (or cosine) is v, to within a few units.
TFixedAngle AngleOf(long double v, bool sine)
{
    const long double radians = sine ? std::asin(v) : std::acos(v);
    return static_cast<TFixedAngle>(radians * 1E30L);
}

} // namespace

TEST(TrigRoundedBinary, ReadOffAgreesWithTheChainOnFoldedAngles)
{
    std::mt19937_64 rng(4712);
    int taken = 0, tried = 0;
    for (int i = 0; i < 200000; ++i) {
        const TFixedAngle angle = RandomAngle(rng, i % 4 == 3 ? static_cast<int>(rng() % 8) : 0);
        const bool sine = i % 2;
        taken += ExpectSameRounding(angle, sine) ? 1 : 0;
        ++tried;
        if (HasFailure())
            return;
    }
    // The read-off is the everyday way: most angles take it.
    EXPECT_GT(taken, tried * 8 / 10);
}

// Values within a few 1E-14 of a 12-digit rounding midpoint, of a decade's
// edge (sines of 1E-k, 1E-k (1 - 5E-13)) and cosines next to 1, where the
// window must decline or the digits still agree.
TEST(TrigRoundedBinary, ReadOffAgreesNextToRoundingBoundaries)
{
    std::mt19937_64 rng(99);
    for (int i = 0; i < 60000; ++i) {
        const bool sine = i % 3 != 0;
        const int decade = sine ? 1 + static_cast<int>(rng() % 8) : 1;
        const long double unit = std::pow(10.0L, -decade - 11);
        long double value;
        switch (i % 5) {
        case 0: value = std::pow(10.0L, -decade); break;                             // the decade's edge
        case 1: value = std::pow(10.0L, -decade) * (1 - 5E-13L); break;              // 9.99999999999(5)
        case 2: value = sine ? std::pow(10.0L, -decade) * 0.7L : 1 - 1E-12L * (rng() % 1000); break;
        default: {                                                                   // a midpoint
            const long double low = sine ? 1E11L : 7.08E11L;
            value = (low + static_cast<long double>(rng() % static_cast<std::uint64_t>(1E12L - low)) + 0.5L) * unit;
        }
        }
        const TFixedAngle centre = AngleOf(value, sine);
        // Up to about 1E-13 of the angle either way.
        const auto reach = static_cast<std::int64_t>(static_cast<long double>(centre) * 1E-13L) + 1;
        const std::int64_t offset = static_cast<std::int64_t>(rng() % (2 * static_cast<std::uint64_t>(reach) + 1)) - reach;
        const TFixedAngle angle = centre + static_cast<TFixedAngle>(offset);
        if (angle < kTiny || angle > kEighth)
            continue;
        ExpectSameRounding(angle, sine);
        if (HasFailure())
            return;
    }
}

// The read-off counts on the chain staying within
// (-(1.25E-14 + 1.005E-14 q), 1.5E-14 + 2.505E-14 q) of the true value,
// relative, with q = sin^2 r for the cosine and cos^2 r for the sine; long
// double gives the true value to far better than that.
TEST(TrigRoundedBinary, ChainStaysWithinTheReadOffsBound)
{
    std::mt19937_64 rng(31);
    for (int i = 0; i < 100000; ++i) {
        const TFixedAngle angle = RandomAngle(rng, i % 3 == 2 ? static_cast<int>(rng() % 8) : 0);
        const bool sine = i % 2;
        const TDecimal15 c = Chain(angle, sine);
        const long double radians = static_cast<long double>(angle) * 1E-30L;
        const long double exact = sine ? std::sin(radians) : std::cos(radians);
        const long double got = static_cast<long double>(c.m) * std::pow(10.0L, c.e - 14);
        const long double error = got / exact - 1;
        const long double other = sine ? std::cos(radians) : std::sin(radians);
        const long double q = other * other;
        ASSERT_TRUE(error > -(1.25E-14L + 1.005E-14L * q) && error < 1.5E-14L + 2.505E-14L * q)
            << (sine ? "sin " : "cos ") << Describe(angle) << ": relative error " << static_cast<double>(error);
    }
}

namespace {

constexpr TAngleMode kModes[] = {AngleRadians, AngleDegrees, AngleGrads, AngleDms};

// Fails with the argument when TrigRealRounded differs from the composed
// RoundReal12(TrigReal) or from the digit-by-digit worker rounded.
void ExpectSameRounded(const TBcdReal &x, TAngleMode mode)
{
    for (int selector : kSelectors) {
        TBcdReal fast = kPoison, composed = kPoison, digitwise = kPoison;
        const TErrorCode fastCode = TrigRealRounded(&x, &fast, selector, mode);
        const TErrorCode composedCode = RoundReal12(TrigReal(&x, &composed, selector, mode), &composed, false);
        const TErrorCode digitwiseCode =
            RoundReal12(TrigRealDigitwise(&x, &digitwise, selector, mode), &digitwise, false);
        if (fastCode != composedCode || std::memcmp(&fast, &composed, sizeof fast) != 0 ||
            fastCode != digitwiseCode || std::memcmp(&fast, &digitwise, sizeof fast) != 0) {
            ADD_FAILURE() << "selector " << selector << " mode " << mode << " kind " << int{x.kind} << " exp "
                          << x.exponent << " mantissa " << std::hex << x.mantissa << ": " << fast.mantissa
                          << std::dec << "e" << fast.exponent << " code " << int{fastCode} << ", composed "
                          << std::hex << composed.mantissa << std::dec << "e" << composed.exponent << " code "
                          << int{composedCode} << ", digitwise " << std::hex << digitwise.mantissa << std::dec
                          << " code " << int{digitwiseCode};
            return;
        }
    }
}

// Zero, ones, infinities, undefined, a date, the small-angle threshold, the
// poles and folds in every unit, a long reduction.
std::vector<TBcdReal> EdgeArguments()
{
    std::vector<TBcdReal> cases = {
        RealZero,
        RealOne,
        RealMinusOne,
        RealPlusInfinity,
        RealMinusInfinity,
        RealUndefined,
        RealFromDigits(100000000000000ull, -8, false),   // 1E-8: the small-angle threshold
        RealFromDigits(999999999999999ull, -9, false),   // just below it
        RealFromDigits(100000000000001ull, -8, true),
        RealFromDigits(157079632679490ull, 0, false),    // pi/2 rounded up
        RealFromDigits(157079632679489ull, 0, true),     // and down
        RealFromDigits(314159265358979ull, 0, false),    // pi
        RealFromDigits(785398163397448ull, -1, false),   // pi/4, the fold
        RealFromDigits(900000000000000ull, 1, false),    // 90 degrees
        RealFromDigits(450000000000000ull, 1, true),     // -45 degrees
        RealFromDigits(300000000000000ull, 1, false),    // 30 degrees: sine 1/2
        RealFromDigits(100000000000000ull, 2, false),    // 100 grads
        RealFromDigits(123456789012345ull, 400, false),  // a long reduction
        RealFromDigits(100000000000000ull, -3, false),   // the benchmark's first item
        RealFromDigits(450000000000000ull, 0, false),    // sin 4.5, cos 4.5
        RealFromDigits(141421356237310ull, -6, false),   // cosine next to 1
        RealFromDigits(100000000000000ull, 0, false),
    };
    TBcdReal date = RealFromDigits(202401150000000ull, 7, false);
    date.kind = KindDate;
    cases.push_back(date);
    return cases;
}

} // namespace

TEST(TrigRoundedBinary, RoundedFunctionsAgreeOnEdges)
{
    for (const TBcdReal &x : EdgeArguments())
        for (TAngleMode mode : kModes)
            ExpectSameRounded(x, mode);
}

TEST(TrigRoundedBinary, RoundedFunctionsAgreeOnRandomArguments)
{
    std::mt19937_64 rng(5150);
    for (int i = 0; i < 40000; ++i) {
        std::int32_t exponent = static_cast<std::int32_t>(rng() % 12) - 9;
        if (i % 40 == 0)
            exponent = static_cast<std::int32_t>(rng() % 300);
        ExpectSameRounded(RealFromDigits(RandomDigits(rng), exponent, rng() % 2), kModes[i % 4]);
        if (HasFailure())
            return;
    }
}

TEST(TrigRoundedBinary, RowsAgreeWithSingleArguments)
{
    // The edges and random arguments, in one row of more than three chunks.
    std::vector<TBcdReal> row = EdgeArguments();
    std::mt19937_64 rng(77);
    while (row.size() < 3 * TrigCore::TrigRowMax + 5) {
        const auto exponent = static_cast<std::int32_t>(rng() % 12) - 9;
        row.push_back(RealFromDigits(RandomDigits(rng), row.size() % 50 ? exponent : 250, rng() % 2));
    }
    const int n = static_cast<int>(row.size());
    for (TAngleMode mode : kModes) {
        for (int selector : kSelectors) {
            std::vector<TBcdReal> out(row.size(), kPoison);
            std::vector<TErrorCode> codes(row.size(), ErrNone);
            TrigRealsRounded(row.data(), out.data(), codes.data(), n, selector, mode);
            for (int i = 0; i < n; ++i) {
                TBcdReal single = kPoison;
                const TErrorCode code = TrigRealRounded(&row[i], &single, selector, mode);
                ASSERT_TRUE(code == codes[i] && std::memcmp(&single, &out[i], sizeof single) == 0)
                    << "selector " << selector << " mode " << mode << " item " << i << ": " << std::hex
                    << out[i].mantissa << std::dec << "e" << out[i].exponent << " code " << int{codes[i]}
                    << ", single " << std::hex << single.mantissa << std::dec << "e" << single.exponent << " code "
                    << int{code};
            }
        }
    }
}
