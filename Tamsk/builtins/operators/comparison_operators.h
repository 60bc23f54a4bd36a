// Handlers of the comparisons == = ≠ <> < ≤ <= > ≥ >=, and the equality
// test of two objects that the list built-ins and substitution share. Truth
// values are the reals 1 and 0, integers when two integers are compared.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// 0 equal, -1 different, or a positive error code (47: the pair does not compare).
int CompareObjects(const TVexaObj *a, const TVexaObj *b);

TVexaObj *EqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// = : as == on values, a symbolic equation when either side is an expression.
TVexaObj *EquationHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NotEqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The orders receive their left operand unevaluated: a chain of one family
// (1 < X < 5) is the conjunction of its links, X evaluated once per link.
TVexaObj *LessHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LessEqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GreaterHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GreaterEqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
