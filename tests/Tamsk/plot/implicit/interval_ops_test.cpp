/*
 * Checks the interval operations on chosen arguments: exact bounds where they are known, otherwise
 * enclosures with a limit on their width, together with the marks for uncertainty and for split
 * results. Most cases build plain entries, run one operation into fresh results, return to nearest
 * rounding and then compare count, bounds and marks. The rounding mode is state shared by all of
 * this, so it must be back at nearest before a check computes doubles of its own. Conversions from
 * decimals and integers, exact fractions and the table of constants are covered as well.
 */
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_convert.h"
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/plot/implicit/exact_rational.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kInf = INFINITY;

// All three marks start at zero, so any uncertainty or branch seen in a result comes from the
// operation under test.
TIntervalEntry I(double lo, double hi) { return {lo, hi, 0, 0, 0}; }

// Runs an operation and restores nearest rounding for the checks.
template <typename Op>
TIntervalResults Apply(Op op)
{
    TIntervalResults out;
    op(out);
    SetRoundNearest();
    return out;
}

// Stricter than == in that a NaN matches only the same NaN, and looser than a pure byte comparison
// in that 0 and -0 count as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0); }

struct TExpected {
    double lo, hi;
    std::uint8_t uncertain, side, mask;
};

void ExpectResults(const TIntervalResults &got, std::initializer_list<TExpected> expected, const char *what)
{
    // A wrong count leaves only this helper, before any entry is read, and the calling test goes
    // on with its next vector.
    ASSERT_EQ(got.count, static_cast<int>(expected.size())) << what;
    int i = 0;
    for (const TExpected &e : expected) {
        // The index moves on here, so the messages number the entries from 1.
        const TIntervalEntry &g = got.entries[i++];
        EXPECT_TRUE(SameBits(g.lo, e.lo)) << what << " entry " << i << " lo " << g.lo << " expected " << e.lo;
        EXPECT_TRUE(SameBits(g.hi, e.hi)) << what << " entry " << i << " hi " << g.hi << " expected " << e.hi;
        EXPECT_EQ(g.uncertain, e.uncertain) << what << " entry " << i;
        EXPECT_EQ(g.branchSide, e.side) << what << " entry " << i;
        EXPECT_EQ(g.branchMask, e.mask) << what << " entry " << i;
    }
}

} // namespace

TEST(IntervalOps, EdgeVectorsBitForBit)
{
    SetRoundNearest();
    const double s01 = std::sin(0.1), s02 = std::sin(0.2);
    // [0, 7] is longer than a full period of about 6.28, so the sine takes all its values and the
    // bounds are exactly -1 and 1.
    ExpectResults(Apply([](auto &o) { IntervalSin(I(0, 7), o); }), {{-1, 1, 0, 0, 0}}, "sin [0, 7]");
    // The sine rises over [0.1, 0.2], so the ends give the extremes. Each is moved outwards by one
    // double to cover the error of the library's sine.
    ExpectResults(Apply([](auto &o) { IntervalSin(I(0.1, 0.2), o); }),
                  {{NextDoubleDown(s01), NextDoubleUp(s02), 0, 0, 0}}, "sin [0.1, 0.2]");
    // The divisor crosses zero, which leaves two separate pieces. Branch bit 3 gives the mask 1 <<
    // 3 = 8; the negative piece has side 0 and the positive one side 8.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(1, 2), I(-1, 1), o, 3); }),
                  {{-kInf, -1, 1, 0, 8}, {1, kInf, 1, 8, 8}}, "[1, 2] / [-1, 1]");
    // Two possible integers become two entries told apart by bit 0.
    ExpectResults(Apply([](auto &o) { IntervalFloor(I(0.5, 1.5), o, 0); }), {{0, 0, 1, 0, 1}, {1, 1, 1, 1, 1}},
                  "floor [0.5, 1.5]");
    // Four possible integers, 0 to 3, are too many for one bit, so they stay one entry without a
    // branch and with the uncertainty mark 2 instead of 1.
    ExpectResults(Apply([](auto &o) { IntervalFloor(I(0.5, 3.5), o, 0); }), {{0, 3, 2, 0, 0}}, "floor [0.5, 3.5]");
    // Only [0, 4] has real roots. The lost negative part makes the result uncertain, while an
    // argument that is negative throughout gives no entry at all.
    ExpectResults(Apply([](auto &o) { IntervalSqrt(I(-1, 4), o); }), {{0, 2, 1, 0, 0}}, "sqrt [-1, 4]");
    ExpectResults(Apply([](auto &o) { IntervalSqrt(I(-2, -1), o); }), {}, "sqrt [-2, -1]");
    // The logarithm is undefined at 0, hence the uncertainty and the infinite lower bound. ln 1 is
    // 0, and the upper bound is still widened by one double.
    ExpectResults(Apply([](auto &o) { IntervalLn(I(0, 1), o); }), {{-kInf, NextDoubleUp(0.0), 1, 0, 0}}, "ln [0, 1]");
    // Lower bounds are added to lower and upper to upper, 0 + -inf and inf + 0, so infinities of
    // opposite sign never meet and no NaN appears.
    ExpectResults(Apply([](auto &o) { IntervalAdd(I(0, kInf), I(-kInf, 0), o); }), {{-kInf, kInf, 0, 0, 0}},
                  "[0, inf] + [-inf, 0]");
}

