// PredY and PredX: a fit model's value at x and the x of a value, from the
// model's number and its coefficients given one by one or as a list.
// Polynomial coefficients come highest power first and logistic ones as
// L, a, b (y = L / (1 + a e^(-b x))); the inverse of a
// polynomial is a root search that gives up after 2,000 steps.
#include "Tamsk/apps/spreadsheet/sheet_functions.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/system/core/system_object.h"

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

// One direction of a prediction, by the kind of model: from the model, its
// coefficients and the real given, the real predicted.
using TPredict = TErrorCode (*)(int model, TBcdReal *coef, TBcdReal *in, TBcdReal *out);
struct TPrediction {
    TPredict simple, logistic, trigonometric, polynomial;
};

const TPrediction kPredictY{
    [](int model, TBcdReal *coef, TBcdReal *x, TBcdReal *out) { return PredictY(model, &coef[0], &coef[1], x, out); },
    [](int, TBcdReal *coef, TBcdReal *x, TBcdReal *out) { return LogisticValueReal(coef, x, out); },
    [](int, TBcdReal *coef, TBcdReal *x, TBcdReal *out) { return SineModelValueReal(coef, x, out, AngleMode()); },
    [](int model, TBcdReal *coef, TBcdReal *x, TBcdReal *out) {
        return PolyValueReal(FitModelCoefficients(model), coef, x, out);
    }};

const TPrediction kPredictX{
    [](int model, TBcdReal *coef, TBcdReal *y, TBcdReal *out) { return PredictX(model, &coef[0], &coef[1], out, y); },
    [](int, TBcdReal *coef, TBcdReal *y, TBcdReal *out) { return LogisticPredictX(coef, y, out); },
    [](int, TBcdReal *coef, TBcdReal *y, TBcdReal *out) { return SinePredictX(coef, y, out, AngleMode()); },
    [](int model, TBcdReal *coef, TBcdReal *y, TBcdReal *out) {
        return PredictXBySolve(FitModelCoefficients(model), coef, y, out, StopAfterLimit);
    }};

// The polynomial models are the ones left (model numbers 7 .. 9).
TVexaObj *Predict(const TPrediction &p, TVexaObj **args, int argc)
{
    int model = 0;
    TBcdReal in{}, out{}, coef[kMostCoefficients]{};
    if (!ReadModelArguments(args, argc, &model, &in, coef))
        return ErrorObject(ErrInvalidInput);
    TErrorCode status = ErrNone;
    if (model <= ModelInverse)
        status = p.simple(model, coef, &in, &out);
    else if (model == ModelLogistic)
        status = p.logistic(model, coef, &in, &out);
    else if (model == ModelTrigonometric)
        status = p.trigonometric(model, coef, &in, &out);
    else if (IsPolynomial(model))
        status = p.polynomial(model, coef, &in, &out);
    return RealResult(status, &out);
}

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

TVexaObj *PredYFunction(const TBuiltinDesc *, TVexaObj **args, int argc) { return Predict(kPredictY, args, argc); }

TVexaObj *PredXFunction(const TBuiltinDesc *, TVexaObj **args, int argc) { return Predict(kPredictX, args, argc); }

} // namespace spreadsheet
