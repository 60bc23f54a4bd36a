// Circular functions: 32-digit argument reduction, then pseudo-division of
// the angle by the arc tangents of 10^-k and pseudo-multiplication of a
// vector, both on BCD fixed point; sine and cosine come from the tangent or
// cotangent as 1 / sqrt(1 + t^2).
#include "Tamsk/numbers/real_functions.h"

#include "Tamsk/numbers/bcd_wide.h"
#include "Tamsk/numbers/calendar.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/numbers/real_convert.h"

namespace {

constexpr int kRadianScale = 30;  // two integer digits: a remainder below 10 x 2 pi
constexpr int kDegreeScale = 28;  // four integer digits: below 10 x 360

constexpr TBcdWide kTwoPi = WideConst("6.283185307179586476925286766559006", kRadianScale);
constexpr TBcdWide kHalfPi = WideConst("1.570796326794896619231321691639751", kRadianScale);
constexpr TBcdWide kQuarterPi = WideConst("0.7853981633974483096156608458198757", kRadianScale);
constexpr TBcdWide k360 = WideConst("360", kDegreeScale);
constexpr TBcdWide k90 = WideConst("90", kDegreeScale);
constexpr TBcdWide k45 = WideConst("45", kDegreeScale);
constexpr TBcdWide kTinyAngle = WideConst("0.00000001", kRadianScale);
constexpr TBcdWide kOne = WideConst("1", kRadianScale);

// atan(10^-k), k = 1..7.
constexpr TBcdWide kAtanTable[8] = {
    {0, 0},
    WideConst("0.09966865249116202737844611987802059", kRadianScale),
    WideConst("0.009999666686665238206340116209279549", kRadianScale),
    WideConst("0.000999999666666866666523809634920544", kRadianScale),
    WideConst("0.00009999999966666666866666665238095249", kRadianScale),
    WideConst("0.000009999999999666666666686666666665238", kRadianScale),
    WideConst("0.0000009999999999996666666666668666666667", kRadianScale),
    WideConst("0.00000009999999999999966666666666666866667", kRadianScale),
};

const TBcdReal kDegreesToRadians{0, 0, KindPositive, -2, 0x0174532925199433ull};
const TBcdReal kRadiansToDegrees{0, 0, KindPositive, 1, 0x0572957795130823ull};
const TBcdReal kRadiansToGrads{0, 0, KindPositive, 1, 0x0636619772367581ull};
const TBcdReal kGradsToDegrees{0, 0, KindPositive, -1, 0x0900000000000000ull};

enum : unsigned {
    FlagCot = 1,        // computed through the cotangent
    FlagSqrt = 2,       // sine or cosine: 1 / sqrt(1 + t^2)
    FlagNegateSC = 4,   // negate a sine or cosine
    FlagNegateTC = 8,   // negate a tangent or cotangent
    FlagInexact = 16,
};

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
        while (!WideLess(angle, kAtanTable[k])) {
            angle = WideSub(angle, kAtanTable[k]);
            ++counts[k];
        }
    }
    // The residual r < 1E-7 starts as tan r = r + r^3 / 3.
    TBcdReal r, r3;
    WideToReal(angle, kRadianScale, false, &r);
    MulReal15(&r, &r, &r3);
    MulReal15(&r3, &r, &r3);
    DivReal15(&r3, SmallIntegerReals[13], &r3);
    TBcdWide vx = kOne;
    TBcdWide vy = WideAdd(angle, r3.mantissa ? WideFromReal(&r3, kRadianScale) : TBcdWide{0, 0});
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

const TBcdReal kTinyRadians{0, 0, KindPositive, -8, MantissaOne};

// Gives a finished TrigReal result its sign.
TErrorCode FinishTrig(TBcdReal result, unsigned flags, TBcdReal *out)
{
    const bool negate = (flags & FlagSqrt) ? (flags & FlagNegateSC) : (flags & FlagNegateTC);
    if (negate)
        NegateRealInPlace(&result);
    result.type = 0x10;
    SetRealValue(out, &result);
    return (flags & FlagInexact) ? ErrInexact : ErrNone;
}

TErrorCode TrigPole(unsigned flags, TBcdReal *out)
{
    SetRealValue(out, (flags & FlagNegateTC) ? &RealPlusInfinity : &RealMinusInfinity);
    MarkNewReal(out);
    return ErrInfiniteResult;
}

