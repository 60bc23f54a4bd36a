#include "Tamsk/apps/stats/stat1_functions.h"

#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/apps/stats/stat_variables.h"
#include "Tamsk/apps/stats/stat1_texts.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/plot/object_refs.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_vars.h"


namespace stat1 {

namespace {

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

TVexaObj *One() { return NewRealFromInt(1, false); }

TStat1VarAppData *Data(const TBuiltinDesc *desc) { return DataOf(AppOf(desc)); }
TStat1VarAppData *DataForWriteOf(const TBuiltinDesc *desc) { return DataForWrite(AppOf(desc)); }

int Parameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

int AnalysisOfArgument(const TVexaObj *arg) { return StatAnalysisOfArgument(arg, u'H'); }

int AnalysisOfNumber(TVexaObj **args, int argc) { return StatAnalysisOfNumber(args, argc, AnalysisCount); }

} // namespace

CApp *AppOf(const TBuiltinDesc *desc)
{
    return StatAppOf(desc, AppStatistics1Var, u"Statistics 1Var");
}

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat1VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return StatColumnValue(data->columns[Parameter(desc)], args, argc);
}

TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    if (TVexaObj *error = StoreStatColumn(data->columns[Parameter(desc)], value, args, n))
        return error;
    // Analyses on this column point into its array: their data is rebuilt.
    for (TStat1Analysis &a : data->analyses)
        ClearAnalysisData(a);
    data->SetFlags(0, FlagResultsValid);
    return value;
}

TVexaObj *GetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat1VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = Parameter(desc);
    if (argc >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        return StatColourValue(data->colours[i]);
    }
    TVexaObj *items[2];
    for (int j = 0; j < 2; ++j) {
        TVexaObj *obj = data->Slot(i, j).GetObject();
        items[j] = obj ? obj : NewStringFromText(u"", 0, false);
    }
    return NewListFromItems(items, 2);
}

TVexaObj *SetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = Parameter(desc);
    if (n >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        if (TVexaObj *error = StoreStatColour(data->colours[i], value))
            return error;
        return value;
    }
    DropText(*data, i, 0);
    DropText(*data, i, 1);
    ClearAnalysisData(data->analyses[i]);
    data->SetFlags(0, FlagResultsValid);
    if (IsObjectOfType(value, ObjList)) {
        const int count = ListCount(value);
        if (count < 1 || count > 2)
            return ErrorObject(ErrInvalidInput);
        for (int j = 0; j < count; ++j) {
            TObjRef ref(ListItems(value)[j]);
            if (data->Slot(i, j).Store(ref) == 0) {
                // A cleared slot ends the write and unchecks the analysis.
                data->SetChecked(i, false);
                break;
            }
        }
        return value;
    }
    // A user function is stored as an expression of the app's variable.
    TObjRef ref(StatDefinitionOfValue(value, AppOf(desc)));
    if (data->Slot(i, 0).Store(ref) == 0) {
        data->SetChecked(i, false);
        return value;
    }
    // The slot's object (the slot keeps it alive) or the failure.
    return ref.Get();
}

TVexaObj *GetPlotType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat1VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->analyses[Parameter(desc)].plotType + 1, false);
}

TVexaObj *SetPlotTypeVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal v{};
    std::int32_t type = 0;
    if (!IsObjectOfType(value, ObjReal) || !GetRealValue(value, &v) || !IsIntegerReal(&v) ||
        !GetIntValue(value, &type, false) || type < 1 || type > PlotTypeCount)
        return ErrorObject(ErrInvalidInput);
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = Parameter(desc);
    SetPlotType(*data, i, type - 1);
    // The frequency is read or not by type: the data is rebuilt.
    ClearAnalysisData(data->analyses[i]);
    data->SetFlags(0, FlagResultsValid);
    return value;
}

TVexaObj *SetBinWidth(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return SetAppVarReal(desc, value, AppTestPositiveReal);
}

TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = AppOf(desc);
    TStat1VarAppData *data = DataOf(app);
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

TVexaObj *Do1VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    TErrorCode code = EnsureResults(*data);
    if (Failed(code))
        return ErrorObject(code);
    int i = LowestChecked(*data);
    if (argc >= 1) {
        i = AnalysisOfArgument(args[0]);
        if (i < 0)
            return ErrorObject(ErrInvalidInput);
    } else if (i < 0) {
        return ErrorObject(ErrNoDefinitionChecked);
    }
    if (data->results.Analysis() == i)
        return One();
    code = EvaluateAnalysis(*data, i);
    if (Failed(code))
        return ErrorObject(code);
    TStat1Results block;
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
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data) {
        if (stored != value)
            ReleaseObject(stored);
        return ErrorObject(ErrInvalidInput);
    }
    const int j = Parameter(desc);
    StoreStatSide(data->Slot(i, j), stored, value);
    DropText(*data, i, j);
    ClearAnalysisData(data->analyses[i]);
    data->SetFlags(0, FlagResultsValid);
    return One();
}

TVexaObj *Check(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return ErrorObject(ErrInvalidInput);
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TErrorCode code = CheckAnalysis(*data, n);
    return Failed(code) ? ErrorObject(code) : One();
}

TVexaObj *Uncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int i = AnalysisOfNumber(args, argc);
    if (i < 0)
        return ErrorObject(ErrOutOfBounds);
    TStat1VarAppData *data = DataForWriteOf(desc);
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
    TStat1VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->Checked(i) ? 1 : 0, false);
}

} // namespace stat1
