// Built-ins that evaluate an expression many times: MAKELIST (a list of its
// values over a range of a variable), ITERATE (applied to its own value),
// Σ (a sum over an integer range) and EXECON (a text evaluated over the
// elements of lists or matrices). None of them stores into its variable:
// the expression is copied once with the variable replaced by a value that
// moves on between passes.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *MakeListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IterateHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SigmaHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ExeconHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// value with every reference to holder replaced by a copy of holder, so
// that a kept result does not change when holder moves on: a new object
// (count 0), value itself when it holds no reference, error 24 for a user
// function that does. A null holder leaves value as it is.
TVexaObj *UnshareValue(TVexaObj *value, const TVexaObj *holder);
