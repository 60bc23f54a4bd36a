// The routines of the test and interval kinds, run on inputs given in the
// routine's order: what the state's computations and the app functions
// share.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/statistics/inference_tests.h"

namespace inference {

// Inputs (pooled and the alternative apart) and results of a kind; 0 for a
// type outside 0-5.
int KindInputCount(bool test, int type);
int KindResultCount(bool test, int type);
// The test (or interval) of the type on in[0 .. KindInputCount - 1]; out
// holds at least TTestRecordSize reals. ErrInvalidInput for another type.
TErrorCode RunInferenceKind(bool test, int type, const TBcdReal *in, bool pooled, int alternative, TBcdReal *out);

} // namespace inference
