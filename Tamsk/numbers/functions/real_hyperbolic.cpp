// Hyperbolic functions and their inverses, built on the exponential and on
// ln(1 + x) so that small arguments keep their digits.
#include "Tamsk/numbers/functions/real_functions.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

namespace {

// A null out is skipped, which is how a caller of SinhCoshReal leaves out the result it does not
// want.
void Set(TBcdReal *out, const TBcdReal *value)
{
    if (out) {
        SetRealValue(out, value);
        MarkNewReal(out);
    }
}

// Beyond 1E10, x^2 no longer matters next to x: asinh x = acosh x = ln 2x.
const TBcdReal kLargeArgument{0, 0, KindPositive, 10, MantissaOne};

// The magnitude must be positive, since LnFinite answers zero or a negative with an error.
TErrorCode LnOfTwice(const TBcdReal *magnitude, TBcdReal *out)
{
    TBcdReal twice{};
    TwiceReal(magnitude, &twice);
    return LnFinite(&twice, out);
}

} // namespace

TErrorCode SinhCoshReal(const TBcdReal *x, TBcdReal *sinhOut, TBcdReal *coshOut)
{
    if (x->kind == KindUndefined || x->kind == KindPlusInfinity) {
        Set(sinhOut, x);
        Set(coshOut, x);
        return ErrNone;
    }
    if (x->kind == KindMinusInfinity) {
        Set(sinhOut, &RealMinusInfinity);
        Set(coshOut, &RealPlusInfinity);
        return ErrNone;
    }
    // Zero leaves early because its results are exact, so the status is ErrNone and not
    // ErrInexact.
    if (x->mantissa == 0) {
        Set(sinhOut, &RealZero);
        Set(coshOut, &RealOne);
        return ErrNone;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    // Locals start as clean reals: the product and quotient keep the type
    // bits of the record they write into, and those reach the results.
    TBcdReal e{}, u{}, w{}, s{}, c{};
    // ExpCore has no cases for infinities or undefined, so those must have returned above. Taking
    // |x| leaves one sign to restore at the end.
    ExpCore(&magnitude, &e, &u);
    DivReal15(&RealOne, &e, &w);
    // sinh |x| = (e^|x| - 1)(1 + e^-|x|) / 2
    AddReal(&RealOne, &w, &s, false);
    // Starting from u = e^|x| - 1 avoids the cancellation of e^|x| - e^-|x| for small x. For x =
    // 1: 1.71828 x 1.36788 / 2 = 1.17520.
    MulReal(&u, &s, &s);
    HalveReal(&s, &s);
    // cosh x = sinh |x| + e^-|x|, so this must come before s takes the sign of x. For x = 1:
    // 1.17520 + 0.36788 = 1.54308.
    AddReal(&w, &s, &c, false);
    if (x->kind < 0)
        NegateRealInPlace(&s);
    Set(sinhOut, &s);
    Set(coshOut, &c);
    return ErrInexact;
}

TErrorCode TanhReal(const TBcdReal *x, TBcdReal *out)
{
    // Infinities are settled first, as the quotient below would be infinity over infinity.
    if (IsInfiniteReal(x)) {
        Set(out, x->kind > 0 ? &RealOne : &RealMinusOne);
        return ErrNone;
    }
    TBcdReal s{}, c{};
    const TErrorCode code = SinhCoshReal(x, &s, &c);
    // Here s already holds the answer, undefined or zero, together with its status.
    if (x->kind == KindUndefined || x->mantissa == 0) {
        Set(out, &s);
        return code;
    }
    TBcdReal t{};
    // For large |x| the two agree in all 15 digits and the quotient is 1 in size: at x = 20, e^-x
    // is about 2E-9 beside 2.4E8.
    DivReal(&s, &c, &t);
    Set(out, &t);
    return ErrInexact;
}

TErrorCode AsinhReal(const TBcdReal *x, TBcdReal *out)
{
    if (!IsFiniteReal(x)) {
        Set(out, x);
        return ErrNone;
    }
    if (x->mantissa == 0) {
        Set(out, &RealZero);
        return ErrNone;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    TBcdReal r{};
    if (!LessReal(&magnitude, &kLargeArgument)) {
        LnOfTwice(&magnitude, &r);
    } else {
        // ln(1 + |x| + x^2 / (1 + sqrt(x^2 + 1)))
        TBcdReal square{}, root{}, t{};
        // The fraction equals sqrt(x^2 + 1) - 1 without its cancellation. For x = 0.75: 0.5625 /
        // 2.25 = 0.25, plus 0.75 gives 1, and the result is ln 2.
        MulReal15(&magnitude, &magnitude, &square);
        AddReal(&square, &RealOne, &root, false);
        SqrtReal(&root, &root);
        AddReal(&root, &RealOne, &root, false);
        DivReal15(&square, &root, &t);
        AddReal(&t, &magnitude, &t, false);
        Lnp1Finite(&t, &r);
    }
    // asinh is odd, so the sign dropped above returns here.
    if (x->kind < 0)
        NegateRealInPlace(&r);
    Set(out, &r);
    return ErrInexact;
}

TErrorCode AcoshReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined || x->kind == KindPlusInfinity) {
        Set(out, x);
        return ErrNone;
    }
    if (x->kind == KindMinusInfinity || LessReal(x, &RealOne)) {
        Set(out, &RealUndefined);
        return ErrOutOfBounds;
    }
    if (EqualReal(x, &RealOne)) {
        Set(out, &RealZero);
        return ErrNone;
    }
    TBcdReal r{};
    if (!LessReal(x, &kLargeArgument)) {
        LnOfTwice(x, &r);
    } else {
        // ln(1 + (x - 1) + sqrt((x - 1)(x + 1)))
        TBcdReal below{}, above{}, t{};
        // The product (x - 1)(x + 1) avoids squaring x and then losing digits in x^2 - 1 near 1.
        // For x = 1.25: sqrt(0.25 x 2.25) = 0.75, plus 0.25 gives 1, so the result is ln 2.
        SubRealCore(x, &RealOne, &below);
        AddSubRealCore(x, &RealOne, &above);
        MulReal15(&below, &above, &t);
        SqrtReal(&t, &t);
        AddReal(&t, &below, &t, false);
        Lnp1Finite(&t, &r);
    }
    Set(out, &r);
    return ErrInexact;
}

