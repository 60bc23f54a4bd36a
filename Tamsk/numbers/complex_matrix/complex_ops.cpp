/*
 * Computes elementary functions of decimal complex numbers by breaking them into real operations
 * on the two parts. The circular functions, their inverses, the exponential and the logarithm call
 * the real functions directly, while the hyperbolic ones turn the argument by i and reuse the
 * circular code. General powers go through LnAbsComplex and ArgComplex; the square root has its
 * own algebraic route. Results are mostly gathered in locals and stored by Write at the end, so
 * that out may overlap an input. Some functions return the largest code met, others the code of
 * one step or a fixed one.
 */
#include "Tamsk/numbers/complex_matrix/complex_ops.h"

#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"

#include <algorithm>

namespace {

// A mantissa is a zero nibble followed by 15 digits, with the decimal point after the first digit:
// 0x0230258509299405 with exponent 0 is 2.30258509299405, and 0x0180000000000000 with exponent 2
// is 180.
const TBcdReal kLn10{0, 0, KindPositive, 0, 0x0230258509299405ull};
const TBcdReal kPi15{0, 0, KindPositive, 0, 0x0314159265358979ull};
const TBcdReal kHalfPi15{0, 0, KindPositive, 0, 0x0157079632679490ull};
// Digit 7 with exponent -1, so the value is 0.7. LnAbsComplex and AsinAcosComplex switch formulas
// at this point.
const TBcdReal kSeventyTenths{0, 0, KindPositive, -1, 0x0700000000000000ull};
const TBcdReal kOneEighty{0, 0, KindPositive, 2, 0x0180000000000000ull};
const TBcdReal kTwoHundred{0, 0, KindPositive, 2, 0x0200000000000000ull};
const TBcdReal kNinety{0, 0, KindPositive, 1, 0x0900000000000000ull};
const TBcdReal kHundred{0, 0, KindPositive, 2, MantissaOne};

// Codes rank by their numeric value, so the larger one survives a chain of operations.
TErrorCode Worst(TErrorCode a, TErrorCode b) { return std::max(a, b); }

// Looks at the whole mantissa, so a tiny digit in the low half already makes the value non-zero;
// IsPlainZeroPart in the header ignores that half.
bool IsPlainZero(const TBcdReal *x) { return x->kind == KindPositive && x->mantissa == 0; }
bool IsZeroComplex(const TBcdComplex *z) { return IsPlainZero(&z->re) && IsPlainZero(&z->im); }

// Callers pass finished parts held outside out, and must be done reading their inputs, because out
// may be the same object as one of them.
void Write(TBcdComplex *out, const TBcdReal &re, const TBcdReal &im)
{
    SetRealValue(&out->re, &re);
    SetRealValue(&out->im, &im);
    MarkNewReal(&out->re);
    MarkNewReal(&out->im);
}

// i z = -y + i x and -i z = y - i x, with NegReal so zeros stay positive.
TBcdComplex TimesI(const TBcdComplex &z)
{
    TBcdComplex r{};
    NegReal(&z.im, &r.re);
    r.im = z.re;
    return r;
}

TBcdComplex TimesMinusI(const TBcdComplex &z)
{
    TBcdComplex r{};
    r.re = z.im;
    NegReal(&z.re, &r.im);
    return r;
}

// x^2 + y^2
TErrorCode SumOfSquares(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // Both squares are complete before out is written, so out may be x or y; AtanComplex relies on
    // this.
    TBcdReal xx{}, yy{};
    TErrorCode code = MulReal(x, x, &xx);
    code = Worst(code, MulReal(y, y, &yy));
    return Worst(code, AddReal(&xx, &yy, out, false));
}

// Angles are added and halved in radians, degrees or grads: D.MMSS is no
// unit to compute in, so that mode works in degrees and writes the result
// as D.MMSS at the end (FromWorkingUnit).
TAngleMode WorkingUnit(TAngleMode mode) { return mode == AngleDms ? AngleDegrees : mode; }

const TBcdReal *HalfTurn(TAngleMode unit)
{
    // The mode must have gone through WorkingUnit first: whatever is neither degrees nor grads
    // falls through to pi.
    return unit == AngleDegrees ? &kOneEighty : unit == AngleGrads ? &kTwoHundred : &kPi15;
}

const TBcdReal *QuarterTurn(TAngleMode unit)
{
    return unit == AngleDegrees ? &kNinety : unit == AngleGrads ? &kHundred : &kHalfPi15;
}

void FromWorkingUnit(TBcdReal *angle, TAngleMode mode)
{
    if (mode == AngleDms)
        DegreesToDmsReal(angle, angle);
}

// The principal argument in a working unit (ArgComplex without the D.MMSS
// form).
TErrorCode ArgInUnit(const TBcdComplex *z, TBcdReal *out, TAngleMode unit)
{
    const TBcdReal x = z->re, y = z->im;
    // An undefined part gives an undefined argument with ErrNone, so the caller learns of it from
    // the value and not from the code.
    if (x.kind == KindUndefined || y.kind == KindUndefined) {
        SetRealValue(out, &RealUndefined);
        return ErrNone;
    }
    // The origin has no direction. The value is set to zero all the same, and the code lets
    // callers such as ComplexToPolar treat the case apart.
    if (x.mantissa == 0 && y.mantissa == 0 && IsFiniteReal(&x) && IsFiniteReal(&y)) {
        SetRealValue(out, &RealZero);
        return ErrZeroOverZero;
    }
    TBcdReal t{};
    int selector = TrigTan;
    TErrorCode division;
    // The smaller part is divided by the larger, which keeps the ratio within 1 in size and avoids
    // a zero divisor on the axes. When x / y is taken instead of y / x, the arc cotangent gives
    // the same angle as the arc tangent would.
    if (AbsLessEqualReal(&y, &x)) {
        division = DivReal(&y, &x, &t);
    } else {
        division = DivReal(&x, &y, &t);
        selector = TrigCot;
    }
    if (!IsMathOk(division)) {
        SetRealValue(out, &t);
        return division;
    }
    // The sign is dropped so that the inverse function gives a first-quadrant angle; the signs of
    // x and y then place it. For -1 - i in degrees: ratio 1, angle 45, then 180 - 45 = 135 because
    // x is negative, then -135 because y is.
    AbsRealInPlace(&t);
    TBcdReal angle{};
    const TErrorCode code = InvTrigReal(&t, &angle, selector, unit);
    if (x.kind < 0)
        AddReal(HalfTurn(unit), &angle, &angle, true);
    // A negative real number with a zero y of positive kind keeps +180 degrees, the upper end of
    // the principal range.
    if (IsMathOk(code) && y.kind < 0)
        NegateRealInPlace(&angle);
    SetRealValue(out, &angle);
    MarkNewReal(out);
    return code;
}

} // namespace

