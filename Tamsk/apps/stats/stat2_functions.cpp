#include "Tamsk/apps/stats/stat2_functions.h"

#include "Tamsk/apps/stats/stat2_analysis.h"
#include "Tamsk/apps/stats/stat2_fits.h"
#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/apps/stats/stat_variables.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/plot/object_refs.h"
#include "Tamsk/system/app_instance.h"


namespace stat2 {

namespace {

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

TVexaObj *One() { return NewRealFromInt(1, false); }

TStat2VarAppData *Data(const TBuiltinDesc *desc) { return DataOf(AppOf(desc)); }
TStat2VarAppData *DataForWriteOf(const TBuiltinDesc *desc) { return DataForWrite(AppOf(desc)); }

int Parameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

int AnalysisOfArgument(const TVexaObj *arg) { return StatAnalysisOfArgument(arg, u'S'); }

TVexaObj *ErrorOrReal(TErrorCode code, const TBcdReal &value)
{
    if (Failed(code))
        return ErrorObject(code);
    if (value.kind != KindPositive && value.kind != KindNegative && value.kind != KindDate)
        return ErrorObject(ErrInfiniteResult);
    return RealResult(ErrNone, &value);
}

// The analysis of Resid and Do2VStats: the argument (checked for Resid), or
// the lowest checked one.
TErrorCode ChosenAnalysis(TStat2VarAppData &data, TVexaObj **args, int argc, bool mustBeChecked, int *out)
{
    if (argc >= 1) {
        *out = AnalysisOfArgument(args[0]);
        if (*out < 0 || (mustBeChecked && !data.Checked(*out)))
            return ErrInvalidInput;
        return ErrNone;
    }
    *out = LowestChecked(data);
    return *out < 0 ? ErrNoDefinitionChecked : ErrNone;
}

// The app's data for writing with its results evaluated; nullptr with *code
// set when there is no app or the results fail.
TStat2VarAppData *EvaluatedData(const TBuiltinDesc *desc, TErrorCode *code)
{
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data) {
        *code = ErrInvalidInput;
        return nullptr;
    }
    *code = EnsureResults(*data);
    return Failed(*code) ? nullptr : data;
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

} // namespace

CApp *AppOf(const TBuiltinDesc *desc)
{
    return StatAppOf(desc, AppStatistics2Var, u"Statistics 2Var");
}

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat2VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return StatColumnValue(data->columns[Parameter(desc)], args, argc);
}

TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    if (TVexaObj *error = StoreStatColumn(data->columns[Parameter(desc)], value, args, n))
        return error;
    // Analyses on this column point into its array: their data is rebuilt.
    for (TStat2Analysis &a : data->analyses)
        ClearAnalysisData(a);
    data->SetFlags(0, FlagResultsValid);
    return value;
}

TVexaObj *GetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat2VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = Parameter(desc);
    if (argc >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        return StatColourValue(data->colours[i]);
    }
    TVexaObj *items[3];
    for (int j = 0; j < 3; ++j) {
        TVexaObj *obj = data->Slot(i, j).GetObject();
        items[j] = obj ? obj : NewStringFromText(u"", 0, false);
    }
    return NewListFromItems(items, 3);
}

TVexaObj *SetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = Parameter(desc);
    TStat2Analysis &a = data->analyses[i];
    if (n >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        if (TVexaObj *error = StoreStatColour(data->colours[i], value))
            return error;
        return value;
    }
    data->cachedTexts = static_cast<std::uint16_t>(data->cachedTexts & ~(7u << (3 * i)));
    if (IsObjectOfType(value, ObjList)) {
        const int count = ListCount(value);
        if (count < 1 || count > 3)
            return ErrorObject(ErrInvalidInput);
        for (int j = 0; j < count; ++j) {
            TObjRef ref(ListItems(value)[j]);
            const int stored = data->Slot(i, j).Store(ref);
            if (stored == 0) {
                // A cleared slot ends the write and unchecks the analysis.
                data->SetChecked(i, false);
                if (j == 2)
                    a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~(FitSet | FitUser));
                break;
            }
            if (stored == 1 && j == 2)
                a.fitFlags = static_cast<std::uint16_t>((a.fitFlags & ~0x0010) | 0x002F);
        }
        return value;
    }
    // A user function is stored as an expression of the app's variable.
    TObjRef ref(StatDefinitionOfValue(value, AppOf(desc)));
    const int stored = data->Slot(i, 0).Store(ref);
    if (stored == 0) {
        data->SetChecked(i, false);
        return value;
    }
    // The slot's object (the slot keeps it alive) or the failure.
    return ref.Get();
}

