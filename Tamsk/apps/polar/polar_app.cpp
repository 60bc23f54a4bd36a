#include "Tamsk/apps/polar/polar_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/apps/polar/polar_views.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"

using namespace polarapp;

namespace {

constexpr std::uintptr_t kSymbolicHelp = 483;

constexpr graphing::TCurveAppLayout kLayout = Layout;

constexpr TBuiltinDesc Slot(const char16_t *name, int slot)
{
    return graphing::SlotVariable(AppPolar, name, slot, kSymbolicHelp);
}

const TBuiltinDesc kSymbolic[] = {
    Slot(u"R1", 0), Slot(u"R2", 1), Slot(u"R3", 2), Slot(u"R4", 3), Slot(u"R5", 4),
    Slot(u"R6", 5), Slot(u"R7", 6), Slot(u"R8", 7), Slot(u"R9", 8), Slot(u"R0", 9),
};

constexpr const char16_t *kParameterNames[3] = {u"\u03B8min", u"\u03B8max", u"\u03B8step"};
constexpr std::uintptr_t kParameterHelps[3] = {47, 48, 49};
const auto kPlot = graphing::PlotVariables(kLayout, kParameterNames, kParameterHelps);
const auto kNumeric = graphing::NumericVariables(kLayout);

const TBuiltinDesc kFunctions[] = {
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

TAppVarGroup g_variableGroups[4];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[ViewCount];

void ReleaseHeap(CApp *app) { graphing::FreeCurveHeap(app->Descriptor().state); }

// A curve may be checked only when defined.
bool MayCheck(CApp *, int row) { return graphing::CurveComplete(Layout, row); }

const TCheckDescriptor kCheckDescriptor = {graphing::OffsetChecked, graphing::CurveCount, MayCheck, nullptr};

} // namespace

void InstallPolarApp()
{
    graphing::RegisterCurveLayout(&Layout);
    graphing::RegisterParameterViews(&PolarViews());
    TAppClass c = appframe::AppClassFromTable(AppPolar, g_views, ViewCount, false);
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744, 745};
    static constexpr std::uint32_t kHelp[ViewCount] = {478, 479, 481, 18, 480, 482, 1310, 1310, 1310, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    InstallViews(g_views);
    g_variableGroups[0] = appframe::Group(AppGroupSymbolic, kSymbolic);
    g_variableGroups[0].layout = graphing::SymbolicGroupLayout;
    g_variableGroups[1] = {AppGroupPlot, static_cast<std::uint32_t>(kPlot.size()), kPlot.data(), 0};
    g_variableGroups[2] = {AppGroupNumeric, static_cast<std::uint32_t>(kNumeric.size()), kNumeric.data(), 0};
    g_variableGroups[3] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = nullptr;
    c.exit = nullptr;
    c.readChunk = graphing::ReadChunkOf<AppPolar>;
    c.writeChunk = graphing::WriteChunkOf<AppPolar>;
    c.viewCount = ViewCount;
    c.views = g_views;
    c.varGroupCount = 4;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = ReleaseHeap;
    c.stateSize = Layout.stateBytes;
    c.stateRecordSize = SavedBytes;
    InstallAppClass(AppPolar, c, graphing::DefaultCurveBlock(Layout));
    SetCheckDescriptor(AppPolar, &kCheckDescriptor);
    SetZoomExtras(AppPolar, {1, {ZoomDecimal, 0, 0}});
}