TErrorCode AddComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out)
{
    // Both operands are copied because out->re is written before the imaginary parts are read, and
    // out may be a or b.
    const TBcdComplex x = *a, y = *b;
    TErrorCode code = AddReal(&x.re, &y.re, &out->re, false);
    return Worst(code, AddReal(&x.im, &y.im, &out->im, false));
}

TErrorCode SubComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out)
{
    const TBcdComplex x = *a, y = *b;
    TErrorCode code = AddReal(&x.re, &y.re, &out->re, true);
    return Worst(code, AddReal(&x.im, &y.im, &out->im, true));
}

TErrorCode MulComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out)
{
    const TBcdComplex x = *a, y = *b;
    // p and q are used twice, first for the real part and then for the imaginary part, so each sum
    // must be taken before the next pair of products.
    TBcdReal p{}, q{}, re{}, im{};
    TErrorCode code = MulReal(&x.re, &y.re, &p);
    code = Worst(code, MulReal(&x.im, &y.im, &q));
    code = Worst(code, AddReal(&p, &q, &re, true));
    code = Worst(code, MulReal(&x.im, &y.re, &p));
    code = Worst(code, MulReal(&x.re, &y.im, &q));
    code = Worst(code, AddReal(&p, &q, &im, false));
    Write(out, re, im);
    return code;
}

TErrorCode DivComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out)
{
    const TBcdComplex x = *a, y = *b;
    TBcdReal d{}, p{}, q{}, re{}, im{};
    // Multiplies by the conjugate of b and divides by |b|^2. For (1 + 2i) / (3 + 4i): d = 25, the
    // real part is (3 + 8) / 25 = 0.44 and the imaginary part (6 - 4) / 25 = 0.08. A zero divisor
    // shows up as d = 0 and is left to DivReal to report.
    TErrorCode code = SumOfSquares(&y.re, &y.im, &d);
    code = Worst(code, MulReal(&x.re, &y.re, &p));
    code = Worst(code, MulReal(&x.im, &y.im, &q));
    code = Worst(code, AddReal(&p, &q, &re, false));
    code = Worst(code, DivReal(&re, &d, &re));
    code = Worst(code, MulReal(&x.im, &y.re, &p));
    code = Worst(code, MulReal(&x.re, &y.im, &q));
    code = Worst(code, AddReal(&p, &q, &im, true));
    code = Worst(code, DivReal(&im, &d, &im));
    Write(out, re, im);
    return code;
}

