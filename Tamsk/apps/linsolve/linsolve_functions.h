// The Linear Solver's functions and variables: Solve2x2, Solve3x3 and
// LinSolve solve a system given whole; LSystem is the app's system as a
// matrix, LSolution its solution.
#pragma once

#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;

namespace linsolveapp {

// One augmented matrix, or k reals filling the n x (n + 1) matrix with
// n (n + 1) = k row by row: the list of the n unknowns.
TVexaObj *SolveSystemFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// LSystem: the state's matrix, or its element (row, column).
TVexaObj *GetSystemVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetSystemVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// LSolution: the solution list, or its element by 1-based index.
TVexaObj *GetSolutionVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The app's instance for a descriptor: its owner, else the current app when
// it is the Linear Solver, else the library's.
CApp *LinSolveAppOf(const TBuiltinDesc *desc);
// The state of an instance (the default system when it does not read).
TLinSystem LoadSystem(CApp *app);
void StoreSystem(CApp *app, const TLinSystem &system);

} // namespace linsolveapp
