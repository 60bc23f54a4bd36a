// The Statistics 1Var computations: the one-variable statistics and the
// five-number summary of an analysis (frequencies weight the values), the
// state's results block and the results of every checked analysis.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>
#include <vector>

namespace stat1 {

// Computes analysis i (already evaluated) into out. position 0 also makes
// out the state's results block and sets results valid. With order, the
// analysis's value indices are left in it, sorted by value. Errors: 32 no
// data, 61 a frequency that is negative or (with a frequency expression)
// not an integer, 18 frequencies that add up to more than 1E18 values.
TErrorCode ComputeAnalysis(TStat1VarAppData &data, int i, int position, TStat1Results &out,
                           std::vector<std::uint32_t> *order = nullptr);
// Every checked analysis in order (each needs at least two values); with
// keepForView the blocks stay in the data for the Stats view (a previous
// set is dropped first), else they are temporary. *failing is the failing
// analysis or -1.
TErrorCode ComputeAll(TStat1VarAppData &data, bool keepForView, int *failing);
// Evaluates and computes when the results are not valid.
TErrorCode EnsureResults(TStat1VarAppData &data);

} // namespace stat1
