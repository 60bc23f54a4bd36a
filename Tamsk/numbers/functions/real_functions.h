// Trigonometric, inverse trigonometric, hyperbolic, exponential, logarithmic
// and power functions of decimal reals. Results come back unrounded (15
// digits, exponents possibly beyond 499) with a status code; the ...Rounded
// wrappers finish them with RoundReal12. Angle modes: 0 radians, 1 degrees,
// 2 grads, 3 degrees written as D.MMSS.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

enum TAngleMode : int { AngleRadians = 0, AngleDegrees = 1, AngleGrads = 2, AngleDms = 3 };
// Selectors of TrigReal and InvTrigReal.
enum TTrigSelector : int { TrigTan = 0, TrigCot = 1, TrigCos = 2, TrigSin = 3 };
// Flags of PowReal.
enum : int { PowInfiniteRules = 1, PowZeroToZeroIsError = 2 };

TErrorCode TrigReal(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode);
TErrorCode InvTrigReal(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode);
// An angle in degrees written as D.MMSS (an angle below one second of arc
// keeps all its digits).
TErrorCode DegreesToDmsReal(const TBcdReal *degrees, TBcdReal *out);
// Either output may be null.
TErrorCode SinhCoshReal(const TBcdReal *x, TBcdReal *sinhOut, TBcdReal *coshOut);
TErrorCode TanhReal(const TBcdReal *x, TBcdReal *out);
TErrorCode AsinhReal(const TBcdReal *x, TBcdReal *out);
TErrorCode AcoshReal(const TBcdReal *x, TBcdReal *out);
TErrorCode AtanhReal(const TBcdReal *x, TBcdReal *out);
// e^x and e^x - 1; either output may be null.
TErrorCode ExpReal(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out);
TErrorCode LnReal(const TBcdReal *x, TBcdReal *out);
TErrorCode Lnp1Real(const TBcdReal *x, TBcdReal *out);  // ln(1 + x)
TErrorCode Log10Real(const TBcdReal *x, TBcdReal *out);
TErrorCode PowReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, int flags);
TErrorCode NthRootReal(const TBcdReal *x, const TBcdReal *n, TBcdReal *out);

// Finite workers (kinds 1, -1, 3).
TErrorCode LnFinite(const TBcdReal *x, TBcdReal *out);
TErrorCode Lnp1Finite(const TBcdReal *x, TBcdReal *out);
TErrorCode Log10Finite(const TBcdReal *x, TBcdReal *out);
TErrorCode ExpCore(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out);
// x - y through the truncating adder (a date counts as positive).
TErrorCode SubRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);

// Rounded wrappers.
TErrorCode SinRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode);
TErrorCode CosRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode);
TErrorCode TanRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode);
TErrorCode AsinRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode);
TErrorCode AcosRealRounded(const TBcdReal *x, TBcdReal *out, TAngleMode mode);
TErrorCode PowRealMode1(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode PowRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode NthRootRealRounded(const TBcdReal *x, const TBcdReal *n, TBcdReal *out);
TErrorCode ExpRealOnly(const TBcdReal *x, TBcdReal *out);
TErrorCode ExpRealRounded(const TBcdReal *x, TBcdReal *out);
TErrorCode Expm1RealRounded(const TBcdReal *x, TBcdReal *out);
