#include "Tamsk/apps/sequence/sequence_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_terms.h"
#include "Tamsk/apps/sequence/sequence_vars.h"
#include "Tamsk/apps/sequence/sequence_views.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"

using namespace sequenceapp;

namespace {

// The symbolic group's layout word: 3, 4, 30, 30 from its lowest byte.
constexpr std::uint32_t kDefinitionLayout = 0x1E1E0403;

using graphing::Variable;

constexpr TBuiltinDesc Real(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, SetTestedReal, RealWord(offset, test), help);
}

// Uk: its argument reaches the getter and the setter as typed (evaluation
// mask 0), so that Uk(COLOR) and Uk(N) := ... can be told apart.
constexpr TBuiltinDesc Sequence(const char16_t *name, int k)
{
    return {name, GetSequenceVar, SetSequenceVar, 0, 1, 0, k, nullptr, 0, nullptr, 476, 0, 0, nullptr, nullptr, 0};
}

const TBuiltinDesc kSymbolic[] = {
    Sequence(u"U1", 0), Sequence(u"U2", 1), Sequence(u"U3", 2), Sequence(u"U4", 3), Sequence(u"U5", 4),
    Sequence(u"U6", 5), Sequence(u"U7", 6), Sequence(u"U8", 7), Sequence(u"U9", 8), Sequence(u"U0", 9),
};

const TBuiltinDesc kPlot[] = {
    Real(u"Nmin", OffsetNmin, TestPositiveInteger, 45),
    Real(u"Nmax", OffsetNmax, TestPositiveInteger, 45),
    Real(u"Xmin", OffsetXmin, TestNone, 27),
    Real(u"Xmax", OffsetXmax, TestNone, 28),
    Real(u"Ymin", OffsetYmin, TestNone, 29),
    Real(u"Ymax", OffsetYmax, TestNone, 30),
    Real(u"Xtick", OffsetXtick, TestAboveZero, 31),
    Real(u"Ytick", OffsetYtick, TestAboveZero, 32),
    graphing::FlagVariable(u"Axes", 0, 33),
    graphing::FlagVariable(u"Labels", 1, 34),
    graphing::FlagVariable(u"GridDots", 2, 35),
    graphing::FlagVariable(u"GridLines", 3, 36),
    Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask, 37),
    graphing::FlagVariable(u"Recenter", 8, 39),
    Real(u"Xzoom", OffsetXzoom, TestAboveOne, 40),
    Real(u"Yzoom", OffsetYzoom, TestAboveOne, 41),
};

const TBuiltinDesc kNumeric[] = {
    Real(u"NumStart", OffsetNumStart, TestNone, 51),
    Real(u"NumStep", OffsetNumStep, TestAboveZero, 52),
    Variable(u"NumType", GetAppVarInt, SetAppVarInt,
             static_cast<std::intptr_t>(OffsetNumType / 4) | (std::intptr_t{1} << 8), 53),
    Variable(u"NumIndep", GetNumIndepVar, SetNumIndepVar, 0, 54),
    Real(u"NumZoom", OffsetNumZoom, TestAboveOne, 55),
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

bool MayCheck(CApp *, int row) { return IsComputable(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, SequenceCount, MayCheck, nullptr};

void Analyse(std::uint8_t *state) { AnalyseSequences(state, false); }

} // namespace

void InstallSequenceApp()
{
    TAppClass c = appframe::AppClassFromTable(AppSequence, g_views, ViewCount, false);
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744};
    static constexpr std::uint32_t kHelp[ViewCount] = {471, 472, 474, 18, 473, 475, 1310, 1310, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    InstallViews(g_views);
    g_variableGroups[0] = appframe::Group(AppGroupSymbolic, kSymbolic);
    g_variableGroups[0].layout = kDefinitionLayout;
    g_variableGroups[1] = appframe::Group(AppGroupPlot, kPlot);
    g_variableGroups[2] = appframe::Group(AppGroupNumeric, kNumeric);
    g_variableGroups[3] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = appframe::StartOnView<0>;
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
    SetSequenceDescriptors(kSymbolic);
    SetAnalysisHook(Analyse);
    InstallAppClass(AppSequence, c, DefaultState());
    SetCheckDescriptor(AppSequence, &kCheckDescriptor);
    SetZoomExtras(AppSequence, {1, {ZoomInteger, 0, 0}});
}