TErrorCode DivComplexByReal(const TBcdComplex *a, const TBcdReal *r, TBcdComplex *out)
{
    const TBcdComplex x = *a;
    const TBcdReal divisor = *r;
    TBcdReal re{}, im{};
    TErrorCode code = DivReal(&x.re, &divisor, &re);
    code = Worst(code, DivReal(&x.im, &divisor, &im));
    Write(out, re, im);
    return code;
}

TErrorCode DivRealByComplex(const TBcdReal *r, const TBcdComplex *b, TBcdComplex *out)
{
    const TBcdReal n = *r;
    const TBcdComplex y = *b;
    TBcdReal d{}, re{}, im{};
    // r / b is r times the conjugate of b over |b|^2, hence the negated imaginary part at the end.
    TErrorCode code = SumOfSquares(&y.re, &y.im, &d);
    code = Worst(code, MulReal(&n, &y.re, &re));
    code = Worst(code, DivReal(&re, &d, &re));
    code = Worst(code, MulReal(&n, &y.im, &im));
    code = Worst(code, DivReal(&im, &d, &im));
    NegateRealInPlace(&im);
    Write(out, re, im);
    return code;
}

TErrorCode InvComplex(const TBcdComplex *b, TBcdComplex *out)
{
    const TBcdComplex y = *b;
    TBcdReal d{}, re{}, im{};
    TErrorCode code = SumOfSquares(&y.re, &y.im, &d);
    code = Worst(code, DivReal(&y.re, &d, &re));
    code = Worst(code, DivReal(&y.im, &d, &im));
    NegateRealInPlace(&im);
    Write(out, re, im);
    return code;
}

TErrorCode AbsComplex(const TBcdComplex *z, TBcdReal *out)
{
    TBcdReal s{};
    // The sum goes to a local, so out may be one of the parts of z.
    const TErrorCode code = SumOfSquares(&z->re, &z->im, &s);
    return Worst(code, SqrtReal(&s, out));
}

TErrorCode ArgComplex(const TBcdComplex *z, TBcdReal *out, TAngleMode mode)
{
    // The argument is found in plain degrees for the D.MMSS mode and converted only on success; a
    // failed result is handed back as ArgInUnit left it.
    const TErrorCode code = ArgInUnit(z, out, WorkingUnit(mode));
    if (IsMathOk(code))
        FromWorkingUnit(out, mode);
    return code;
}

TErrorCode ComplexToPolar(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdComplex v = *z;
    TBcdReal modulus{}, angle{};
    // An argument that cannot be formed, as for 0 + 0i, turns into the pair 0, 0, and the caller
    // still gets ErrNone.
    if (!IsMathOk(ArgComplex(&v, &angle, mode))) {
        Write(out, RealZero, RealZero);
        return ErrNone;
    }
    AbsComplex(&v, &modulus);
    Write(out, modulus, angle);
    return ErrNone;
}

TErrorCode PolarToComplex(const TBcdReal *r, const TBcdReal *t, TBcdComplex *out, TAngleMode mode)
{
    const TBcdReal radius = *r, angle = *t;
    // The flag on the angle itself overrides the caller's mode, for the sine and cosine alike.
    const TAngleMode angleMode = (angle.type & RealSexagesimalFlag) ? AngleDegrees : mode;
    TBcdReal c{}, s{};
    TrigReal(&angle, &c, TrigCos, angleMode);
    TrigReal(&angle, &s, TrigSin, angleMode);
    MulReal(&radius, &c, &c);
    MulReal(&radius, &s, &s);
    Write(out, c, s);
    return ErrNone;
}

TErrorCode ExpComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdComplex v = *z;
    TBcdReal m{}, c{}, s{};
    // e^(x + iy) = e^x (cos y + i sin y). The mode applies to y, so the formula is the
    // mathematical exponential only in radians, which is why PowComplex asks for that mode.
    ExpReal(&v.re, &m, nullptr);
    TrigReal(&v.im, &c, TrigCos, mode);
    TrigReal(&v.im, &s, TrigSin, mode);
    MulReal(&m, &c, &c);
    MulReal(&m, &s, &s);
    Write(out, c, s);
    return ErrNone;
}

