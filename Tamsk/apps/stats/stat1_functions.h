// The Statistics 1Var app's variables and functions as the language sees
// them: the columns D1 .. D0, the analyses H1 .. H5 and H1Type .. H5Type,
// the histogram's Hwidth, the Results variables, and Do1VStats, SetSample,
// SetFreq, CHECK, UNCHECK and ISCHECK. The parameter word of a variable is
// its column, analysis or results selector.
#pragma once

#include "Tamsk/language/builtin_desc.h"

class CApp;

namespace stat1 {

// The Statistics 1Var instance of a descriptor: its owner, else the
// current app when it is Statistics 1Var, else the library's.
CApp *AppOf(const TBuiltinDesc *desc);

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetPlotType(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetPlotTypeVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Hwidth: a positive real, like the ticks.
TVexaObj *SetBinWidth(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

TVexaObj *Do1VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// SetSample (parameter 0) and SetFreq (parameter 1).
TVexaObj *SetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Check(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Uncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IsCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace stat1