TEST(IntervalOps, DecimalOneTenthIsEnclosedByTwoDoubles)
{
    TBcdReal tenth{};
    tenth.kind = KindPositive;
    tenth.exponent = -1;
    // The mantissa holds one decimal digit in four bits, with the first digit in the second group,
    // so this is 1 and the exponent makes it 0.1.
    tenth.mantissa = 0x0100000000000000ull;
    double lo, hi;
    // Starts from a mode other than nearest, so that the check after the conversion can tell
    // whether it was restored.
    SetRoundUp();
    ASSERT_TRUE(RealToInterval(&tenth, &lo, &hi));
    EXPECT_EQ(GetRoundingMode(), RoundUp) << "the caller's mode comes back";
    SetRoundNearest();
    EXPECT_LT(lo, 0.1);
    EXPECT_EQ(hi, 0.1);   // 0.1 rounds up to its nearest double
    // Neighbouring doubles are the tightest enclosure a value between them can have.
    EXPECT_EQ(NextDoubleUp(lo), hi);
}

TEST(IntervalOps, DecimalRealsEncloseTheirValues)
{
    struct TCase {
        std::int8_t kind;
        std::int32_t exponent;
        std::uint64_t mantissa;
        double lo, hi;
    } cases[] = {
        {KindPositive, 0, 0x0250000000000000ull, 2.5, 2.5},
        {KindNegative, 0, 0x0250000000000000ull, -2.5, -2.5},
        {KindPositive, 2, 0x0123000000000000ull, 123, 123},
        {KindPositive, 0, 0, 0, 0},
        {KindPositive, 499, 0x0999999999999000ull, N_Max, INFINITY},
    };
    // Values that a double holds exactly, such as 2.5 and 123, must come back as a single point.
    // The last row lies beyond the largest double, so only [N_Max, infinity] encloses it.
    for (const TCase &c : cases) {
        TBcdReal r{};
        r.kind = c.kind;
        r.exponent = c.exponent;
        r.mantissa = c.mantissa;
        double lo, hi;
        RealToInterval(&r, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.exponent;
        EXPECT_EQ(hi, c.hi) << c.exponent;
    }
    // Powers of ten beyond the exact doubles, down to the subnormals: tight.
    for (std::int32_t exponent : {22, 23, 300, -1, -300, -320}) {
        TBcdReal r{};
        r.kind = KindPositive;
        r.exponent = exponent;
        r.mantissa = 0x0100000000000000ull;
        double lo, hi;
        RealToInterval(&r, &lo, &hi);
        const double nearest = std::pow(10.0, exponent);
        EXPECT_LE(lo, nearest) << exponent;
        EXPECT_GE(hi, nearest) << exponent;
        // The fixed 1e-322 is for 1e-320: there the relative part underflows to 0, although
        // neighbouring subnormals are still about 4.9e-324 apart.
        EXPECT_LE(hi - lo, nearest * 1e-14 + 1e-322) << exponent;
        // 10^22 is the largest power of ten that a double holds exactly, since 5^22 fits in 53
        // bits and 5^23 does not. The others must have two different bounds.
        EXPECT_EQ(lo == hi, exponent == 22) << exponent;
    }
    // The zeroed kind stands for no number. The conversion reports failure but still fills in the
    // whole line, so the bounds remain a valid enclosure.
    TBcdReal undefined{};
    double lo, hi;
    EXPECT_FALSE(RealToInterval(&undefined, &lo, &hi));
    EXPECT_EQ(lo, -INFINITY);
    EXPECT_EQ(hi, INFINITY);
}

TEST(IntervalOps, Int64EnclosuresSpanTheDroppedBits)
{
    struct TCase {
        std::int64_t value;
        double lo, hi;
    } cases[] = {
        {9007199254740992, 9007199254740992.0, 9007199254740992.0},
        {9007199254740993, 9007199254740992.0, 9007199254740994.0},
        {-9007199254740993, -9007199254740994.0, -9007199254740992.0},
        {INT64_MIN, -9223372036854775808.0, -9223372036854775808.0},
        {INT64_MAX, 9223372036854774784.0, 9223372036854775808.0},
    };
    // Above 2^53 doubles are 2 apart, so 2^53 + 1 falls between its neighbours. INT64_MIN is -2^63
    // and exact, while INT64_MAX lies between 2^63 - 1024 and 2^63.
    for (const TCase &c : cases) {
        double lo, hi;
        Int64ToInterval(c.value, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.value;
        EXPECT_EQ(hi, c.hi) << c.value;
    }
}

TEST(IntervalOps, MidpointsNeverOverflow)
{
    // Adding the ends first would overflow to infinity here, and on the next line it would give
    // NaN.
    EXPECT_EQ(MidpointDouble(N_Max, N_Max), N_Max);
    EXPECT_EQ(MidpointDouble(-kInf, kInf), 0.0);
    EXPECT_EQ(MidpointDouble(1, 3), 2.0);
    double m, r;
    // With 2 as the third argument the radius is a quarter of the width, not half of it.
    IntervalMidpointAndRadius(0, 1, 2, &m, &r);
    EXPECT_EQ(m, 0.5);
    EXPECT_EQ(r, 0.25);
}

TEST(IntervalOps, MultiplicationNeverMakesNaN)
{
    struct TCase {
        TIntervalEntry a, b;
        double lo, hi;
    } cases[] = {
        {I(0, 0), I(-kInf, kInf), 0, 0},
        {I(0, kInf), I(0, 1), 0, kInf},
        {I(-2, 3), I(-5, 7), -15, 21},
        {I(-2, -1), I(-3, 4), -8, 6},
        {I(1, 2), I(-3, -1), -6, -1},
        {I(-kInf, 0), I(0, kInf), -kInf, 0},
    };
    // In floating point 0 times infinity is NaN, but as a bound it has to count as 0. For [-2, 3]
    // times [-5, 7] the corner products are 10, -14, -15 and 21, which gives [-15, 21].
    for (const TCase &c : cases) {
        const TIntervalResults r = Apply([&](auto &o) { IntervalMul(c.a, c.b, o); });
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.entries[0].lo, c.lo) << c.a.lo << ".." << c.a.hi << " x " << c.b.lo << ".." << c.b.hi;
        EXPECT_EQ(r.entries[0].hi, c.hi) << c.a.lo << ".." << c.a.hi << " x " << c.b.lo << ".." << c.b.hi;
    }
}

TEST(IntervalOps, DivisionByIntervalsTouchingZero)
{
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(1, 2), I(0, 0), o, 0); }), {}, "by [0, 0]");
    // The smallest quotient is 1 / 4 = 0.25 and there is no upper limit as the divisor nears 0.
    // The mark records that the divisor may be 0 itself.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(1, 2), I(0, 4), o, 0); }), {{0.25, kInf, 1, 0, 0}}, "by [0, 4]");
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(-2, -1), I(-4, 0), o, 0); }), {{0.25, kInf, 1, 0, 0}},
                  "negative by [-4, 0]");
    // Zero over anything but zero is zero, so the value is exact and only its existence is
    // uncertain.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(0, 0), I(-1, 1), o, 0); }), {{0, 0, 1, 0, 0}}, "zero by [-1, 1]");
    // With zero inside both arguments the two pieces would overlap, so they are kept as one entry
    // over the whole line.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(-1, 1), I(-1, 1), o, 0); }), {{-kInf, kInf, 1, 0, 0}},
                  "straddling");
    // The lower bound is the limit of 1 over infinity. The divisor excludes zero, so nothing is
    // uncertain.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(1, kInf), I(1, kInf), o, 0); }), {{0, kInf, 0, 0, 0}},
                  "infinite over infinite");
    // The branch mask has eight bits, 0 to 7. A split on bit 8 still yields both pieces, but with
    // nothing recorded to tell them apart.
    ExpectResults(Apply([](auto &o) { IntervalDiv(I(1, 2), I(-1, 1), o, 8); }),
                  {{-kInf, -1, 1, 0, 0}, {1, kInf, 1, 0, 0}}, "bit 8 records nothing");
}