TErrorCode AlogComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    TBcdComplex v = *z;
    // 10^z = e^(z ln 10). Both parts are scaled before the angle mode is applied to the imaginary
    // one.
    MulComplexByReal(&v, &kLn10, &v);
    return ExpComplex(&v, out, mode);
}

TErrorCode LnAbsComplex(const TBcdComplex *z, TBcdReal *out)
{
    const TBcdReal x = z->re, y = z->im;
    TBcdReal ax = x, ay = y, l{};
    AbsRealInPlace(&ax);
    AbsRealInPlace(&ay);
    const TBcdReal *q = nullptr, *p = nullptr;
    // Picks a part of at least 0.7 in size as q. On the unit circle the larger part is at least
    // 0.707, so when neither part qualifies, x^2 + y^2 is below 0.98 and the plain logarithm is
    // not near its zero.
    if (!LessReal(&ax, &kSeventyTenths)) {
        q = &x;
        p = &y;
    } else if (!LessReal(&ay, &kSeventyTenths)) {
        q = &y;
        p = &x;
    }
    TErrorCode code;
    if (q) {
        // ln(q^2 + p^2) = ln(1 + (q + 1)(q - 1) + p^2), exact near |z| = 1
        TBcdReal up{}, down{}, t{}, pp{};
        // Forming q + 1 and q - 1 avoids squaring first and then losing digits in the subtraction
        // of 1. For 0.8 + 0.6i: 1.8 x -0.2 + 0.36 = 0, so the logarithm comes out as exactly 0.
        AddReal(q, &RealOne, &up, false);
        AddReal(q, &RealOne, &down, true);
        MulReal(&up, &down, &t);
        MulReal(p, p, &pp);
        AddReal(&t, &pp, &t, false);
        code = Lnp1Real(&t, &l);
    } else {
        TBcdReal s{};
        SumOfSquares(&x, &y, &s);
        code = LnReal(&s, &l);
    }
    // On failure the value goes out unhalved together with its code.
    if (!IsMathOk(code)) {
        SetRealValue(out, &l);
        return code;
    }
    // The logarithm so far is that of |z|^2, so half of it is ln|z|.
    return HalveReal(&l, out);
}

TErrorCode LnComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdComplex v = *z;
    // Zero is caught first because its argument does not exist; the result is minus infinity with
    // a zero imaginary part.
    if (IsZeroComplex(&v)) {
        Write(out, RealMinusInfinity, RealZero);
        return ErrLnZero;
    }
    TBcdReal re{}, im{};
    // Only the code of the modulus part is returned; that of the argument is dropped.
    const TErrorCode code = LnAbsComplex(&v, &re);
    ArgComplex(&v, &im, mode);
    Write(out, re, im);
    return code;
}

TErrorCode LogComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TErrorCode code = LnComplex(z, out, mode);
    if (!IsMathOk(code))
        return code;
    // Both parts are divided, the angle included. The division copies its operand first, so
    // working in place on out is fine.
    return DivComplexByReal(out, &kLn10, out);
}

TErrorCode SinComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdComplex v = *z;
    TBcdReal sh{}, ch{}, s{}, c{};
    // sin(x + iy) = sin x cosh y + i cos x sinh y. The angle mode governs x alone; y goes into
    // sinh and cosh as a plain number.
    SinhCoshReal(&v.im, &sh, &ch);
    TrigReal(&v.re, &s, TrigSin, mode);
    TrigReal(&v.re, &c, TrigCos, mode);
    MulReal(&s, &ch, &s);
    MulReal(&c, &sh, &c);
    Write(out, s, c);
    return ErrNone;
}

TErrorCode CosComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdComplex v = *z;
    TBcdReal sh{}, ch{}, s{}, c{};
    // cos(x + iy) = cos x cosh y - i sin x sinh y, with the angle mode on x alone, as in
    // SinComplex.
    SinhCoshReal(&v.im, &sh, &ch);
    TrigReal(&v.re, &s, TrigSin, mode);
    TrigReal(&v.re, &c, TrigCos, mode);
    MulReal(&c, &ch, &c);
    MulReal(&s, &sh, &s);
    NegateRealInPlace(&s);
    Write(out, c, s);
    return ErrNone;
}

