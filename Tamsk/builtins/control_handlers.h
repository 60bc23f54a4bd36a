// Handlers of the language's control structures and of the store operator:
// IF, WHILE, FOR, REPEAT ... UNTIL, IFERR, BREAK, CONTINUE and :=. Each
// suspends itself through EvalTeller to have its branches, conditions and
// bodies evaluated; the loops and IFERR catch errors raised below them.
#pragma once

#include "Tamsk/language/builtin_desc.h"

TVexaObj *IfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *WhileHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ForHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *UntilHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IfErrHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BreakHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ContinueHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// A list literal: its items evaluated one by one into a new list.
TVexaObj *EvalListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StoreHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

