/*
 * Answers calls from the language by turning arguments or the stored system into an augmented
 * matrix, reducing it and wrapping the outcome as an object. The solving functions work on their
 * arguments alone, while the variables first find the app's instance and load its state. Both ways
 * go through ReduceSystem, so singular systems give the same errors in each.
 */
#include "Tamsk/apps/linsolve/linsolve_functions.h"

#include "Tamsk/apps/app_function_values.h"
#include "Tamsk/apps/linsolve/linsolve_reduce.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>
#include <vector>

namespace linsolveapp {

namespace {

TVexaObj *ReductionError(int result)
{
    // Called for results other than ReduceUnique. The two singular verdicts are positive and
    // anything else is minus an error code, so negating it gives the code back.
    if (result == ReduceMany)
        return ErrorObject(ErrManySolutions);
    if (result == ReduceNone)
        return ErrorObject(ErrNoSolution);
    return ErrorObject(static_cast<TErrorCode>(-result));
}

using appframe::RealResult;

TVexaObj *ValueList(const std::vector<TBcdReal> &values)
{
    return appframe::RealListResult(values.data(), static_cast<int>(values.size()));
}

TVexaObj *Solve(const TVexaMatrice *m)
{
    // The reduced rows are not asked for, since a system with many solutions ends as an error
    // here.
    const TReduction r = ReduceSystem(m, false);
    return r.result == ReduceUnique ? ValueList(r.values) : ReductionError(r.result);
}

// A 1-based index argument within 1 .. count; 0 when it is not one.
int IndexOf(TVexaObj *arg, int count)
{
    // Zero can mean failure because valid indexes start at 1; callers subtract 1 after checking.
    std::int32_t i = 0;
    if (!arg || !GetIntValue(arg, &i, false) || i < 1 || i > count)
        return 0;
    return i;
}

// The system of a function's app; false when there is none.
bool SystemOf(const TBuiltinDesc *desc, TLinSystem &s)
{
    CApp *app = LinSolveAppOf(desc);
    s = LoadSystem(app);
    return app != nullptr;
}

} // namespace

CApp *LinSolveAppOf(const TBuiltinDesc *desc) { return appframe::OwnerApp(desc, AppLinearSolver, u"Linear Solver"); }

TLinSystem LoadSystem(CApp *app) { return TStateHooks::Load(app); }

void StoreSystem(CApp *app, const TLinSystem &system) { TStateHooks::Store(app, system); }

TVexaObj *SolveSystemFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc == 1) {
        if (!IsObjectOfType(args[0], ObjMatrix))
            return ErrorObject(ErrInvalidInput);
        const TVexaMatrice *m = MatrixOf(args[0]);
        // The matrix form takes any number of unknowns, as long as there is one column more than
        // rows.
        if (IsVectorMatrix(m) || IsComplexMatrix(m) || m->columns != m->rows + 1)
            return ErrorObject(ErrInvalidInput);
        return Solve(m);
    }
    // Finds the smallest n with n (n + 1) at least argc. For 12 arguments it stops at n = 3 and
    // the count fits; for 7 it also stops at 3, but 12 is not 7, so the call is refused.
    int n = 1;
    while (n * (n + 1) < argc)
        ++n;
    if (argc < 2 || n * (n + 1) != argc)
        return ErrorObject(ErrInvalidInput);
    TVexaMatrice *m = NewMatrix(2, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n + 1), MatrixFillZero,
                                false);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    for (int i = 0; i < argc; ++i) {
        TBcdReal x{};
        if (!GetRealValue(args[i], &x)) {
            // The matrix belongs to this function until the end, so an early exit has to free it
            // too.
            std::free(m);
            return ErrorObject(ErrBadArgumentType);
        }
        SetRealMatrixItem(m, static_cast<std::uint32_t>(i), &x);
    }
    TVexaObj *result = Solve(m);
    std::free(m);
    return result;
}

TVexaObj *GetSystemVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TLinSystem s;
    if (!SystemOf(desc, s))
        return ErrorObject(ErrInvalidInput);
    if (argc == 0)
        return AdoptMatrix(SystemMatrix(s));
    // A wrong number of indexes gives 0, the same as an index out of range, so one test covers
    // both.
    const int row = argc == 2 ? IndexOf(args[0], s.size) : 0;
    const int column = argc == 2 ? IndexOf(args[1], s.Columns()) : 0;
    if (!row || !column)
        return ErrorObject(ErrInvalidInput);
    return RealResult(s.Element(row - 1, column - 1));
}

TVexaObj *SetSystemVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    CApp *app = LinSolveAppOf(desc);
    if (!app || !value)
        return ErrorObject(ErrInvalidInput);
    // Changes are made to a local copy and stored only at the end, so a refused value leaves the
    // app's system as it was.
    TLinSystem s = LoadSystem(app);
    if (n == 0) {
        if (!IsObjectOfType(value, ObjMatrix) || !TakeMatrix(s, MatrixOf(value)))
            return ErrorObject(ErrInvalidInput);
    } else {
        TBcdReal x{};
        const int row = n == 2 ? IndexOf(args[0], s.size) : 0;
        const int column = n == 2 ? IndexOf(args[1], s.Columns()) : 0;
        // Infinite values and dates are kept out because IsValidSlot refuses them when the state
        // block is read back.
        if (!row || !column || !GetRealValue(value, &x) || !IsFiniteReal(&x) || x.kind == KindDate)
            return ErrorObject(ErrInvalidInput);
        s.SetElement(row - 1, column - 1, x);
    }
    StoreSystem(app, s);
    return value;
}

TVexaObj *GetSolutionVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TLinSystem s;
    if (!SystemOf(desc, s))
        return ErrorObject(ErrInvalidInput);
    TVexaMatrice *m = SystemMatrix(s);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    // Solved afresh at each read, so the result follows the current LSystem.
    const TReduction r = ReduceSystem(m, false);
    std::free(m);
    if (r.result != ReduceUnique)
        return ReductionError(r.result);
    if (argc == 0)
        return ValueList(r.values);
    // The system has s.size rows and a unique solution yields one value per row, so an index
    // within s.size is within r.values.
    const int index = argc == 1 ? IndexOf(args[0], s.size) : 0;
    if (!index)
        return ErrorObject(ErrInvalidInput);
    return RealResult(r.values[static_cast<std::size_t>(index - 1)]);
}

} // namespace linsolveapp
