/*
 * Hands an augmented matrix to RowReduceSystem and sorts the outcome into a TReduction. Solutions
 * are read from the last column of the reduced matrix, while a singular system is searched for a
 * contradictory row to tell many solutions from none.
 */
#include "Tamsk/apps/linsolve/linsolve_reduce.h"

#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"

#include <cstdlib>

namespace linsolveapp {

namespace {

std::vector<TBcdReal> RowOf(const TVexaMatrice *m, std::uint32_t row)
{
    std::vector<TBcdReal> values(m->columns);
    for (std::uint32_t c = 0; c < m->columns; ++c)
        GetRealMatrixElement(m, row, c, &values[c]);
    return values;
}

bool InconsistentRow(const std::vector<TBcdReal> &row)
{
    // A row such as 0 0 | 5 says 0 = 5, which nothing satisfies; 0 0 | 0 says nothing and is no
    // contradiction.
    for (std::size_t c = 0; c + 1 < row.size(); ++c)
        if (!IsRealZero(&row[c]))
            return false;
    return !IsRealZero(&row.back());
}

} // namespace

TReduction ReduceSystem(const TVexaMatrice *m, bool keepRows)
{
    TReduction out;
    if (!m || IsComplexMatrix(m) || IsVectorMatrix(m) || m->columns != m->rows + 1) {
        out.result = -static_cast<int>(ErrInvalidDimension);
        return out;
    }
    TVexaMatrice *reduced = nullptr;
    const TErrorCode code = RowReduceSystem(m, &reduced, true, true);
    if (code == ErrNone) {
        for (std::uint32_t r = 0; r < m->rows; ++r) {
            TBcdReal x{};
            GetRealMatrixElement(reduced, r, m->rows, &x);
            out.values.push_back(x);
        }
    } else if (code == ErrManyOrNoSolutions && reduced) {
        // Many solutions is the assumption until one contradictory row turns it into none.
        out.result = ReduceMany;
        for (std::uint32_t r = m->rows; r-- > 0;)
            if (InconsistentRow(RowOf(reduced, r))) {
                out.result = ReduceNone;
                break;
            }
        if (keepRows && out.result == ReduceMany)
            for (std::uint32_t r = 0; r < m->rows; ++r)
                out.rows.push_back(RowOf(reduced, r));
    } else {
        out.result = -static_cast<int>(code == ErrNone ? ErrInvalidDimension : code);
    }
    // Reached by each outcome after the reduction; free accepts null, so a missing result needs no
    // test.
    std::free(reduced);
    return out;
}

} // namespace linsolveapp
