/*
 * Describes the triangle solver's variables and functions in two constant tables and registers
 * them with the app's views, state chunk hooks and default state. Entries share handlers, which
 * tell them apart by the descriptor's parameter word.
 */
#include "Tamsk/apps/trisolve/trisolve_app.h"

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_table.h"

using namespace trisolveapp;

namespace {

// The field number becomes the parameter word, which both handlers read back as an index into the
// state's fields. RectVariable is the exception: it selects a flag.
constexpr TBuiltinDesc Variable(const char16_t *name, int field)
{
    return {name, GetTriangleVariable, SetTriangleVariable, 0, 0, 0, field, nullptr, 0, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kNumericVariables[] = {
    Variable(u"SideA", SideA),   Variable(u"SideB", SideB),   Variable(u"SideC", SideC),
    Variable(u"AngleA", AngleA), Variable(u"AngleB", AngleB), Variable(u"AngleC", AngleC),
    Variable(u"Rect", RectVariable),
};

// The parameter word carries which, the case SolveCaseFunction switches on.
constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t count, int which)
{
    return WithFunctionHelp({name, handler, nullptr, count, count, 0x7, which, nullptr, BuiltinAppFunction, nullptr, 0,
                             0, 0, nullptr, nullptr, 0});
}

// The five cases share one handler and take three arguments. DoSolve takes none and works on the
// app's stored fields.
const TBuiltinDesc kFunctions[] = {
    Function(u"AAS", SolveCaseFunction, 3, CaseAas), Function(u"ASA", SolveCaseFunction, 3, CaseAsa),
    Function(u"SAS", SolveCaseFunction, 3, CaseSas), Function(u"SSA", SolveCaseFunction, 3, CaseSsa),
    Function(u"SSS", SolveCaseFunction, 3, CaseSss), Function(u"DoSolve", DoSolveFunction, 0, 0),
};

} // namespace

void InstallTriSolveApp()
{
    appframe::InstallSolverApp({AppTriangleSolver, 419, InstallViews, kNumericVariables, kFunctions,
                                trisolveapp::ReadStateChunk, trisolveapp::WriteStateChunk},
                               trisolveapp::DefaultState());
}