// The circular functions of 0 <= t < 1E-8 rad for the flags of TrigReal.
TErrorCode TinyAngleTrig(const TBcdReal *t, unsigned flags, TBcdReal *out)
{
    TBcdReal result = *t;
    result.kind = KindPositive;
    if (flags & FlagSqrt) {
        if (!(flags & FlagCot))
            result = RealOne;
    } else if ((flags & FlagCot) && DivReal15(&RealOne, t, &result) == ErrDivideByZero) {
        return TrigPole(flags, out);
    }
    return FinishTrig(result, flags, out);
}

} // namespace

TErrorCode TrigReal(const TBcdReal *x, TBcdReal *out, int selector, int mode)
{
    if (!IsFiniteReal(x)) {
        SetRealValue(out, &RealUndefined);
        return ErrNone;
    }
    TBcdReal angle = *x;
    if (mode == AngleDms)
        HMSToDegrees(&angle, x);
    else if (mode == AngleGrads)
        MulReal15(x, &kGradsToDegrees, &angle);
    const bool degrees = mode != AngleRadians;

    unsigned flags = static_cast<unsigned>(selector) & (FlagCot | FlagSqrt);
    if (angle.mantissa != 0)
        flags |= FlagInexact;
    if (angle.kind < 0) {
        flags |= FlagNegateTC;
        if (flags & FlagCot)
            flags |= FlagNegateSC;
    }
    AbsRealInPlace(&angle);

    // Below 1E-8 rad no reduction applies and tan t = sin t = t, cos t = 1 at
    // 15 digits; the angle stays a real so that no digit is lost to the fixed
    // point.
    TBcdReal radians = angle;
    if (degrees)
        MulReal15(&angle, &kDegreesToRadians, &radians);
    if (LessReal(&radians, &kTinyRadians))
        return TinyAngleTrig(&radians, flags, out);

    const int scale = degrees ? kDegreeScale : kRadianScale;
    const TBcdWide quarter = degrees ? k90 : kHalfPi;
    const TBcdWide eighth = degrees ? k45 : kQuarterPi;
    TBcdWide r = ReduceModulo(&angle, degrees ? k360 : kTwoPi, scale);
    while (!WideLess(r, quarter)) {
        r = WideSub(r, quarter);
        if (!(flags & FlagCot))
            flags ^= FlagNegateSC;
        flags ^= FlagCot | FlagNegateTC;
    }
    if (!WideLess(r, eighth)) {
        r = WideSub(quarter, r);
        flags ^= FlagCot;
    }
    if (degrees) {
        TBcdReal d;
        WideToReal(r, kDegreeScale, false, &d);
        MulReal15(&d, &kDegreesToRadians, &d);
        r = d.mantissa ? WideFromReal(&d, kRadianScale) : TBcdWide{0, 0};
    }

    TBcdReal t;
    TErrorCode division = ErrNone;
    if (WideLess(r, kTinyAngle)) {
        WideToReal(r, kRadianScale, false, &t);
        if (flags & FlagCot)
            division = DivReal15(&RealOne, &t, &t);
    } else {
        TBcdWide vx, vy;
        RotateVector(r, &vx, &vy);
        TBcdReal rx, ry;
        WideToReal(vx, kRadianScale, false, &rx);
        WideToReal(vy, kRadianScale, false, &ry);
        division = (flags & FlagCot) ? DivReal15(&rx, &ry, &t) : DivReal15(&ry, &rx, &t);
    }
    const bool pole = division == ErrDivideByZero;

    TBcdReal result;
    if (flags & FlagSqrt) {
        if (pole) {
            result = RealZero;
        } else {
            TBcdReal square;
            MulReal(&t, &t, &square);
            AddReal(&square, &RealOne, &square, false);
            SqrtReal(&square, &square);
            DivReal(&RealOne, &square, &result);
        }
    } else if (pole) {
        return TrigPole(flags, out);
    } else {
        result = t;
    }
    return FinishTrig(result, flags, out);
}

