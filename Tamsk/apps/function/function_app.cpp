#include "Tamsk/apps/function/function_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_analysis.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/function/function_views.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"

using namespace functionapp;

namespace {

// The symbolic group's layout word: 3, 4, 30, 30 from its lowest byte.
constexpr std::uint32_t kDefinitionLayout = 0x1E1E0403;

using graphing::Variable;

constexpr TBuiltinDesc Real(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, SetCheckedReal, RealWord(offset, test), help);
}

constexpr TBuiltinDesc Definition(const char16_t *name, int row)
{
    return {name, GetFunctionVar, SetFunctionVar, 0, 1, 0x1, row, nullptr, 0, nullptr, 68, 0, 0, nullptr, nullptr, 0};
}

const TBuiltinDesc kResults[] = {
    Real(u"Extremum", OffsetExtremum, 0, 70), Real(u"Isect", OffsetIsect, 0, 71),
    Real(u"Root", OffsetRoot, 0, 72),         Real(u"SignedArea", OffsetSignedArea, 0, 73),
    Real(u"Slope", OffsetSlope, 0, 74),
};

const TBuiltinDesc kSymbolic[] = {
    Definition(u"F1", 0), Definition(u"F2", 1), Definition(u"F3", 2), Definition(u"F4", 3), Definition(u"F5", 4),
    Definition(u"F6", 5), Definition(u"F7", 6), Definition(u"F8", 7), Definition(u"F9", 8), Definition(u"F0", 9),
};

const TBuiltinDesc kPlot[] = {
    Real(u"Xmin", OffsetXmin, 0, 27),
    Real(u"Xmax", OffsetXmax, 0, 28),
    Real(u"Ymin", OffsetYmin, 0, 29),
    Real(u"Ymax", OffsetYmax, 0, 30),
    Real(u"Xtick", OffsetXtick, 1, 31),
    Real(u"Ytick", OffsetYtick, 1, 32),
    graphing::FlagVariable(u"Axes", 0, 33),
    graphing::FlagVariable(u"Labels", 1, 34),
    graphing::FlagVariable(u"GridDots", 2, 35),
    graphing::FlagVariable(u"GridLines", 3, 36),
    Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask, 37),
    Variable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask, 38),
    graphing::FlagVariable(u"Recenter", 8, 39),
    Real(u"Xzoom", OffsetXzoom, 2, 40),
    Real(u"Yzoom", OffsetYzoom, 2, 41),
};

const TBuiltinDesc kNumeric[] = {
    Real(u"NumStart", OffsetNumStart, 0, 51),
    Real(u"NumStep", OffsetNumStep, 1, 52),
    Variable(u"NumType", GetAppVarInt, SetAppVarInt,
             static_cast<std::intptr_t>(OffsetNumType / 4) | (std::intptr_t{1} << 8), 53),
    Variable(u"NumIndep", GetNumIndepVar, SetNumIndepVar, 0, 54),
    Real(u"NumZoom", OffsetNumZoom, 2, 55),
};

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least, std::uint8_t most,
                                std::uint16_t evaluated, std::uintptr_t help)
{
    return {name,    handler, nullptr, least, most, evaluated, 0, nullptr, BuiltinAppFunction, nullptr, help, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"EXTREMUM", ExtremumHandler, 2, 2, 2, 77),
    Function(u"ISECT", IsectHandler, 2, 3, 0, 78),
    Function(u"ROOT", RootHandler, 2, 2, 2, 79),
    Function(u"AREA", AreaHandler, 3, 4, 0, 76),
    Function(u"SLOPE", SlopeHandler, 2, 2, 2, 80),
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

TAppVarGroup g_variableGroups[5];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[ViewCount];

void ReleaseHeap(CApp *app) { FreeHeap(app->Descriptor().state); }

bool MayCheck(CApp *, int row) { return RowHasDefinition(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, CurveCount, MayCheck, nullptr};

} // namespace

void InstallFunctionApp()
{
    TAppClass c = appframe::AppClassFromTable(AppFunction, g_views, ViewCount, false);
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353,
                                                        726,  727,  744,  745,  746,  747};
    static constexpr std::uint32_t kHelp[ViewCount] = {62, 63, 65, 18, 64, 66, 1310, 1310, 1310, 1310, 1310, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    InstallViews(g_views);
    g_variableGroups[0] = appframe::Group(AppGroupResults, kResults);
    g_variableGroups[1] = appframe::Group(AppGroupSymbolic, kSymbolic);
    g_variableGroups[1].layout = kDefinitionLayout;
    g_variableGroups[2] = appframe::Group(AppGroupPlot, kPlot);
    g_variableGroups[3] = appframe::Group(AppGroupNumeric, kNumeric);
    g_variableGroups[4] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = nullptr;
    c.exit = nullptr;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = ViewCount;
    c.views = g_views;
    c.varGroupCount = 5;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = ReleaseHeap;
    c.stateRecordSize = SavedBytes;
    InstallAppClass(AppFunction, c, DefaultState());
    SetCheckDescriptor(AppFunction, &kCheckDescriptor);
    SetZoomExtras(AppFunction, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
}
