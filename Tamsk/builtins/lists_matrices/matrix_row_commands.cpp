/*
 * Carries out the commands that insert, delete, resize, scale and swap rows and columns. A handler
 * gives RunRowCommand one command function, and RunRowCommand fetches the matrix, runs the command
 * and sorts out the result. A command ends in one of three ways: an error object, the fetched
 * matrix changed in place, or a new block to be stored back. Changing in place is allowed only
 * while the matrix has a single reference. Since a store back is evaluated by the interpreter, a
 * handler is entered again and FetchMatrixArg then supplies the stored value.
 */
#include "Tamsk/builtins/lists_matrices/matrix_row_commands.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/matrix_builtins_support.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Upper bound for an insert position and for either size given to REDIM; it keeps the later casts
// to 32 bits in range.
constexpr std::int64_t kPositionLimit = 65536;

// What a command made of the fetched matrix: an answer (an error, or the
// fetched matrix changed in place), or a new block to store back.
struct TRowOutcome {
    // At most one of the two fields is set. An answer equal to the fetched matrix means that it
    // was changed in place.
    TVexaObj *answer = nullptr;
    TVexaMatrice *block = nullptr;
};

TRowOutcome Fail(TErrorCode code) { return {StatusObject(code), nullptr}; }

using TRowCommand = TRowOutcome (*)(TVexaObj *matrix, TVexaObj **args, int argc);

// The frame's protocol around a command: fetch the first argument, carry
// the command out, store back a new block, hand on the stored value.
TVexaObj *RunRowCommand(TVexaObj **args, int argc, TRowCommand command)
{
    TVexaObj *matrix = nullptr;
    // On false, matrix holds what the handler has to return at this point, not a matrix to work
    // on.
    if (!FetchMatrixArg(args, argc, 0, &matrix))
        return matrix;
    const TRowOutcome outcome = command(matrix, args, argc);
    // Must come before the release: the reference obtained by the fetch is handed on with the
    // answer.
    if (outcome.answer == matrix)
        return matrix;
    // The commands never return a block that points into the fetched matrix, so its reference can
    // go before the result is stored.
    ReleaseObject(matrix);
    if (outcome.answer)
        return outcome.answer;
    return StoreBackMatrix(outcome.block, args, argc);
}

// The variable holds the only reference: the matrix may change in place.
bool Unshared(const TVexaObj *matrix) { return matrix->refCount == 1; }

// The block to change: the matrix itself when unshared and of the right
// kind, else a copy (complex when asked). *inPlace tells which.
TVexaMatrice *Workspace(TVexaObj *matrix, bool complex, bool *inPlace)
{
    TVexaMatrice *m = MatrixOf(matrix);
    // A real block has no room for imaginary parts, so widening forces a copy even when the matrix
    // is unshared. A matrix that is already complex can stay in place.
    const bool widen = complex && !IsComplexMatrix(m);
    *inPlace = Unshared(matrix) && !widen;
    if (*inPlace)
        return m;
    // May be null when memory runs out; *inPlace is false then, and the caller has nothing to
    // restore.
    return widen ? ComplexCopyOfMatrix(m) : CloneMatrix(m);
}

// Pairs with Workspace: the same inPlace flag decides whether the work is already in the variable
// or must be stored back.
TRowOutcome Changed(TVexaObj *matrix, TVexaMatrice *work, bool inPlace)
{
    if (inPlace)
        return {matrix, nullptr};
    return {nullptr, work};
}

// Goes by the value, not the kind: a complex number with imaginary part 0 doesn't widen a matrix.
bool IsNonRealNumber(const TBcdComplex *z) { return !IsRealZero(&z->im); }