namespace {

// atan t for 0 <= t < 1, in radians at the radian scale.
TBcdWide ArcTangent(const TBcdReal *t)
{
    const TBcdReal limit{0, 0, KindPositive, -7, MantissaOne};
    auto small = [](const TBcdReal *v) {
        // atan v = v - v^3 / 3 below 1E-7.
        TBcdReal cube;
        MulReal15(v, v, &cube);
        MulReal15(&cube, v, &cube);
        DivReal15(&cube, SmallIntegerReals[13], &cube);
        const TBcdWide w = WideFromReal(v, kRadianScale);
        return cube.mantissa ? WideSub(w, WideFromReal(&cube, kRadianScale)) : w;
    };
    if (t->mantissa == 0)
        return {0, 0};
    if (LessReal(t, &limit))
        return small(t);
    TBcdWide vx = kOne, vy = WideFromReal(t, kRadianScale), angle{0, 0};
    for (int k = 1; k <= 7; ++k) {
        for (;;) {
            const TBcdWide step = WideShiftRight(vx, k);
            if (WideLess(vy, step))
                break;
            const TBcdWide nx = WideAdd(vx, WideShiftRight(vy, k));
            vy = WideSub(vy, step);
            vx = nx;
            angle = WideAdd(angle, kAtanTable[k]);
        }
    }
    TBcdReal rx, ry, q;
    WideToReal(vx, kRadianScale, false, &rx);
    WideToReal(vy, kRadianScale, false, &ry);
    DivReal15(&ry, &rx, &q);
    return WideAdd(angle, small(&q));
}

// atan t = t - t^3 / 3 for 0 <= t < 1E-7, in radians, kept as a real: the
// fixed point would drop the digits of a tiny angle.
void SmallArcTangent(const TBcdReal *t, TBcdReal *out)
{
    const TBcdReal value = *t;
    SetRealValue(out, &value);
    out->kind = KindPositive;
    if (value.mantissa == 0 || value.exponent < -9)
        return;  // t^3 / 3 is below the 15th digit
    TBcdReal cube;
    MulReal15(&value, &value, &cube);
    MulReal15(&cube, &value, &cube);
    DivReal15(&cube, SmallIntegerReals[13], &cube);
    AddReal(out, &cube, out, true);
}

// An exact angle in degrees, in the angle mode.
TErrorCode AngleFromDegrees(const TBcdReal *degrees, TBcdReal *out, int mode)
{
    switch (mode) {
    case AngleRadians:
        MulReal15(degrees, &kDegreesToRadians, out);
        return ErrInexact;
    case AngleGrads:
        return DivReal15(degrees, &kGradsToDegrees, out);
    case AngleDms:
        return DegreesToDmsReal(degrees, out);
    default:
        SetRealValue(out, degrees);
        return ErrNone;
    }
}

// A computed angle in radians, in the angle mode; always inexact.
TErrorCode RadiansToAngle(const TBcdReal *radians, TBcdReal *out, int mode)
{
    const TBcdReal value = *radians;
    switch (mode) {
    case AngleRadians:
        SetRealValue(out, &value);
        break;
    case AngleGrads:
        MulReal15(&value, &kRadiansToGrads, out);
        break;
    case AngleDms: {
        TBcdReal d;
        MulReal15(&value, &kRadiansToDegrees, &d);
        DegreesToDmsReal(&d, out);
        break;
    }
    default:
        MulReal15(&value, &kRadiansToDegrees, out);
        break;
    }
    MarkNewReal(out);
    return ErrInexact;
}

} // namespace

