// Handlers of ▶ (value, target), the arrow → and the range " .. ". := with
// its target first is the evaluation core's StoreHandler.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *StoreIntoHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The arrow's value is its own call node.
TVexaObj *ArrowHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// {a, a+1, ..., b} for whole ends at most 1000 apart, in ascending order;
// otherwise the call itself, unevaluated.
TVexaObj *RangeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
