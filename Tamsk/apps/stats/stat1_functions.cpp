#include "Tamsk/apps/stats/stat1_functions.h"

#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/apps/stats/stat1_texts.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/plot/object_refs.h"
#include "Tamsk/plot/plot_colours.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"

#include <string_view>
#include <vector>

namespace stat1 {

namespace {

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

TVexaObj *One() { return NewRealFromInt(1, false); }

TStat1VarAppData *Data(const TBuiltinDesc *desc) { return DataOf(AppOf(desc)); }
TStat1VarAppData *DataForWriteOf(const TBuiltinDesc *desc) { return DataForWrite(AppOf(desc)); }

int Parameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

// The analysis an unevaluated argument names (H1 .. H5): a call node of an
// analysis variable, or an identifier spelling one; -1 otherwise.
int AnalysisOfArgument(const TVexaObj *arg)
{
    std::u16string_view name;
    if (IsObjectOfType(arg, ObjIdentifier)) {
        name = std::u16string_view(IdentifierName(arg), static_cast<std::size_t>(IdentifierNameLength(arg)));
    } else if (IsObjectOfType(arg, ObjCall)) {
        const auto *call = As<TCallObj>(arg);
        if (call->leading && IsObjectOfType(call->leading, ObjIdentifier))
            return AnalysisOfArgument(call->leading);
        if (!call->desc || !call->desc->name || CallArgCount(arg) != 0)
            return -1;
        name = call->desc->name;
    } else {
        return -1;
    }
    if (name.size() == 2 && name[0] == u'H' && name[1] >= u'1' && name[1] <= u'5')
        return name[1] - u'1';
    return -1;
}

bool IsColourSelector(const TVexaObj *arg)
{
    if (!IsObjectOfType(arg, ObjCall))
        return false;
    const auto *call = As<TCallObj>(arg);
    return call->desc && call->desc->name && std::u16string_view(call->desc->name) == u"COLOR";
}

// UNCHECK, ISCHECK and CHECK n: the analysis, -1 when out of range.
int AnalysisOfNumber(TVexaObj **args, int argc)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return -1;
    const int index = n == 0 ? 9 : n - 1;
    return n < 0 || index >= AnalysisCount ? -1 : index;
}

} // namespace

CApp *AppOf(const TBuiltinDesc *desc)
{
    if (desc && desc->owner) {
        auto *owner = reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
        return owner->Number() == AppStatistics1Var ? owner : nullptr;
    }
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == AppStatistics1Var)
        return g_system->currentApp;
    return g_system->FindApp(u"Statistics 1Var");
}

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat1VarAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TStatColumn &column = data->columns[Parameter(desc)];
    if (argc >= 1) {
        TBcdReal index{};
        if (!GetRealValue(args[0], &index) || !IsIntegerReal(&index))
            return ErrorObject(ErrBadArgumentType);
        std::int32_t n = 0;
        if (!GetIntValue(args[0], &n, false))
            return ErrorObject(ErrBadArgumentType);
        if (n < 1 || static_cast<std::uint32_t>(n) > column.count)
            return ErrorObject(ErrInvalidInput);
        return NewRealFromCompact(column.elements[n - 1]);
    }
    TVexaObj *list = NewList(static_cast<int>(column.count));
    if (IsErrorObject(list))
        return list;
    for (std::uint32_t i = 0; i < column.count; ++i) {
        TVexaObj *item = NewRealFromCompact(column.elements[i]);
        if (IsErrorObject(item)) {
            ReleaseObject(list);
            return item;
        }
        ListReplaceItem(list, static_cast<int>(i), item);
    }
    return list;
}

TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    TStatColumn &column = data->columns[Parameter(desc)];
    TBcdReal v{};
    if (n >= 1) {
        std::int32_t index = 0;
        if (!GetIntValue(args[0], &index, false) || !GetRealValue(value, &v) || index < 0 ||
            static_cast<std::uint32_t>(index) > column.count)
            return ErrorObject(ErrInvalidInput);
        if (index == 0) {
            if (!AppendStatColumn(column, PackCompactReal(&v)))
                return ErrorObject(ErrInvalidInput);
        } else {
            column.elements[index - 1] = PackCompactReal(&v);
        }
    } else {
        if (!IsObjectOfType(value, ObjList) || ListCount(value) > static_cast<int>(StatColumnMaxItems))
            return ErrorObject(ErrInvalidInput);
        const int count = ListCount(value);
        std::vector<TCompactReal> items(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!GetRealValue(ListItems(value)[i], &v))
                return ErrorObject(ErrInvalidInput);
            items[static_cast<std::size_t>(i)] = PackCompactReal(&v);
        }
        if (!AssignStatColumn(column, items.data(), static_cast<std::uint32_t>(count)))
            return ErrorObject(ErrInvalidInput);
    }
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
        if (!IsColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        const auto &c = data->colours[i];
        return NewRealFromInt(static_cast<std::int32_t>((c[0] << 16) | (c[1] << 8) | c[2]), false);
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
        if (!IsColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        TRgb rgb{};
        if (TVexaObj *error = ObjectToRGB(value, &rgb))
            return error;
        data->colours[i][0] = rgb.red;
        data->colours[i][1] = rgb.green;
        data->colours[i][2] = rgb.blue;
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
    TObjRef ref(value);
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
    TVexaObj *stored = nullptr;
    if (IsObjectOfType(value, ObjCall)) {
        stored = value;
    } else {
        TBcdReal v{};
        if (!GetRealValue(value, &v))
            return ErrorObject(ErrInvalidInput);
        stored = NewRealObject(&v, 0, true);
        if (IsErrorObject(stored))
            return stored;
    }
    TStat1VarAppData *data = DataForWriteOf(desc);
    if (!data) {
        if (stored != value)
            ReleaseObject(stored);
        return ErrorObject(ErrInvalidInput);
    }
    const int j = Parameter(desc);
    TExprDef &slot = data->Slot(i, j);
    slot.Clear();
    if (stored == value)
        slot.SetObject(stored);
    else
        slot.TrySetObject(stored);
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
