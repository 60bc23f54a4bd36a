/*
 * Binds the language names of the Statistics 2Var app to their handlers and registers the app with
 * its class. Constant tables pair each name with a handler and a parameter word, so one handler
 * serves a whole family of names and learns from the word which column, analysis, result or plot
 * setting is meant. InstallStatistics2VarApp wraps the tables in groups, puts the groups in
 * g_storage, and then hands that storage and the app's own table of start, record and release
 * handlers to InstallStatAppClass.
 */
#include "Tamsk/apps/stats/stat2_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/stats/stat2_functions.h"
#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/apps/stats/stat2_views.h"
#include "Tamsk/apps/stats/stat_app_class.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"

using namespace stat2;

namespace {

// A variable takes no required argument and at most `most` optional ones. When one is allowed,
// mask 0x1 has it evaluated before the handler runs; with most = 0 the mask is 0 as well. A null
// `set` leaves the name without a store handler, as for the results.
constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler get, TStoreHandler set, std::intptr_t parameter,
                                std::uint8_t most = 0)
{
    // The initialiser is positional, so the order must follow the fields of TBuiltinDesc. Function
    // below fills the same fields in the same order.
    return {name, get, set, 0, most, static_cast<std::uint16_t>(most ? 0x1 : 0), parameter, nullptr, 0, nullptr, 0,
            0, 0, nullptr, nullptr, 0};
}

// Selector = results slot - 1, in the catalogue's order.
const TBuiltinDesc kResultVariables[] = {
    Variable(u"NbItem", GetResult, nullptr, 17),  Variable(u"Corr", GetResult, nullptr, 15),
    Variable(u"CoefDet", GetResult, nullptr, 16), Variable(u"sCov", GetResult, nullptr, 13),
    Variable(u"\u03C3Cov", GetResult, nullptr, 14), Variable(u"\u03A3XY", GetResult, nullptr, 12),
    Variable(u"MeanX", GetResult, nullptr, 0),    Variable(u"\u03A3X", GetResult, nullptr, 4),
    Variable(u"\u03A3X2", GetResult, nullptr, 5), Variable(u"sX", GetResult, nullptr, 1),
    Variable(u"\u03C3X", GetResult, nullptr, 2),  Variable(u"serrX", GetResult, nullptr, 3),
    Variable(u"MeanY", GetResult, nullptr, 6),    Variable(u"\u03A3Y", GetResult, nullptr, 10),
    Variable(u"\u03A3Y2", GetResult, nullptr, 11), Variable(u"sY", GetResult, nullptr, 7),
    Variable(u"\u03C3Y", GetResult, nullptr, 8),  Variable(u"serrY", GetResult, nullptr, 9),
};

// The parameter is the zero-based analysis, so S3 and S3Type both carry 2 and reach analyses[2].
// S1 .. S5 accept one optional argument, the types none.
const TBuiltinDesc kSymbolicVariables[] = {
    Variable(u"S1", GetAnalysis, SetAnalysis, 0, 1),         Variable(u"S2", GetAnalysis, SetAnalysis, 1, 1),
    Variable(u"S3", GetAnalysis, SetAnalysis, 2, 1),         Variable(u"S4", GetAnalysis, SetAnalysis, 3, 1),
    Variable(u"S5", GetAnalysis, SetAnalysis, 4, 1),         Variable(u"S1Type", GetAnalysisType, SetAnalysisType, 0),
    Variable(u"S2Type", GetAnalysisType, SetAnalysisType, 1), Variable(u"S3Type", GetAnalysisType, SetAnalysisType, 2),
    Variable(u"S4Type", GetAnalysisType, SetAnalysisType, 3), Variable(u"S5Type", GetAnalysisType, SetAnalysisType, 4),
};

