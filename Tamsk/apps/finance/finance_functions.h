// The Finance app's functions and variables: CalcNbPmt .. CalcFV solve from
// their arguments alone, DoFinance solves a variable of the app's state;
// the setters of P/YR, C/YR, the group size and BEG.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;

namespace financeapp {

// CalcNbPmt, CalcIPYR, CalcPV, CalcPMT, CalcFV (the parameter word is the
// solved field): 4 to 7 reals, the four other values, then P/YR, C/YR, BEG.
TVexaObj *CalcTvm(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// DoFinance(name): solves, stores and answers the named variable.
TVexaObj *DoFinance(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Setters: a positive integer (P/YR, C/YR, GSize), and BEG (1 unless 0).
TVexaObj *SetPositiveInteger(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// The other variables: any real at the parameter's word of the state.
TVexaObj *GetFinanceReal(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetFinanceReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *SetBeginFlag(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// The app's Finance instance for a descriptor: its owner, else the current
// app when it is the Finance app, else the library's Finance app.
CApp *FinanceAppOf(const TBuiltinDesc *desc);

} // namespace financeapp
