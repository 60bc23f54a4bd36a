#include "Tamsk/numbers/solvers/numeric_integration.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdint>

// The cubic s(t) = (3t - t^3)/2 maps [-1, 1] onto itself with zero slope at
// both ends; applied twice, x = x0 + (b - a)/2 s(s(t)), the integral is
// (b - a) times the mean over [-1, 1] of
//     g(t) = f(x) 9/4 (1 - s^2) (1 - t^2),   s = s(t).
// The weight vanishes to third order at the ends, so an integrand like 1/sqrt
// or ln at a bound still gives a g that the trapezoid rule and Romberg's
// extrapolation handle (one cubic alone leaves 1/sqrt(x) with a g that does
// not vanish, and an error of order h that no extrapolation removes).
// Level i adds the 2^i samples at t = +-k/2^i for odd k; the ends carry
// weight zero and are never evaluated. Each level's trapezoid mean is divided
// by the trapezoid mean of the weight itself, so a constant integrates
// exactly.

namespace {

using realv::Abs;
using realv::Add;
using realv::Div;
using realv::Half;
using realv::Int;
using realv::Mul;
using realv::Sub;

constexpr int LevelLimit = 15;
constexpr std::int32_t ToleranceFloorExponent = -12;

TBcdReal NineQuarters() { return Mul(RealOneAndHalf, RealOneAndHalf); }

// The 12-digit abscissa of a sample; one that rounds onto a bound (its true
// place lies within half a unit of it) moves to the next value inside, so the
// integrand is never asked for its value at a bound.
TBcdReal Abscissa(const TBcdReal &x, const TBcdReal &bound, const TBcdReal &other)
{
    TBcdReal r = x;
    RoundReal12(ErrNone, &r, false);
    const bool up = LessReal(&bound, &other);
    if (up ? LessReal(&bound, &r) : LessReal(&r, &bound))
        return r;
    r = bound;
    if (IsRealZero(&r))
        return up ? RealMin : RealMinNeg;
    NextReal12(&r, up);
    return r;
}

// The caller's function; false when its value is not a finite real.
bool Sample(TRealFunction evaluate, void *userData, const TBcdReal &x, TBcdReal *f)
{
    TBcdReal v = RealUndefined;
    evaluate(&x, userData, &v);
    *f = v;
    return IsFiniteReal(&v);
}

// The Romberg table of one level, held as offsets from a 12-digit base so
// that the corrections keep the digits a 15-digit sum would drop.
struct TRombergRow {
    TBcdReal base = RealZero;
    TBcdReal offset[LevelLimit + 1] = {};
    int size = 0;
};

} // namespace

