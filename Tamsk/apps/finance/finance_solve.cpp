/*
 * Connects the app's state block with the TVM solvers. ProblemOf copies the state into a
 * TTvmProblem, and SolveTvmField computes one of its five values from the others and writes it
 * back into that problem only; storing it in the state is left to the caller.
 */
#include "Tamsk/apps/finance/finance_solve.h"

#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/finance/tvm.h"

namespace financeapp {

TTvmProblem ProblemOf(const std::uint8_t *state)
{
    TTvmProblem p;
    for (int i = 0; i < 5; ++i)
        p.tvm[i] = StateReal(state, TvmOffsets[i]);
    p.ppyr = StateReal(state, OffsetPPYR);
    p.cpyr = StateReal(state, OffsetCPYR);
    const TBcdReal beg = StateReal(state, OffsetBEG);
    // A stored BEG of zero means payments at the beginning of the period, and any other value
    // means the end.
    p.beginning = realv::IsZero(beg);
    return p;
}

TErrorCode SolveTvmField(TTvmProblem &p, int field)
{
    // The solver writes to a separate result, so the old value of the field survives a failure.
    TBcdReal result{};
    const std::uint8_t begin = p.beginning ? 1 : 0;
    TBcdReal *v = p.tvm;
    TErrorCode code = ErrInvalidInput;
    switch (field) {
    case FieldN:
        code = SolveTvmN(&result, &v[FieldIPYR], &v[FieldPV], &v[FieldPMT], &v[FieldFV], &p.ppyr, &p.cpyr, begin);
        break;
    case FieldIPYR:
        // The rate iteration starts from zero: the same inputs give the same rate.
        result = RealZero;
        code = SolveTvmIPYR(&v[FieldN], &result, &v[FieldPV], &v[FieldPMT], &v[FieldFV], &p.ppyr, &p.cpyr, begin,
                            nullptr, TvmOddNone);
        break;
    case FieldPV:
        code = SolveTvmPV(&v[FieldN], &v[FieldIPYR], &result, &v[FieldPMT], &v[FieldFV], &p.ppyr, &p.cpyr, begin);
        break;
    case FieldPMT:
        code = SolveTvmPMT(&v[FieldN], &v[FieldIPYR], &v[FieldPV], &result, &v[FieldFV], &p.ppyr, &p.cpyr, begin);
        break;
    case FieldFV:
        code = SolveTvmFV(&v[FieldN], &v[FieldIPYR], &v[FieldPV], &v[FieldPMT], &result, &p.ppyr, &p.cpyr, begin);
        break;
    default:
        return ErrInvalidInput;
    }
    // ErrInexact counts as success here: the value is kept, and the code still tells the caller
    // that it was rounded.
    if (SolverSucceeded(code))
        v[field] = result;
    return code;
}

} // namespace financeapp
