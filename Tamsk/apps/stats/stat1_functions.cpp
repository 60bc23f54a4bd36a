/*
 * Implements the app's variable and function handlers, mostly by forwarding to the Stat templates
 * with THooks as their policy. Through THooks the templates reach the app instance and its data,
 * and report a changed definition or side so that texts and evaluated data derived from it are
 * dropped. Plot types and the bin width are handled directly, without a template of their own.
 */
#include "Tamsk/apps/stats/stat1_functions.h"

#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/apps/stats/stat1_texts.h"
#include "Tamsk/apps/stats/stat_functions.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_vars.h"


namespace stat1 {

namespace {

struct THooks {
    using TData = TStat1VarAppData;
    using TResults = TStat1Results;
    static constexpr char16_t letter = u'H';
    static constexpr int slotCount = 2;
    static constexpr int analysisCount = AnalysisCount;
    static constexpr std::uint32_t resultsValid = FlagResultsValid;

    // The stat1:: qualifier is needed: inside the struct a bare AppOf would find this member and
    // call itself without end. The same holds for DataOf and DataForWrite below.
    static CApp *AppOf(const TBuiltinDesc *desc) { return stat1::AppOf(desc); }
    static TData *DataOf(CApp *app) { return stat1::DataOf(app); }
    static TData *DataForWrite(CApp *app) { return stat1::DataForWrite(app); }

    // The texts and the evaluated data go with the old definition.
    static void DefinitionChanging(TData &data, int i)
    {
        // Side 0 is the sample and side 1 the frequency, the same numbers SetSide gets as its
        // parameter.
        DropText(data, i, 0);
        DropText(data, i, 1);
        ClearAnalysisData(data.analyses[i]);
        data.SetFlags(0, FlagResultsValid);
    }
    static void SlotStored(TData &, int, int, int) {}
    static void SideChanged(TData &data, int i, int j)
    {
        // The other side keeps its text, while the evaluated data goes for the whole analysis.
        DropText(data, i, j);
        ClearAnalysisData(data.analyses[i]);
    }
};

} // namespace

CApp *AppOf(const TBuiltinDesc *desc)
{
    return StatAppOf(desc, AppStatistics1Var, u"Statistics 1Var");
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

// Types are stored from 0 and shown from 1: a stored 0 reads as 1.
TVexaObj *GetPlotType(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TStat1VarAppData *data = StatDataOf<THooks>(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->analyses[StatParameter(desc)].plotType + 1, false);
}

TVexaObj *SetPlotTypeVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    // Tested before the data is requested for writing, so a refused value changes nothing.
    // StatTypeNumber answers 0 for a refusal, which is why types count from 1 here; a 6 is stored
    // as 5.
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
    // Results computed under the old type no longer count as valid.
    data->SetFlags(0, FlagResultsValid);
    return value;
}

TVexaObj *SetBinWidth(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return SetAppVarReal(desc, value, AppTestPositiveReal);
}

TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **, int)
{
    return StatGetResult<THooks>(desc);
}

TVexaObj *Do1VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatDoStats<THooks>(desc, args, argc);
}

TVexaObj *SetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return StatSetSide<THooks>(desc, args, argc);
}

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

} // namespace stat1
