// The calculator's ways into the CAS: the derivative that the curve tools
// take, evaluation with the CAS's messages on the calculator's terminal, the
// CAS built-in and the names qualified with CAS.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/object_header.h"

// The derivative of expression with respect to variable (a name), computed
// by the CAS as ∂(expression, variable) in the current calculator's CAS
// context: a new object (count 0), or an error object: 24 when the CAS's
// answer has no calculator form, 45 when either argument is missing. The
// arguments stay the caller's. Fits the curve sets' derivative hook.
TVexaObj *CasDerivative(TVexaObj *expression, TVexaObj *variable);

// Evaluates the CAS value of a handle at the evaluation level of the current
// calculator's CAS context, with the CAS's messages written to that
// calculator's terminal while it runs (and to nothing once it returns): a
// new handle of the result (an error value when the evaluation failed), or
// null without a value.
void *CasEvalToTerminal(const void *handle);

// CAS(expression): the argument, unevaluated (a string read as CAS syntax),
// evaluated by the CAS and converted back. Errors: 24 for a string that
// does not read or a result with no calculator form.
TVexaObj *CasBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The handlers of the records made for CAS.name: a call of the CAS command
// or function with the arguments (unevaluated, converted), or the CAS
// variable read, applied or stored into.
TVexaObj *CasNameCall(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CasNameStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc);
// The record for a CAS name (the evaluation services' casName): a CAS
// command, else a CAS variable; with valueRequired only a variable that has
// a value in the current CAS context. A dynamic record owned by the caller,
// or null.
const TBuiltinDesc *CasNameDescriptor(const TVexaObj *name, bool valueRequired);
// The deepest nesting of CAS evaluations (a CAS evaluation that reaches the
// calculator, which evaluates with the CAS again, ...); deeper calls answer
// error 38 ("Insufficient memory") instead of running out of stack.
inline constexpr int CasNestingLimit = 16;
