// The binary read-off of the pseudo-rotations' vector against the step-by-step
// rotations that define it: on folded angles with all 30 decimals, on angles
// whose exact vector rounds the other way from the steps' (where only the
// fallback gives the digits), and through TrigReal and the rounded SIN, COS
// and TAN against the digit-by-digit worker, near quarter turns, on tiny and
// on huge arguments.
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "Tamsk/numbers/functions/trig_vector_binary.h"
#include "tests/Tamsk/numbers/functions/fixed_angle_text.h"
#include "tests/Tamsk/numbers/functions/random_real_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

using TrigCore::TDecimal15;
using TrigCore::TFixedAngle;

bool Same(TDecimal15 a, TDecimal15 b) { return a.m == b.m && a.e == b.e; }

// Fails with the angle when the vector read off (or its fallback) differs
// from the steps'; true when the read-off gave it.
bool ExpectSameVector(TFixedAngle angle)
{
    TDecimal15 fastX{}, fastY{}, stepX{}, stepY{};
    TrigCore::VectorDigits(angle, &fastX, &fastY);
    TrigCore::VectorDigitsStepwise(angle, &stepX, &stepY);
    EXPECT_TRUE(Same(fastX, stepX) && Same(fastY, stepY))
        << "angle " << Describe(angle) << ": x " << fastX.m << "e" << fastX.e << " / " << stepX.m << "e" << stepX.e
        << ", y " << fastY.m << "e" << fastY.e << " / " << stepY.m << "e" << stepY.e;
    TDecimal15 x{}, y{};
    return TrigCore::VectorDigitsFast(angle, &x, &y);
}

} // namespace

TEST(TrigVectorBinary, FoldedAnglesWithAllDecimals)
{
    std::mt19937_64 rng(118);
    int readOff = 0, total = 0;
    for (int i = 0; i < 300000; ++i) {
        // Log-uniform from 1E-8 to pi/4: every count of every arc tangent.
        const double magnitude = std::pow(10.0, -8.0 + 8.0 * static_cast<double>(rng() % 1000000) / 1e6);
        auto angle = static_cast<TFixedAngle>(magnitude * 1e15) * 1000000000000000ull +
                     static_cast<TFixedAngle>(rng() % kTen15);
        if (angle > kEighth)
            angle = kEighth - static_cast<TFixedAngle>(rng() % kTen15);
        if (angle < Fixed("10000000000000000000000"))
            continue;
        const bool fast = ExpectSameVector(angle);
        if (HasFailure())
            return;
        if (angle > Fixed("10100000000000000000000000")) {  // Y above 1E-5
            ++total;
            readOff += fast ? 1 : 0;
        }
    }
    // Above that only near-boundary components fall back.
    EXPECT_GT(readOff, total - total / 1000) << readOff << " of " << total;
}

TEST(TrigVectorBinary, EdgeAngles)
{
    const char *const edges[] = {
        "10000000000000000000000",         // 1E-8
        "99999999999999999999999",         // the last angle without a rotation
        "100000000000000000000000",
        "9999999999999999999999999",       // Y at the lowest decade read off
        "10000000000000000000000001",
        "99668652491162027378446119878",   // atan 0.1: one rotation, no residual
        "99668652491162027378446119877",
        "697680567438134191649122839146",  // seven times atan 0.1
        "785398163397448309615660845819",  // pi/4
        "785398163397448309615660845818",
    };
    for (const char *angle : edges)
        ExpectSameVector(Fixed(angle));
}

namespace {

// A folded angle whose exact vector P (1 + i y0) has a component just past a
// rounding boundary of the 15th digit while the steps' floors leave that
// component on the other side: the steps give digits, the exact value would
// give digits + or - 1. Found by emulating the steps in exact integers
// beside the exact Gaussian-rational product.
struct TVectorBoundaryCase {
    const char *angle;
    bool onY;
    std::uint64_t digits;  // the steps' component, 15 digits
    std::int32_t exponent;
};

constexpr TVectorBoundaryCase kBoundaries[] = {
    {"99446847178654262562068286869", true, 993281461971114ull, -2},
    {"541595078201803358140809403611", true, 528594354634604ull, -1},
    {"292083354493309832006158830962", true, 290958640879703ull, -1},
    {"219349999332997460453242955", true, 219349999779472ull, -4},
    {"43949999998665680625012283", true, 439499999933746ull, -5},
    {"179249999664329915042173619", true, 179249999664225ull, -4},
    {"301221706806151580157984349898", false, 969336089442631ull, -1},
    {"2433549331979051107355830249", false, 999998059068812ull, -1},
    {"515411676809141299318923082357", false, 892053265495856ull, -1},
    {"521186745159805523425637593572", false, 889162329327240ull, -1},
};

} // namespace

