// The where operator: expression | X = value, or a list of such bindings,
// substitutes each value for its name in turn and evaluates the result.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *WhereHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
