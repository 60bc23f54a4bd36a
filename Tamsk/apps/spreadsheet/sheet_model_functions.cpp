// PredY and PredX: a fit model's value at x and the x of a value, from the
// model's number and its coefficients given one by one or as a list.
// Polynomial coefficients come highest power first and logistic ones as
// L, a, b (y = L / (1 + a e^(-b x))); the inverse of a
// polynomial is a root search that gives up after 2,000 steps.
#include "Tamsk/apps/spreadsheet/sheet_functions.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/regressions.h"
#include "Tamsk/system/system_object.h"

#include <algorithm>
#include <cstdint>

namespace spreadsheet {

namespace {

constexpr int kMostCoefficients = 5;
constexpr int kSolveStepLimit = 2000;

bool StopAfterLimit(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *, int count)
{
    return count > kSolveStepLimit;
}

TAngleMode AngleMode()
{
    return static_cast<TAngleMode>(g_system ? g_system->GetAngleMode() : AngleRadians);
}

// Model, the real at args[1] and the coefficients; false for anything
// that does not fit the model.
bool ReadModelArguments(TVexaObj **args, int argc, int *model, TBcdReal *x, TBcdReal *coef)
{
    if (argc < 2)
        return false;
    *model = FitModelOfArgument(args[0]);
    if (*model < 0 || !GetRealValue(args[1], x))
        return false;
    TVexaObj *const *items = args + 2;
    int n = argc - 2;
    if (argc == 3) {
        if (!IsObjectOfType(args[2], ObjList))
            return false;
        items = ListItems(args[2]);
        n = ListCount(args[2]);
    }
    if (n != FitModelCoefficients(*model))
        return false;
    for (int i = 0; i < n; ++i)
        if (!GetRealValue(items[i], &coef[i]))
            return false;
    if (*model == ModelLogistic) {
        // Given as L, a, b; the routines take a, b (the rate), L.
        const TBcdReal limit = coef[0];
        coef[0] = coef[1];
        coef[1] = coef[2];
        coef[2] = limit;
    }
    return true;
}

bool IsPolynomial(int model) { return model >= ModelQuadratic && model <= ModelQuartic; }

} // namespace

int FitModelOfArgument(const TVexaObj *arg)
{
    std::int32_t n = 0;
    if (!GetIntValue(arg, nullptr, false) || !GetIntValue(arg, &n, false) || n < 1 || n > 11)
        return -1;
    return n == 9 ? ModelTrigonometric : n == 11 ? ModelTrigonometric : n - 1;
}

int FitModelCoefficients(int model)
{
    if (model <= ModelInverse)
        return 2;
    if (model == ModelLogistic)
        return 3;
    if (model == ModelTrigonometric)
        return 4;
    return model - ModelQuadratic + 3;
}

TVexaObj *PredYFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    int model = 0;
    TBcdReal x{}, out{}, coef[kMostCoefficients]{};
    if (!ReadModelArguments(args, argc, &model, &x, coef))
        return ErrorObject(ErrInvalidInput);
    TErrorCode status = ErrNone;
    if (model <= ModelInverse)
        status = PredictY(model, &coef[0], &coef[1], &x, &out);
    else if (model == ModelLogistic)
        status = LogisticValueReal(coef, &x, &out);
    else if (model == ModelTrigonometric)
        status = SineModelValueReal(coef, &x, &out, AngleMode());
    else
        status = PolyValueReal(FitModelCoefficients(model), coef, &x, &out);
    return RealResult(status, &out);
}

TVexaObj *PredXFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    int model = 0;
    TBcdReal y{}, out{}, coef[kMostCoefficients]{};
    if (!ReadModelArguments(args, argc, &model, &y, coef))
        return ErrorObject(ErrInvalidInput);
    TErrorCode status = ErrNone;
    if (model <= ModelInverse)
        status = PredictX(model, &coef[0], &coef[1], &out, &y);
    else if (model == ModelLogistic)
        status = LogisticPredictX(coef, &y, &out);
    else if (model == ModelTrigonometric)
        status = SinePredictX(coef, &y, &out, AngleMode());
    else if (IsPolynomial(model))
        status = PredictXBySolve(FitModelCoefficients(model), coef, &y, &out, StopAfterLimit);
    return RealResult(status, &out);
}

} // namespace spreadsheet
