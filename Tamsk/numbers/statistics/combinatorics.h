// Factorials of reals (the postfix "!": exact digit-wise products for the
// integers 1..253, Stirling's formula otherwise) and the numbers of
// combinations and permutations (COMB, PERM).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// x! rounded to 12 digits. Never fails: beyond 253.119055437 it saturates
// at 9.99999999999E499, negative integers give signed infinities.
TErrorCode FactorialReal(const TBcdReal *x, TBcdReal *out);
// In place x := Gamma(x + 1), 15 digits, by the continued-fraction Stirling
// formula; accurate for x > 6.
void FactorialStirling(TBcdReal *x);
// Combinations (isPerm false) or permutations of k out of n, rounded; note
// that k comes first. Negative, non-integral or too large (n >= 1E12)
// arguments give ErrInvalidInput with an undefined result.
TErrorCode CombPermReal(const TBcdReal *k, const TBcdReal *n, TBcdReal *out, bool isPerm);
