// The small business calculations of the finance library: percent of a
// total, percent change, margin on price, break-even and option values.
// Each selector-based routine solves the selected one of its values from the
// others, rounded to 12 digits; an error leaves that value undefined.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// unknown: 0 percent, 1 part, 2 total.
TErrorCode PercentOfTotal(TBcdReal *percent, TBcdReal *part, TBcdReal *total, int unknown);
// unknown: 0 percent, 1 old, 2 new.
TErrorCode PercentChange(TBcdReal *percent, TBcdReal *oldValue, TBcdReal *newValue, int unknown);
// unknown: 0 margin, 1 cost, 2 price.
TErrorCode MarginOnPrice(TBcdReal *margin, TBcdReal *cost, TBcdReal *price, int unknown);
// unknown: 0 profit, 1 unit cost, 2 unit price, 3 fixed cost, 4 units.
TErrorCode BreakEven(TBcdReal *profit, TBcdReal *unitCost, TBcdReal *unitPrice, TBcdReal *fixedCost,
                     TBcdReal *units, int unknown);
// x y / 100, not rounded.
TErrorCode PercentOf(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
// European call and put with a continuous dividend yield; rates, volatility
// and yield in percent, time in years. Either output may be null.
TErrorCode BlackScholesReal(const TBcdReal *spot, const TBcdReal *strike, const TBcdReal *rate,
                            const TBcdReal *years, const TBcdReal *volatility, const TBcdReal *dividend,
                            TBcdReal *call, TBcdReal *put);
