/*
 * Implements the app's language handlers, mostly as thin adapters over templates shared by the
 * statistics apps. THooks gives those templates this app's data type, sizes, lookups and cache
 * bookkeeping. PredX, PredY and Resid do their own work: they fetch the data for writing, have the
 * results evaluated, and then read the fit through FitInverse or FitValue. Inside, failures travel
 * as a TErrorCode; at a handler's return they become error objects.
 */
#include "Tamsk/apps/stats/stat2_functions.h"

#include "Tamsk/apps/stats/stat2_analysis.h"
#include "Tamsk/apps/stats/stat2_fits.h"
#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/apps/stats/stat_functions.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/system/app_instance.h"


namespace stat2 {

namespace {

// A compile-time policy: everything in it is static and no instance is made. The templates name
// these members, so renaming one breaks their instantiation.
struct THooks {
    using TData = TStat2VarAppData;
    using TResults = TStat2Results;
    static constexpr char16_t letter = u'S';
    // Slots 0 and 1 are the two data sides of an analysis, slot 2 its fit. The shifts by 3 * i
    // below rely on this count.
    static constexpr int slotCount = 3;
    static constexpr int analysisCount = AnalysisCount;
    static constexpr std::uint32_t resultsValid = FlagResultsValid;

    static CApp *AppOf(const TBuiltinDesc *desc) { return stat2::AppOf(desc); }
    static TData *DataOf(CApp *app) { return stat2::DataOf(app); }
    static TData *DataForWrite(CApp *app) { return stat2::DataForWrite(app); }

    // The analysis's three cached texts go with the old definition.
    static void DefinitionChanging(TData &data, int i)
    {
        // Each analysis owns three neighbouring bits of cachedTexts. For i = 1 the mask is 7 << 3
        // = 0x38, which drops bits 3 to 5; i = 4 uses bits 12 to 14, so five analyses fit in the
        // 16-bit word.
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(7u << (3 * i)));
    }
    // Slot 2 is the fit: a stored one is the user's, a cleared one none.
    static void SlotStored(TData &data, int i, int j, int stored)
    {
        // A change to a data side leaves the fit flags alone.
        if (j != 2)
            return;
        TStat2Analysis &a = data.analyses[i];
        // Only the values 0 and 1 act; with another value the flags stay as they are. Both
        // branches keep the bits they do not name: storing over 0x0090 first clears 0x0010 and
        // then gives 0x0080 | 0x002F = 0x00AF.
        if (stored == 0)
            a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~(FitSet | FitUser));
        else if (stored == 1)
            a.fitFlags = static_cast<std::uint16_t>((a.fitFlags & ~0x0010) | 0x002F);
    }
    static void SideChanged(TData &data, int i, int j)
    {
        // Drops the text of one slot only, so the others need not be built again: i = 2, j = 1
        // clears bit 7.
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * i + j)));
    }
};

bool Failed(TErrorCode code) { return StatCallFailed(code); }

int AnalysisOfArgument(const TVexaObj *arg) { return StatAnalysisOfArgument(arg, THooks::letter); }

// Two gates: the error code first, then the kind of the value. A calculation can succeed and still
// yield something that is neither an ordinary number nor a date, and that is reported as an
// infinite result.
TVexaObj *ErrorOrReal(TErrorCode code, const TBcdReal &value)
{
    if (Failed(code))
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
        // An argument that names no analysis and one that names an unchecked analysis give the
        // same error. There is no fallback to the lowest checked one once an argument was passed.
        if (*out < 0 || !data.Checked(*out))
            return ErrInvalidInput;
        return ErrNone;
    }
    *out = LowestChecked(data);
    // On failure *out stays negative, so callers must test the code before using it as an index.
    return *out < 0 ? ErrNoDefinitionChecked : ErrNone;
}

// The app's data for writing with its results evaluated; nullptr with *code
// set when there is no app or the results fail.
TStat2VarAppData *EvaluatedData(const TBuiltinDesc *desc, TErrorCode *code)
{
    TStat2VarAppData *data = StatDataForWrite<THooks>(desc);
    if (!data) {
        *code = ErrInvalidInput;
        return nullptr;
    }
    *code = EnsureResults(*data);
    // *code is set on each path, so a caller that gets nullptr can turn it into an error object
    // directly.
    return Failed(*code) ? nullptr : data;
}

