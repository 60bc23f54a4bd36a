// The reducing list built-ins: MAX and MIN, ΔLIST, ΠLIST and ΣLIST.
#include "Tamsk/builtins/lists_matrices/list_builtins.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <cstdint>
#include <vector>

namespace {

// The descriptor parameter that selects the minimum; with another value, or no descriptor, the
// handler looks for the maximum.
constexpr std::intptr_t kMinimum = 1;

// Whether x replaces the best so far: strictly beyond it, ties keep the first.
bool Beyond(const TBcdReal *x, const TBcdReal *best, bool minimum)
{
    return minimum ? LessReal(x, best) : LessReal(best, x);
}

TVexaObj *MatrixExtremum(const TVexaMatrice *m, bool minimum)
{
    // The elements of a complex matrix have no order.
    if (IsComplexMatrix(m))
        return ErrorObject(ErrBadArgumentType);
    TBcdReal best, x;
    const std::uint32_t n = MatrixItemCount(m);
    for (std::uint32_t i = 0; i < n; ++i) {
        GetRealMatrixItem(m, i, &x);
        // Tested before the comparison, so one undefined element decides the answer wherever it
        // stands in the matrix.
        if (x.kind == KindUndefined)
            return ErrorObject(ErrUndefinedResult);
        if (i == 0 || Beyond(&x, &best, minimum))
            best = x;
    }
    return NewRealObject(&best, 0, false);
}

// Calls an arithmetic handler on two objects outside any frame.
TVexaObj *CallDirect(TBuiltinHandler handler, TBuiltinRow row, TVexaObj *a, TVexaObj *b)
{
    // The entry after the arguments is the place of the evaluation context; null there means the
    // handler runs without one.
    TVexaObj *pair[3] = {a, b, nullptr};
    return handler(BuiltinAt(row), pair, 2);
}

void ReleaseAll(const std::vector<TVexaObj *> &objects)
{
    for (TVexaObj *obj : objects)
        ReleaseObject(obj);
}

// Folds the elements into a running total that starts at the neutral value, 0 for a sum and 1 for
// a product. Elements 1, 2, 3, 4 give 1, 3, 6, 10 as sums and 1, 2, 6, 24 as products. The first
// failing step ends the loop and its code becomes the answer.
TVexaObj *RealMatrixProduct(const TVexaMatrice *m, bool sum)
{
    TBcdReal total = sum ? RealZero : RealOne;
    TBcdReal x;
    TErrorCode code = ErrNone;
    const std::uint32_t n = MatrixItemCount(m);
    for (std::uint32_t i = 0; i < n && IsMathOk(code); ++i) {
        GetRealMatrixItem(m, i, &x);
        code = sum ? AddReal(&total, &x, &total, false) : MulReal(&total, &x, &total);
        // Rounds after each element rather than once at the end, so the order of the elements can
        // affect the last digits.
        code = RoundReal12(code, &total, false);
    }
    // An undefined total can come with a good code; it is turned into an error here instead of
    // being answered as a number.
    if (IsMathOk(code) && total.kind == KindUndefined)
        code = ErrUndefinedResult;
    return RealAnswer(code, &total, 0);
}

TVexaObj *ComplexMatrixProduct(const TVexaMatrice *m, bool sum)
{
    TBcdComplex total{sum ? RealZero : RealOne, RealZero};
    TBcdComplex z;
    TErrorCode code = ErrNone;
    const std::uint32_t n = MatrixItemCount(m);
    for (std::uint32_t i = 0; i < n && IsMathOk(code); ++i) {
        GetComplexMatrixItem(m, i, &z);
        code = sum ? AddComplex(&total, &z, &total) : MulComplex(&total, &z, &total);
    }
    return ComplexAnswer(code, &total, 0);
}

// ΠLIST or ΣLIST answered at once: a wrong argument count, or a matrix,
// reduced over its elements. False: the caller reduces the list.
bool AnsweredAtOnce(const THandlerArgs &in, bool sum, TVexaObj **answer)
{
    // After a false return the callers rely on there being exactly one argument and read in[0]
    // without counting again.
    if (in.Count() != 1) {
        *answer = ErrorObject(ErrBadArgumentCount);
        return true;
    }
    if (!IsObjectOfType(in[0], ObjMatrix))
        return false;
    const TVexaMatrice *m = MatrixOf(in[0]);
    *answer = IsComplexMatrix(m) ? ComplexMatrixProduct(m, sum) : RealMatrixProduct(m, sum);
    return true;
}

} // namespace

