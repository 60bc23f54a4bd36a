/*
 * Describes the Statistics 1Var app to the system through tables of builtin descriptors and one
 * installer. A descriptor carries its handlers and a parameter word, so one handler can serve a
 * family of names and learn from the parameter which column, analysis, results slot or state word
 * is meant. InstallStatistics1VarApp wraps the tables in groups inside g_storage, then passes
 * these with a table of app callbacks to InstallStatAppClass.
 */
#include "Tamsk/apps/stats/stat1_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/stats/stat1_functions.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/apps/stats/stat1_views.h"
#include "Tamsk/apps/stats/stat_app_class.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"

using namespace stat1;

namespace {

// A nonzero most allows one optional argument here and sets bit 0 of the mask, so that argument
// arrives evaluated: D1 can stand bare or with one argument. With most at 0 the mask is 0 too.
constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler get, TStoreHandler set, std::intptr_t parameter,
                                std::uint8_t most = 0)
{
    return {name, get, set, 0, most, static_cast<std::uint16_t>(most ? 0x1 : 0), parameter, nullptr, 0, nullptr, 0,
            0, 0, nullptr, nullptr, 0};
}

// Selector = results slot - 1, in the catalogue's order.
const TBuiltinDesc kResultVariables[] = {
    Variable(u"NbItem", GetResult, nullptr, 11),      Variable(u"MinVal", GetResult, nullptr, 6),
    Variable(u"Q\u2081", GetResult, nullptr, 7),       Variable(u"MedVal", GetResult, nullptr, 8),
    Variable(u"Q\u2083", GetResult, nullptr, 9),       Variable(u"MaxVal", GetResult, nullptr, 10),
    Variable(u"\u03A3X", GetResult, nullptr, 4),       Variable(u"\u03A3X2", GetResult, nullptr, 5),
    Variable(u"MeanX", GetResult, nullptr, 0),         Variable(u"sX", GetResult, nullptr, 1),
    Variable(u"\u03C3X", GetResult, nullptr, 2),       Variable(u"serrX", GetResult, nullptr, 3),
};

// The parameter is the analysis counted from 0, so H3 and H3Type both carry 2.
const TBuiltinDesc kSymbolicVariables[] = {
    Variable(u"H1", GetAnalysis, SetAnalysis, 0, 1),        Variable(u"H2", GetAnalysis, SetAnalysis, 1, 1),
    Variable(u"H3", GetAnalysis, SetAnalysis, 2, 1),        Variable(u"H4", GetAnalysis, SetAnalysis, 3, 1),
    Variable(u"H5", GetAnalysis, SetAnalysis, 4, 1),        Variable(u"H1Type", GetPlotType, SetPlotTypeVar, 0),
    Variable(u"H2Type", GetPlotType, SetPlotTypeVar, 1),    Variable(u"H3Type", GetPlotType, SetPlotTypeVar, 2),
    Variable(u"H4Type", GetPlotType, SetPlotTypeVar, 3),    Variable(u"H5Type", GetPlotType, SetPlotTypeVar, 4),
};

// Reals of the state block by word index; flag bits as word 32 | bit << 8.
constexpr std::intptr_t Bit(int bit) { return 32 | (bit << 8); }
// A real takes four words, hence the steps of 4: Xmin at 0, Xmax at 4, Ymin at 8. Bit(8) gives 32
// | 2048 = 2080, that is word 32, bit 8. CStat1Plot::LoadWindow and OpenAutoscaleView rely on the
// same offsets for the window. Hwidth goes through SetBinWidth, which asks for a positive value;
// the order of Hmin and Hmax is tested when a histogram is opened.
const TBuiltinDesc kPlotVariables[] = {
    Variable(u"Hmin", GetAppVarReal, SetAppVarRealUnchecked, WordHmin),
    Variable(u"Hmax", GetAppVarReal, SetAppVarRealUnchecked, WordHmax),
    Variable(u"Hwidth", GetAppVarReal, SetBinWidth, WordHwidth),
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
    Variable(u"Recenter", GetAppVarBit, SetAppVarBit, Bit(8)),
    Variable(u"Xzoom", GetAppVarReal, SetAppVarRealUnchecked, 16),
    Variable(u"Yzoom", GetAppVarReal, SetAppVarRealUnchecked, 20),
};

// D0 stands last with column 9, since columns count from 0 starting at D1.
const TBuiltinDesc kNumericVariables[] = {
    Variable(u"D1", GetColumn, SetColumn, 0, 1), Variable(u"D2", GetColumn, SetColumn, 1, 1),
    Variable(u"D3", GetColumn, SetColumn, 2, 1), Variable(u"D4", GetColumn, SetColumn, 3, 1),
    Variable(u"D5", GetColumn, SetColumn, 4, 1), Variable(u"D6", GetColumn, SetColumn, 5, 1),
    Variable(u"D7", GetColumn, SetColumn, 6, 1), Variable(u"D8", GetColumn, SetColumn, 7, 1),
    Variable(u"D9", GetColumn, SetColumn, 8, 1), Variable(u"D0", GetColumn, SetColumn, 9, 1),
};

// The evaluated mask has one bit per argument, the first in bit 0. SetSample and SetFreq use 0x2,
// so the analysis arrives as a name and the second argument as a value; Do1VStats uses 0x0 and
// gets its argument as a name.
constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                std::uint8_t most, std::uint16_t evaluated, std::intptr_t parameter = 0)
{
    return {name, handler, nullptr, least, most, evaluated, parameter, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

// The analysis arguments are names, not values.
const TBuiltinDesc kFunctions[] = {
    Function(u"Do1VStats", Do1VStats, 0, 1, 0x0), Function(u"SetFreq", SetSide, 2, 2, 0x2, 1),
    Function(u"SetSample", SetSide, 2, 2, 0x2, 0), Function(u"CHECK", Check, 1, 1, 0x1),
    Function(u"UNCHECK", Uncheck, 1, 1, 0x1),     Function(u"ISCHECK", IsCheck, 1, 1, 0x1),
};

TStatAppStorage g_storage;

} // namespace

// Without a system object there is no view to switch to, and nothing happens.
bool Stat1AppStart(CApp *)
{
    if (g_system)
        g_system->ShowAppView(2, nullptr);
    return false;
}

// Both g_storage and kTable are static, so they stay valid after this returns. The groups are
// filled before InstallStatAppClass receives them, and DefaultStateBlock runs once, when kTable is
// first initialised.
void InstallStatistics1VarApp()
{
    static const TStatAppTable kTable = {
        AppStatistics1Var,
        {1348, 1349, 1350, 1351, 1352, 0, 726, 744},
        {239, 240, 242, 18, 241, 0, 0, 0},
        InstallStat1Views,
        Stat1AppStart, ReadRecord, WriteRecord, ReleaseData, RecordZeroBytes, DefaultStateBlock()};
    g_storage.variableGroups[0] = appframe::Group(AppGroupResults, kResultVariables);
    g_storage.variableGroups[1] = appframe::Group(AppGroupSymbolic, kSymbolicVariables);
    g_storage.variableGroups[2] = appframe::Group(AppGroupPlot, kPlotVariables);
    g_storage.variableGroups[3] = appframe::Group(AppGroupNumeric, kNumericVariables);
    g_storage.functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    InstallStatAppClass(kTable, g_storage);
}