TErrorCode TanComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode, bool tangent)
{
    const TBcdComplex v = *z;
    TBcdReal sh{}, ch{}, s{}, c{}, d{}, t{}, re{}, im{};
    SinhCoshReal(&v.im, &sh, &ch);
    TrigReal(&v.re, &s, TrigSin, mode);
    TrigReal(&v.re, &c, TrigCos, mode);
    // D = cos^2 x + sinh^2 y, N = sin x cos x + i sinh y cosh y
    MulReal(&c, &c, &d);
    MulReal(&sh, &sh, &t);
    AddReal(&d, &t, &d, false);
    MulReal(&s, &c, &re);
    MulReal(&sh, &ch, &im);
    // D is a sum of two squares, so it vanishes only when both do. At 90 degrees the sine is 1 and
    // the tangent is plus infinity; at 270 degrees the sine is -1 and it is minus infinity.
    if (d.mantissa == 0 && IsFiniteReal(&d)) {
        // cos x = 0 and y = 0: the cotangent is 0, the tangent a pole (the
        // quotient N / D would be 0 / 0 there).
        if (tangent) {
            Write(out, s.kind < 0 ? RealMinusInfinity : RealPlusInfinity, RealZero);
            return ErrDivideByZero;
        }
        Write(out, RealZero, RealZero);
        return ErrNone;
    }
    const TErrorCode code = DivReal(&re, &d, &re);
    DivReal(&im, &d, &im);
    Write(out, re, im);
    if (tangent)
        return code;
    // The cotangent is the reciprocal of the tangent just stored in out, so a zero tangent reaches
    // the division as a zero divisor and its code comes from there.
    return DivRealByComplex(&RealOne, out, out);
}

TErrorCode SinhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // sinh z = -i sin(i z). Since i z has -y as its real part, the angle mode ends up governing
    // the imaginary part of z.
    const TBcdComplex iz = TimesI(*z);
    TBcdComplex s{};
    const TErrorCode code = SinComplex(&iz, &s, mode);
    *out = TimesMinusI(s);
    return code;
}

TErrorCode CoshComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // cosh z = cos(i z); the cosine is even, so no turn back is needed.
    const TBcdComplex iz = TimesI(*z);
    return CosComplex(&iz, out, mode);
}

TErrorCode TanhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // tanh z = -i tan(i z), so the poles of the tangent become poles on the imaginary axis here.
    const TBcdComplex iz = TimesI(*z);
    TBcdComplex t{};
    const TErrorCode code = TanComplex(&iz, &t, mode, true);
    *out = TimesMinusI(t);
    return code;
}

