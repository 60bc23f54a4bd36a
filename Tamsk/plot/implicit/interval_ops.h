// The operations of the interval engine. Each takes operand entries and
// appends its results to out: none when the operand lies wholly outside the
// operation's domain, one, or pieces on the two sides of the branch bit it
// is given. Lower bounds are computed rounding down and upper bounds
// rounding up; the operations leave the rounding mode changed (the
// interpreter restores the caller's at the end of a run). Results carry the
// OR of the operands' flags.
#pragma once

#include "Tamsk/plot/implicit/interval_entry.h"

// Arithmetic.
void IntervalAdd(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out);
void IntervalSub(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out);
void IntervalMul(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out);
void IntervalDiv(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out, int branchBit);
void IntervalNeg(const TIntervalEntry &a, TIntervalResults &out);
void IntervalAbs(const TIntervalEntry &a, TIntervalResults &out);
void IntervalSqr(const TIntervalEntry &a, TIntervalResults &out);
void IntervalSqrt(const TIntervalEntry &a, TIntervalResults &out);
void IntervalMin(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out);
void IntervalMax(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out);

// Elementary functions.
void IntervalLn(const TIntervalEntry &a, TIntervalResults &out);
void IntervalLog10(const TIntervalEntry &a, TIntervalResults &out);
void IntervalExp(const TIntervalEntry &a, TIntervalResults &out);
void IntervalAtan(const TIntervalEntry &a, TIntervalResults &out);
void IntervalSin(const TIntervalEntry &a, TIntervalResults &out);
void IntervalCos(const TIntervalEntry &a, TIntervalResults &out);
// Logarithm of x to the base.
void IntervalLogBase(const TIntervalEntry &base, const TIntervalEntry &x, TIntervalResults &out);

// Step functions.
void IntervalFloor(const TIntervalEntry &a, TIntervalResults &out, int branchBit);
void IntervalCeil(const TIntervalEntry &a, TIntervalResults &out, int branchBit);
void IntervalIntPart(const TIntervalEntry &a, TIntervalResults &out, int branchBit);
void IntervalSign(const TIntervalEntry &a, TIntervalResults &out, int branchBit);

// Powers. The kind says what a negative base may give: the general power
// either sign, a reduced exponent p/q with odd p and q only negative values,
// even p and odd q only positive values, odd p and even q nothing.
enum TPowerKind : int {
    PowerGeneral = 0,
    PowerOddOdd = 1,
    PowerEvenOdd = 2,
    PowerOddEven = 3,
};
void IntervalPower(const TIntervalEntry &base, const TIntervalEntry &exponent, TIntervalResults &out,
                   TPowerKind kind);
// The index-th root of x.
void IntervalNthRoot(const TIntervalEntry &index, const TIntervalEntry &x, TIntervalResults &out);

// Integer arithmetic.
void IntervalMod(const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out, int branchBit);
void IntervalGcd(const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out, int branchBit);
// The exact GCD of two non-negative integral doubles.
double ExactGcd(double x, double y);
