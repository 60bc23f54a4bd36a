/*
 * Connects the language's distribution functions to the numeric library: arguments are read into
 * reals, a library routine is run, and its status and result go back through RealAnswer. The
 * handlers outside the normal family only name a routine and leave the count check, the reading
 * and the call to TwoParameters or ThreeParameters. The normal handlers share NormalArguments,
 * which fills in the standard mean and deviation, and two of them then derive the variance their
 * routine takes. A wrong argument count is reported before a wrong argument type, and no state is
 * kept between calls.
 */
#include "Tamsk/builtins/functions/distribution_builtins.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

namespace {

using TTwoParameter = TErrorCode (*)(const TBcdReal *a, const TBcdReal *b, TBcdReal *out);
using TThreeParameter = TErrorCode (*)(const TBcdReal *a, const TBcdReal *b, const TBcdReal *c, TBcdReal *out);

// Reads every argument as a real; false when one does not.
bool ReadAll(const THandlerArgs &in, TBcdReal *values)
{
    // Writes one entry per argument with no bound of its own, so callers must check the count
    // against the size of values first.
    for (int i = 0; i < in.Count(); ++i)
        if (!GetRealValue(in[i], &values[i]))
            return false;
    return true;
}

TVexaObj *TwoParameters(TTwoParameter routine, TVexaObj **args, int argc)
{
    // The arguments reach the routine in the order they were typed.
    const THandlerArgs in(args, argc);
    TBcdReal v[2], out = RealUndefined;
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (!ReadAll(in, v))
        return ErrorObject(ErrInvalidInput);
    return RealAnswer(routine(&v[0], &v[1], &out), &out, 0);
}

// order: which argument goes first, second and third to the routine.
TVexaObj *ThreeParameters(TThreeParameter routine, int first, int second, int third, TVexaObj **args, int argc)
{
    // first, second and third index v, so they must stay within 0 to 2. An order of 0, 1, 2 passes
    // the arguments on as typed.
    const THandlerArgs in(args, argc);
    TBcdReal v[3], out = RealUndefined;
    if (in.Count() != 3)
        return ErrorObject(ErrBadArgumentCount);
    if (!ReadAll(in, v))
        return ErrorObject(ErrInvalidInput);
    return RealAnswer(routine(&v[first], &v[second], &v[third], &out), &out, 0);
}

// The normal forms: (x) with mean 0 and deviation 1, or (mean, deviation, x).
bool NormalArguments(const THandlerArgs &in, TBcdReal *mean, TBcdReal *sigma, TBcdReal *x, TVexaObj **error)
{
    *mean = RealZero;
    *sigma = RealOne;
    // On failure *error holds the object to return and *x is left unset, so callers must return at
    // once.
    if (in.Count() != 1 && in.Count() != 3) {
        *error = ErrorObject(ErrBadArgumentCount);
        return false;
    }
    TBcdReal v[3];
    if (!ReadAll(in, v)) {
        *error = ErrorObject(ErrInvalidInput);
        return false;
    }
    // The last argument is the point in both forms: v[0] when it stands alone, v[2] after mean and
    // deviation.
    if (in.Count() == 3) {
        *mean = v[0];
        *sigma = v[1];
    }
    *x = v[in.Count() - 1];
    return true;
}

// Adapter that gives BinomialPdfReal its n, p, k order while the language function takes n, k, p.
TErrorCode BinomialOfNkp(const TBcdReal *n, const TBcdReal *k, const TBcdReal *p, TBcdReal *out)
{
    return BinomialPdfReal(n, p, k, out);
}

} // namespace

TVexaObj *NormalDensityHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal mean, sigma, x, out = RealUndefined;
    TVexaObj *error = nullptr;
    if (!NormalArguments(THandlerArgs(args, argc), &mean, &sigma, &x, &error))
        return error;
    // The density routine takes the deviation itself, unlike the two normal routines below, which
    // take the variance.
    return RealAnswer(NormalPdfReal(&x, &mean, &sigma, &out), &out, 0);
}

TVexaObj *NormalCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // With mean 10, deviation 2 and x 13, variance is 4, twice is 20 and mirrored is 7; by
    // symmetry the upper tail beyond 7 equals the probability of at most 13.
    TBcdReal mean, sigma, x, variance, twice, mirrored, out = RealUndefined;
    TVexaObj *error = nullptr;
    if (!NormalArguments(THandlerArgs(args, argc), &mean, &sigma, &x, &error))
        return error;
    // P(X <= x) is the upper tail beyond the mirror image 2 mean - x.
    TErrorCode code = MulReal(&sigma, &sigma, &variance);
    // Each step runs only if the one before succeeded, so code ends up holding the first failure.
    if (IsMathOk(code))
        code = TwiceReal(&mean, &twice);
    // The final true makes AddReal subtract, giving twice - x.
    if (IsMathOk(code))
        code = AddReal(&twice, &x, &mirrored, true);
    if (IsMathOk(code))
        code = NormalUpperTailReal(&mean, &variance, &mirrored, &out);
    return RealAnswer(code, &out, 0);
}

TVexaObj *NormalIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // The third value here is a probability, not a point; NormalArguments treats both alike, so a
    // single argument is a probability of the standard normal.
    TBcdReal mean, sigma, p, variance, out = RealUndefined;
    TVexaObj *error = nullptr;
    if (!NormalArguments(THandlerArgs(args, argc), &mean, &sigma, &p, &error))
        return error;
    TErrorCode code = MulReal(&sigma, &sigma, &variance);
    if (IsMathOk(code))
        code = NormalIcdfReal(&mean, &variance, &p, &out);
    return RealAnswer(code, &out, 0);
}

TVexaObj *BinomialHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return ThreeParameters(BinomialOfNkp, 0, 1, 2, args, argc);
}
TVexaObj *BinomialCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // No adapter is needed: this function is called as (n, p, k), unlike the density above, so the
    // arguments pass straight through.
    return ThreeParameters(BinomialCdfReal, 0, 1, 2, args, argc);
}
TVexaObj *ChiSquareHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return TwoParameters(ChiSquarePdfReal, args, argc); }
TVexaObj *ChiSquareCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return TwoParameters(ChiSquareCdfReal, args, argc);
}
TVexaObj *ChiSquareIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return TwoParameters(ChiSquareIcdfReal, args, argc);
}
TVexaObj *FisherHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return ThreeParameters(FisherPdfReal, 0, 1, 2, args, argc);
}
TVexaObj *FisherCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return ThreeParameters(FisherCdfReal, 0, 1, 2, args, argc);
}
TVexaObj *FisherIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return ThreeParameters(FisherIcdfReal, 0, 1, 2, args, argc);
}
TVexaObj *PoissonHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return TwoParameters(PoissonPdfReal, args, argc); }
TVexaObj *PoissonCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return TwoParameters(PoissonCdfReal, args, argc);
}
TVexaObj *StudentHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return TwoParameters(StudentPdfReal, args, argc); }
TVexaObj *StudentCdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return TwoParameters(StudentCdfReal, args, argc);
}
TVexaObj *StudentIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return TwoParameters(StudentIcdfReal, args, argc);
}
