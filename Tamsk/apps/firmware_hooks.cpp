// The one place that knows every layer: it sits at the top so that it may
// install the hooks through which the lower layers reach the higher ones.
#include "Tamsk/system/core/firmware_hooks.h"

#include "Tamsk/apps/dezizezavure/streamer_app.h"
#include "Tamsk/apps/finance/finance_app.h"
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/implicit/implicit_vars.h"
#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/linex/linex_app.h"
#include "Tamsk/apps/linsolve/linsolve_app.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/quadex/quadex_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/solve/solve_app.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/apps/trigex/trigex_app.h"
#include "Tamsk/apps/trisolve/trisolve_app.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/builtins/cas/calls/cas_variables.h"
#include "Tamsk/builtins/programs/program_debugger.h"
#include "Tamsk/eqw/tree/eqw_entry_line_tree.h"
#include "Tamsk/eqw/tree/eqw_list_hooks.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/home/history/home_hooks.h"
#include "Tamsk/home/keypad_hooks.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/numbers/complex_matrix/matrix_work_stop.h"
#include "Tamsk/numbers/format/glyph_width_source.h"
#include "Tamsk/plot/curves/curve_vars.h"
#include "Tamsk/plot/curves/num_columns.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/form_services.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/text/measure_glyph_advance.h"

namespace {

// The CAS context's variables as the variables menu, the Memory Manager and
// exam mode's memory erase reach them.
void InstallCasVariables()
{
    varsMenu::TCasVariableHooks vars;
    vars.names = CasVariableNameList;
    vars.valueText = CasVariableValueText;
    vars.type = CasVariableType;
    vars.size = CasVariableSize;
    vars.store = CasVariableStore;
    vars.purge = CasVariablePurge;
    varsMenu::SetCasVariableHooks(vars);

    TExamHooks exam;
    exam.clearCasVariables = CasVariablesClear;
    // The link lends the name of the computer at its other end.
    exam.linkPeerName = LinkPeerName;
    SetExamHooks(exam);
}

void InstallAll()
{
    SetUiStringSource(GetStringById);
    SetGlyphWidthSource(GlyphAdvance);
    // Long matrix arithmetic stops where the evaluation running it must.
    SetMatrixStopQuery(ActiveRunPastDeadline);
    InstallSystemServices();
    InstallProgramDebugger();
    InstallFormServices();
    InstallCasBinding();
    SetCurveDerivativeHook(CasDerivative);
    SetNumColumnSetFactory(NewCurveColumnSet);
    InstallEntryLineTreeHooks();
    InstallEquationListHooks();
    InstallLinkServices();
    InstallHomeHooks();
    // After the Home screens: the global keys open the views they installed.
    InstallKeypadHooks();
    InstallCasVariables();
    InstallFirmwareApps();
    // F1 .. F0 and V1 .. V0 named without arguments inside a command's
    // expression (MAKELIST(F1,X,1,3)) stand for their definitions.
    SetAppFunctionHandlers(functionapp::GetFunctionVar, implicitapp::GetRelationVar);
}

} // namespace

void InstallFirmwareApps()
{
    InstallSpreadsheetApp();
    // After the spreadsheet: its name lookup passes on to the one before it.
    InstallGeometryApp();
    InstallStatistics2VarApp();
    InstallStatistics1VarApp();
    InstallInferenceApp();
    InstallDeziZezavureApp();
    InstallFunctionApp();
    InstallSolveApp();
    InstallParametricApp();
    InstallPolarApp();
    InstallSequenceApp();
    InstallVezuzuzaVaruzedeApp();
    InstallFinanceApp();
    InstallLinExpApp();
    InstallLinSolveApp();
    InstallTriSolveApp();
    InstallQuadExpApp();
    InstallTrigExpApp();
}

// The hooks are process-wide: the first call installs them, later ones (every
// system's start) find them in place.
void InstallFirmwareHooks()
{
    static const bool installed = (InstallAll(), true);
    (void)installed;
}
