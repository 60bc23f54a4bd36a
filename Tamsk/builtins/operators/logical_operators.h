// Handlers of AND, OR, XOR, NOT and MOD: truth values on reals, bitwise
// operations on integers (width and base of the left operand) and on the
// code units of strings, the floor remainder of reals and matrices.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *AndHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *OrHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *XorHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ModHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

enum class TBitOperation { And, Or, Xor };
// The code-unit-wise operation over strings of any lengths: a unit missing
// from a shorter string counts as 0. Null when memory runs out.
TVexaObj *StringBitOperation(TVexaObj *const *strings, int n, TBitOperation op);
