// The language variables and functions that Statistics 1Var and 2Var share,
// written once over an app's hooks: the columns, the analysis definitions and
// colours, the Results variables, Do1VStats / Do2VStats, the side setters and
// CHECK, UNCHECK and ISCHECK. Each app's functions file supplies a THooks
// record; the app's own EnsureResults, LowestChecked, CheckAnalysis,
// EvaluateAnalysis, ComputeAnalysis and ClearAnalysisData are found by the
// data's namespace.
//
// A THooks record has (TStatHooksOf gives the first four lines from the
// data's layout):
//   TData, TResults            the app data and a results block
//   letter, columnLetter       the analysis and column letters (H, D; S, C)
//   slotCount, requiredSlots, analysisCount, resultsValid
//   AppOf, DataOf, DataForWrite
//   GetType, SetType                   the analysis type variables
//   DefinitionChanging(data, i)        before an analysis definition is written
//   SlotStored(data, i, j, stored)     after slot j took a definition (Store's result)
//   SideChanged(data, i, j)            after a side setter wrote slot j
#pragma once

#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/apps/stats/core/stat_variables.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <cstdint>

template <class TDataOf>
struct TStatHooksOf {
    using TData = TDataOf;
    using TLayout = typename TData::TLayout;
    using TResults = typename TData::TResults;
    static constexpr char16_t letter = TLayout::analysisLetter;
    static constexpr char16_t columnLetter = TLayout::columnLetter;
    static constexpr int slotCount = TLayout::slotsPerAnalysis;
    static constexpr int requiredSlots = TLayout::requiredSlots;
    static constexpr int analysisCount = StatAnalysisCount;
    static constexpr std::uint32_t resultsValid = TLayout::resultsValid;

    // The app instance of a descriptor: its owner, else the current app when
    // it is the layout's, else the library's.
    static CApp *AppOf(const TBuiltinDesc *desc) { return StatAppOf(desc, TLayout::appNumber, TLayout::appName); }
    static TData *DataOf(CApp *app) { return StatAppDataOf<TData>(app); }
    static TData *DataForWrite(CApp *app) { return StatAppDataForWrite<TData>(app); }
};

inline bool StatCallFailed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

// The value of a type variable (H1Type, S1Type, ...): an integer real
// 1 .. maxType, else 0.
inline std::int32_t StatTypeNumber(TVexaObj *value, int maxType)
{
    TBcdReal v{};
    std::int32_t type = 0;
    if (!IsObjectOfType(value, ObjReal) || !GetRealValue(value, &v) || !IsIntegerReal(&v) ||
        !GetIntValue(value, &type, false) || type < 1 || type > maxType)
        return 0;
    return type;
}

template <class THooks>
typename THooks::TData *StatDataOf(const TBuiltinDesc *desc)
{
    return THooks::DataOf(THooks::AppOf(desc));
}

template <class THooks>
typename THooks::TData *StatDataForWrite(const TBuiltinDesc *desc)
{
    return THooks::DataForWrite(THooks::AppOf(desc));
}

inline int StatParameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

template <class THooks>
TVexaObj *StatGetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    auto *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return StatColumnValue(data->columns[StatParameter(desc)], args, argc);
}

template <class THooks>
TVexaObj *StatSetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    if (TVexaObj *error = StoreStatColumn(data->columns[StatParameter(desc)], value, args, n))
        return error;
    // Analyses on this column point into its array: their data is rebuilt.
    for (auto &a : data->analyses)
        ClearAnalysisData(a);
    data->SetFlags(0, THooks::resultsValid);
    return value;
}

template <class THooks>
TVexaObj *StatGetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    auto *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = StatParameter(desc);
    if (argc >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        return StatColourValue(data->colours[i]);
    }
    TVexaObj *items[THooks::slotCount];
    for (int j = 0; j < THooks::slotCount; ++j) {
        TVexaObj *obj = data->Slot(i, j).GetObject();
        items[j] = obj ? obj : NewStringFromText(u"", 0, false);
    }
    return NewListFromItems(items, THooks::slotCount);
}

