// CASE and PIECEWISE: the first clause whose condition holds gives the
// value, else the default when there is one. Both evaluate one condition at
// a time through EvalTeller and stop at the first true one.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// CASE (block of items: condition, action, condition, action, ...,
// optional default). No item true and no default: 0.
TVexaObj *CaseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// PIECEWISE (condition, value, ..., optional default). No condition true
// and no default: error 24; one argument: its value.
TVexaObj *PiecewiseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
