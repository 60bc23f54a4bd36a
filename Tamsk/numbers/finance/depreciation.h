// Depreciation schedules: straight line, sum of the years' digits,
// declining balance (factor in percent) and declining balance switching to
// straight line, each also with a partial first year, and the French linear
// and declining rules. Each gives the year's depreciation, the remaining
// depreciable value (RDV) and the book value (BV), rounded to 12 digits;
// values below a millionth of the cost show as zero. RDV and BV may be null.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

TErrorCode DeprSL(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                  TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);
TErrorCode DeprSOYD(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                    TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);
TErrorCode DeprDB(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                  const TBcdReal *factor, TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);
TErrorCode DeprDBSL(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                    const TBcdReal *factor, TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);

// First year starting in month (1 = a full first year): every year's amount
// is shared between two calendar years.
TErrorCode DeprSLFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                           const TBcdReal *year, const TBcdReal *month, TBcdReal *depreciation, TBcdReal *rdv,
                           TBcdReal *bv);
TErrorCode DeprSOYDFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                             const TBcdReal *year, const TBcdReal *month, TBcdReal *depreciation, TBcdReal *rdv,
                             TBcdReal *bv);
TErrorCode DeprDBFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                           const TBcdReal *year, const TBcdReal *factor, const TBcdReal *month,
                           TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);
TErrorCode DeprDBSLFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                             const TBcdReal *year, const TBcdReal *factor, const TBcdReal *month,
                             TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv);

// The acquisition date is a date real in format 0 (MM.DDYYYY) or 1
// (DD.MMYYYY).
TErrorCode DeprFrenchLinear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                            const TBcdReal *year, const TBcdReal *acquired, TBcdReal *depreciation, TBcdReal *rdv,
                            TBcdReal *bv, int dateFormat);
TErrorCode DeprFrenchDeclining(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                               const TBcdReal *year, const TBcdReal *acquired, TBcdReal *depreciation,
                               TBcdReal *rdv, TBcdReal *bv, int dateFormat);
