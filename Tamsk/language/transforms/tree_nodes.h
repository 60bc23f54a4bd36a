// Small helpers of the tree routines: the equation records, copies of a
// call node over new arguments and of a list over new items.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/object_header.h"

// The records of = and ==.
const TBuiltinDesc *EquationDesc();
const TBuiltinDesc *EqualityDesc();
// A call of = or == with two arguments.
bool IsEquationNode(const TVexaObj *obj);
// When obj is a call of = (the built-in table's equation row), its two
// arguments.
bool SplitEquation(const TVexaObj *obj, const TVexaObj **left, const TVexaObj **right);

// A node like node (descriptor, leading object, stack-command and DOWNTO
// marks) over args; an error object when it cannot be made.
TVexaObj *CopyCallNode(const TVexaObj *node, TVexaObj *const *args);
// A list or program like list (same size and type) over items.
TVexaObj *CopyListLike(const TVexaObj *list, TVexaObj *const *items);
// A call of desc over n arguments; count-0 arguments are taken over
// (released when the node cannot be made).
TVexaObj *BuildCall(const TBuiltinDesc *desc, TVexaObj *const *args, int n);
