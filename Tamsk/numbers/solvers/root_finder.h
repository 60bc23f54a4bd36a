// SolveRoot: a real root of a function reached through a callback, from one
// or two guesses, in the calculator's decimal arithmetic. When no sign change
// turns up it says why (extremum, no root in reach, constant, pole, gap).
// FNROOT, the Solve app, the plot's curve tools, the regressions' inverse
// prediction and the finance solvers use it. It keeps no state between calls.
#pragma once

#include "Tamsk/numbers/solvers/real_function.h"

// Both outputs start as 0. Codes and outputs:
//   ErrNone              the root in both; or, from a closed bracket, the end
//                        with the smaller |f| and the other end
//   ErrUserAbort         progress returned true; outputs as last written
//   ErrNoSolutionFound   no sign change out to 9.99999999999E498: the two points
//   ErrBadGuesses        undefined at both guesses, or nothing defined reachable
//   ErrExtremumFound     no sign change, the points settled: the two points
//   ErrConstantFunction  -9.99999999999E499 and +9.99999999999E499 (infinite kinds)
//   ErrPoleFound         sign change across a growing |f|: as for a bracket root
//   ErrGapFound          sign change across an undefined interval: its bounds,
//                        the one with the smaller |f| first
// progress may be null.
TErrorCode SolveRoot(const TBcdReal *guess1, const TBcdReal *guess2, TRealFunction evaluate,
                     TSearchProgress progress, void *userData, TBcdReal *outX, TBcdReal *outOther);
