// Handlers of the arithmetic operators, comparisons, SIN and MAX/MIN on
// real values. Any other operand type answers "Bad argument type", which
// the interpreter turns into a symbolic call when an operand is symbolic.
#pragma once

#include "Tamsk/language/builtin_desc.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/numbers/bcd_real.h"

// The decimal operation of a binary arithmetic handler (+, -, *, /): the
// handler is GetRealValue of both operands, the operation, RealResult.
using TRealOperation = TErrorCode (*)(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TRealOperation RealOperationOf(TBuiltinHandler handler);

TVexaObj *AddHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SubtractHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MultiplyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DivideHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The relation is the row's name: <, <=, ≤, >, >=, ≥, ==, =, <>, ≠.
TVexaObj *CompareHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NegHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// parameter 0: MAX, 1: MIN; one list argument gives its extreme item.
TVexaObj *MaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
