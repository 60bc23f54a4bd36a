// Every routine on operands across the whole internal range, infinities and
// undefined values: each call ends, returns a known code and writes a record
// the arithmetic accepts.
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// About one draw in twenty each is undefined, infinite or zero. The rest are finite, with fifteen
// random digits of which the first is nonzero, so they are normalised and the carry nibble stays
// 0.
TBcdReal RandomExtremeOperand(std::mt19937_64 &rng)
{
    const int pick = static_cast<int>(rng() % 20);
    if (pick == 0)
        return RealUndefined;
    if (pick == 1)
        return rng() & 1 ? RealPlusInfinity : RealMinusInfinity;
    if (pick == 2)
        return RealZero;
    TBcdReal r{0, 0x10, rng() & 1 ? KindNegative : KindPositive, 0, 0};
    for (int nibble = 0; nibble < 14; ++nibble)
        r.mantissa |= static_cast<std::uint64_t>(rng() % 10) << (4 * nibble);
    r.mantissa |= static_cast<std::uint64_t>(1 + rng() % 9) << 56;
    const int range = static_cast<int>(rng() % 4);
    const std::int32_t limits[4] = {3, 40, 600, RealInternalMaxExponent};
    // The range is picked before the exponent, so small exponents come up as often as ones spread
    // up to the internal limit. With limit 3, rng() % 7 gives 0 to 6 and the subtraction shifts
    // that to -3 to 3; the cast comes first to keep the subtraction signed.
    r.exponent = static_cast<std::int32_t>(rng() % (2 * limits[range] + 1)) - limits[range];
    return r;
}

using Unary = TErrorCode (*)(const TBcdReal *, TBcdReal *);
using Binary = TErrorCode (*)(const TBcdReal *, const TBcdReal *, TBcdReal *);

// The angle mode arrives as a plain int so that the test can loop over the modes with one function
// pointer type.
TErrorCode SinOf(const TBcdReal *x, TBcdReal *o, int m) { return TrigReal(x, o, TrigSin, TAngleMode(m)); }
TErrorCode TanOf(const TBcdReal *x, TBcdReal *o, int m) { return TrigReal(x, o, TrigTan, TAngleMode(m)); }
TErrorCode CotOf(const TBcdReal *x, TBcdReal *o, int m) { return TrigReal(x, o, TrigCot, TAngleMode(m)); }
TErrorCode AsinOf(const TBcdReal *x, TBcdReal *o, int m) { return InvTrigReal(x, o, TrigSin, TAngleMode(m)); }
TErrorCode AcosOf(const TBcdReal *x, TBcdReal *o, int m) { return InvTrigReal(x, o, TrigCos, TAngleMode(m)); }
TErrorCode AtanOf(const TBcdReal *x, TBcdReal *o, int m) { return InvTrigReal(x, o, TrigTan, TAngleMode(m)); }
// The routine has two outputs; a null pointer stands for the one that is not wanted.
TErrorCode SinhOf(const TBcdReal *x, TBcdReal *o) { return SinhCoshReal(x, o, nullptr); }
TErrorCode CoshOf(const TBcdReal *x, TBcdReal *o) { return SinhCoshReal(x, nullptr, o); }
TErrorCode ExpOf(const TBcdReal *x, TBcdReal *o) { return ExpReal(x, o, nullptr); }
TErrorCode Expm1Of(const TBcdReal *x, TBcdReal *o) { return ExpReal(x, nullptr, o); }
// The conversions take their output first, so these two wrappers swap the arguments to fit Unary.
TErrorCode HmsOf(const TBcdReal *x, TBcdReal *o) { return HMSToDegrees(o, x); }
TErrorCode ToHmsOf(const TBcdReal *x, TBcdReal *o) { return HoursToHMS(o, x); }
TErrorCode PowOf(const TBcdReal *x, const TBcdReal *y, TBcdReal *o) { return PowReal(x, y, o, PowInfiniteRules); }
TErrorCode AddOf(const TBcdReal *x, const TBcdReal *y, TBcdReal *o) { return AddReal(x, y, o, false); }
TErrorCode RoundOf(const TBcdReal *x, const TBcdReal *y, TBcdReal *o)
{
    // Only the exponent of y counts, as the number of decimal places, so the count itself reaches
    // far past the stored digits both ways.
    RoundRealTo(x, static_cast<int>(y->exponent), o, false);
    return ErrNone;
}

