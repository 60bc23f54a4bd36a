#include "Tamsk/apps/solve/solve_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/apps/solve/solve_views.h"
#include "Tamsk/builtins/calculus_builtins.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"

using namespace solveapp;

namespace {

constexpr std::uint32_t kDefinitionLayout = 0x1E1E0403;

using graphing::Variable;

constexpr TBuiltinDesc Real(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, functionapp::SetCheckedReal, functionapp::RealWord(offset, test), help);
}

// E1 .. E0: stored as the Function app's slots; a stored equation is
// checked and its first name becomes the Solve variable.
TVexaObj *SetEquationVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TVexaObj *result = functionapp::SetFunctionVar(desc, value, args, n);
    if (!IsErrorObject(result)) {
        const int row = static_cast<int>(desc->parameter);
        AfterRowChecked(row, (CheckedRows() >> row) & 1);
    }
    return result;
}

constexpr TBuiltinDesc Equation(const char16_t *name, int row)
{
    return {name,    functionapp::GetFunctionVar, SetEquationVar, 0, 1, 0x1, row, nullptr, 0, nullptr, 397, 0, 0,
            nullptr, nullptr,                     0};
}

const TBuiltinDesc kSymbolic[] = {
    Equation(u"E1", 0), Equation(u"E2", 1), Equation(u"E3", 2), Equation(u"E4", 3), Equation(u"E5", 4),
    Equation(u"E6", 5), Equation(u"E7", 6), Equation(u"E8", 7), Equation(u"E9", 8), Equation(u"E0", 9),
};

const TBuiltinDesc kPlot[] = {
    Real(u"Xmin", 0, 0, 27),
    Real(u"Xmax", 16, 0, 28),
    Real(u"Ymin", 32, 0, 29),
    Real(u"Ymax", 48, 0, 30),
    Real(u"Xtick", 96, 1, 31),
    Real(u"Ytick", 112, 1, 32),
    graphing::FlagVariable(u"Axes", 0, 33),
    graphing::FlagVariable(u"Labels", 1, 34),
    graphing::FlagVariable(u"GridDots", 2, 35),
    graphing::FlagVariable(u"GridLines", 3, 36),
    Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask, 37),
    Variable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask, 38),
    graphing::FlagVariable(u"Recenter", 8, 39),
    Real(u"Xzoom", 64, 2, 40),
    Real(u"Yzoom", 80, 2, 41),
};

// CHECK(n): the shared check, then the Solve variable and the Numeric
// view's memory as a newly checked equation sets them.
TVexaObj *SolveCheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj *result = CheckHandler(desc, args, argc);
    if (!IsErrorObject(result) && argc == 1)
        AfterRowChecked(CheckArgumentRow(args[0], EquationCount), true);
    return result;
}

const TBuiltinDesc kFunctions[] = {
    {u"SOLVE", FnRootHandler, nullptr, 2, 4, 0xC, 0, nullptr, BuiltinAppFunction, nullptr, 398, 0, 0, nullptr,
     nullptr, 0},
    CheckFunctionEntry(u"CHECK", SolveCheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

TAppVarGroup g_variableGroups[3];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[ViewCount];

void ReleaseHeap(CApp *app) { FreeHeap(app->Descriptor().state); }

bool MayCheck(CApp *, int row) { return RowHasDefinition(row); }

// An unchecked equation takes the Numeric view's memory with it.
void Changed(CApp *, int row, bool checked)
{
    if (!checked)
        AfterRowChecked(row, false);
}

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, EquationCount, MayCheck, Changed};

} // namespace

void InstallSolveApp()
{
    TAppClass c = appframe::AppClassFromTable(AppSolve, g_views, ViewCount, false);
    static constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 744, 745, 746, 747};
    static constexpr std::uint32_t kHelp[ViewCount] = {393, 394, 396, 18, 395, 1310, 1310, 1310, 1310, 1310, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    InstallViews(g_views);
    g_variableGroups[0] = appframe::Group(AppGroupSymbolic, kSymbolic);
    g_variableGroups[0].layout = kDefinitionLayout;
    g_variableGroups[1] = appframe::Group(AppGroupPlot, kPlot);
    g_variableGroups[2] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = nullptr;
    c.exit = nullptr;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = ViewCount;
    c.views = g_views;
    c.varGroupCount = 3;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = ReleaseHeap;
    c.stateSize = StateBytes;
    c.stateRecordSize = SavedBytes;
    InstallAppClass(AppSolve, c, DefaultState());
    SetCheckDescriptor(AppSolve, &kCheckDescriptor);
    SetZoomExtras(AppSolve, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
    SetSolveVarSource(GetSolveVarBuffer);
}
