// The MAX/MIN handler on real values. Any other operand type answers "Bad
// argument type", which the interpreter turns into a symbolic call when an
// operand is symbolic.
#pragma once

#include "Tamsk/language/builtin_desc.h"

// parameter 0: MAX, 1: MIN; one list argument gives its extreme item.
TVexaObj *MaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