// A failed ASSERT returns from this helper only, so the test still goes on to the next routine and
// a single run can report several failures.
void CheckValidResult(const char *name, TErrorCode code, const TBcdReal &out, const TBcdReal &x)
{
    ASSERT_LT(static_cast<int>(code), ErrorCodeCount) << name << "(" << Text(x) << ")";
    ASSERT_TRUE(IsValidReal(&out)) << name << "(" << Text(x) << ") wrote " << Text(out);
}

} // namespace

TEST(RealExtremes, EveryRoutineEndsWithAValidResult)
{
    const struct { const char *name; TErrorCode (*fn)(const TBcdReal *, TBcdReal *, int); } moded[] = {
        {"SIN", SinOf}, {"TAN", TanOf}, {"COT", CotOf}, {"ASIN", AsinOf}, {"ACOS", AcosOf}, {"ATAN", AtanOf},
    };
    const struct { const char *name; Unary fn; } unary[] = {
        {"SQRT", SqrtReal}, {"SINH", SinhOf}, {"COSH", CoshOf}, {"TANH", TanhReal}, {"ASINH", AsinhReal},
        {"ACOSH", AcoshReal}, {"ATANH", AtanhReal}, {"EXP", ExpOf}, {"EXPM1", Expm1Of}, {"LN", LnReal},
        {"LNP1", Lnp1Real}, {"LOG", Log10Real}, {"FLOOR", FloorReal}, {"FP", FracPartReal},
        {"HMS->", HmsOf}, {"->HMS", ToHmsOf},
    };
    const struct { const char *name; Binary fn; } binary[] = {
        {"+", AddOf}, {"*", MulReal}, {"/", DivReal}, {"MOD", ModReal}, {"^", PowOf},
        {"NTHROOT", NthRootReal}, {"ROUND", RoundOf},
    };
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced. Adding
    // or removing a draw changes the operands that follow it.
    std::mt19937_64 rng(4242);
    for (int i = 0; i < 300; ++i) {
        const TBcdReal x = RandomExtremeOperand(rng), y = RandomExtremeOperand(rng);
        TBcdReal out;
        for (const auto &f : moded)
            for (int mode = 0; mode < 4; ++mode) {
                // Reset before each call, so that a routine which returns a code without writing
                // leaves a valid zero, not the previous routine's result.
                out = RealZero;
                CheckValidResult(f.name, f.fn(&x, &out, mode), out, x);
            }
        for (const auto &f : unary) {
            out = RealZero;
            CheckValidResult(f.name, f.fn(&x, &out), out, x);
        }
        for (const auto &f : binary) {
            out = RealZero;
            CheckValidResult(f.name, f.fn(&x, &y, &out), out, x);
        }
        // The same two operands serve as real and imaginary part, which mixes infinite, undefined
        // and finite parts in one number. Only the codes are checked here, and a failed ASSERT at
        // this level ends the whole test.
        TBcdComplex z{x, y}, w;
        ASSERT_LT(int(AsinComplex(&z, &w, AngleRadians)), ErrorCodeCount);
        ASSERT_LT(int(PowComplex(&z, &z, &w)), ErrorCodeCount);
        ASSERT_LT(int(TanComplex(&z, &w, AngleDegrees, false)), ErrorCodeCount);
        ASSERT_LT(int(LnComplex(&z, &w, AngleRadians)), ErrorCodeCount);
    }
}
