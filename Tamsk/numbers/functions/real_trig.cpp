// Circular functions: 32-digit argument reduction, then pseudo-division of
// the angle by the arc tangents of 10^-k and pseudo-multiplication of a
// vector (the tangent workers of real_trig_core.h); sine and cosine come from
// the tangent or cotangent as 1 / sqrt(1 + t^2). Rounded to 12 digits, those
// two are read off a double estimate where that is certain
// (trig_rounded_binary.h).
#include "Tamsk/numbers/functions/real_functions.h"

#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_rounding_inline.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "Tamsk/numbers/functions/real_trig_rounded.h"
#include "Tamsk/toolboxes/object_header.h"

using namespace TrigCore;

namespace {

constexpr int kRadianScale = RadianScale;
constexpr TBcdWide kHalfPi = HalfPi;
constexpr TBcdWide kQuarterPi = QuarterPi;
constexpr TBcdWide kWideOne = One;

const TBcdReal kRadiansToDegrees{0, 0, KindPositive, 1, 0x0572957795130823ull};
const TBcdReal kRadiansToGrads{0, 0, KindPositive, 1, 0x0636619772367581ull};
const TBcdReal kGradsToDegrees{0, 0, KindPositive, -1, 0x0900000000000000ull};

const TBcdReal kTinyRadians{0, 0, KindPositive, -8, MantissaOne};

// Gives a finished TrigReal result its sign.
TErrorCode FinishTrig(TBcdReal result, unsigned flags, TBcdReal *out)
{
    const bool negate = (flags & FlagSqrt) ? (flags & FlagNegateSC) : (flags & FlagNegateTC);
    if (negate)
        NegateRealInPlace(&result);
    result.type = ObjHeapBit;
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

// TrigReal's general case: |x| in the unit of the mode, and the flags so far.
struct TTrigAngle {
    TBcdReal angle;
    unsigned flags;
    bool degrees;
};

// Reads x for TrigReal: true with the angle to fold; false with the answer
// written where x is not finite or lies below 1E-8 rad.
bool PrepareAngle(const TBcdReal *x, int selector, TAngleMode mode, TTrigAngle *a, TBcdReal *out, TErrorCode *code)
{
    if (!IsFiniteReal(x)) {
        SetRealValue(out, &RealUndefined);
        *code = ErrNone;
        return false;
    }
    a->angle = *x;
    if (mode == AngleDms)
        HMSToDegrees(&a->angle, x);
    else if (mode == AngleGrads)
        MulReal15(x, &kGradsToDegrees, &a->angle);
    a->degrees = mode != AngleRadians;

    a->flags = static_cast<unsigned>(selector) & (FlagCot | FlagSqrt);
    if (a->angle.mantissa != 0)
        a->flags |= FlagInexact;
    if (a->angle.kind < 0) {
        a->flags |= FlagNegateTC;
        if (a->flags & FlagCot)
            a->flags |= FlagNegateSC;
    }
    AbsRealInPlace(&a->angle);

    // Below 1E-8 rad no reduction applies and tan t = sin t = t, cos t = 1 at
    // 15 digits; the angle stays a real so that no digit is lost to the fixed
    // point.
    TBcdReal radians = a->angle;
    if (a->degrees)
        MulReal15(&a->angle, &DegreesToRadians, &radians);
    // A leading digit at 1E-7 or above settles it without the comparison.
    const bool plainlyAbove = radians.kind == KindPositive && (radians.mantissa >> 56) != 0 && radians.exponent >= -7;
    if (!plainlyAbove && LessReal(&radians, &kTinyRadians)) {
        *code = TinyAngleTrig(&radians, a->flags, out);
        return false;
    }
    return true;
}

// rounded: the caller rounds the result to 12 digits (RoundReal12), so a
// sine or cosine need only round the same way.
TErrorCode TrigRealWith(const TTrigWorker &worker, const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode,
                        bool rounded)
{
    TTrigAngle a;
    TErrorCode code;
    if (!PrepareAngle(x, selector, mode, &a, out, &code))
        return code;
    TBcdReal result;
    if ((a.flags & FlagSqrt) && worker.sineCosine) {
        const auto sineCosine = rounded && worker.sineCosineRounded ? worker.sineCosineRounded : worker.sineCosine;
        if (sineCosine(&a.angle, a.degrees, &a.flags, &result) == ErrDivideByZero)
            result = RealZero;
        return FinishTrig(result, a.flags, out);
    }
    TBcdReal t;
    const bool pole = worker.tangent(&a.angle, a.degrees, &a.flags, &t) == ErrDivideByZero;

    if (a.flags & FlagSqrt) {
        if (pole)
            result = RealZero;
        else
            worker.cosine(&t, &result);
    } else if (pole) {
        return TrigPole(a.flags, out);
    } else {
        result = t;
    }
    return FinishTrig(result, a.flags, out);
}

constexpr TTrigWorker kBinaryWorker{TangentBinary, CosineFromTangentBinary, SineCosineBinary, SineCosineRoundedBinary};

} // namespace

TErrorCode TrigReal(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode)
{
    return TrigRealWith(kBinaryWorker, x, out, selector, mode, false);
}

TErrorCode TrigRealRounded(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode)
{
    return RoundReal12Inline(TrigRealWith(kBinaryWorker, x, out, selector, mode, true), out, false);
}

void TrigRealsRounded(const TBcdReal *x, TBcdReal *out, TErrorCode *codes, int count, int selector, TAngleMode mode)
{
    if (!(selector & FlagSqrt)) {
        for (int i = 0; i < count; ++i)
            codes[i] = TrigRealRounded(&x[i], &out[i], selector, mode);
        return;
    }
    for (int start = 0; start < count; start += TrigRowMax) {
        const int end = count - start < TrigRowMax ? count : start + TrigRowMax;
        TBcdReal angles[TrigRowMax], results[TrigRowMax];
        unsigned flags[TrigRowMax];
        int at[TrigRowMax];
        int n = 0;
        for (int i = start; i < end; ++i) {
            TTrigAngle a;
            if (PrepareAngle(&x[i], selector, mode, &a, &out[i], &codes[i])) {
                angles[n] = a.angle;
                flags[n] = a.flags;
                at[n++] = i;
            } else {
                codes[i] = RoundReal12Inline(codes[i], &out[i], false);
            }
        }
        SineCosineRoundedRow(angles, mode != AngleRadians, flags, results, n);
        for (int j = 0; j < n; ++j) {
            TBcdReal *o = &out[at[j]];
            codes[at[j]] = RoundReal12Inline(FinishTrig(results[j], flags[j], o), o, false);
        }
    }
}

TErrorCode TrigRealDigitwise(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode)
{
    return TrigRealWith({TangentDigitwise, CosineFromTangentDigitwise, nullptr, nullptr}, x, out, selector, mode,
                        false);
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
    TBcdWide vx = kWideOne, vy = WideFromReal(t, kRadianScale), angle{0, 0};
    for (int k = 1; k <= 7; ++k) {
        for (;;) {
            const TBcdWide step = WideShiftRight(vx, k);
            if (WideLess(vy, step))
                break;
            const TBcdWide nx = WideAdd(vx, WideShiftRight(vy, k));
            vy = WideSub(vy, step);
            vx = nx;
            angle = WideAdd(angle, AtanTable[k]);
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
TErrorCode AngleFromDegrees(const TBcdReal *degrees, TBcdReal *out, TAngleMode mode)
{
    switch (mode) {
    case AngleRadians:
        MulReal15(degrees, &DegreesToRadians, out);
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
TErrorCode RadiansToAngle(const TBcdReal *radians, TBcdReal *out, TAngleMode mode)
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
        TBcdReal d{};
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

TErrorCode InvTrigReal(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode)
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
        AddSubRealCore(&RealOne, &magnitude, &b);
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
    return AddSubRealCore(x, &negated, out);
}

TErrorCode SinRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode)
{
    return TrigRealRounded(x, out, TrigSin, mode);
}

TErrorCode CosRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode)
{
    return TrigRealRounded(x, out, TrigCos, mode);
}

TErrorCode TanRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode)
{
    return RoundReal12(TrigReal(x, out, TrigTan, mode), out, false);
}

TErrorCode AsinRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode)
{
    return RoundReal12(InvTrigReal(x, out, TrigSin, mode), out, false);
}

TErrorCode AcosRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode)
{
    return RoundReal12(InvTrigReal(x, out, TrigCos, mode), out, false);
}