TEST(IntervalOps, SignSplitsOnItsBranchBit)
{
    // One bit has only two sides for three values: -1 gets side 2, while 0 and 1 share side 0.
    ExpectResults(Apply([](auto &o) { IntervalSign(I(-1, 2), o, 1); }),
                  {{0, 0, 1, 0, 2}, {-1, -1, 1, 2, 2}, {1, 1, 1, 0, 2}}, "sign [-1, 2]");
    // Without -1 the bit separates 0 from 1, so the side given to 1 depends on which signs are
    // possible.
    ExpectResults(Apply([](auto &o) { IntervalSign(I(0, 2), o, 1); }), {{0, 0, 1, 0, 2}, {1, 1, 1, 2, 2}},
                  "sign [0, 2]");
    ExpectResults(Apply([](auto &o) { IntervalSign(I(3, 4), o, 1); }), {{1, 1, 0, 0, 0}}, "sign [3, 4]");
}

TEST(IntervalOps, PowersFollowTheirSignPermissions)
{
    // The double 1.0 / 3 lies just below one third, so the next double up completes the enclosure.
    const TIntervalEntry third{1.0 / 3, NextDoubleUp(1.0 / 3), 0, 0, 0};
    struct TCase {
        const char *what;
        TIntervalEntry base, exponent;
        TPowerKind kind;
        int count;
        double lo, hi;   // hull of the results
    } cases[] = {
        {"(-8)^3", I(-2, -2), I(3, 3), PowerGeneral, 1, -8, -8},
        {"[-2, 3]^2", I(-2, 3), I(2, 2), PowerGeneral, 1, 0, 9},
        {"2^-1074", I(2, 2), I(-1074, -1074), PowerGeneral, 1, 4.9406564584124654e-324, 4.9406564584124654e-324},
        {"2^2000", I(2, 2), I(2000, 2000), PowerGeneral, 1, N_Max, kInf},
        {"[-8, -1]^(1/3)", I(-8, -1), third, PowerOddOdd, 1, -2, -1},
        {"[-8, -1]^(1/2)", I(-8, -1), I(0.5, 0.5), PowerOddEven, 0, 0, 0},
        {"[0, 0]^-1", I(0, 0), I(-1, -1), PowerGeneral, 0, 0, 0},
        {"[0, 4]^0.5", I(0, 4), I(0.5, 0.5), PowerOddEven, 1, 0, 2},
    };
    for (const TCase &c : cases) {
        // The kind decides about negative bases: an odd root of [-8, -1] gives [-2, -1], while an
        // even root gives nothing.
        const TIntervalResults r = Apply([&](auto &o) { IntervalPower(c.base, c.exponent, o, c.kind); });
        ASSERT_EQ(r.count, c.count) << c.what;
        if (c.count == 0)
            continue;
        double lo = r.entries[0].lo, hi = r.entries[0].hi;
        for (int i = 1; i < r.count; i++)
            lo = std::min(lo, r.entries[i].lo), hi = std::max(hi, r.entries[i].hi);
        // The hull must contain the expected range and may exceed it by at most two doubles at
        // each end.
        EXPECT_LE(lo, c.lo) << c.what;
        EXPECT_GE(hi, c.hi) << c.what;
        EXPECT_GE(lo, std::nextafter(std::nextafter(c.lo, -kInf), -kInf)) << c.what << " is tight";
        EXPECT_LE(hi, std::nextafter(std::nextafter(c.hi, kInf), kInf)) << c.what << " is tight";
    }
}

