// The Statistics 1Var app's variables and functions as the language sees
// them: the columns D1 .. D0, the analyses H1 .. H5 and H1Type .. H5Type,
// the histogram's Hwidth, the Results variables, and Do1VStats, SetSample,
// SetFreq, CHECK, UNCHECK and ISCHECK. The parameter word of a variable is
// its column, analysis or results selector.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;
struct TStatAppStorage;

namespace stat1 {

// The Statistics 1Var instance of a descriptor: its owner, else the
// current app when it is Statistics 1Var, else the library's.
CApp *AppOf(const TBuiltinDesc *desc);

// The Results, Symbolic, Plot and Numeric variable groups and the function
// group into the app's class storage.
void FillGroups(TStatAppStorage &storage);

} // namespace stat1