TErrorCode IntegrateReal(TRealFunction evaluate, void *userData, const TBcdReal *tolerance, const TBcdReal *lower,
                         const TBcdReal *upper, TBcdReal *outIntegral, TBcdReal *outError)
{
    if (EqualReal(lower, upper)) {
        SetRealValue(outIntegral, &RealZero);
        if (outError)
            SetRealValue(outError, &RealZero);
        return ErrNone;
    }
    TBcdReal tol = *tolerance;
    if (LessReal(&RealOne, &tol))
        tol = RealOne;
    else if (tol.exponent < ToleranceFloorExponent) {
        tol = RealOne;
        tol.exponent = ToleranceFloorExponent;
    }

    const TBcdReal a = *lower, b = *upper;
    const TBcdReal width = Sub(b, a);
    const TBcdReal halfWidth = Half(width);
    const TBcdReal centre = Round12(Add(a, halfWidth));

    TBcdReal f = RealZero;
    if (!Sample(evaluate, userData, centre, &f))
        return ErrInfiniteResult;
    TBcdReal mean = f;            // normalised trapezoid mean of g
    TBcdReal meanAbs = Abs(f);    // the same for |g|
    // Unnormalised trapezoid means of g, |g| and the weight; at level 0 only
    // the centre, where the weight is 9/4, counts (with step 1).
    TBcdReal sumWeight = Half(NineQuarters());
    TBcdReal sumF = Mul(sumWeight, f);
    TBcdReal sumAbs = Mul(sumWeight, meanAbs);

    TRombergRow row;
    row.base = Round12(mean);
    row.offset[0] = Sub(mean, row.base);
    row.size = 1;
    TBcdReal previousFirstCorrection = RealZero;
    bool havePreviousCorrection = false;
    bool converged = false;
    TBcdReal result = mean;

    for (int level = 1; level <= LevelLimit && !converged; ++level) {
        const std::int64_t h = std::int64_t{1} << level;
        const std::int64_t h2 = h * h;
        const TBcdReal twiceHCubed = Int(2 * h2 * h), fourPower = Int(h2);
        TBcdReal q = RealZero, qAbs = RealZero, qWeight = RealZero;
        for (std::int64_t k = 1; k < h; k += 2) {
            // t = -u with u = k/h; sigma = 1 + s(t) from an exact integer
            // numerator, then 1 + y = sigma^2 (3 - sigma) / 2 without
            // cancellation next to the bounds.
            const TBcdReal sigma = Div(Int((h - k) * (h - k) * (2 * h + k)), twiceHCubed);
            const TBcdReal onePlusY = Half(Mul(Mul(sigma, sigma), Sub(RealThree(), sigma)));
            const TBcdReal p = Mul(halfWidth, onePlusY);
            const TBcdReal weight =
                Div(Mul(Mul(NineQuarters(), Mul(sigma, Sub(RealTwo(), sigma))), Int(h2 - k * k)), fourPower);
            TBcdReal fl = RealZero, fr = RealZero;
            if (!Sample(evaluate, userData, Abscissa(Add(a, p), a, b), &fl) ||
                !Sample(evaluate, userData, Abscissa(Sub(b, p), b, a), &fr))
                return ErrInfiniteResult;
            q = Add(q, Mul(weight, Add(fl, fr)));
            qAbs = Add(qAbs, Mul(weight, Add(Abs(fl), Abs(fr))));
            qWeight = Add(qWeight, Mul(RealTwo(), weight));
        }
        // Trapezoid sums of this level from the previous ones; the means are
        // normalised by the trapezoid mean of the weight itself.
        const TBcdReal hReal = Int(h);
        sumF = Half(Add(sumF, Div(q, hReal)));
        sumAbs = Half(Add(sumAbs, Div(qAbs, hReal)));
        sumWeight = Half(Add(sumWeight, Div(qWeight, hReal)));
        mean = Div(sumF, sumWeight);
        meanAbs = Div(sumAbs, sumWeight);

        // Richardson extrapolation against the previous row.
        TRombergRow next;
        next.base = Round12(mean);
        next.offset[0] = Sub(mean, next.base);
        next.size = row.size + 1;
        const TBcdReal rebase = Sub(row.base, next.base);
        const TBcdReal bound = Mul(tol, meanAbs);
        int countdown = 2;
        TBcdReal lastCorrection = previousFirstCorrection;
        bool haveLast = havePreviousCorrection;
        for (int k = 1; k < next.size; ++k) {
            const TBcdReal old = Add(row.offset[k - 1], rebase);
            const TBcdReal d = Sub(next.offset[k - 1], old);
            const TBcdReal factor = Int((std::int64_t{1} << (2 * k)) - 1);
            next.offset[k] = Add(next.offset[k - 1], Div(d, factor));
            const TBcdReal size = Abs(d);
            if (LessEqualReal(&size, &bound)) {
                --countdown;
            } else {
                countdown = 2;
                if (haveLast && !IsRealZero(&d)) {
                    const TBcdReal ratio = Div(Mul(factor, lastCorrection), d);
                    if (LessEqualReal(SmallIntegerReals[12], &ratio))
                        countdown = 1;
                }
            }
            if (k == 1) {
                previousFirstCorrection = d;
                havePreviousCorrection = true;
            }
            lastCorrection = d;
            haveLast = true;
            if (countdown == 0) {
                result = Add(next.base, next.offset[k]);
                converged = true;
                break;
            }
        }
        if (!converged)
            result = Add(next.base, next.offset[next.size - 1]);
        row = next;
    }

    if (!converged)
        NegateRealInPlace(&meanAbs);
    TBcdReal integral = Mul(width, result);
    RoundReal12(ErrNone, &integral, false);
    SetRealValue(outIntegral, &integral);
    if (outError) {
        TBcdReal estimate = Mul(Mul(Abs(width), meanAbs), tol);
        RoundReal12(ErrNone, &estimate, false);
        SetRealValue(outError, &estimate);
    }
    return ErrNone;
}
