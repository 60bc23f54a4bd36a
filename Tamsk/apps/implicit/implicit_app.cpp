#include "Tamsk/apps/implicit/implicit_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/apps/implicit/implicit_vars.h"
#include "Tamsk/apps/implicit/implicit_views.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"

using namespace implicitapp;

namespace {

constexpr std::uint32_t kDefinitionLayout = 0x1E1E0403;

using graphing::Variable;

constexpr TBuiltinDesc Real(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, functionapp::SetCheckedReal, functionapp::RealWord(offset, test), help);
}

constexpr TBuiltinDesc Definition(const char16_t *name, int row)
{
    return {name, GetRelationVar, SetRelationVar, 0, 0, 0, row, nullptr, 0, nullptr, 68, 0, 0, nullptr, nullptr, 0};
}

const TBuiltinDesc kSymbolic[] = {
    Definition(u"V1", 0), Definition(u"V2", 1), Definition(u"V3", 2), Definition(u"V4", 3), Definition(u"V5", 4),
    Definition(u"V6", 5), Definition(u"V7", 6), Definition(u"V8", 7), Definition(u"V9", 8), Definition(u"V0", 9),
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
    graphing::FlagVariable(u"Recenter", 8, 39),
    Real(u"Xzoom", OffsetXzoom, 2, 40),
    Real(u"Yzoom", OffsetYzoom, 2, 41),
};

constexpr TBuiltinDesc Choice(const char16_t *name, std::uint32_t offset, int most, std::uintptr_t help)
{
    return Variable(name, GetAppVarInt, SetAppVarInt,
                    static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(most) << 8), help);
}

const TBuiltinDesc kNumeric[] = {
    Real(u"NumXStart", OffsetNumXStart, 0, 51), Real(u"NumYStart", OffsetNumYStart, 0, 51),
    Real(u"NumXStep", OffsetNumXStep, 1, 52),   Real(u"NumYStep", OffsetNumYStep, 1, 52),
    Choice(u"NumType", OffsetNumType, 1, 53),   Variable(u"NumIndep", GetEntriesVar, SetEntriesVar, 0, 54),
    Real(u"NumXZoom", OffsetNumXZoom, 2, 55),   Real(u"NumYZoom", OffsetNumYZoom, 2, 55),
};

const TBuiltinDesc kFunctions[] = {
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

TAppVarGroup g_variableGroups[4];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[ViewCount];

void ReleaseHeap(CApp *app) { FreeHeap(app->Descriptor().state); }

bool MayCheck(CApp *, int row) { return RowHasDefinition(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, RelationCount, MayCheck, nullptr};

} // namespace

void InstallVezuzuzaVaruzedeApp()
{
    TAppClass c = appframe::AppClassFromTable(AppVezuzuzaVaruzede, g_views, ViewCount, false);
    // The gallery is named so that the Views menu lists it ("Visit Plot Gallery").
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 745, 746, 747, 2438};
    static constexpr std::uint32_t kHelp[ViewCount] = {82, 83, 88, 18, 87, 90, 1310, 1310, 1310, 1310, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    InstallViews(g_views);
    g_variableGroups[0] = appframe::Group(AppGroupSymbolic, kSymbolic);
    g_variableGroups[0].layout = kDefinitionLayout;
    g_variableGroups[1] = appframe::Group(AppGroupPlot, kPlot);
    g_variableGroups[2] = appframe::Group(AppGroupNumeric, kNumeric);
    g_variableGroups[3] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = nullptr;
    c.exit = nullptr;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = ViewCount;
    c.views = g_views;
    c.varGroupCount = 4;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = ReleaseHeap;
    c.stateRecordSize = SavedBytes;
    InstallAppClass(AppVezuzuzaVaruzede, c, DefaultState());
    SetCheckDescriptor(AppVezuzuzaVaruzede, &kCheckDescriptor);
    SetZoomExtras(AppVezuzuzaVaruzede, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
}
