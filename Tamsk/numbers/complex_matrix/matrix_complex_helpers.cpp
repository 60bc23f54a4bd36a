/*
 * Gives the matrix code small complex operations by working on the real and imaginary parts
 * separately or by handing over to the real and complex arithmetic routines. Nothing is kept
 * between calls.
 */
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

namespace {

void NegatePart(TBcdReal *x)
{
    // Done before the sign flip, so that a date comes out as an ordinary negative number.
    if (x->kind == KindDate)
        x->kind = KindPositive;
    if (!IsPlainZeroPart(x))
        x->kind = static_cast<std::int8_t>(-x->kind);
}

} // namespace

bool IsComplexZero(const TBcdComplex *z) { return IsPlainZeroPart(&z->re) && IsPlainZeroPart(&z->im); }

void NegateComplex(TBcdComplex *z)
{
    NegatePart(&z->re);
    NegatePart(&z->im);
}

TErrorCode SubRealFromComplex(const TBcdComplex *z, const TBcdReal *s, TBcdComplex *w)
{
    const TBcdReal im = z->im;
    const TErrorCode code = AddReal(&z->re, s, &w->re, true);
    w->im = im;
    return code;
}

TErrorCode MulComplexByReal(const TBcdComplex *z, const TBcdReal *s, TBcdComplex *w)
{
    // Copied because s may point at a part of w, and w->re is written before the factor is used
    // again.
    const TBcdReal factor = *s;
    MulReal(&z->re, &factor, &w->re);
    MulReal(&z->im, &factor, &w->im);
    return ErrNone;
}

TErrorCode PolarToComplexRounded(const TBcdReal *r, const TBcdReal *theta, TAngleMode angleMode, TBcdComplex *w)
{
    // The conversion's code is what the caller gets; the codes of the two roundings are dropped.
    const TErrorCode code = PolarToComplex(r, theta, w, angleMode);
    RoundReal12(ErrNone, &w->re, false);
    RoundReal12(ErrNone, &w->im, false);
    return code;
}

TErrorCode ComplexToPolarRounded(const TBcdComplex *z, TAngleMode angleMode, TBcdComplex *polar)
{
    const TErrorCode code = ComplexToPolar(z, polar, angleMode);
    RoundReal12(ErrNone, &polar->re, false);
    RoundReal12(ErrNone, &polar->im, false);
    return code;
}