// PredX and PredY: the fit read one way or the other at the argument.
TVexaObj *Predict(const TBuiltinDesc *desc, TVexaObj **args, int argc,
                  TErrorCode (*read)(const TStat2VarAppData &, const TBcdReal &, TBcdReal *))
{
    TBcdReal in{};
    // The argument is tested before the data are fetched, so a wrong type is reported without
    // evaluating any results.
    if (argc < 1 || !GetRealValue(args[0], &in))
        return ErrorObject(ErrBadArgumentType);
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    TBcdReal out{};
    // `read` gets no analysis, only the data: it works on the current fit, which EvaluatedData has
    // just made available.
    code = read(*data, in, &out);
    return ErrorOrReal(code, out);
}

} // namespace

CApp *AppOf(const TBuiltinDesc *desc)
{
    return StatAppOf(desc, AppStatistics2Var, u"Statistics 2Var");
}

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatGetColumn<THooks>(desc, args, argc);
}

TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    return StatSetColumn<THooks>(desc, value, args, n);
}

TVexaObj *GetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatGetAnalysis<THooks>(desc, args, argc);
}

TVexaObj *SetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    return StatSetAnalysis<THooks>(desc, value, args, n);
}

TVexaObj *GetAnalysisType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat2VarAppData *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TStat2Analysis &a = data->analyses[StatParameter(desc)];
    // The user flag is tested first and hides whatever FitType() holds. Otherwise the language
    // counts from 1 where the flags count from 0: fit type 0 reads as 1.
    return NewRealFromInt((a.fitFlags & FitUser) ? 12 : a.FitType() + 1, false);
}

TVexaObj *SetAnalysisType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    // Zero means that the value was not accepted as a type, which is why the language's numbers
    // start at 1.
    const std::int32_t type = StatTypeNumber(value, 12);
    if (type == 0)
        return ErrorObject(ErrInvalidInput);
    TStat2VarAppData *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    // The reverse of the + 1 in GetAnalysisType: storing 1 sets type 0, storing 12 passes 11. The
    // stored value itself is then returned as the result.
    SetFitType(*data, StatParameter(desc), type - 1);
    return value;
}

TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **, int)
{
    return StatGetResult<THooks>(desc);
}

// The argument is a y and the answer an x, hence the inverse of the fit.
TVexaObj *PredX(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitInverse);
}

TVexaObj *PredY(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitValue);
}

// Returns a list with one residual for each point of the analysis, observed y minus fitted y, in
// data order. Results are evaluated before the analysis is chosen, so an error in them takes
// precedence over a bad argument.
TVexaObj *Resid(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    int i = -1;
    code = ChosenAnalysis(*data, args, argc, &i);
    if (Failed(code))
        return ErrorObject(code);
    // The columns may have been edited in place since the analysis was read.
    code = EvaluateAnalysis(*data, i);
    if (Failed(code))
        return ErrorObject(code);
    const TStat2Analysis &a = data->analyses[i];
    TVexaObj *list = NewList(static_cast<int>(a.count));
    // If the list could not be made, `list` is already the error object to return. With a
    // user-defined fit the list goes back as NewList made it, at full length but with no residuals
    // filled in.
    if (IsErrorObject(list) || CurrentFitType(*data) == FitUserDefined)
        return list;
    for (std::uint32_t k = 0; k < a.count; ++k) {
        TBcdReal x{}, y{}, model{}, r{};
        UnpackCompactReal(a.X(k), &x);
        UnpackCompactReal(a.Y(k), &y);
        // For a point with y = 5 and a fitted value of 4.5 the residual is 0.5; a point below the
        // curve gives a negative one.
        code = FitValue(*data, x, &model);
        if (!Failed(code))
            code = SubRealRounded(&y, &model, &r);
        // One failing point fails the whole call. The half-filled list must be released here,
        // since nobody else holds it.
        if (Failed(code)) {
            ReleaseObject(list);
            return ErrorObject(code);
        }
        TVexaObj *item = NewRealObject(&r, 0, false);
        if (IsErrorObject(item)) {
            ReleaseObject(list);
            return item;
        }
        // The list already has a.count elements, so the item replaces element k and nothing is
        // appended.
        ListReplaceItem(list, static_cast<int>(k), item);
    }
    return list;
}

TVexaObj *Do2VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatDoStats<THooks>(desc, args, argc);
}

// Serves two names, told apart by the descriptor's parameter. args[0] arrives as a name and
// args[1] evaluated, according to the mask 0x2 they are registered with.
TVexaObj *SetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatSetSide<THooks>(desc, args, argc);
}

// Registered with exactly one argument, which is evaluated before the call, as for Uncheck and
// IsCheck.
TVexaObj *Check(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatCheck<THooks>(desc, args, argc);
}

TVexaObj *Uncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatUncheck<THooks>(desc, args, argc);
}

TVexaObj *IsCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatIsCheck<THooks>(desc, args, argc);
}

} // namespace stat2
