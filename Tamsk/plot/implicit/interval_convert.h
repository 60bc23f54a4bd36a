// Conversions into the interval engine: the calculator's decimal reals and
// integers as the tightest double intervals that enclose them, and the
// midpoint helpers of the subdivision. Every routine here saves the
// caller's rounding mode and restores it before returning.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// The enclosure [lo, hi] of a real. A real that is not finite is not read:
// the infinities give [+inf, +inf] or [-inf, -inf], the undefined real
// [-inf, +inf], and the answer is false.
bool RealToInterval(const TBcdReal *x, double *lo, double *hi);
// The 15 digits of a real as an integer below 10^15 (value = digits x
// 10^(exponent - 14)).
std::uint64_t RealDigitsInteger(const TBcdReal *x);

// The tightest interval of a 64-bit integer (a point up to 2^53).
void Int64ToInterval(std::int64_t value, double *lo, double *hi);
inline void Int32ToInterval(std::int32_t value, double *lo, double *hi) { *lo = *hi = value; }

// (a + b) / 2 rounded to nearest, without overflow; an unbounded end counts
// as the largest double.
double MidpointDouble(double a, double b);
// The midpoint of [a, b] and the larger distance from it to an end divided
// by divisor, rounded up: a bound of the error of taking the midpoint.
void IntervalMidpointAndRadius(double a, double b, double divisor, double *midpoint, double *radius);
