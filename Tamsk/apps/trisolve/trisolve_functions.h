// The Triangle Solver's functions and variables: AAS, ASA, SAS, SSA and SSS
// solve from their three arguments, DoSolve solves the app's fields; the
// six fields and the right-triangle flag as variables.
#pragma once

#include "Tamsk/apps/trisolve/trisolve_solve.h"
#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;

namespace trisolveapp {

// The routines by the parameter word of their descriptors.
enum TCaseFunction : int { CaseAas = 0, CaseAsa = 1, CaseSas = 2, CaseSsa = 3, CaseSss = 4 };
TVexaObj *SolveCaseFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DoSolveFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The field of the parameter word; Rect for parameter 6.
TVexaObj *GetTriangleVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetTriangleVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
inline constexpr int RectVariable = 6;

// The app's instance for a descriptor (its owner, the current app, or the
// library's), its state and the angle mode.
CApp *TriangleAppOf(const TBuiltinDesc *desc);
TTriangleState LoadTriangle(CApp *app);
void StoreTriangle(CApp *app, const TTriangleState &state);
bool DegreesMode();

// The error code of a case result (0, 2, 3 invalid input; 1 many; 4 none).
TErrorCode SolveResultError(int result);

} // namespace trisolveapp
