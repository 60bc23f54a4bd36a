/*
 * Builds the tables that describe the app to the system and hands them over in one call. Equations
 * are stored by the Function app's routine and rows are checked by the shared handlers; thin
 * wrappers here add what this app needs afterwards, through AfterRowChecked: the unknown's name
 * and the clearing of the numeric memory. Results that are error objects skip that step and are
 * returned as they came.
 */
#include "Tamsk/apps/solve/solve_app.h"

#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/graphing/graphing_app_class.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_window_vars.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/apps/solve/solve_views.h"
#include "Tamsk/builtins/functions/calculus_builtins.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"

using namespace solveapp;

namespace {

// E1 .. E0: stored as the Function app's slots; a stored equation is
// checked and its first name becomes the Solve variable.
TVexaObj *SetEquationVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TVexaObj *result = functionapp::SetFunctionVar(desc, value, args, n);
    if (!IsErrorObject(result)) {
        // The row comes from the descriptor, where Equation put it. The row's current check bit is
        // passed on: with it set, the Solve variable follows the new equation, and without it just
        // the numeric memory is cleared.
        const int row = static_cast<int>(desc->parameter);
        AfterRowChecked(row, (solveapp::CheckedRows() >> row) & 1);
    }
    return result;
}

constexpr TBuiltinDesc Equation(const char16_t *name, int row)
{
    return {name,    functionapp::GetFunctionVar, SetEquationVar, 0, 1, 0x1, row, nullptr, 0, nullptr, 397, 0, 0,
            nullptr, DerivAppFunction,            0};
}

// The position of an entry equals its row number, and E0 comes last as row 9.
const TBuiltinDesc kSolveSymbolic[] = {
    Equation(u"E1", 0), Equation(u"E2", 1), Equation(u"E3", 2), Equation(u"E4", 3), Equation(u"E5", 4),
    Equation(u"E6", 5), Equation(u"E7", 6), Equation(u"E8", 7), Equation(u"E9", 8), Equation(u"E0", 9),
};

constexpr auto kSolvePlot = graphing::WindowVariables(functionapp::SetCheckedReal, true);

// CHECK(n): the shared check, then the Solve variable and the Numeric
// view's memory as a newly checked equation sets them.
TVexaObj *SolveCheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj *result = CheckHandler(desc, args, argc);
    // The follow-up needs a row, so it runs when one argument was given and the check succeeded.
    if (!IsErrorObject(result) && argc == 1)
        AfterRowChecked(CheckArgumentRow(args[0], EquationCount), true);
    return result;
}

const TBuiltinDesc kFunctions[] = {
    WithFunctionHelp({u"SOLVE", FnRootHandler, nullptr, 2, 4, 0xC, 0, nullptr, BuiltinAppFunction, nullptr, 398, 0, 0,
                      nullptr, nullptr, 0}),
    CheckFunctionEntry(u"CHECK", SolveCheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

// An empty row may not be checked, since there would be no equation to solve.
bool SolveMayCheck(CApp *, int row) { return RowHasDefinition(row); }

// An unchecked equation takes the Numeric view's memory with it.
void Changed(CApp *, int row, bool checked)
{
    // Nothing is done here for a row being checked, as SolveCheckHandler calls AfterRowChecked for
    // that case itself.
    if (!checked)
        AfterRowChecked(row, false);
}

const TCheckDescriptor kSolveCheckDescriptor = {OffsetChecked, EquationCount, SolveMayCheck, Changed};

constexpr std::uint32_t kSolveNames[solveapp::ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 744, 745, 746, 747};
constexpr std::uint32_t kSolveHelp[solveapp::ViewCount] = {393, 394, 396, 18, 395, 1310, 1310, 1310, 1310, 1310, 1310};

constexpr TAppVarGroup kSolveVariables[] = {graphing::DefinitionGroup(kSolveSymbolic),
                                            graphing::WindowGroup(kSolvePlot)};

} // namespace

void InstallSolveApp()
{
    graphing::InstallGraphingClass({AppSolve, {solveapp::ViewCount, kSolveNames, kSolveHelp, solveapp::InstallViews, 0},
                                    {nullptr, nullptr, solveapp::ReadStateChunk, solveapp::WriteStateChunk,
                                     appframe::ReleaseStateWith<solveapp::FreeHeap>},
                                    kSolveVariables, appframe::Group(AppGroupFunctions, kFunctions),
                                    solveapp::SavedBytes},
                                   solveapp::DefaultState(), &kSolveCheckDescriptor,
                                   {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
    // Registers the function that supplies the unknown's name; the buffer it returns is filled
    // anew at each call.
    SetSolveVarSource(GetSolveVarBuffer);
}