TEST(TrigVectorBinary, BoundaryCasesTakeTheFallback)
{
    for (const TVectorBoundaryCase &c : kBoundaries) {
        const TFixedAngle angle = Fixed(c.angle);
        TDecimal15 stepX{}, stepY{};
        TrigCore::VectorDigitsStepwise(angle, &stepX, &stepY);
        const TDecimal15 component = c.onY ? stepY : stepX;
        EXPECT_EQ(component.m, c.digits) << c.angle;
        EXPECT_EQ(component.e, c.exponent) << c.angle;
        TDecimal15 x{}, y{};
        EXPECT_FALSE(TrigCore::VectorDigitsFast(angle, &x, &y)) << c.angle;
        ExpectSameVector(angle);
    }
}

namespace {


// Fails with the argument when TrigReal or a rounded SIN, COS or TAN
// differs from the digit-by-digit worker in record or code.
void ExpectSameTrigRecord(const TBcdReal &x, TAngleMode mode)
{
    for (int selector : kSelectors) {
        TBcdReal fast = kPoison, slow = kPoison;
        const TErrorCode fastCode = TrigReal(&x, &fast, selector, mode);
        const TErrorCode slowCode = TrigRealDigitwise(&x, &slow, selector, mode);
        if (fastCode != slowCode || std::memcmp(&fast, &slow, sizeof fast) != 0) {
            ADD_FAILURE() << "selector " << selector << " mode " << mode << " exp " << x.exponent << " mantissa "
                          << std::hex << x.mantissa << " kind " << std::dec << int{x.kind} << ": " << std::hex
                          << fast.mantissa << " / " << slow.mantissa;
            return;
        }
    }
    using TRounded = TErrorCode (*)(const TBcdReal *, TBcdReal *, TAngleMode);
    const std::pair<TRounded, int> rounded[] = {
        {SinRealRounded, TrigSin}, {CosRealRounded, TrigCos}, {TanRealRounded, TrigTan}};
    for (const auto &[function, selector] : rounded) {
        TBcdReal fast = kPoison, slow = kPoison;
        const TErrorCode fastCode = function(&x, &fast, mode);
        const TErrorCode slowCode = RoundReal12(TrigRealDigitwise(&x, &slow, selector, mode), &slow, false);
        if (fastCode != slowCode || std::memcmp(&fast, &slow, sizeof fast) != 0) {
            ADD_FAILURE() << "rounded selector " << selector << " mode " << mode << " exp " << x.exponent
                          << " mantissa " << std::hex << x.mantissa << ": " << fast.mantissa << " / "
                          << slow.mantissa;
            return;
        }
    }
}

// A 15-digit real within a few thousand units of n x c (c given to 30
// digits as c30 / 10^30).
TBcdReal NearMultipleOf(std::mt19937_64 &rng, unsigned __int128 c30, std::uint64_t n)
{
    const unsigned __int128 product = c30 * n;
    int digits = 0;
    for (unsigned __int128 v = product; v; v /= 10)
        ++digits;
    unsigned __int128 top = product;
    for (int i = 15; i < digits; ++i)
        top /= 10;
    auto leading = static_cast<std::int64_t>(top) + static_cast<std::int64_t>(rng() % 6001) - 3000;
    if (leading < 100000000000000ll || leading > 999999999999999ll)
        leading = static_cast<std::int64_t>(top);
    return RealFromDigits(static_cast<std::uint64_t>(leading), digits - 31, rng() % 2);
}

} // namespace

TEST(TrigVectorBinary, TrigRealAgreesWithTheDigitwiseWorker)
{
    std::mt19937_64 rng(1180);
    const unsigned __int128 halfPi30 =
        static_cast<unsigned __int128>(1570796326794896ull) * kTen15 + 619231321691640ull;
    const unsigned __int128 ninety30 = static_cast<unsigned __int128>(90) * kTen15 * kTen15;
    for (int i = 0; i < 12000; ++i) {
        const bool negative = rng() % 2;
        // Everyday angles in both modes.
        const auto everyday = static_cast<std::int32_t>(rng() % 6) - 2;
        ExpectSameTrigRecord(RealFromDigits(RandomDigits(rng), everyday, negative), AngleRadians);
        ExpectSameTrigRecord(RealFromDigits(RandomDigits(rng), everyday + 1, negative), AngleDegrees);
        // Near quarter turns, up to a million of them.
        const std::uint64_t n = 1 + rng() % (i % 2 ? 4 : 1000000);
        ExpectSameTrigRecord(NearMultipleOf(rng, halfPi30, n), AngleRadians);
        ExpectSameTrigRecord(NearMultipleOf(rng, ninety30, n), AngleDegrees);
        // Tiny and huge.
        ExpectSameTrigRecord(RealFromDigits(RandomDigits(rng), -static_cast<std::int32_t>(rng() % 9), negative),
                       AngleRadians);
        ExpectSameTrigRecord(RealFromDigits(RandomDigits(rng), 15 + static_cast<std::int32_t>(rng() % 485), negative),
                       i % 2 ? AngleRadians : AngleDegrees);
        if (HasFailure())
            return;
    }
}
