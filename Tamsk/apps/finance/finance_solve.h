// The time-value-of-money solving that the form, the functions and the
// Plot view share: the five values N, I%/YR, PV, PMT, FV with P/YR, C/YR
// and the payment timing, one of the five solved from the other four.
#pragma once

#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace financeapp {

struct TTvmProblem {
    TBcdReal tvm[5]{};
    TBcdReal ppyr{}, cpyr{};
    bool beginning = false;   // payments at the beginning of each period
};

// The problem held by a state block (BEG = 0 means payments at the beginning).
TTvmProblem ProblemOf(const std::uint8_t *state);
// Solves value field (TTvmField) in place; a status of ErrNone or
// ErrInexact leaves the result in tvm[field], another leaves it unchanged.
TErrorCode SolveTvmField(TTvmProblem &problem, int field);
// Whether a status is a solver's success.
inline bool SolverSucceeded(TErrorCode code) { return code == ErrNone || code == ErrInexact; }

} // namespace financeapp