TVexaObj *GetAnalysisType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat2VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TStat2Analysis &a = data->analyses[Parameter(desc)];
    return NewRealFromInt((a.fitFlags & FitUser) ? 12 : a.FitType() + 1, false);
}

TVexaObj *SetAnalysisType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal v{};
    std::int32_t type = 0;
    if (!IsObjectOfType(value, ObjReal) || !GetRealValue(value, &v) || !IsIntegerReal(&v) ||
        !GetIntValue(value, &type, false) || type < 1 || type > 12)
        return ErrorObject(ErrInvalidInput);
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    SetFitType(*data, Parameter(desc), type - 1);
    return value;
}

TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = AppOf(desc);
    TStat2VarAppData *data = DataOf(app);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    if (!(data->Flags() & FlagResultsValid)) {
        data = DataForWrite(app);
        const TErrorCode code = EnsureResults(*data);
        if (Failed(code))
            return ErrorObject(code);
    }
    return NewRealFromCompact(data->results.slots[Parameter(desc) + 1]);
}

TVexaObj *PredX(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitInverse);
}

TVexaObj *PredY(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return Predict(desc, args, argc, FitValue);
}

TVexaObj *Resid(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    int i = -1;
    code = ChosenAnalysis(*data, args, argc, true, &i);
    if (Failed(code))
        return ErrorObject(code);
    // The columns may have been edited in place since the analysis was read.
    code = EvaluateAnalysis(*data, i);
    if (Failed(code))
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
        if (!Failed(code))
            code = SubRealRounded(&y, &model, &r);
        if (Failed(code)) {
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

TVexaObj *Do2VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TErrorCode code = ErrNone;
    TStat2VarAppData *data = EvaluatedData(desc, &code);
    if (!data)
        return ErrorObject(code);
    int i = -1;
    code = ChosenAnalysis(*data, args, argc, false, &i);
    if (Failed(code))
        return ErrorObject(code);
    if (data->results.Analysis() == i)
        return One();
    code = EvaluateAnalysis(*data, i);
    if (Failed(code))
        return ErrorObject(code);
    TStat2Results block;
    code = ComputeAnalysis(*data, i, 0, block);
    return Failed(code) ? ErrorObject(code) : One();
}

TVexaObj *SetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (argc < 2)
        return ErrorObject(ErrInvalidInput);
    const int i = AnalysisOfArgument(args[0]);
    if (i < 0)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *value = args[1];
    TVexaObj *stored = StatSideObject(value);
    if (IsErrorObject(stored))
        return stored;
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data) {
        if (stored != value)
            ReleaseObject(stored);
        return ErrorObject(ErrInvalidInput);
    }
    StoreStatSide(data->Slot(i, Parameter(desc)), stored, value);
    data->cachedTexts = static_cast<std::uint16_t>(data->cachedTexts & ~(1u << (3 * i + Parameter(desc))));
    data->SetFlags(0, FlagResultsValid);
    return One();
}

TVexaObj *Check(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return ErrorObject(ErrInvalidInput);
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TErrorCode code = CheckAnalysis(*data, n);
    return Failed(code) ? ErrorObject(code) : One();
}

namespace {

int AnalysisOfNumber(TVexaObj **args, int argc) { return StatAnalysisOfNumber(args, argc, AnalysisCount); }

} // namespace

TVexaObj *Uncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int i = AnalysisOfNumber(args, argc);
    if (i < 0)
        return ErrorObject(ErrOutOfBounds);
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    data->SetChecked(i, false);
    return One();
}

TVexaObj *IsCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int i = AnalysisOfNumber(args, argc);
    if (i < 0)
        return ErrorObject(ErrOutOfBounds);
    TStat2VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->Checked(i) ? 1 : 0, false);
}

} // namespace stat2
