// Operations on complex values (TBcdComplex, bcd_complex.h): arithmetic,
// modulus and argument, polar form, exponential and logarithms, powers and
// roots, circular and hyperbolic functions and their inverses. Parts are
// computed on 15 digits and not rounded; a routine that combines several
// real operations returns the largest of their codes. Angle modes as for the
// real functions (real_functions.h).
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/functions/real_functions.h"

// A part that is zero as the matrix code keeps it: of the positive kind and
// with no digit shown.
inline bool IsPlainZeroPart(const TBcdReal *x) { return x->kind == KindPositive && (x->mantissa >> 32) == 0; }

TErrorCode AddComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out);
TErrorCode SubComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out);
TErrorCode MulComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out);
TErrorCode DivComplex(const TBcdComplex *a, const TBcdComplex *b, TBcdComplex *out);
TErrorCode DivComplexByReal(const TBcdComplex *a, const TBcdReal *r, TBcdComplex *out);
TErrorCode DivRealByComplex(const TBcdReal *r, const TBcdComplex *b, TBcdComplex *out);
TErrorCode InvComplex(const TBcdComplex *b, TBcdComplex *out);
TErrorCode AbsComplex(const TBcdComplex *z, TBcdReal *out);
// Principal argument; code 5 for 0 + 0i.
TErrorCode ArgComplex(const TBcdComplex *z, TBcdReal *out, TAngleMode mode);
TErrorCode ComplexToPolar(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
// r cos t + i r sin t; t counts in degrees whatever the mode when its type
// byte carries 0x20.
TErrorCode PolarToComplex(const TBcdReal *r, const TBcdReal *t, TBcdComplex *out, TAngleMode mode);
TErrorCode ExpComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AlogComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode LnComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode LogComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode LnAbsComplex(const TBcdComplex *z, TBcdReal *out);
TErrorCode SinComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode CosComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
// The tangent when tangent is true, else the cotangent.
TErrorCode TanComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode, bool tangent);
TErrorCode SinhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode CoshComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode TanhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
// Either output may be null.
TErrorCode AsinAcosComplex(TBcdComplex *acosOut, const TBcdComplex *z, TBcdComplex *asinOut, TAngleMode mode);
TErrorCode AsinComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AcosComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AtanComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AcotComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AsinhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AcoshComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode AtanhComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);
TErrorCode PowComplex(const TBcdComplex *z, const TBcdComplex *w, TBcdComplex *out);
TErrorCode PowComplexReal(const TBcdComplex *z, const TBcdReal *r, TBcdComplex *out);
TErrorCode PowRealComplex(const TBcdReal *r, const TBcdComplex *w, TBcdComplex *out);
TErrorCode XrootComplex(const TBcdComplex *z, const TBcdComplex *w, TBcdComplex *out);
TErrorCode SqrtComplex(const TBcdComplex *z, TBcdComplex *out);
bool EqualComplex(const TBcdComplex *a, const TBcdComplex *b);