// Finds both inverses from A = (R + S) / 2 and B = x / A: the real parts come from the arc
// functions of B, the imaginary parts are plus or minus acosh A. For z = 2: R = 3, S = 1, A = 2, B
// = 1 and w = ln(2 + sqrt 3) = 1.317, giving acos = 0 + 1.317i and asin = a quarter turn - 1.317i.
TErrorCode AsinAcosComplex(TBcdComplex *acosOut, const TBcdComplex *z, TBcdComplex *asinOut, TAngleMode mode)
{
    const TBcdReal x = z->re, y = z->im;
    TBcdReal ax = x;
    AbsRealInPlace(&ax);
    const TBcdReal two = *SmallIntegerReals[12];
    TBcdReal t{}, u2{}, r{}, s{}, axm1{}, absAxm1{}, yy{}, a{}, b{}, u{}, v{}, twoA{}, bb{}, c{}, p{}, h{}, w{};
    // R = sqrt((|x| + 1)^2 + y^2), S = sqrt((|x| - 1)^2 + y^2)
    AddReal(&ax, &RealOne, &t, false);
    SumOfSquares(&t, &y, &r);
    SqrtReal(&r, &r);
    AddReal(&ax, &RealOne, &axm1, true);
    AbsReal(&axm1, &absAxm1);
    SumOfSquares(&axm1, &y, &s);
    SqrtReal(&s, &s);
    MulReal(&y, &y, &yy);
    // a = y^2 / (R + |x| + 1), b = y^2 / (S + ||x| - 1|)
    AddReal(&r, &t, &u2, false);
    // a equals R - (|x| + 1) and b equals S - ||x| - 1|, written as quotients because the direct
    // differences would cancel when y is small.
    DivReal(&yy, &u2, &a);
    TBcdReal sPlus{};
    AddReal(&s, &absAxm1, &sPlus, false);
    // The sum is zero only for |x| = 1 with y = 0, where b would be 0 / 0; its limit there is 0.
    if (sPlus.mantissa != 0)
        DivReal(&yy, &sPlus, &b);
    else
        b = RealZero;
    // u = 2A - 2 and v = 2A - 2|x| are put together from non-negative terms, so neither loses
    // digits. The side of 1 on which |x| lies decides which of them takes S + ||x| - 1| and which
    // takes b.
    if (!LessReal(&ax, &RealOne)) {
        AddReal(&a, &sPlus, &u, false);
        AddReal(&a, &b, &v, false);
    } else {
        AddReal(&a, &b, &u, false);
        AddReal(&a, &sPlus, &v, false);
    }
    AddReal(&u, &two, &twoA, false);
    // B = 2x / 2A, c = v / 2A = 1 - |B|, p = sqrt((2 - c) c) = sqrt(1 - B^2)
    DivReal(&x, &twoA, &bb);
    TwiceReal(&bb, &bb);
    DivReal(&v, &twoA, &c);
    AddReal(&two, &c, &p, true);
    MulReal(&p, &c, &p);
    SqrtReal(&p, &p);
    // w = acosh A = ln(1 + h + sqrt((h + 2) h)) with h = A - 1
    HalveReal(&u, &h);
    TBcdReal hh{};
    AddReal(&h, &two, &hh, false);
    MulReal(&hh, &h, &hh);
    SqrtReal(&hh, &hh);
    AddReal(&h, &hh, &hh, false);
    Lnp1Real(&hh, &w);
    // Settles the sign of the imaginary part. Off the real axis it follows y; on the axis, where y
    // gives no sign, x > 0 takes the negative side for the arc sine. The arc cosine takes the
    // opposite sign, so the two results add up to a quarter turn.
    const bool asinNegative = y.kind < 0 || (IsPlainZero(&y) && x.kind > 0 && x.mantissa != 0);
    TBcdReal absB = bb;
    AbsRealInPlace(&absB);
    // Near |B| = 1 the arc functions are steep and an error in B would be magnified, so above 0.7
    // the angle is taken from p = sqrt(1 - B^2), which was built from c without cancellation.
    const bool smallB = AbsLessEqualReal(&bb, &kSeventyTenths);
    if (acosOut) {
        TBcdReal re{}, im = w;
        if (smallB) {
            InvTrigReal(&bb, &re, TrigCos, mode);
        } else {
            // The subtraction from the half turn needs plain degrees, so the D.MMSS form is made
            // only afterwards.
            const TAngleMode unit = WorkingUnit(mode);
            InvTrigReal(&p, &re, TrigSin, unit);
            if (bb.kind < 0)
                AddReal(HalfTurn(unit), &re, &re, true);
            FromWorkingUnit(&re, mode);
        }
        if (!asinNegative && im.mantissa != 0)
            NegateRealInPlace(&im);
        Write(acosOut, re, im);
    }
    if (asinOut) {
        TBcdReal re{}, im = w;
        if (smallB) {
            InvTrigReal(&bb, &re, TrigSin, mode);
        } else {
            // acos p equals asin |B|, and only a sign is added after it, so the caller's mode can
            // be used directly.
            InvTrigReal(&p, &re, TrigCos, mode);
            AbsRealInPlace(&re);
            if (bb.kind < 0)
                NegateRealInPlace(&re);
        }
        if (asinNegative && im.mantissa != 0)
            NegateRealInPlace(&im);
        Write(asinOut, re, im);
    }
    return ErrNone;
}

TErrorCode AsinComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    return AsinAcosComplex(nullptr, z, out, mode);
}

TErrorCode AcosComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    return AsinAcosComplex(out, z, nullptr, mode);
}

