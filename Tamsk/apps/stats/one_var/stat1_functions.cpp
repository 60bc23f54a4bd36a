/*
 * Describes the variables and functions of Statistics 1Var to the language as constant descriptor
 * tables, which FillGroups hands to the app's class storage. Shared templates build most of the
 * tables from THooks, which supplies what is particular to this app: what to discard when a
 * definition changes, and how a plot type is read and written. Changing a definition or a plot
 * type drops the evaluated data and the results-valid flag, so EnsureResults has to compute again.
 */
#include "Tamsk/apps/stats/one_var/stat1_functions.h"

#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/apps/stats/core/stat_app_class.h"
#include "Tamsk/apps/stats/core/stat_app_tables.h"
#include "Tamsk/apps/stats/core/stat_functions.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace stat1 {

namespace {

struct THooks : TStatHooksOf<TStat1VarAppData> {
    // The texts and the evaluated data go with the old definition.
    static void DefinitionChanging(TData &data, int i)
    {
        DropText(data, i, 0);
        DropText(data, i, 1);
        ClearAnalysisData(data.analyses[i]);
        data.SetFlags(0, FlagResultsValid);
    }
    static void SlotStored(TData &, int, int, int) {}
    // Just the changed side's text goes (0 the sample, 1 the frequency), but evaluated data is
    // kept per analysis, so it is cleared whatever the side.
    static void SideChanged(TData &data, int i, int j)
    {
        DropText(data, i, j);
        ClearAnalysisData(data.analyses[i]);
    }
    // H1Type .. H5Type: the plot type, 1 .. 6.
    static TVexaObj *GetType(const TBuiltinDesc *desc, TVexaObj **args, int argc);
    static TVexaObj *SetType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
};

TVexaObj *THooks::GetType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat1VarAppData *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    // The stored type counts from 0 and the language's from 1, so a stored 0 reads as 1.
    return NewRealFromInt(data->analyses[StatParameter(desc)].plotType + 1, false);
}

TVexaObj *THooks::SetType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    // The value is tested before the data is asked for, so a bad type changes nothing. 0 can mean
    // refusal because valid types start at 1.
    const std::int32_t type = StatTypeNumber(value, PlotTypeCount);
    if (type == 0)
        return ErrorObject(ErrInvalidInput);
    TStat1VarAppData *data = StatDataForWrite<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int i = StatParameter(desc);
    SetPlotType(*data, i, type - 1);
    // The frequency is read or not by type: the data is rebuilt.
    ClearAnalysisData(data->analyses[i]);
    data->SetFlags(0, FlagResultsValid);
    return value;
}

// Hwidth: a positive real, like the ticks.
TVexaObj *SetBinWidth(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    // Hmin and Hmax have no such test when stored; their order is checked when a histogram is set
    // up for plotting.
    return SetAppVarReal(desc, value, AppTestPositiveReal);
}

// Selector = results slot - 1, in the catalogue's order.
constexpr TStatResultName kResultNames[] = {
    {u"NbItem", 11}, {u"MinVal", 6}, {u"Q\u2081", 7}, {u"MedVal", 8}, {u"Q\u2083", 9}, {u"MaxVal", 10},
    {u"\u03A3X", 4}, {u"\u03A3X2", 5}, {u"MeanX", 0}, {u"sX", 1}, {u"\u03C3X", 2}, {u"serrX", 3},
};
// The menus' descriptive names of the Results variables, in the same order:
// the Stats view's row descriptions.
constexpr std::uint32_t kResultDescriptions[] = {794, 808, 810, 812, 814, 816, 774, 776, 772, 796, 800, 804};
// This proves equal lengths only. The order has to be kept by hand, since entry k of one table
// describes entry k of the other.
static_assert(std::size(kResultDescriptions) == std::size(kResultNames));
constexpr auto kResultVariables = [] {
    auto descs = StatResultVariables<THooks>(kResultNames);
    for (std::size_t k = 0; k < descs.size(); ++k)
        descs[k].menuEntry = kResultDescriptions[k];
    return descs;
}();

constexpr auto kSymbolicVariables = StatSymbolicVariables<THooks>();

// The histogram's reals lead the plot variables.
constexpr auto kPlotVariables = StatPlotVariables(
    TStatDescs<3>{StatVariable(u"Hmin", GetAppVarReal, SetAppVarRealUnchecked, WordHmin),
                  StatVariable(u"Hmax", GetAppVarReal, SetAppVarRealUnchecked, WordHmax),
                  StatVariable(u"Hwidth", GetAppVarReal, SetBinWidth, WordHwidth)},
    TStatDescs<0>{});

constexpr auto kNumericVariables = StatNumericVariables<THooks>();

constexpr auto kFunctions = StatFunctions<THooks>(u"Do1VStats", u"SetFreq", u"SetSample");

} // namespace

CApp *AppOf(const TBuiltinDesc *desc) { return THooks::AppOf(desc); }

void FillGroups(TStatAppStorage &storage)
{
    SetStatGroups(storage, kResultVariables, kSymbolicVariables, kPlotVariables, kNumericVariables, kFunctions);
}

} // namespace stat1
