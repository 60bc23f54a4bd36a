// Chi-square goodness of fit and the chi-square test of a two-way table.
// Data come through StatDataFn: for goodness of fit first is the observed
// count and second the expected count or the category probability; for a
// table, cell (i, j) of r x c is index i c + j with the count in first.
// Expected values and contributions go into the caller's arrays; degrees of
// freedom, chi-square and P are rounded to 12 digits.
#pragma once

#include "Tamsk/numbers/statistics/stat_data.h"

TErrorCode Chi2GofReal(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *expected,
                       std::uint8_t probabilities, TBcdReal *contributions, TBcdReal *df, TBcdReal *chi2,
                       TBcdReal *p);
TErrorCode Chi2TwoWayReal(void *ctx, void *data, std::int32_t rows, std::int32_t columns, StatDataFn get,
                          TBcdReal *expected, TBcdReal *contributions, TBcdReal *df, TBcdReal *chi2, TBcdReal *p);
