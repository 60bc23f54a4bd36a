// Handlers of the element-wise matrix operators .- .* ./ .^. Each works the
// matrix cases itself and hands every other pair to the plain operator's
// handler with that operator's record, so 3 .- 1 is 3 - 1.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *ElementSubtractHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ElementMultiplyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ElementDivideHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ElementPowerHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