// Reals of the plot head by word index; flag bits as word 32 | bit << 8.
constexpr std::intptr_t Bit(int bit) { return 32 | (bit << 8); }
// A real takes four words, which is why the parameters go up in steps of 4: Xmin is at word 0,
// Xmax at 4 and Xtick at 24. Bit(3) gives 32 | 0x300 = 0x320, that is bit 3 of word 32. Cursor and
// Method pass a mask instead, as their handlers differ. The order of the rows is free, since the
// parameter alone says where a value lies.
const TBuiltinDesc kPlotVariables[] = {
    Variable(u"Xmin", GetAppVarReal, SetAppVarRealUnchecked, 0),
    Variable(u"Xmax", GetAppVarReal, SetAppVarRealUnchecked, 4),
    Variable(u"Ymin", GetAppVarReal, SetAppVarRealUnchecked, 8),
    Variable(u"Ymax", GetAppVarReal, SetAppVarRealUnchecked, 12),
    Variable(u"Xtick", GetAppVarReal, SetAppVarRealUnchecked, 24),
    Variable(u"Ytick", GetAppVarReal, SetAppVarRealUnchecked, 28),
    Variable(u"Axes", GetAppVarBit, SetAppVarBit, Bit(0)),
    Variable(u"Labels", GetAppVarBit, SetAppVarBit, Bit(1)),
    Variable(u"GridDots", GetAppVarBit, SetAppVarBit, Bit(2)),
    Variable(u"GridLines", GetAppVarBit, SetAppVarBit, Bit(3)),
    Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask),
    Variable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask),
    Variable(u"Recenter", GetAppVarBit, SetAppVarBit, Bit(8)),
    Variable(u"Xzoom", GetAppVarReal, SetAppVarRealUnchecked, 16),
    Variable(u"Yzoom", GetAppVarReal, SetAppVarRealUnchecked, 20),
};

// C1 is column 0 and C0 comes last as column 9, so the digit in the name is not the index.
const TBuiltinDesc kNumericVariables[] = {
    Variable(u"C1", GetColumn, SetColumn, 0, 1), Variable(u"C2", GetColumn, SetColumn, 1, 1),
    Variable(u"C3", GetColumn, SetColumn, 2, 1), Variable(u"C4", GetColumn, SetColumn, 3, 1),
    Variable(u"C5", GetColumn, SetColumn, 4, 1), Variable(u"C6", GetColumn, SetColumn, 5, 1),
    Variable(u"C7", GetColumn, SetColumn, 6, 1), Variable(u"C8", GetColumn, SetColumn, 7, 1),
    Variable(u"C9", GetColumn, SetColumn, 8, 1), Variable(u"C0", GetColumn, SetColumn, 9, 1),
};

// Bit k of `evaluated` has argument k evaluated before the call. SetDepend uses 0x2: its first
// argument arrives as the unevaluated name of an analysis, its second as a value. Resid uses 0x0
// because its only argument is such a name.
constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                std::uint8_t most, std::uint16_t evaluated, std::intptr_t parameter = 0)
{
    return {name, handler, nullptr, least, most, evaluated, parameter, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

// The analysis arguments are names, not values.
const TBuiltinDesc kFunctions[] = {
    Function(u"PredX", PredX, 1, 1, 0x1),      Function(u"PredY", PredY, 1, 1, 0x1),
    Function(u"Resid", Resid, 0, 1, 0x0),      Function(u"Do2VStats", Do2VStats, 0, 1, 0x0),
    Function(u"SetDepend", SetSide, 2, 2, 0x2, 1), Function(u"SetIndep", SetSide, 2, 2, 0x2, 0),
    Function(u"CHECK", Check, 1, 1, 0x1),      Function(u"UNCHECK", Uncheck, 1, 1, 0x1),
    Function(u"ISCHECK", IsCheck, 1, 1, 0x1),
};

// Empty until InstallStatistics2VarApp fills it; at file scope it lives as long as the program.
TStatAppStorage g_storage;

} // namespace

// The app argument is not used, and the result is false whether or not a view was shown.
bool Stat2AppStart(CApp *)
{
    // Without a system object there is nothing to show the view, so the call is skipped.
    if (g_system)
        g_system->ShowAppView(2, nullptr);
    return false;
}

void InstallStatistics2VarApp()
{
    // Local and static, so it is built on the first call and not during static initialisation.
    // DefaultStateBlock() runs at that moment and returns a pointer to static bytes, which stays
    // valid afterwards.
    static const TStatAppTable kTable = {
        AppStatistics2Var,
        {1348, 1349, 1350, 1351, 1352, 1353, 726, 744},
        {271, 272, 274, 18, 273, 0, 0, 0},
        InstallStat2Views,
        Stat2AppStart, ReadRecord, WriteRecord, ReleaseData, RecordZeroBytes, DefaultStateBlock()};
    // Each group carries its own identifier besides its position in the array.
    g_storage.variableGroups[0] = appframe::Group(AppGroupResults, kResultVariables);
    g_storage.variableGroups[1] = appframe::Group(AppGroupSymbolic, kSymbolicVariables);
    g_storage.variableGroups[2] = appframe::Group(AppGroupPlot, kPlotVariables);
    g_storage.variableGroups[3] = appframe::Group(AppGroupNumeric, kNumericVariables);
    g_storage.functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    // Comes last, because the groups in g_storage must be filled before the class receives them.
    InstallStatAppClass(kTable, g_storage);
}