TErrorCode AtanhReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined) {
        Set(out, &RealUndefined);
        return ErrNone;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    if (IsInfiniteReal(x) || LessReal(&RealOne, &magnitude)) {
        Set(out, &RealUndefined);
        return ErrOutOfBounds;
    }
    // Only exactly 1 or -1 gives an infinity; beyond them the result is undefined.
    if (EqualReal(&magnitude, &RealOne)) {
        Set(out, x->kind > 0 ? &RealPlusInfinity : &RealMinusInfinity);
        return ErrInfiniteResult;
    }
    if (x->mantissa == 0) {
        Set(out, &RealZero);
        return ErrNone;
    }
    // ln((1 + x) / (1 - x)) / 2 = ln(1 + 2x / (1 - x)) / 2
    TBcdReal below{}, t{}, r{};
    // x keeps its sign here, so no later negation is needed. With |x| < 1 the divisor is positive
    // and 2x / (1 - x) lies above -1, inside the domain of Lnp1Finite. For x = -0.6: -1.2 / 1.6 =
    // -0.75, and ln 0.25 / 2 = -0.693.
    SubRealCore(&RealOne, x, &below);
    TwiceReal(x, &t);
    DivReal15(&t, &below, &t);
    Lnp1Finite(&t, &r);
    HalveReal(&r, &r);
    Set(out, &r);
    return ErrInexact;
}
