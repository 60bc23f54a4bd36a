/*
 * Reads and writes the value in a variable's slot, whole or by index. An indexed write builds a
 * changed copy and swaps it in through Replace as its last step, so a failure leaves the slot with
 * its old value. Lists are handled here by 1-based position, while matrix reads go to
 * SubscriptObject and matrix writes to StoreMatrixElement.
 */
#include "Tamsk/language/builtin_routines.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/name_resolution.h"
#include "Tamsk/language/objects.h"

namespace {

// Retaining first keeps value alive when it is the very object already in the slot.
void Replace(TVexaObj **slot, TVexaObj *value)
{
    RetainObject(value);
    ReleaseObjectRef(*slot);
    *slot = value;
}

// A 1-based position within 1..count, else 0.
int Position(const TVexaObj *index, int count)
{
    std::int64_t i = 0;
    if (!GetInt64Value(index, &i, false) || i < 1 || i > count)
        return 0;
    return static_cast<int>(i);
}

TVexaObj *StoreMatrixElement(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    const TVexaMatrice *m = MatrixOf(*slot);
    std::int64_t i = 0, j = 1;
    if (!GetInt64Value(args[0], &i, false) || (n == 2 && !GetInt64Value(args[1], &j, false)))
        return ErrorObject(ErrBadArgumentType);
    // A vector takes exactly one index, any other matrix exactly two.
    if (n > 2 || (n == 2 && IsVectorMatrix(m)) || (n == 1 && !IsVectorMatrix(m)))
        return ErrorObject(ErrBadArgumentCount);
    const std::int64_t rows = IsVectorMatrix(m) ? 1 : m->rows;
    // A vector's single index is its column: index 3 becomes row 1, column 3.
    if (IsVectorMatrix(m)) {
        j = i;
        i = 1;
    }
    if (i < 1 || j < 1 || i > rows || j > m->columns)
        return ErrorObject(ErrInvalidInput);
    TBcdComplex z;
    if (!GetComplexValue(value, &z))
        return ErrorObject(ErrBadArgumentType);
    // One complex value makes the whole copy complex; a complex matrix stays complex even when the
    // new value is real.
    const bool complex = IsComplexMatrix(m) || !IsRealZero(&z.im);
    TVexaMatrice *copy = NewMatrixChecked(m->rows, m->columns, m->dimensions, MatrixFillNone, complex);
    if (!copy)
        return ErrorObject(ErrInsufficientMemory);
    for (std::uint32_t r = 0; r < m->rows; ++r)
        for (std::uint32_t c = 0; c < m->columns; ++c)
            CopyMatrixElement(copy, r, c, m, r, c);
    const auto row = static_cast<std::uint32_t>(i - 1), column = static_cast<std::uint32_t>(j - 1);
    const TErrorCode code = complex ? SetComplexMatrixElement(copy, row, column, &z)
                                    : SetRealMatrixElement(copy, row, column, &z.re);
    TVexaObj *object = AdoptMatrix(copy);
    if (!IsMathOk(code)) {
        ReleaseObject(object);
        return ErrorObject(code);
    }
    Replace(slot, object);
    return value;
}

} // namespace

TVexaObj *RecallSubscripted(TVexaObj *value, TVexaObj *const *args, int n)
{
    if (n == 0)
        return value;
    switch (ObjectType(value)) {
    case ObjMatrix: return SubscriptObject(value, args, n);
    case ObjList: {
        // Each further index goes one list deeper: {1, {5, 6}} with 2, 1 gives 5.
        TVexaObj *item = value;
        for (int k = 0; k < n; ++k) {
            if (!IsObjectOfType(item, ObjList))
                return ErrorObject(ErrInvalidInput);
            const int i = Position(args[k], ListCount(item));
            if (i == 0)
                return ErrorObject(ErrInvalidInput);
            item = ListItems(item)[i - 1];
        }
        return item;
    }
    default: return ErrorObject(ErrInvalidInput);
    }
}

TVexaObj *StoreSubscripted(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    if (n == 0) {
        Replace(slot, value);
        return value;
    }
    if (IsObjectOfType(*slot, ObjMatrix))
        return StoreMatrixElement(slot, value, args, n);
    if (!IsObjectOfType(*slot, ObjList) || n != 1)
        return ErrorObject(ErrInvalidInput);
    const int count = ListCount(*slot);
    // A list of 3 accepts positions 1 to 4; for 4 the copy is requested with 4 as its last
    // argument and the value goes to index 3.
    const int i = Position(args[0], count + 1);
    if (i == 0)
        return ErrorObject(ErrInvalidInput);
    // Position count + 1 appends an item.
    TVexaObj *copy = ListInsertItems(*slot, count, i > count ? count + 1 : count);
    if (IsErrorObject(copy))
        return copy;
    ListReplaceItem(copy, i - 1, value);
    Replace(slot, copy);
    return value;
}