TEST(IntervalOps, GcdAndModOfIntervals)
{
    // The sign does not matter: 12 and 18 share 6.
    ExpectResults(Apply([](auto &o) { IntervalGcd(I(12, 12), I(-18, -18), o, 0); }), {{6, 6, 0, 0, 0}}, "gcd(12, -18)");
    // gcd(13, 18) is 1 and gcd(12, 18) is 6, so each candidate gets its own side of bit 0.
    ExpectResults(Apply([](auto &o) { IntervalGcd(I(12, 13), I(18, 18), o, 0); }),
                  {{1, 1, 1, 0, 1}, {6, 6, 1, 1, 1}}, "gcd([12, 13], 18)");
    // gcd(0, n) is n, so the zero in the first argument contributes [10, 12] apart from the 1 to 3
    // that its other integers allow.
    ExpectResults(Apply([](auto &o) { IntervalGcd(I(0, 3), I(10, 12), o, 0); }),
                  {{1, 3, 1, 0, 1}, {10, 12, 1, 1, 1}}, "gcd([0, 3], [10, 12])");
    // Both arguments are beyond 64-bit integers. They are 10 and 3 times 1e19, and 10 and 3 share
    // no factor.
    EXPECT_EQ(ExactGcd(1e20, 3e19), 1e19);
    EXPECT_EQ(ExactGcd(18446744073709551616.0 * 4, 12), 4);
    ExpectResults(Apply([](auto &o) { IntervalMod(I(7, 7), I(3, 3), o, 0); }), {{1, 1, 0, 0, 0}}, "7 MOD 3");
    // The remainder is no larger than the divisor, which bounds it by -1 and 1. The mask 4 is bit
    // 2, marking a jump that was not split.
    ExpectResults(Apply([](auto &o) { IntervalMod(I(1, 2), I(-1, 1), o, 2); }), {{-1, 1, 1, 0, 4}}, "MOD by [-1, 1]");
    ExpectResults(Apply([](auto &o) { IntervalMod(I(1, 2), I(0, 0), o, 2); }), {}, "MOD by 0");
}

