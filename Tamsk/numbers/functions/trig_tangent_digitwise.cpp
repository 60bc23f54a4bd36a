// The trig worker digit by digit on 32-digit BCD fixed point: long division
// by the period, pseudo-division of the angle by the arc tangents of 10^-k
// and pseudo-multiplication of a vector; the 15-digit steps on the real
// arithmetic.
#include "Tamsk/numbers/functions/real_trig_core.h"

#include "Tamsk/numbers/real/real_arithmetic.h"

namespace TrigCore {
namespace {

// |x| modulo c by long division, one decimal digit of x's integer part per
// round; c is given at the scale with its nine multiples.
TBcdWide ReduceModulo(const TBcdReal *x, TBcdWide c, int scale)
{
    TBcdWide multiples[10];
    multiples[0] = {0, 0};
    for (int k = 1; k < 10; ++k)
        multiples[k] = WideAdd(multiples[k - 1], c);
    auto reduce = [&](TBcdWide r) {
        int k = 9;
        while (k > 0 && WideLess(r, multiples[k]))
            --k;
        return WideSub(r, multiples[k]);
    };
    if (x->exponent < 0)
        return WideFromReal(x, scale);
    TBcdReal leading = *x;
    leading.exponent = 0;
    TBcdWide r = reduce(WideFromReal(&leading, scale));
    for (std::int32_t i = 0; i < x->exponent; ++i)
        r = reduce(WideShiftLeft(r, 1));
    return r;
}

// Splits a reduced angle into arc tangents of 10^-k and rebuilds the vector
// (X, Y) at that angle (up to a common factor).
void RotateVector(TBcdWide angle, TBcdWide *x, TBcdWide *y)
{
    int counts[8] = {};
    for (int k = 1; k <= 7; ++k) {
        while (!WideLess(angle, AtanTable[k])) {
            angle = WideSub(angle, AtanTable[k]);
            ++counts[k];
        }
    }
    // The residual r < 1E-7 starts as tan r = r + r^3 / 3.
    TBcdReal r, r3;
    WideToReal(angle, RadianScale, false, &r);
    MulReal15(&r, &r, &r3);
    MulReal15(&r3, &r, &r3);
    DivReal15(&r3, SmallIntegerReals[13], &r3);
    TBcdWide vx = One;
    TBcdWide vy = WideAdd(angle, r3.mantissa ? WideFromReal(&r3, RadianScale) : TBcdWide{0, 0});
    for (int k = 7; k >= 1; --k) {
        for (int n = 0; n < counts[k]; ++n) {
            const TBcdWide nx = WideSub(vx, WideShiftRight(vy, k));
            vy = WideAdd(vy, WideShiftRight(vx, k));
            vx = nx;
        }
    }
    *x = vx;
    *y = vy;
}

} // namespace

TErrorCode TangentDigitwise(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t)
{
    const int scale = degrees ? DegreeScale : RadianScale;
    const TBcdWide quarter = degrees ? Deg90 : HalfPi;
    const TBcdWide eighth = degrees ? Deg45 : QuarterPi;
    TBcdWide r = ReduceModulo(angle, degrees ? Deg360 : TwoPi, scale);
    while (!WideLess(r, quarter)) {
        r = WideSub(r, quarter);
        if (!(*flags & FlagCot))
            *flags ^= FlagNegateSC;
        *flags ^= FlagCot | FlagNegateTC;
    }
    if (!WideLess(r, eighth)) {
        r = WideSub(quarter, r);
        *flags ^= FlagCot;
    }
    if (degrees) {
        TBcdReal d;
        WideToReal(r, DegreeScale, false, &d);
        MulReal15(&d, &DegreesToRadians, &d);
        r = d.mantissa ? WideFromReal(&d, RadianScale) : TBcdWide{0, 0};
    }

    if (WideLess(r, TinyAngle)) {
        WideToReal(r, RadianScale, false, t);
        return (*flags & FlagCot) ? DivReal15(&RealOne, t, t) : ErrNone;
    }
    TBcdWide vx, vy;
    RotateVector(r, &vx, &vy);
    TBcdReal rx, ry;
    WideToReal(vx, RadianScale, false, &rx);
    WideToReal(vy, RadianScale, false, &ry);
    return (*flags & FlagCot) ? DivReal15(&rx, &ry, t) : DivReal15(&ry, &rx, t);
}

void CosineFromTangentDigitwise(const TBcdReal *t, TBcdReal *out)
{
    TBcdReal square;
    MulReal(t, t, &square);
    AddReal(&square, &RealOne, &square, false);
    SqrtReal(&square, &square);
    DivReal(&RealOne, &square, out);
}

} // namespace TrigCore
