/*
 * Solves a quadratic and finds its discriminant for the language's SOLVE and DELTA. Both read
 * their three arguments through ReadReals and wrap answers with RealResult, so bad input and lack
 * of memory come back as error objects, never as null.
 */
#include "Tamsk/apps/quadex/quadex_functions.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_value_ops.h"

using namespace realv;

namespace quadexapp {

namespace {

// On failure some elements of out may already be written, so callers must not use them.
bool ReadReals(TVexaObj **args, int argc, TBcdReal out[3])
{
    if (argc != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!GetRealValue(args[i], &out[i]) || !IsFinite(out[i]))
            return false;
    return true;
}

TVexaObj *RealResult(const TBcdReal &value)
{
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

TBcdReal DeltaOf(const TBcdReal v[3]) { return Sub(Mul(v[1], v[1]), Mul(Mul(Int(4), v[0]), v[2])); }

} // namespace

TVexaObj *SolveQuadratic(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal v[3]{};
    if (!ReadReals(args, argc, v))
        return ErrorObject(ErrInvalidInput);
    // With a = 0 the equation is linear and gives -c / b; with b = 0 as well there is nothing to
    // solve for.
    if (IsZero(v[0])) {
        if (IsZero(v[1]))
            return ErrorObject(ErrInvalidInput);
        return RealResult(DivRounded(Neg(v[2]), v[1]));
    }
    const TBcdReal d = DeltaOf(v);
    TBcdReal root = RealZero;
    const TErrorCode code = SqrtReal(&d, &root);
    if (!IsMathOk(code))
        return ErrorObject(code);
    const TBcdReal twiceA = Twice(v[0]);
    // A double root is returned as a plain number, not as a list.
    if (IsZero(d))
        return RealResult(DivRounded(Neg(v[1]), twiceA));
    TBcdReal x1 = DivRounded(Add(Neg(v[1]), root), twiceA);
    TBcdReal x2 = DivRounded(Sub(Neg(v[1]), root), twiceA);
    // The order depends on the sign of a. SOLVE(1, -3, 2) has d = 1 and gives 2 and then 1, so
    // they are swapped.
    if (Less(x2, x1))
        std::swap(x1, x2);
    TVexaObj *first = RealResult(x1);
    TVexaObj *second = RealResult(x2);
    // Either object may be the error, so both are released before a fresh one is returned.
    if (IsErrorObject(first) || IsErrorObject(second)) {
        ReleaseObject(first);
        ReleaseObject(second);
        return ErrorObject(ErrInsufficientMemory);
    }
    TVexaObj *list = NewList2(first, second);
    return list ? list : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *Discriminant(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal v[3]{};
    if (!ReadReals(args, argc, v))
        return ErrorObject(ErrInvalidInput);
    TBcdReal d = DeltaOf(v);
    RoundReal12(ErrNone, &d, false);
    return RealResult(d);
}

} // namespace quadexapp