TEST(IntervalOps, SineOfHugeArgumentsStaysSound)
{
    SetRoundNearest();
    // Neighbouring doubles near 1e300 are much further apart than a period, so the operation
    // answers with the full range of the sine.
    const TIntervalResults big = Apply([](auto &o) { IntervalSin(I(1e300, 1e300), o); });
    ASSERT_EQ(big.count, 1);
    EXPECT_EQ(big.entries[0].lo, -1);
    EXPECT_EQ(big.entries[0].hi, 1);
    const TIntervalResults cosine = Apply([](auto &o) { IntervalCos(I(0, 0), o); });
    ASSERT_EQ(cosine.count, 1);
    EXPECT_LE(cosine.entries[0].lo, 1);
    // cos 0 is 1, and the outward widening must stop there, since no cosine is larger.
    EXPECT_EQ(cosine.entries[0].hi, 1);
}

TEST(IntervalOps, OperationsLeaveNoNearestAssumption)
{
    // Every operation sets the mode each bound needs, whatever it finds.
    for (TRoundingMode mode : {RoundNearest, RoundDown, RoundUp, RoundTowardZero}) {
        SetRoundingMode(mode);
        TIntervalResults r;
        IntervalAdd(I(0.1, 0.1), I(0.2, 0.2), r);
        SetRoundNearest();
        // The sum of these two doubles is inexact, so rounding down and rounding up must differ.
        // Bounds taken in whatever mode was found would coincide.
        EXPECT_LT(r.entries[0].lo, r.entries[0].hi) << "mode " << mode;
        EXPECT_LE(r.entries[0].lo, 0.30000000000000004);
    }
}

