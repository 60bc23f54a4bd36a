// Evaluation of calculator objects: call nodes, values with units and
// programs are run, every other object is its own value. EvalObject is the
// entry used everywhere; EvalObjectWith runs under given context flags and
// a step budget (the parser evaluates literals with no user interaction).
#pragma once

#include "Tamsk/language/builtin_desc.h"
#include "Tamsk/language/eval_context.h"
#include "Tamsk/language/object_header.h"

#include <cstdint>

// The value of an object; an error result is the static error of its code.
// No object: error 24. The result holds no reference of the evaluator.
TVexaObj *EvalObject(TVexaObj *obj);
TVexaObj *EvalObjectWith(TVexaObj *obj, std::uint32_t flags, std::uint32_t stepBudget);

// A built-in's handler called with count arguments; args[count] holds the
// context. A descriptor without a handler answers error 48.
TVexaObj *CallBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int count);