TErrorCode AtanComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TBcdReal x = z->re, y = z->im;
    TBcdReal ay = y;
    AbsRealInPlace(&ay);
    // At z = i and z = -i the arc tangent has its poles: the imaginary part becomes the largest
    // internal number with the sign of y, along with a division code.
    if (x.mantissa == 0 && EqualReal(&ay, &RealOne)) {
        TBcdReal im = RealLargestInternal;
        if (y.kind < 0)
            im.kind = KindNegative;
        Write(out, RealZero, im);
        return ErrDivideByZero;
    }
    // Real part: arg((y + 1)(1 - y) - x^2 + 2x i) / 2
    TBcdReal up{}, down{}, pp{}, xx{};
    AddReal(&y, &RealOne, &up, false);
    AddReal(&RealOne, &y, &down, true);
    MulReal(&up, &down, &pp);
    MulReal(&x, &x, &xx);
    TBcdComplex pq{};
    AddReal(&pp, &xx, &pq.re, true);
    TwiceReal(&x, &pq.im);
    TBcdReal re{};
    ArgInUnit(&pq, &re, WorkingUnit(mode));
    // Halving must come before the D.MMSS conversion: 45 degrees 30 minutes is 45.30 in that form,
    // and half of it is 22.45, not 22.65.
    HalveReal(&re, &re);
    // On the imaginary axis beyond the poles the argument is a half turn whatever the sign of y,
    // so the sign is copied from y: 2i gives 90 degrees and -2i gives -90.
    if (x.mantissa == 0 && re.mantissa != 0 && (y.kind < 0) != (re.kind < 0))
        NegateRealInPlace(&re);
    FromWorkingUnit(&re, mode);
    // Imaginary part: ln(1 + 4|y| / ((|y| - 1)^2 + x^2)) / 4
    TBcdReal d{}, num{}, v{};
    // Working with |y| keeps the argument of the logarithm at 1 or more; the sign of y is put back
    // afterwards. For 2i: 1 + 8 / 1 = 9, and ln 9 / 4 = 0.549.
    AddReal(&ay, &RealOne, &d, true);
    SumOfSquares(&d, &x, &d);
    MulReal(&ay, SmallIntegerReals[14], &num);
    DivReal(&num, &d, &num);
    Lnp1Real(&num, &v);
    if (v.mantissa != 0 && (y.kind < 0) != (v.kind < 0))
        NegateRealInPlace(&v);
    DivReal(&v, SmallIntegerReals[14], &v);
    Write(out, re, v);
    return ErrNone;
}

TErrorCode AcotComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // 1 / z does not exist at zero, so the quarter turn is written directly. It needs no D.MMSS
    // conversion, since 90 degrees reads the same in both forms.
    if (IsZeroComplex(z)) {
        Write(out, *QuarterTurn(WorkingUnit(mode)), RealZero);
        return ErrNone;
    }
    TBcdComplex inverse{};
    TErrorCode code = DivRealByComplex(&RealOne, z, &inverse);
    if (IsMathOk(code))
        code = AtanComplex(&inverse, out, mode);
    // A failure of the inversion or of the arc tangent replaces the result by one fixed value and
    // code.
    if (!IsMathOk(code)) {
        Write(out, RealZero, RealMinusInfinityShown);
        return ErrInfiniteResult;
    }
    return code;
}

TErrorCode AsinhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // asinh z = -i asin(i z).
    const TBcdComplex iz = TimesI(*z);
    TBcdComplex a{};
    const TErrorCode code = AsinComplex(&iz, &a, mode);
    *out = TimesMinusI(a);
    return code;
}

TErrorCode AtanhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // atanh z = -i atan(i z), so the poles fall on z = 1 and z = -1.
    const TBcdComplex iz = TimesI(*z);
    TBcdComplex a{};
    const TErrorCode code = AtanComplex(&iz, &a, mode);
    *out = TimesMinusI(a);
    return code;
}

TErrorCode AcoshComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    TBcdComplex a{};
    const TErrorCode code = AcosComplex(z, &a, mode);
    *out = (a.im.kind < 0 || a.im.mantissa == 0) ? TimesI(a) : TimesMinusI(a);
    return code;
}