// ADDROW and ADDCOL.
TRowOutcome Insert(TVexaObj *matrix, TVexaObj **args, bool column)
{
    const TVexaMatrice *m = MatrixOf(matrix);
    std::int64_t n = 0;
    if (!ReadPosition(args[2], 1, kPositionLimit, &n))
        return Fail(ErrInvalidInput);
    // Users count from 1, the matrix routines from 0 with an exclusive end: position 3 becomes the
    // range 2 to 3.
    const auto at = static_cast<std::int32_t>(n - 1);
    TVexaMatrice *grown = nullptr;
    // For a vector the column flag has no effect: both commands insert one number among the
    // elements.
    if (IsVectorMatrix(m)) {
        TBcdComplex z;
        // One past the last element is allowed and appends.
        if (n > std::int64_t{m->columns} + 1 || !GetComplexValue(args[1], &z))
            return Fail(ErrBadArgumentType);
        // For a vector the first pair of bounds counts elements, not rows.
        TErrorCode code = MatrixInsert(m, at, at + 1, 0, 0, &grown);
        if (code != ErrNone)
            return Fail(code);
        // Widening happens after the insert, on the private block, so m stays as it was if memory
        // runs out.
        if (IsNonRealNumber(&z) && !IsComplexMatrix(grown)) {
            TVexaMatrice *wide = ComplexCopyOfMatrix(grown);
            // The real block is no longer needed whether or not the copy succeeded, so it is freed
            // before the test.
            std::free(grown);
            if (!wide)
                return Fail(ErrInsufficientMemory);
            grown = wide;
        }
        if (IsComplexMatrix(grown))
            SetComplexMatrixItem(grown, static_cast<std::uint32_t>(at), &z);
        else
            SetRealMatrixItem(grown, static_cast<std::uint32_t>(at), &z.re);
        return {nullptr, grown};
    }
    if (!IsObjectOfType(args[1], ObjMatrix))
        return Fail(ErrBadArgumentType);
    const TVexaMatrice *item = MatrixOf(args[1]);
    // The item has to be a true vector; even a matrix of one row is refused, with an error code of
    // its own.
    if (!IsVectorMatrix(item))
        return Fail(item->rows == 1 ? ErrInvalidInput : ErrBadArgumentType);
    const std::uint32_t limit = column ? m->columns : m->rows;
    // In a matrix of 3 rows ADDROW takes 1 to 4, where 4 adds the row below the last.
    if (n > std::int64_t{limit} + 1)
        return Fail(ErrInvalidInput);
    // MatrixInsert opens the gap; the pair 0, 0 is an empty range and leaves the other direction
    // alone.
    const TErrorCode code = column ? MatrixInsert(m, 0, 0, at, at + 1, &grown) : MatrixInsert(m, at, at + 1, 0, 0, &grown);
    if (code != ErrNone)
        return Fail(code);
    // Keeps the imaginary parts of the item, which the real branch of the loop below would drop.
    if (IsComplexMatrix(item) && !IsComplexMatrix(grown)) {
        TVexaMatrice *wide = ComplexCopyOfMatrix(grown);
        std::free(grown);
        if (!wide)
            return Fail(ErrInsufficientMemory);
        grown = wide;
    }
    // An item that is too long is cut: a vector of 3 added as a column to 2 rows writes 2
    // elements. One that is too short leaves the rest of the gap as MatrixInsert made it.
    const std::uint32_t count = std::min(item->columns, column ? grown->rows : grown->columns);
    TCompactReal parts[2];
    for (std::uint32_t k = 0; k < count; ++k) {
        GetCompactComplexItem(item, k, parts);
        // The item runs down the new column or along the new row; at stays fixed in the other
        // direction.
        const std::uint32_t r = column ? k : static_cast<std::uint32_t>(at);
        const std::uint32_t c = column ? static_cast<std::uint32_t>(at) : k;
        if (IsComplexMatrix(grown))
            SetCompactComplexElement(grown, r, c, parts);
        else
            SetRawMatrixElement(grown, r, c, parts[0]);
    }
    return {nullptr, grown};
}

