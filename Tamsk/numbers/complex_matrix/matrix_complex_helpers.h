// Small operations on complex values shared by the matrix routines, the
// operators, the parser (polar input) and the printer (zero test, polar
// display). The complex arithmetic itself is in complex_ops.h.
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/functions/real_functions.h"

// Both parts zeros of kind 1.
bool IsComplexZero(const TBcdComplex *z);
// In place, part by part; a zero part stays positive, a date part turns plain.
void NegateComplex(TBcdComplex *z);
// w = z - s on the real part; the imaginary part is kept.
TErrorCode SubRealFromComplex(const TBcdComplex *z, const TBcdReal *s, TBcdComplex *w);
// Both parts times s.
TErrorCode MulComplexByReal(const TBcdComplex *z, const TBcdReal *s, TBcdComplex *w);
// r at angle theta (degrees whatever the mode when theta's type byte carries
// 0x20), both parts rounded to 12 digits.
TErrorCode PolarToComplexRounded(const TBcdReal *r, const TBcdReal *theta, TAngleMode angleMode, TBcdComplex *w);
// polar->re the modulus, polar->im the argument, both rounded to 12 digits.
TErrorCode ComplexToPolarRounded(const TBcdComplex *z, TAngleMode angleMode, TBcdComplex *polar);