template <class THooks>
TVexaObj *StatSetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = StatParameter(desc);
    if (n >= 1) {
        if (!IsStatColourSelector(args[0]))
            return ErrorObject(ErrInvalidInput);
        if (TVexaObj *error = StoreStatColour(data->colours[i], value))
            return error;
        return value;
    }
    THooks::DefinitionChanging(*data, i);
    // Texts are read as definitions of the app, wherever they are written.
    const appframe::CCurrentAppScope current(THooks::AppOf(desc));
    if (IsObjectOfType(value, ObjList)) {
        const int count = ListCount(value);
        if (count < 1 || count > THooks::slotCount)
            return ErrorObject(ErrInvalidInput);
        for (int j = 0; j < count; ++j) {
            TObjRef ref(ListItems(value)[j]);
            const int stored = data->Slot(i, j).Store(ref);
            THooks::SlotStored(*data, i, j, stored);
            // A side the analysis needs, cleared, ends the write and
            // unchecks the analysis; the last slot (the fit, the frequency)
            // may be empty, which is what the analysis reads without one.
            if (stored == 0 && j < THooks::requiredSlots) {
                data->SetChecked(i, false);
                break;
            }
        }
        return value;
    }
    // A user function is stored as an expression of the app's variable.
    TObjRef ref(StatDefinitionOfValue(value, THooks::AppOf(desc)));
    if (data->Slot(i, 0).Store(ref) == 0) {
        data->SetChecked(i, false);
        return value;
    }
    // The slot's object (the slot keeps it alive) or the failure.
    return ref.Get();
}

template <class THooks>
TVexaObj *StatGetResult(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = THooks::AppOf(desc);
    // Read from Home or another app, the definitions are evaluated as the
    // app's own: their names are its columns.
    const appframe::CCurrentAppScope current(app);
    auto *data = THooks::DataOf(app);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    if (!(data->Flags() & THooks::resultsValid)) {
        data = THooks::DataForWrite(app);
        const TErrorCode code = EnsureResults(*data);
        if (StatCallFailed(code))
            return ErrorObject(code);
    }
    return NewRealFromCompact(data->results.slots[StatParameter(desc) + 1]);
}

// Do1VStats / Do2VStats: the named analysis, else the lowest checked one,
// into the Results variables.
template <class THooks>
TVexaObj *StatDoStats(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const appframe::CCurrentAppScope current(THooks::AppOf(desc));
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    TErrorCode code = EnsureResults(*data);
    if (StatCallFailed(code))
        return ErrorObject(code);
    int i = LowestChecked(*data);
    if (argc >= 1) {
        i = StatAnalysisOfArgument(args[0], THooks::letter);
        if (i < 0)
            return ErrorObject(ErrInvalidInput);
    } else if (i < 0) {
        return ErrorObject(ErrNoDefinitionChecked);
    }
    if (data->results.Analysis() == i)
        return NewRealFromInt(1, false);
    code = EvaluateAnalysis(*data, i);
    if (StatCallFailed(code))
        return ErrorObject(code);
    typename THooks::TResults block;
    code = ComputeAnalysis(*data, i, 0, block);
    return StatCallFailed(code) ? ErrorObject(code) : NewRealFromInt(1, false);
}

// The side setters: slot parameter-of-desc of the analysis named first.
template <class THooks>
TVexaObj *StatSetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (argc < 2)
        return ErrorObject(ErrInvalidInput);
    const int i = StatAnalysisOfArgument(args[0], THooks::letter);
    if (i < 0)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *value = args[1];
    TVexaObj *stored = StatSideObject(value);
    if (IsErrorObject(stored))
        return stored;
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data) {
        if (stored != value)
            ReleaseObject(stored);
        return ErrorObject(ErrInvalidInput);
    }
    const int j = StatParameter(desc);
    StoreStatSide(data->Slot(i, j), stored, value);
    THooks::SideChanged(*data, i, j);
    data->SetFlags(0, THooks::resultsValid);
    return NewRealFromInt(1, false);
}

template <class THooks>
TVexaObj *StatCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return ErrorObject(ErrInvalidInput);
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TErrorCode code = CheckAnalysis(*data, n);
    return StatCallFailed(code) ? ErrorObject(code) : NewRealFromInt(1, false);
}

template <class THooks>
TVexaObj *StatUncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int i = StatAnalysisOfNumber(args, argc, THooks::analysisCount);
    if (i < 0)
        return ErrorObject(ErrOutOfBounds);
    auto *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    data->SetChecked(i, false);
    return NewRealFromInt(1, false);
}

template <class THooks>
TVexaObj *StatIsCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int i = StatAnalysisOfNumber(args, argc, THooks::analysisCount);
    if (i < 0)
        return ErrorObject(ErrOutOfBounds);
    auto *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->Checked(i) ? 1 : 0, false);
}