// DELROW and DELCOL: every number is checked against the shape it will meet
// (the list runs from its last item to its first) before the matrix is
// touched, so a bad number leaves the variable as it was.
TRowOutcome Delete(TVexaObj *matrix, TVexaObj **args, bool column)
{
    // A single number is treated as a list of one by pointing at the argument itself.
    TVexaObj *const *numbers = &args[1];
    int count = 1;
    if (IsObjectOfType(args[1], ObjList)) {
        numbers = ListItems(args[1]);
        count = ListCount(args[1]);
    }
    // All deletions work on a clone, so an error in the middle of the list leaves the variable
    // untouched. An empty list deletes nothing and the clone is the result.
    TVexaMatrice *work = CloneMatrix(MatrixOf(matrix));
    if (!work)
        return Fail(ErrInsufficientMemory);
    // Going backwards keeps the numbers of an ascending list valid: {2, 4} removes row 4 first and
    // row 2 is still row 2. With 5 rows, {5, 1} fails, because row 1 goes first and 5 then exceeds
    // the 4 rows left.
    for (int i = count - 1; i >= 0; --i) {
        const bool vector = IsVectorMatrix(work);
        // A vector has one row: deleting it leaves a single zero.
        const std::uint32_t limit = column ? work->columns : (vector ? 1 : work->rows);
        std::int64_t n = 0;
        if (!ReadPosition(numbers[i], 1, limit, &n)) {
            std::free(work);
            return Fail(ErrInvalidInput);
        }
        const auto at = static_cast<std::int32_t>(n - 1);
        TVexaMatrice *kept = nullptr;
        TErrorCode code;
        // In a matrix the first pair of bounds means rows and the second columns; in a vector the
        // first pair means elements. Deleting a vector's row therefore removes the range 0 to
        // columns.
        if (vector)
            code = column ? MatrixDelete(work, at, at + 1, 0, 0, &kept)
                          : MatrixDelete(work, 0, static_cast<std::int32_t>(work->columns), 0, 0, &kept);
        else
            code = column ? MatrixDelete(work, -1, 0, at, at + 1, &kept) : MatrixDelete(work, at, at + 1, -1, 0, &kept);
        // One block is owned at a time: the previous one is freed before the test, so a failed
        // deletion leaves nothing behind.
        std::free(work);
        if (code != ErrNone)
            return Fail(code);
        work = kept;
    }
    // Other holders must not see the change, so a shared matrix gets the result as a new block.
    if (!Unshared(matrix))
        return {nullptr, work};
    // The result is never larger than the matrix: it takes the block's place.
    TVexaMatrice *m = MatrixOf(matrix);
    // The copy overwrites the head too, including the reference count. The head of the living
    // object is therefore saved before it and put back after it.
    const TVexaObj head = m->head;
    std::memcpy(m, work, MatrixByteSize(work));
    m->head = head;
    std::free(work);
    return {matrix, nullptr};
}

// REDIM's size: n, {n} (vectors) or {rows, columns}.
bool ReadShape(const TVexaObj *size, std::int32_t *dimensions, std::uint32_t *rows, std::uint32_t *columns)
{
    TVexaObj *const *items = nullptr;
    int count = 1;
    if (IsObjectOfType(size, ObjList)) {
        items = ListItems(size);
        count = ListCount(size);
    }
    std::int64_t a = 0, b = 1;
    // The count is tested first, so an empty list is never indexed. Both 5 and {5} give a vector
    // of 5 elements; {2, 3} gives 2 rows and 3 columns.
    if (count < 1 || count > 2 || !ReadPosition(items ? items[0] : size, 1, kPositionLimit, &a) ||
        (count == 2 && !ReadPosition(items[1], 1, kPositionLimit, &b)))
        return false;
    *dimensions = count == 2 ? 2 : 1;
    *rows = count == 2 ? static_cast<std::uint32_t>(a) : 1;
    *columns = static_cast<std::uint32_t>(count == 2 ? b : a);
    return true;
}

