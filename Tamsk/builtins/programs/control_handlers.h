// Handlers of the language's control structures and of the store operator:
// IF, WHILE, FOR, REPEAT ... UNTIL, IFERR, BREAK, CONTINUE, EVAL and :=. Each
// suspends itself through EvalTeller to have its branches, conditions and
// bodies evaluated; the loops and IFERR catch errors raised below them.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"

TVexaObj *IfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *WhileHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ForHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *UntilHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IfErrHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BreakHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ContinueHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// EVAL: the value of its argument's value.
TVexaObj *EvalHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// A list literal: its items evaluated one by one into a new list.
TVexaObj *EvalListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StoreHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);


// A call node naming a variable that can be both read and stored (its own
// descriptor, or the one its name resolves to): the counter of FOR, MAKELIST,
// ITERATE and Σ.
bool IsLoopVariable(TEvalContext *context, const TVexaObj *ref);
