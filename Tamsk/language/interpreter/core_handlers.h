// Handlers that belong to the language core: symbolic names, RETURN, LOCAL,
// EXPORT, calls of user functions and the home variables A-Z and θ, plus
// the recall and store of a variable named by an unevaluated call node,
// which :=, FOR and their kin share. All follow the handler contract.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"

TVexaObj *SelfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ReturnHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LocalHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ExportHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// desc->parameter: the CProgram (or 0); desc->topic: the user function.
TVexaObj *UserFunctionCallHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// Home variables: the row's parameter is the slot (0-25 A-Z, 26 θ).
TVexaObj *HomeVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *HomeVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// The value of the variable that ref (a call node) names, or an error
// object. The result may be unowned; the caller releases it.
TVexaObj *RecallReference(TEvalContext *context, TVexaObj *ref);
// Stores value into the variable that ref names (its own arguments are
// evaluated as indices); the stored object or an error object.
TVexaObj *StoreReference(TEvalContext *context, TVexaObj *ref, TVexaObj *value);
// The store of a handler on top of the frame stack (:= and its kin; args and
// argc are the handler's own). When ref has indices to compute, a store node
// over them is handed to the interpreter, which computes them where the
// handler runs (its locals, parameters and program), and the handler's next
// call answers the store's result; otherwise as StoreReference.
TVexaObj *StoreFromHandler(TVexaObj **args, int argc, TVexaObj *ref, TVexaObj *value);