TErrorCode InvTrigReal(const TBcdReal *x, TBcdReal *out, int selector, int mode)
{
    const bool arcSine = selector == TrigSin, arcCosine = selector == TrigCos;
    const bool arcCot = selector == TrigCot;
    if (x->kind == KindUndefined) {
        SetRealValue(out, &RealUndefined);
        return ErrNone;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    const bool negative = x->kind < 0;
    if ((arcSine || arcCosine) && (IsInfiniteReal(x) || LessReal(&RealOne, &magnitude))) {
        SetRealValue(out, &RealUndefined);
        return ErrInverseTrigDomain;
    }
    // Exact angles in degrees: 0, 30, 45, 60, 90 and their reflections.
    int exactDegrees = -1;
    const TBcdReal half = RealHalf;
    if (IsInfiniteReal(x))
        exactDegrees = arcCot ? 0 : 90;
    else if (magnitude.mantissa == 0)
        exactDegrees = (arcCosine || arcCot) ? 90 : 0;
    else if (EqualReal(&magnitude, &RealOne))
        exactDegrees = arcSine ? 90 : arcCosine ? 0 : 45;
    else if ((arcSine || arcCosine) && EqualReal(&magnitude, &half))
        exactDegrees = arcSine ? 30 : 60;
    if (exactDegrees >= 0) {
        TBcdReal d;
        IntToReal(exactDegrees, &d);
        if (negative) {
            if (arcCosine) {
                IntToReal(180 - exactDegrees, &d);
            } else {
                NegateRealInPlace(&d);
            }
        }
        TErrorCode code = AngleFromDegrees(&d, out, mode);
        // ACOS 0 and ACOT 0 give pi/2 inexactly in radians.
        if (mode == AngleRadians && magnitude.mantissa == 0 && exactDegrees == 0)
            code = ErrNone;
        return code;
    }

    bool complement = arcCosine || arcCot;
    TBcdReal t = magnitude;
    if (arcSine || arcCosine) {
        // t = |x| / sqrt((1 - |x|)(1 + |x|)), whose arc tangent is asin |x|.
        TBcdReal a, b;
        SubRealCore(&RealOne, &magnitude, &a);
        AddSubRealCore(&RealOne, &magnitude, &b, 0);
        MulReal15(&a, &b, &a);
        SqrtReal(&a, &a);
        DivReal15(&magnitude, &a, &t);
    }
    // atan t = pi/2 - atan(1/t) for t > 1; t = 1 is pi/4 exactly.
    const bool unitTangent = EqualReal(&t, &RealOne);
    if (!unitTangent && LessReal(&RealOne, &t)) {
        DivReal15(&RealOne, &t, &t);
        complement = !complement;
    }
    TBcdReal radians;
    const TBcdReal tinyTangent{0, 0, KindPositive, -7, MantissaOne};
    if (!complement && !(negative && arcCosine) && LessReal(&t, &tinyTangent)) {
        SmallArcTangent(&t, &radians);
        if (negative)
            NegateRealInPlace(&radians);
        return RadiansToAngle(&radians, out, mode);
    }
    TBcdWide angle = unitTangent ? kQuarterPi : ArcTangent(&t);
    if (complement)
        angle = WideSub(kHalfPi, angle);
    bool negateResult = negative;
    if (negative && arcCosine) {
        angle = WideSub(WideAdd(kHalfPi, kHalfPi), angle);
        negateResult = false;
    }
    WideToReal(angle, kRadianScale, negateResult, &radians);
    return RadiansToAngle(&radians, out, mode);
}

TErrorCode DegreesToDmsReal(const TBcdReal *degrees, TBcdReal *out)
{
    // Below one second of arc D.MMSS is 0.36 x degrees, which keeps every
    // digit of a tiny angle.
    if (!IsFiniteReal(degrees))
        return HoursToHMS(out, degrees);
    TBcdReal seconds = *degrees;
    AbsRealInPlace(&seconds);
    MulReal15(&seconds, &Real3600, &seconds);
    if (!LessReal(&seconds, &RealOne))
        return HoursToHMS(out, degrees);
    const TBcdReal dmsPerDegree{0, 0, KindPositive, -1, 0x0360000000000000ull};
    MulReal15(degrees, &dmsPerDegree, out);
    MarkNewReal(out);
    return ErrNone;
}

TErrorCode SubRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TBcdReal negated = *y;
    if (negated.kind == KindDate)
        negated.kind = KindPositive;
    if (negated.mantissa != 0)
        negated.kind = static_cast<std::int8_t>(-negated.kind);
    return AddSubRealCore(x, &negated, out, 0);
}

TErrorCode SinRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(TrigReal(x, out, TrigSin, mode), out, false);
}

TErrorCode CosRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(TrigReal(x, out, TrigCos, mode), out, false);
}

TErrorCode TanRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(TrigReal(x, out, TrigTan, mode), out, false);
}

TErrorCode AsinRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(InvTrigReal(x, out, TrigSin, mode), out, false);
}

TErrorCode AcosRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(InvTrigReal(x, out, TrigCos, mode), out, false);
}

TErrorCode AcotRealRounded(const TBcdReal *x, TBcdReal *out, int mode)
{
    return RoundReal12(InvTrigReal(x, out, TrigCot, mode), out, false);
}
