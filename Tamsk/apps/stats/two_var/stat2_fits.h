// The Statistics 2Var computations: the two-variable statistics and the fit
// of each checked analysis, the state's results block, and the current fit
// that PredX, PredY and Resid use.
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

namespace stat2 {

// Computes analysis i (already evaluated) into out; position 0 also makes
// out the state's results block and sets results valid. A fit writes its
// text into the analysis's fit slot.
TErrorCode ComputeAnalysis(TStat2VarAppData &data, int i, int position, TStat2Results &out);
// Every checked analysis in order. With keepForView the results blocks stay
// in the data for the Stats view (a previous set is dropped first); else
// they are temporary.
TErrorCode ComputeAll(TStat2VarAppData &data, bool keepForView);
// The check before the Plot view draws; *failing is the failing analysis or
// -1.
TErrorCode CheckPlotData(TStat2VarAppData &data, int *failing);
// Evaluates and computes when the results are not valid.
TErrorCode EnsureResults(TStat2VarAppData &data);

// The current fit (the type of the analysis the results belong to) at x;
// 24 for a user-defined fit or type 11.
TErrorCode FitValue(const TStat2VarAppData &data, const TBcdReal &x, TBcdReal *out);
// The x where the current fit takes y: types 0-5 and 7-9 (the polynomial
// search stops when an On key waits in the input queue); 24 for the others.
TErrorCode FitInverse(const TStat2VarAppData &data, const TBcdReal &y, TBcdReal *out);
// Type of the current fit, 11 for a user-defined one.
int CurrentFitType(const TStat2VarAppData &data);
// Lowest checked analysis, -1 when none.
int LowestChecked(const TStat2VarAppData &data);

} // namespace stat2
