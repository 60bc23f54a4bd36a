// The Statistics 2Var app's variables and functions as the language sees
// them: the columns C1 .. C0, the analyses S1 .. S5 and S1Type .. S5Type,
// the Results variables, and PredX, PredY, Resid, Do2VStats, SetIndep,
// SetDepend, CHECK, UNCHECK and ISCHECK. The parameter word of a variable is
// its column, analysis or results selector.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;
struct TStatAppStorage;

namespace stat2 {

// The Statistics 2Var instance of a descriptor: its owner, else the
// current app when it is Statistics 2Var, else the library's.
CApp *AppOf(const TBuiltinDesc *desc);

// The Results, Symbolic, Plot and Numeric variable groups and the function
// group into the app's class storage.
void FillGroups(TStatAppStorage &storage);

} // namespace stat2
