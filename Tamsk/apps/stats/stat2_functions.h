// The Statistics 2Var app's variables and functions as the language sees
// them: the columns C1 .. C0, the analyses S1 .. S5 and S1Type .. S5Type,
// the Results variables, and PredX, PredY, Resid, Do2VStats, SetIndep,
// SetDepend, CHECK, UNCHECK and ISCHECK. The parameter word of a variable is
// its column, analysis or results selector.
#pragma once

#include "Tamsk/language/builtin_desc.h"

class CApp;

namespace stat2 {

// The Statistics 2Var instance of a descriptor: its owner, else the
// current app when it is Statistics 2Var, else the library's.
CApp *AppOf(const TBuiltinDesc *desc);

TVexaObj *GetColumn(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetColumn(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetAnalysis(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAnalysis(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetAnalysisType(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAnalysisType(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetResult(const TBuiltinDesc *desc, TVexaObj **args, int argc);

TVexaObj *PredX(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PredY(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Resid(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Do2VStats(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// SetIndep (parameter 0) and SetDepend (parameter 1).
TVexaObj *SetSide(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Check(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Uncheck(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IsCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace stat2
