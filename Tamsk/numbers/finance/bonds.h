// Bonds: clean price from a yield, accrued interest, yield from a price and
// duration. Dates are date reals in format 0 (MM.DDYYYY) or 1 (DD.MMYYYY);
// rates are yearly percentages; redemption is per 100 of face value. Coupons
// are paid once a year (annual) or twice (semiannual), counted back from
// maturity; days are counted 30/360 or actual.
#pragma once

#include "Tamsk/numbers/finance/tvm.h"

enum TBondFrequency : int { BondSemiannual = 0, BondAnnual = 1 };
enum TBondDayCount : int { BondActualDays = 0, Bond30360 = 1 };

// The price is rounded to 12 digits unless unrounded is set.
TErrorCode BondPrice(const TBcdReal *settlement, const TBcdReal *maturity, TBcdReal *price,
                     const TBcdReal *yieldPct, const TBcdReal *couponPct, const TBcdReal *redemption, int frequency,
                     int dateFormat, int dayCount, bool unrounded);
TErrorCode BondAccrued(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *couponPct,
                       TBcdReal *accrued, int frequency, int dateFormat, int dayCount);
TErrorCode BondYield(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *price,
                     TBcdReal *yieldPct, const TBcdReal *couponPct, const TBcdReal *redemption, int frequency,
                     int dateFormat, int dayCount, TvmProgressFn progress);
// modified: Macaulay duration / (1 + y); macaulay: the first times (1 + y);
// both in years.
TErrorCode BondDuration(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *yieldPct,
                        const TBcdReal *couponPct, const TBcdReal *redemption, int frequency, int dateFormat,
                        int dayCount, TBcdReal *modified, TBcdReal *macaulay);