// Makes a new block even when the matrix is unshared or the size stays the same.
TRowOutcome Redim(TVexaObj *matrix, TVexaObj **args, int)
{
    const TVexaMatrice *m = MatrixOf(matrix);
    std::int32_t dimensions = 1;
    std::uint32_t rows = 1, columns = 1;
    if (!ReadShape(args[1], &dimensions, &rows, &columns))
        return Fail(ErrInvalidInput);
    // The zero fill supplies the elements that the old matrix doesn't have.
    TVexaMatrice *out = NewMatrixChecked(rows, columns, dimensions, MatrixFillZero, IsComplexMatrix(m));
    if (!out)
        return Fail(ErrInsufficientMemory);
    // Elements keep their row and column and don't flow into the next row: a vector of 4 made {2,
    // 3} keeps its first 3 elements in row 1, loses the fourth and gets a row of zeros.
    for (std::uint32_t r = 0; r < std::min(rows, m->rows); ++r)
        for (std::uint32_t c = 0; c < std::min(columns, m->columns); ++c)
            CopyMatrixElement(out, r, c, m, r, c);
    return {nullptr, out};
}

// A row number of m from 1 to its rows, as an index.
bool ReadRow(const TVexaObj *obj, const TVexaMatrice *m, std::uint32_t *row)
{
    std::int64_t n = 0;
    // An upper bound taken from m means that the index can be used without another check.
    if (!ReadPosition(obj, 1, m->rows, &n))
        return false;
    *row = static_cast<std::uint32_t>(n - 1);
    return true;
}

// Writes column by column, so a failure leaves the earlier columns scaled. Undoing that is up to
// Scale.
TErrorCode ScaleRow(TVexaMatrice *m, const TBcdComplex *factor, std::uint32_t row)
{
    for (std::uint32_t c = 0; c < m->columns; ++c) {
        if (IsComplexMatrix(m)) {
            TBcdComplex z;
            GetComplexMatrixElement(m, row, c, &z);
            const TErrorCode code = MulComplex(&z, factor, &z);
            if (!IsMathOk(code))
                return code;
            SetComplexMatrixElement(m, row, c, &z);
        } else {
            TBcdReal x;
            GetRealMatrixElement(m, row, c, &x);
            // Using just the real part of the factor loses nothing: Scale asks Workspace for a
            // complex block when the imaginary part isn't zero.
            const TErrorCode code = MulRealRounded(&x, &factor->re, &x);
            if (!IsMathOk(code))
                return code;
            SetRealMatrixElement(m, row, c, &x);
        }
    }
    return ErrNone;
}

// Row target := row target + factor x row source.
TErrorCode ScaleAddRow(TVexaMatrice *m, const TBcdComplex *factor, std::uint32_t source, std::uint32_t target)
{
    // Both elements are read before the target is written, so source and target may be the same
    // row: with factor 2, an element 5 becomes 5 + 2 * 5 = 15.
    for (std::uint32_t c = 0; c < m->columns; ++c) {
        if (IsComplexMatrix(m)) {
            TBcdComplex x, y;
            GetComplexMatrixElement(m, source, c, &x);
            GetComplexMatrixElement(m, target, c, &y);
            TErrorCode code = MulComplex(&x, factor, &x);
            if (IsMathOk(code))
                code = AddComplex(&y, &x, &y);
            if (!IsMathOk(code))
                return code;
            SetComplexMatrixElement(m, target, c, &y);
        } else {
            TBcdReal x, y;
            GetRealMatrixElement(m, source, c, &x);
            GetRealMatrixElement(m, target, c, &y);
            // The product is taken with MulReal, and the rounding form is used just once, for the
            // sum.
            TErrorCode code = MulReal(&x, &factor->re, &x);
            if (IsMathOk(code))
                code = AddRealRounded(&y, &x, &y);
            if (!IsMathOk(code))
                return code;
            SetRealMatrixElement(m, target, c, &y);
        }
    }
    return ErrNone;
}

