// Callbacks through which the solvers and the integrator reach the caller's
// function of one real variable. The evaluator writes f(x) into its out
// record (any kind; non-finite values are the caller's way of saying
// "undefined here"); its return value is ignored.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

using TRealFunction = int (*)(const TBcdReal *x, void *userData, TBcdReal *value);

// Called at each step of a search with the two current points in increasing
// order and their values; count is 1 on the first call. Returning true stops
// the search with ErrUserAbort.
using TSearchProgress = bool (*)(const TBcdReal *xLow, const TBcdReal *xHigh, const TBcdReal *fLow,
                                 const TBcdReal *fHigh, void *userData, int count);
