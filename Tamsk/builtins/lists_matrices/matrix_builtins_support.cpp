/*
 * Reads numeric arguments for the matrix commands and builds the request that writes a changed
 * matrix back to its variable. The readers report failure through their result and leave the error
 * code to the caller. StoreBackMatrix turns a block into an object and passes it to
 * StoreBackObject, which either returns it or wraps it in an assignment node for the interpreter.
 */
#include "Tamsk/builtins/lists_matrices/matrix_builtins_support.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"

bool ReadWholeNumber(const TVexaObj *obj, std::int64_t *out) { return GetInt64Value(obj, out, false); }

bool ReadPosition(const TVexaObj *obj, std::int64_t low, std::int64_t high, std::int64_t *out)
{
    std::int64_t n = 0;
    // *out is written only on success, so a caller's default survives a refused value.
    if (!ReadWholeNumber(obj, &n) || n < low || n > high)
        return false;
    *out = n;
    return true;
}

bool ReadCorner(const TVexaObj *obj, std::int64_t *row, std::int64_t *column)
{
    if (!IsObjectOfType(obj, ObjList) || ListCount(obj) != 2)
        return false;
    // *row may already be set when the column is refused.
    return ReadWholeNumber(ListItems(obj)[0], row) && ReadWholeNumber(ListItems(obj)[1], column) && *row >= 1 &&
           *column >= 1;
}

// Both blocks have the same shape, so a running item index addresses the same element in each.
TVexaMatrice *ComplexCopyOfMatrix(const TVexaMatrice *m)
{
    TVexaMatrice *copy = NewMatrix(m->dimensions, m->rows, m->columns, MatrixFillNone, true);
    if (!copy)
        return nullptr;
    TCompactReal parts[2];
    for (std::uint32_t i = 0, n = MatrixItemCount(m); i < n; ++i) {
        GetCompactComplexItem(m, i, parts);
        SetCompactComplexItem(copy, i, parts);
    }
    return copy;
}

TVexaObj *StoreBackObject(TVexaObj *matrix, TVexaObj *target, TVexaObj **args, int argc)
{
    if (IsErrorObject(matrix))
        return matrix;
    if (!target || IsObjectOfType(target, ObjMatrix))
        return matrix;
    // Until the node exists, the matrix must be released by itself; afterwards releasing the node
    // is enough.
    TVexaObj *assignment = NewCallNode2(BuiltinAt(RowAssign), target, matrix);
    if (IsErrorObject(assignment)) {
        ReleaseObject(matrix);
        return assignment;
    }
    EvalTeller teller(args, argc);
    if (!teller.Context()) {
        ReleaseObject(assignment);
        return ErrorObject(ErrInsufficientMemory);
    }
    teller.SetPhase(StoreBackPhase);
    return teller.ClearSlot(assignment);
}

TVexaObj *StoreBackMatrix(TVexaMatrice *block, TVexaObj **args, int argc)
{
    TVexaObj *matrix = AdoptMatrix(block);
    return StoreBackObject(matrix, argc > 0 ? args[0] : nullptr, args, argc);
}
