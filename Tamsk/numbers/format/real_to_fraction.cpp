/*
 * Finds a simple fraction close to a decimal value. Undefined, infinite, very small and integer
 * inputs are answered at once; for the rest the tolerance is first made an absolute error.
 * Continued-fraction steps then build convergents until one is close enough, and a bisection backs
 * off the last step to shrink the denominator. The search runs on the magnitude, and the sign and
 * the optional whole part are put in at the end.
 */
#include "Tamsk/numbers/format/real_to_fraction.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <algorithm>

namespace {

// Products, sums and quotients of the search, each rounded to 12 digits.
using realv::MulRounded;
using realv::AddRounded;
using realv::SubRounded;

// | |x| - h / k |
TBcdReal Error(const TBcdReal &magnitude, const TBcdReal &h, const TBcdReal &k)
{
    TBcdReal q{};
    DivRealRounded(&h, &k, &q);
    TBcdReal e = SubRounded(magnitude, q);
    AbsRealInPlace(&e);
    return e;
}

bool Within(const TBcdReal &error, const TBcdReal &tolerance)
{
    // An exact hit passes without relying on the comparison with the tolerance.
    return error.mantissa == 0 || AbsLessReal(&error, &tolerance);
}

void Set(TBcdReal *out, const TBcdReal &value)
{
    // Callers may pass null for a part they do not want.
    if (out) {
        SetRealValue(out, &value);
        MarkNewReal(out);
    }
}

// A bound on the continued-fraction steps: a 12-digit value needs far fewer.
constexpr int kMaxSteps = 100;

} // namespace

TErrorCode RealToFraction(const TBcdReal *x, const TBcdReal *tolerance, TBcdReal *whole,
                          TBcdReal *numerator, TBcdReal *denominator)
{
    // The copy keeps the value intact if an output is the same object as x.
    const TBcdReal value = *x;
    if (value.kind == KindUndefined || !IsFiniteReal(tolerance)) {
        Set(whole, RealUndefined);
        Set(numerator, RealUndefined);
        Set(denominator, RealUndefined);
        return ErrNone;
    }
    if (IsInfiniteReal(&value)) {
        // With a whole part, infinity is returned as infinity in both whole and numerator over 1;
        // without one it becomes 1/0 or -1/0.
        if (whole) {
            Set(whole, value);
            Set(numerator, value);
            Set(denominator, RealOne);
        } else {
            Set(numerator, value.kind > 0 ? RealOne : RealMinusOne);
            Set(denominator, RealZero);
        }
        return ErrNone;
    }
    if (value.mantissa != 0 && value.exponent < -11) {
        Set(whole, RealZero);
        Set(numerator, value);
        Set(denominator, RealOne);
        return ErrNone;
    }
    if (IsIntegerReal(&value)) {
        Set(numerator, value);
        Set(denominator, RealOne);
        return ErrNone;
    }
    // A tolerance of 1 or more, or 0, is a count of significant digits.
    TBcdReal tol = *tolerance;
    AbsRealInPlace(&tol);
    if (tol.mantissa == 0 || !LessReal(&tol, &RealOne)) {
        TBcdReal count;
        IntPartReal(&tol, &count);
        // Four digits of 3.14159 (exponent 0) give exponent -3, a tolerance of 0.001. The
        // subtraction is done in 64 bits because a huge count would overflow 32.
        const std::int64_t exponent = std::int64_t{value.exponent} - RealToInt32(&count) + 1;
        tol = TBcdReal{0, 0x10, KindPositive,
                       static_cast<std::int32_t>(std::max<std::int64_t>(exponent, -RealInternalMaxExponent)),
                       MantissaOne};
    }
    if (tol.exponent < -499)
        tol.exponent = -499;

    TBcdReal magnitude = value;
    AbsRealInPlace(&magnitude);
    TBcdReal u = magnitude, v = RealOne;
    TBcdReal h1 = RealOne, h2 = RealZero, k1 = RealZero, k2 = RealOne;
    TBcdReal a = RealZero;
    // Each step takes the next partial quotient a and forms h = a*h1 + h2 and k = a*k1 + k2. For
    // 3.14 with tolerance 0.05 the quotients 3 and 7 give 3/1, which is off by 0.14, then 22/7,
    // which passes.
    for (int step = 0; step < kMaxSteps; ++step) {
        TBcdReal r;
        DivModReal(&u, &v, &a, &r);
        RoundReal12(ErrNone, &a, false);
        const TBcdReal h = AddRounded(MulRounded(a, h1), h2);
        const TBcdReal k = AddRounded(MulRounded(a, k1), k2);
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        u = v;
        v = r;
        // A zero remainder ends the expansion; going on would divide by zero in the next step.
        if (Within(Error(magnitude, h1, k1), tol) || r.mantissa == 0)
            break;
    }
    // The smallest denominator on the last segment that still meets the
    // tolerance: back off the last partial quotient by bisection.
    if (LessReal(&RealOne, &a)) {
        // Subtracting m times the previous convergent gives smaller denominators. lo moves only to
        // multiples that pass and hi to ones that fail. In the 3.14 example, m = 3 gives 13/4 and
        // fails, m = 1 gives 19/6 and passes, m = 2 gives 16/5 and fails, so 19/6 remains.
        TBcdReal lo = RealZero, hi = a;
        for (;;) {
            const TBcdReal gap = SubRounded(hi, lo);
            if (!LessReal(&RealOne, &gap))
                break;
            TBcdReal m = AddRounded(lo, hi);
            HalveReal(&m, &m);
            IntPartReal(&m, &m);
            const TBcdReal h = SubRounded(h1, MulRounded(m, h2));
            const TBcdReal k = SubRounded(k1, MulRounded(m, k2));
            if (Within(Error(magnitude, h, k), tol))
                lo = m;
            else
                hi = m;
        }
        h1 = SubRounded(h1, MulRounded(lo, h2));
        k1 = SubRounded(k1, MulRounded(lo, k2));
    }
    TBcdReal num = h1, den = k1, w = RealZero;
    // 19/6 splits into whole 3 and numerator 1 over the unchanged denominator 6.
    if (whole) {
        TBcdReal q, r;
        DivModReal(&h1, &k1, &q, &r);
        RoundReal12(ErrNone, &q, false);
        RoundReal12(ErrNone, &r, false);
        w = q;
        num = r;
    }
    // The sign goes on both the whole part and the numerator, so -3.14 gives -3 and -1/6; the
    // denominator stays positive.
    if (value.kind < 0) {
        NegateRealInPlace(&num);
        NegateRealInPlace(&w);
    }
    Set(whole, w);
    Set(numerator, num);
    Set(denominator, den);
    return ErrNone;
}