TEST(ExactRational, FoldsShortFractionsAndRefusesOverflow)
{
    // Dividing 1 by 10 as fractions keeps the exact tenth, which a double cannot hold.
    const TExactRational tenth = RationalDiv(RationalFromDouble(1), RationalFromDouble(10));
    EXPECT_EQ(tenth.numerator, 1u);
    EXPECT_EQ(tenth.denominator, 10u);
    const TExactRational third = RationalFromDouble(1.0 / 3);
    EXPECT_FALSE(HasRationalForm(third)) << "1/3 as a double is not a short binary fraction";
    const TExactRational half = RationalFromDouble(-0.5);
    EXPECT_TRUE(half.negative);
    EXPECT_EQ(half.denominator, 2u);
    // 2^32 is already too large for a short fraction, so 65536^3 = 2^48 must be refused too and
    // not wrap round.
    EXPECT_FALSE(HasRationalForm(RationalFromDouble(4294967296.0)));
    EXPECT_FALSE(HasRationalForm(RationalPower(RationalFromDouble(65536), 3)));
    // 1/4 + 1/3 = 3/12 + 4/12 = 7/12.
    const TExactRational sum = RationalAdd(RationalFromDouble(0.25), RationalDiv(RationalFromDouble(1), RationalFromDouble(3)));
    EXPECT_EQ(sum.numerator, 7u);
    EXPECT_EQ(sum.denominator, 12u);
    EXPECT_FALSE(HasRationalForm(RationalReciprocal(RationalFromDouble(0))));
    // A negative power inverts the fraction: (2/3)^-3 = (3/2)^3 = 27/8.
    const TExactRational cube = RationalPower(RationalDiv(RationalFromDouble(2), RationalFromDouble(3)), -3);
    EXPECT_EQ(cube.numerator, 27u);
    EXPECT_EQ(cube.denominator, 8u);
}

TEST(IntervalConstants, PairsEncloseTheirValues)
{
    // Doubling only changes the binary exponent, so twice a bound of pi is an exact bound of 2 pi.
    EXPECT_EQ(NI_2_Pi_lower, 2 * NI_Pi_lower);
    EXPECT_EQ(NI_2_Pi_upper, 2 * NI_Pi_upper);
    // Neighbouring doubles are the tightest pair around an irrational number.
    EXPECT_EQ(NextDoubleUp(NI_Pi_lower), NI_Pi_upper);
    EXPECT_EQ(NextDoubleUp(NI_E_lower), NI_E_upper);
    EXPECT_EQ(NextDoubleUp(NI_1_dLn10_lower), NI_1_dLn10_upper);
    // Adding or removing a constant must change this count as well.
    EXPECT_EQ(g_intervalConstantCount, 26);
    EXPECT_STREQ(g_intervalConstants[0].name, "N_Infinity");
}