TErrorCode PowComplex(const TBcdComplex *z, const TBcdComplex *w, TBcdComplex *out)
{
    const TBcdComplex base = *z, power = *w;
    const bool realPower = IsPlainZero(&power.im);
    if (realPower) {
        const TBcdReal two = *SmallIntegerReals[12];
        // Squares and reciprocals avoid the logarithm and its rounding. They come before the test
        // for a zero base, so 0^-1 is settled by InvComplex.
        if (EqualReal(&power.re, &two))
            return MulComplex(&base, &base, out);
        if (EqualReal(&power.re, &RealMinusOne))
            return InvComplex(&base, out);
    }
    if (IsZeroComplex(&base)) {
        // A zero base gives 0 when the real part of the exponent is positive, the largest number
        // with a division code for a negative real exponent, and otherwise undefined, as for 0^0.
        if (power.re.kind > 0 && power.re.mantissa != 0) {
            Write(out, RealZero, RealZero);
            return ErrNone;
        }
        if (realPower && power.re.mantissa != 0) {
            Write(out, RealLargestInternal, RealZero);
            return ErrDivideByZero;
        }
        Write(out, RealUndefined, RealUndefined);
        return ErrUndefinedResult;
    }
    if (!realPower) {
        // z^w = e^(w (ln|z| + i arg z))
        TBcdComplex l{};
        LnAbsComplex(&base, &l.re);
        ArgComplex(&base, &l.im, AngleRadians);
        MulComplex(&power, &l, &l);
        return ExpComplex(&l, out, AngleRadians);
    }
    TBcdReal m{}, angle{};
    if (IsPlainZero(&base.im)) {
        TBcdReal ax = base.re;
        AbsRealInPlace(&ax);
        // A real base is raised by its absolute value and its sign is carried by the argument: for
        // (-8)^(1/3), m = 2 and the angle 180 / 3 = 60 degrees gives 1 + 1.732i.
        const TErrorCode code = PowReal(&ax, &power.re, &m, 0);
        if (!IsMathOk(code)) {
            Write(out, m, RealZero);
            return code;
        }
    } else {
        TBcdReal l{};
        LnAbsComplex(&base, &l);
        MulReal(&power.re, &l, &l);
        ExpReal(&l, &m, nullptr);
    }
    // Degrees are used because 180 is exact in decimal while pi is not: (-2)^3 turns by exactly
    // 540 degrees, where the sine is 0.
    ArgComplex(&base, &angle, AngleDegrees);
    MulReal(&power.re, &angle, &angle);
    TBcdReal c{}, s{};
    TrigReal(&angle, &c, TrigCos, AngleDegrees);
    TrigReal(&angle, &s, TrigSin, AngleDegrees);
    MulReal(&m, &c, &c);
    MulReal(&m, &s, &s);
    Write(out, c, s);
    return ErrInexact;
}

TErrorCode PowComplexReal(const TBcdComplex *z, const TBcdReal *r, TBcdComplex *out)
{
    // The zero imaginary part sends PowComplex down its real-exponent path.
    const TBcdComplex w{*r, RealZero};
    return PowComplex(z, &w, out);
}

TErrorCode PowRealComplex(const TBcdReal *r, const TBcdComplex *w, TBcdComplex *out)
{
    const TBcdComplex z{*r, RealZero};
    return PowComplex(&z, w, out);
}

TErrorCode XrootComplex(const TBcdComplex *z, const TBcdComplex *w, TBcdComplex *out)
{
    TBcdComplex inverse{};
    const TErrorCode code = DivRealByComplex(&RealOne, w, &inverse);
    // When 1 / w fails, as for w = 0, out is left unwritten.
    if (!IsMathOk(code))
        return code;
    return PowComplex(z, &inverse, out);
}

TErrorCode SqrtComplex(const TBcdComplex *z, TBcdComplex *out)
{
    const TBcdComplex v = *z;
    // For zero, t would be 0 and the division by 2t would be 0 / 0.
    if (IsZeroComplex(&v)) {
        *out = v;
        return ErrNone;
    }
    // t = sqrt((|z| + |x|) / 2), u = y / (2t)
    TBcdReal modulus{}, ax = v.re, t{}, u{}, twoT{};
    AbsComplex(&v, &modulus);
    AbsRealInPlace(&ax);
    // Adding |x| instead of x avoids cancellation when x is negative. For -3 + 4i: t = sqrt((5 +
    // 3) / 2) = 2 and u = 4 / 4 = 1.
    AddReal(&modulus, &ax, &t, false);
    HalveReal(&t, &t);
    SqrtReal(&t, &t);
    TwiceReal(&t, &twoT);
    DivReal(&v.im, &twoT, &u);
    RoundReal12(ErrNone, &u, false);
    // For x of positive kind t is the real part; otherwise the roles swap, |u| is the real part
    // and t takes the sign of y, so -3 + 4i gives 1 + 2i. The real part is never negative either
    // way.
    if (v.re.kind > 0) {
        RoundReal12(ErrNone, &t, false);
        Write(out, t, u);
    } else {
        AbsRealInPlace(&u);
        if (v.im.kind < 0)
            NegateRealInPlace(&t);
        Write(out, u, t);
    }
    return ErrNone;
}

bool EqualComplex(const TBcdComplex *a, const TBcdComplex *b)
{
    return EqualReal(&a->re, &b->re) && EqualReal(&a->im, &b->im);
}
