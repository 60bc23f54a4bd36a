// The simplest fraction within a tolerance of a decimal real, by continued
// fractions and a bisection over the last partial quotient; optionally as a
// whole part and a proper fraction. Used by the fraction display.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// A tolerance of 1 or more, or exactly 0, counts significant digits. With a
// whole output the result is whole + numerator / denominator with
// |numerator| < denominator. Always returns 0.
TErrorCode RealToFraction(const TBcdReal *x, const TBcdReal *tolerance, TBcdReal *whole,
                          TBcdReal *numerator, TBcdReal *denominator);
