#include "Tamsk/apps/stats/two_var/stat2_functions.h"

#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/core/stat_app_class.h"
#include "Tamsk/apps/stats/core/stat_app_tables.h"
#include "Tamsk/apps/stats/core/stat_functions.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/system/apps/app_instance.h"

namespace stat2 {

namespace {

struct THooks : TStatHooksOf<TStat2VarAppData> {
    // The analysis's three cached texts go with the old definition, and
    // results computed from it are computed again when next read.
    static void DefinitionChanging(TData &data, int i)
    {
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(7u << (3 * i)));
        if (data.results.Analysis() == i)
            data.SetFlags(0, FlagResultsValid);
    }
    // Slot 2 is the fit: a stored one is the user's, a cleared one none.
    static void SlotStored(TData &data, int i, int j, int stored)
    {
        if (j != 2)
            return;
        TStat2Analysis &a = data.analyses[i];
        if (stored == 0)
            a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~(FitSet | FitUser));
        else if (stored == 1)
            a.fitFlags = static_cast<std::uint16_t>((a.fitFlags & ~0x0010) | 0x002F);
    }
    static void SideChanged(TData &data, int i, int j)
    {
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * i + j)));
    }
    // S1Type .. S5Type: the fit type, 1 .. 12 (12 the user's fit).
    static TVexaObj *GetType(const TBuiltinDesc *desc, TVexaObj **args, int argc);
    static TVexaObj *SetType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
};

TVexaObj *THooks::GetType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat2VarAppData *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TStat2Analysis &a = data->analyses[StatParameter(desc)];
    return NewRealFromInt((a.fitFlags & FitUser) ? 12 : a.FitType() + 1, false);
}

TVexaObj *THooks::SetType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    const std::int32_t type = StatTypeNumber(value, 12);
    if (type == 0)
        return ErrorObject(ErrInvalidInput);
    TStat2VarAppData *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    SetFitType(*data, StatParameter(desc), type - 1);
    return value;
}

int AnalysisOfArgument(const TVexaObj *arg) { return StatAnalysisOfArgument(arg, THooks::letter); }

TVexaObj *ErrorOrReal(TErrorCode code, const TBcdReal &value)
{
    if (StatCallFailed(code))
        return ErrorObject(code);
    if (value.kind != KindPositive && value.kind != KindNegative && value.kind != KindDate)
        return ErrorObject(ErrInfiniteResult);
    return RealResult(ErrNone, &value);
}

// The analysis of Resid: the argument when it is checked, or the lowest
// checked one.
TErrorCode ChosenAnalysis(TStat2VarAppData &data, TVexaObj **args, int argc, int *out)
{
    if (argc >= 1) {
        *out = AnalysisOfArgument(args[0]);
        if (*out < 0 || !data.Checked(*out))
            return ErrInvalidInput;
        return ErrNone;
    }
    *out = LowestChecked(data);
    return *out < 0 ? ErrNoDefinitionChecked : ErrNone;
}

// The app's data for writing with its results evaluated; nullptr with *code
// set when there is no app or the results fail. The definitions are
// evaluated as the app's own, wherever the results are read.
TStat2VarAppData *EvaluatedData(const TBuiltinDesc *desc, TErrorCode *code)
{
    TStat2VarAppData *data = StatDataForWrite<THooks>(desc);
    if (!data) {
        *code = ErrInvalidInput;
        return nullptr;
    }
    const appframe::CCurrentAppScope current(THooks::AppOf(desc));
    *code = EnsureResults(*data);
    return StatCallFailed(*code) ? nullptr : data;
}

// PredX and PredY: the fit read one way or the other at the argument.
TVexaObj *Predict(const TBuiltinDesc *desc, TVexaObj **args, int argc,
                  TErrorCode (*read)(const TStat2VarAppData &, const TBcdReal &, TBcdReal *))
{
    TBcdReal in{};
    if (argc < 1 || !GetRealValue(args[0], &in))
        return ErrorObject(ErrBadArgumentType);
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    TBcdReal out{};
    code = read(*data, in, &out);
    return ErrorOrReal(code, out);
}

TVexaObj *PredX(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitInverse);
}

TVexaObj *PredY(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitValue);
}

