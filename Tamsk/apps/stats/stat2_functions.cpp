#include "Tamsk/apps/stats/stat2_functions.h"

#include "Tamsk/apps/stats/stat2_analysis.h"
#include "Tamsk/apps/stats/stat2_fits.h"
#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/plot/object_refs.h"
#include "Tamsk/plot/plot_colours.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/system_object.h"

#include <string_view>
#include <vector>

namespace stat2 {

namespace {

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

TVexaObj *One() { return NewRealFromInt(1, false); }

TStat2VarAppData *Data(const TBuiltinDesc *desc) { return DataOf(AppOf(desc)); }
TStat2VarAppData *DataForWriteOf(const TBuiltinDesc *desc) { return DataForWrite(AppOf(desc)); }

int Parameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

// The analysis an unevaluated argument names (S1 .. S5): a call node of an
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
    if (name.size() == 2 && name[0] == u'S' && name[1] >= u'1' && name[1] <= u'5')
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
    if (desc && desc->owner) {
        auto *owner = reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
        return owner->Number() == AppStatistics2Var ? owner : nullptr;
    }
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == AppStatistics2Var)
        return g_system->currentApp;
    return g_system->FindApp(u"Statistics 2Var");
}

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TStat2VarAppData *data = Data(desc);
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
    TStat2VarAppData *data = DataForWriteOf(desc);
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
        if (!IsColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        const auto &c = data->colours[i];
        return NewRealFromInt(static_cast<std::int32_t>((c[0] << 16) | (c[1] << 8) | c[2]), false);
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
    TObjRef ref(value);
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
    TStat2VarAppData *data = DataForWriteOf(desc);
    if (!data) {
        if (stored != value)
            ReleaseObject(stored);
        return ErrorObject(ErrInvalidInput);
    }
    TExprDef &slot = data->Slot(i, Parameter(desc));
    slot.Clear();
    if (stored == value)
        slot.SetObject(stored);
    else
        slot.TrySetObject(stored);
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

// The analysis of UNCHECK and ISCHECK n, -1 when out of range.
int AnalysisOfNumber(TVexaObj **args, int argc)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return -1;
    const int index = n == 0 ? 9 : n - 1;
    return n < 0 || index >= AnalysisCount ? -1 : index;
}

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