TVexaObj *ListMaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    const bool minimum = desc && desc->parameter == kMinimum;
    if (in.Count() < 1)
        return ErrorObject(ErrBadArgumentCount);
    if (in.Count() == 1 && IsObjectOfType(in[0], ObjMatrix))
        return MatrixExtremum(MatrixOf(in[0]), minimum);
    // One loop serves both forms: it runs over the arguments themselves, or over the items of a
    // single list.
    TVexaObj *const *items = args;
    int n = in.Count();
    if (n == 1 && IsObjectOfType(in[0], ObjList)) {
        items = ListItems(in[0]);
        n = ListCount(in[0]);
        // Without this an empty list would skip the loop and the return would read items[0], which
        // does not exist.
        if (n == 0)
            return ErrorObject(ErrInvalidInput);
    }
    int bestAt = 0;
    TBcdReal best, x;
    for (int i = 0; i < n; ++i) {
        // Each item needs a real value; a single one without it fails the whole call, even when a
        // best was already found.
        if (!GetRealValue(items[i], &x))
            return ErrorObject(ErrBadArgumentType);
        if (i == 0 || Beyond(&x, &best, minimum)) {
            best = x;
            bestAt = i;
        }
    }
    // Answers the original object, not a new real made from best, so its own type is kept. For the
    // maximum of {3, 7, 7} bestAt stays 1, the first 7.
    return items[bestAt];
}

TVexaObj *DeltaListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1 || !IsObjectOfType(in[0], ObjList))
        return ErrorObject(ErrBadArgumentType);
    const int n = ListCount(in[0]);
    if (n < 2)
        return ErrorObject(ErrInvalidDimension);
    TVexaObj *const *items = ListItems(in[0]);
    std::vector<TVexaObj *> differences;
    differences.reserve(static_cast<std::size_t>(n - 1));
    for (int i = 1; i < n; ++i) {
        // Each item minus the one before it: {1, 4, 9} gives 3 and 5, one result fewer than there
        // are items.
        TVexaObj *d = CallDirect(SubtractHandler, RowSubtract, items[i], items[i - 1]);
        if (IsErrorObject(d)) {
            // No list holds the earlier differences yet, so they must be released here or they
            // would leak.
            ReleaseAll(differences);
            return d;
        }
        differences.push_back(d);
    }
    TVexaObj *list = NewListFromItems(differences.data(), n - 1);
    if (IsErrorObject(list))
        ReleaseAll(differences);
    return list;
}

TVexaObj *ProductListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TVexaObj *answer = nullptr;
    if (AnsweredAtOnce(in, false, &answer))
        return answer;
    TVexaObj *x = in[0];
    if (!IsObjectOfType(x, ObjList))
        return ErrorObject(ErrBadArgumentType);
    const int n = ListCount(x);
    if (n < 2)
        return ErrorObject(ErrInvalidDimension);
    // Starts with the list's own item, not a copy. The release in the loop therefore depends on
    // ReleaseObject leaving an object alone while the list still refers to it.
    TVexaObj *product = ListItems(x)[0];
    for (int i = 1; i < n; ++i) {
        TVexaObj *next = CallDirect(MultiplyHandler, RowMultiply, product, ListItems(x)[i]);
        // The handler may hand back its left operand as the answer, which must then survive. The
        // release comes before the error test so that the old partial product is also dropped when
        // the step fails.
        if (next != product)
            ReleaseObject(product);
        if (IsErrorObject(next))
            return next;
        product = next;
    }
    return product;
}

TVexaObj *SumListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TVexaObj *answer = nullptr;
    if (AnsweredAtOnce(in, true, &answer))
        return answer;
    TVexaObj *x = in[0];
    EvalTellerT<std::uintptr_t> teller(args, argc);
    // First call: settles the short cases, then asks for item0 + item1 and returns. The handler is
    // entered again in phase 1 with that sum in the slot. The counter kept by the teller holds the
    // index of the last item added, hence its start at 1.
    if (teller.Phase() == 0) {
        if (!IsObjectOfType(x, ObjList))
            return x;
        const int n = ListCount(x);
        if (n == 0)
            return ErrorObject(ErrInvalidDimension);
        if (n == 1)
            return ListItems(x)[0];
        std::uintptr_t *k = teller.Value();
        if (!k)
            return ErrorObject(ErrInsufficientMemory);
        *k = 1;
        teller.SetPhase(1);
        TVexaObj *node = NewCallNode2(BuiltinAt(RowAdd), ListItems(x)[0], ListItems(x)[1]);
        return IsErrorObject(node) ? node : teller.ClearSlot(node);
    }
    std::uintptr_t *k = teller.Value();
    TVexaObj **slot = teller.TakeSlot();
    // Takes the partial sum out and leaves a static zero, so the slot no longer refers to an
    // object that is returned or built into the next addition.
    TVexaObj *value = *slot;
    *slot = StaticZero();
    if (!k || !IsObjectOfType(x, ObjList))
        return value;
    // With three items the first re-entry raises the counter to 2 and adds item 2; the next raises
    // it to 3, which is the item count, so the value is the final sum. An error ends the chain
    // early and is answered as it is.
    const std::uintptr_t next = ++*k;
    if (IsErrorObject(value) || next >= static_cast<std::uintptr_t>(ListCount(x)))
        return value;
    TVexaObj *node = NewCallNode2(BuiltinAt(RowAdd), value, ListItems(x)[next]);
    // The failed node did not take over the partial sum, so it is released here.
    if (IsErrorObject(node)) {
        ReleaseObject(value);
        return node;
    }
    return teller.ClearSlot(node);
}