// PredY's derivative rule: the current fit as its analysis keeps it (an
// expression of X, the one the Plot view draws) with X replaced by the
// argument, differentiated. A user-defined fit has no value through PredY,
// so no derivative either.
TVexaObj *PredYDerivative(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 1)
        return ErrorObject(ErrInvalidInput);
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(As<TCallObj>(node)->desc, &code);
    if (!data)
        return ErrorObject(code);
    const int i = data->results.Analysis();
    if (CurrentFitType(*data) == FitUserDefined || !(data->analyses[i].fitFlags & FitSet))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *fit = data->Slot(i, 2).GetObject();
    if (!fit)
        return ErrorObject(ErrInvalidInput);
    // Evaluating the derivative may compute the fit again into its slot.
    HoldObject(fit);
    TVexaObj *result = DifferentiateDefinition(fit, u"X", CallArgs(node)[0], variable, noEvaluation);
    HoldObject(result);
    DropObjectRef(fit);
    UnholdObject(result);
    return result;
}

constexpr TBuiltinDesc WithDerivative(TBuiltinDesc desc, TDerivativeRule rule)
{
    desc.derivative = rule;
    return desc;
}

TVexaObj *Resid(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    int i = -1;
    code = ChosenAnalysis(*data, args, argc, &i);
    if (StatCallFailed(code))
        return ErrorObject(code);
    // The columns may have been edited in place since the analysis was read.
    {
        const appframe::CCurrentAppScope current(THooks::AppOf(desc));
        code = EvaluateAnalysis(*data, i);
    }
    if (StatCallFailed(code))
        return ErrorObject(code);
    const TStat2Analysis &a = data->analyses[i];
    TVexaObj *list = NewList(static_cast<int>(a.count));
    if (IsErrorObject(list) || CurrentFitType(*data) == FitUserDefined)
        return list;
    for (std::uint32_t k = 0; k < a.count; ++k) {
        TBcdReal x{}, y{}, model{}, r{};
        UnpackCompactReal(a.X(k), &x);
        UnpackCompactReal(a.Y(k), &y);
        code = FitValue(*data, x, &model);
        if (!StatCallFailed(code))
            code = SubRealRounded(&y, &model, &r);
        if (StatCallFailed(code)) {
            ReleaseObject(list);
            return ErrorObject(code);
        }
        TVexaObj *item = NewRealObject(&r, 0, false);
        if (IsErrorObject(item)) {
            ReleaseObject(list);
            return item;
        }
        ListReplaceItem(list, static_cast<int>(k), item);
    }
    return list;
}

// Selector = results slot - 1, in the catalogue's order.
constexpr TStatResultName kResultNames[] = {
    {u"NbItem", 17}, {u"Corr", 15}, {u"CoefDet", 16}, {u"sCov", 13}, {u"\u03C3Cov", 14}, {u"\u03A3XY", 12},
    {u"MeanX", 0}, {u"\u03A3X", 4}, {u"\u03A3X2", 5}, {u"sX", 1}, {u"\u03C3X", 2}, {u"serrX", 3}, {u"MeanY", 6},
    {u"\u03A3Y", 10}, {u"\u03A3Y2", 11}, {u"sY", 7}, {u"\u03C3Y", 8}, {u"serrY", 9},
};
constexpr auto kResultVariables = StatResultVariables<THooks>(kResultNames);

constexpr auto kSymbolicVariables = StatSymbolicVariables<THooks>();

// Method follows Cursor among the plot variables.
constexpr auto kPlotVariables = StatPlotVariables(
    TStatDescs<0>{}, TStatDescs<1>{StatVariable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask)});

constexpr auto kNumericVariables = StatNumericVariables<THooks>();

constexpr auto kFunctions =
    StatJoin(TStatDescs<3>{StatFunction(u"PredX", PredX, 1, 1, 0x1),
                           WithDerivative(StatFunction(u"PredY", PredY, 1, 1, 0x1), PredYDerivative),
                           StatFunction(u"Resid", Resid, 0, 1, 0x0)},
             StatFunctions<THooks>(u"Do2VStats", u"SetDepend", u"SetIndep"));

} // namespace

CApp *AppOf(const TBuiltinDesc *desc) { return THooks::AppOf(desc); }

void FillGroups(TStatAppStorage &storage)
{
    SetStatGroups(storage, kResultVariables, kSymbolicVariables, kPlotVariables, kNumericVariables, kFunctions);
}

} // namespace stat2
