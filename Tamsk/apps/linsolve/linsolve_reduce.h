// Solving an augmented system [A | b] of n equations in n unknowns by row
// reduction, with the singular case told apart: infinitely many solutions or
// none.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <vector>

struct TVexaMatrice;

namespace linsolveapp {

enum TReduceResult : int { ReduceUnique = 0, ReduceMany = 1, ReduceNone = 2 };

struct TReduction {
    int result = ReduceUnique;        // or minus an error code
    std::vector<TBcdReal> values;     // the unknowns (ReduceUnique)
    // The reduced rows when asked for (ReduceMany): n rows of n + 1 reals.
    std::vector<std::vector<TBcdReal>> rows;
};

// m must be a real n x (n + 1) matrix (else -ErrInvalidDimension).
TReduction ReduceSystem(const TVexaMatrice *m, bool keepRows);

} // namespace linsolveapp
