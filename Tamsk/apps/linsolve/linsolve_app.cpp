/*
 * Registers the Linear Solver with its views, variables, functions and state chunk hooks. The
 * tables tie names to handlers that work on the stored system or on arguments, and
 * InstallLinSolveApp hands them over together with the default state.
 */
#include "Tamsk/apps/linsolve/linsolve_app.h"

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/linsolve/linsolve_functions.h"
#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_table.h"

using namespace linsolveapp;

namespace {

constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler read, TStoreHandler store)
{
    // The 0 and 2 stand where Function puts its least and most argument counts: no index, or a row
    // and a column.
    return {name, read, store, 0, 2, 0x3, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0};
}

// LSolution has no store handler, as it is worked out from LSystem at each read.
const TBuiltinDesc kNumericVariables[] = {
    Variable(u"LSystem", GetSystemVariable, SetSystemVariable),
    Variable(u"LSolution", GetSolutionVariable, nullptr),
};

constexpr TBuiltinDesc Function(const char16_t *name, std::uint8_t least, std::uint8_t most)
{
    return WithFunctionHelp({name, SolveSystemFunction, nullptr, least, most, 0xFFF, 0, nullptr, BuiltinAppFunction,
                             nullptr, 0, 0, 0, nullptr, nullptr, 0});
}

// The three share one solver: the argument count tells the system's size.
const TBuiltinDesc kLinsolveFunctions[] = {
    Function(u"Solve2x2", 1, 12),
    Function(u"Solve3x3", 1, 12),
    Function(u"LinSolve", 1, 12),
};

} // namespace

void InstallLinSolveApp()
{
    appframe::InstallSolverApp({AppLinearSolver, 400, InstallViews, kNumericVariables, kLinsolveFunctions,
                                linsolveapp::ReadStateChunk, linsolveapp::WriteStateChunk},
                               linsolveapp::DefaultState());
}
