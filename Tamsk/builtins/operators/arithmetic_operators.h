// Handlers of the arithmetic operators: + - − * / ^, NEG, √, ², the
// reciprocal, NTHROOT (both argument orders), ABS and !. Binary handlers
// switch on the pair of operand types; integers keep the width and base of
// the left operand, reals the sexagesimal mark of the operand they come
// from, and values with units go to the unit routines.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"

TVexaObj *AddHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SubtractHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MultiplyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DivideHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PowerHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NegHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AbsHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SqrtHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SquareHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *InverseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// (n, x): the n-th root of x.
TVexaObj *NthRootHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// (x, n): the same root with the arguments the other way round.
TVexaObj *NthRootSwappedHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FactorialHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The decimal operation of the +, -, * and / handlers on two reals, for the
// interpreter's shortcut of a real stored back in place; null otherwise.
TRealBinaryOperation RealOperationOf(TBuiltinHandler handler);

// Zero and one as symbolic differentiation sees them: the static zero (one),
// or anything that reads as a real 0 (1).
bool IsZeroObject(const TVexaObj *obj);
bool IsOneObject(const TVexaObj *obj);
// x - y simplified: NEG(y) when x is zero (x released), x when y is zero
// (y released), else a new difference node.
TVexaObj *MakeDifference(TVexaObj *x, TVexaObj *y);