// SCALE and SCALEADD (the source row argument present for SCALEADD).
TRowOutcome Scale(TVexaObj *matrix, TVexaObj **args, bool add)
{
    // For SCALE the row read into source is the one that changes; for SCALEADD it is read and
    // target changes. The arguments are checked before a workspace is made.
    const TVexaMatrice *m = MatrixOf(matrix);
    TBcdComplex factor;
    std::uint32_t source = 0, target = 0;
    if (!GetComplexValue(args[1], &factor) || !ReadRow(args[2], m, &source) || (add && !ReadRow(args[3], m, &target)))
        return Fail(ErrInvalidInput);
    bool inPlace = false;
    TVexaMatrice *work = Workspace(matrix, IsNonRealNumber(&factor), &inPlace);
    if (!work)
        return Fail(ErrInsufficientMemory);
    // A failure part way must not leave the variable half changed.
    TVexaMatrice *saved = inPlace ? CloneMatrix(work) : nullptr;
    // Without a saved copy the old elements could not be brought back, so the command gives up
    // before it changes anything.
    if (inPlace && !saved)
        return Fail(ErrInsufficientMemory);
    const TErrorCode code = add ? ScaleAddRow(work, &factor, source, target) : ScaleRow(work, &factor, source);
    // A failed private copy is simply freed, while a matrix worked on in place gets its old bytes
    // back. saved is null in the first case, and freeing null does nothing.
    if (!IsMathOk(code)) {
        if (inPlace)
            CopyMatrixBytes(work, saved);
        else
            std::free(work);
        std::free(saved);
        return Fail(code);
    }
    std::free(saved);
    return Changed(matrix, work, inPlace);
}

TRowOutcome Swap(TVexaObj *matrix, TVexaObj **args, bool column)
{
    const TVexaMatrice *m = MatrixOf(matrix);
    // Both positions may be equal. SWAPROW on a vector accepts just row 1, since a vector has one
    // row.
    const std::uint32_t limit = column ? m->columns : m->rows;
    std::int64_t a = 0, b = 0;
    if (!ReadPosition(args[1], 1, limit, &a) || !ReadPosition(args[2], 1, limit, &b))
        return Fail(ErrInvalidInput);
    bool inPlace = false;
    // Swapping brings in no new values, so widening is never asked for.
    TVexaMatrice *work = Workspace(matrix, false, &inPlace);
    if (!work)
        return Fail(ErrInsufficientMemory);
    if (column)
        SwapMatrixColumns(work, static_cast<std::uint32_t>(a - 1), static_cast<std::uint32_t>(b - 1));
    else
        SwapMatrixRows(work, static_cast<std::uint32_t>(a - 1), static_cast<std::uint32_t>(b - 1));
    return Changed(matrix, work, inPlace);
}

} // namespace

TVexaObj *AddRowHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // The lambda captures nothing and so converts to the plain function pointer TRowCommand; the
    // flag it fixes chooses rows or columns.
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Insert(m, a, false); });
}

TVexaObj *AddColHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Insert(m, a, true); });
}

TVexaObj *DelRowHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Delete(m, a, false); });
}

TVexaObj *DelColHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Delete(m, a, true); });
}

// Redim already has the signature of a TRowCommand and needs no lambda.
TVexaObj *RedimHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RunRowCommand(args, argc, Redim); }

TVexaObj *ScaleHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Scale(m, a, false); });
}

// Shares Scale with ScaleHandler; the flag makes it read a fourth argument, the row to be changed.
TVexaObj *ScaleAddHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Scale(m, a, true); });
}

TVexaObj *SwapRowHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Swap(m, a, false); });
}

TVexaObj *SwapColHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunRowCommand(args, argc, [](TVexaObj *m, TVexaObj **a, int) { return Swap(m, a, true); });
}
