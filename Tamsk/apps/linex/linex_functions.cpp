/*
 * Computes a line's slope and intercept from real arguments, which ReadReals checks and RealResult
 * turns into an object or an error.
 */
#include "Tamsk/apps/linex/linex_functions.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"

using namespace realv;

namespace linexapp {

namespace {

// Fails on a wrong count, a non-real or an infinity; out may then be partly filled.
bool ReadReals(TVexaObj **args, int argc, int wanted, TBcdReal *out)
{
    if (argc != wanted)
        return false;
    for (int i = 0; i < argc; ++i)
        if (!GetRealValue(args[i], &out[i]) || !IsFinite(out[i]))
            return false;
    return true;
}

TVexaObj *RealResult(const TBcdReal &value, TErrorCode failure)
{
    if (!IsDefined(value))
        return ErrorObject(failure);
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

} // namespace

TVexaObj *SolveForSlope(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal v[4]{};
    if (!ReadReals(args, argc, 4, v) || Equal(v[0], v[1]))
        return ErrorObject(ErrInfiniteResult);
    // For 1, 3, 2, 8 this is (2 - 8) / (1 - 3) = 3.
    return RealResult(DivRounded(Sub(v[2], v[3]), Sub(v[0], v[1])), ErrInfiniteResult);
}

TVexaObj *SolveForYIntercept(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal v[3]{};
    if (!ReadReals(args, argc, 3, v))
        return ErrorObject(ErrInvalidInput);
    // For 2, 7, 3 this is 7 - 2 * 3 = 1.
    return RealResult(SubRounded(v[1], Mul(v[0], v[2])), ErrInvalidInput);
}

} // namespace linexapp
