// The four operations, square root, halving and doubling of decimal reals.
// Kind wrappers (AddReal, MulReal, ...) settle undefined and infinite operands
// and hand finite ones to the 15-digit workers; nothing here rounds to 12
// digits except the ...Rounded wrappers, which finish with RoundReal12.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// Kind wrappers.
TErrorCode AddReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract);
TErrorCode MulReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode DivReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode SqrtReal(const TBcdReal *x, TBcdReal *out);
TErrorCode HalveReal(const TBcdReal *x, TBcdReal *out);
TErrorCode TwiceReal(const TBcdReal *x, TBcdReal *out);
// Truncating adder behind a kind wrapper.
TErrorCode AddRealTrunc(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);

// Finite workers: operands of kind 1, -1 or 3 only.
TErrorCode AddSubReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract);
TErrorCode AddSubRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode MulRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode MulReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode DivReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode HalveFinite(const TBcdReal *x, TBcdReal *out);
TErrorCode TwiceFinite(const TBcdReal *x, TBcdReal *out);
// MulReal15 and DivReal15 on the digit-by-digit engines: the reference the
// binary workers are checked against.
TErrorCode MulReal15Digitwise(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode DivReal15Digitwise(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);

// Sign.
TErrorCode NegReal(const TBcdReal *x, TBcdReal *out);
TErrorCode AbsReal(const TBcdReal *x, TBcdReal *out);
TErrorCode NegateRealInPlace(TBcdReal *r);
TErrorCode AbsRealInPlace(TBcdReal *r);

// Rounded wrappers: the operation, then RoundReal12 with its code. The
// product and quotient take the fused binary path of real_rounded_binary.h
// for plain finite operands, with the very same records and codes.
TErrorCode AddRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode SubRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode MulRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode DivRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode SqrtRealRounded(const TBcdReal *x, TBcdReal *out);
TErrorCode SubtractReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode SubtractReal15Rounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
