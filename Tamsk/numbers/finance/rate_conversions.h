// Conversions between interest-rate conventions, all in percent: effective
// and continuous rates, nominal rates compounded C times a year, and the C
// that links a nominal and an effective rate. Results are rounded to 12
// digits; an error leaves the output undefined.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// 100 ln(1 + r/100) and 100 (e^(r/100) - 1).
TErrorCode EffectiveToContinuous(const TBcdReal *rate, TBcdReal *out);
TErrorCode ContinuousToEffective(const TBcdReal *rate, TBcdReal *out);
// C = 0 means continuous compounding; a negative or fractional C is
// ErrInvalidPaymentsPerYear.
TErrorCode EffectiveToNominal(const TBcdReal *effective, const TBcdReal *periods, TBcdReal *out);
TErrorCode NominalToEffective(const TBcdReal *nominal, const TBcdReal *periods, TBcdReal *out);
// The periods per year x with (1 + a/x)^x = 1 + e (a nominal, e effective),
// found by the root finder.
TErrorCode CompoundingFromRates(const TBcdReal *nominal, const TBcdReal *effective, TBcdReal *out);
