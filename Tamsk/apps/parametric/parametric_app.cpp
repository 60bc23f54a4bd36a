#include "Tamsk/apps/parametric/parametric_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/apps/parametric/parametric_views.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"

using namespace parametricapp;

namespace {

constexpr std::uintptr_t kSymbolicHelp = 469;

constexpr graphing::TCurveAppLayout kLayout = Layout;

constexpr TBuiltinDesc Slot(const char16_t *name, int slot)
{
    return graphing::SlotVariable(AppParametric, name, slot, kSymbolicHelp);
}

const TBuiltinDesc kSymbolic[] = {
    Slot(u"X1", 0),  Slot(u"Y1", 1),  Slot(u"X2", 2),  Slot(u"Y2", 3),  Slot(u"X3", 4),
    Slot(u"Y3", 5),  Slot(u"X4", 6),  Slot(u"Y4", 7),  Slot(u"X5", 8),  Slot(u"Y5", 9),
    Slot(u"X6", 10), Slot(u"Y6", 11), Slot(u"X7", 12), Slot(u"Y7", 13), Slot(u"X8", 14),
    Slot(u"Y8", 15), Slot(u"X9", 16), Slot(u"Y9", 17), Slot(u"X0", 18), Slot(u"Y0", 19),
};

constexpr const char16_t *kParameterNames[3] = {u"Tmin", u"Tmax", u"Tstep"};
constexpr std::uintptr_t kParameterHelps[3] = {42, 43, 44};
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

// A curve may be checked only with both X and Y defined.
bool MayCheck(CApp *, int row) { return graphing::CurveComplete(Layout, row); }

const TCheckDescriptor kCheckDescriptor = {graphing::OffsetChecked, graphing::CurveCount, MayCheck, nullptr};

} // namespace

void InstallParametricApp()
{
    graphing::RegisterCurveLayout(&Layout);
    graphing::RegisterParameterViews(&ParametricViews());
    TAppClass c = appframe::AppClassFromTable(AppParametric, g_views, ViewCount, false);
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353,
                                                        726,  727,  744,  745,  746,  747};
    static constexpr std::uint32_t kHelp[ViewCount] = {464, 465, 467, 18, 466, 468, 1310, 1310, 1310, 1310, 1310, 1310};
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
    c.readChunk = graphing::ReadChunkOf<AppParametric>;
    c.writeChunk = graphing::WriteChunkOf<AppParametric>;
    c.viewCount = ViewCount;
    c.views = g_views;
    c.varGroupCount = 4;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = ReleaseHeap;
    c.stateSize = Layout.stateBytes;
    c.stateRecordSize = SavedBytes;
    InstallAppClass(AppParametric, c, graphing::DefaultCurveBlock(Layout));
    SetCheckDescriptor(AppParametric, &kCheckDescriptor);
    SetZoomExtras(AppParametric, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
}
