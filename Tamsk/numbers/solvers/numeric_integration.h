// IntegrateReal: the definite integral of a function reached through a
// callback, by Romberg integration after a change of variable (a cubic applied
// twice) that makes the integrand vanish at both bounds, so that a function
// infinite or undefined exactly at a bound still integrates. The ∫ built-in
// uses it.
#pragma once

#include "Tamsk/numbers/solvers/real_function.h"

// tolerance is relative: above 1 it is taken as 1, below 1E-12 as 1E-12.
// lower > upper gives the negated integral. The optional error estimate is
// |upper - lower| x mean|f| x tolerance, negative when the iteration stopped at
// its level limit (65535 evaluations) without meeting the tolerance.
// ErrInfiniteResult when f is not a finite real at any sample; the outputs
// are then left alone.
TErrorCode IntegrateReal(TRealFunction evaluate, void *userData, const TBcdReal *tolerance, const TBcdReal *lower,
                         const TBcdReal *upper, TBcdReal *outIntegral, TBcdReal *outError);
