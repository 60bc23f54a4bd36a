// Routines of the built-ins that the language core calls: stack-entry
// commands for the parser, angles with units for literals, and subscripted
// recall and store for name resolution. They are defined with the built-ins,
// like the rows of the built-in table; the language core only declares them.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"

class TParser;

// Commands typed in stack (RPN) entry: a built-in or a name followed by an
// optional argument count, "()", "(d)" or "(dd)". The node gets placeholder
// arguments and CallNoArgumentEvaluation, so that it takes its arguments
// from the stack when it runs. With no descriptor a name is read at the
// cursor and resolved; an unknown name is error 22. Pushes the command node.
TErrorCode ParseStackCommand(TParser *parser, TVexaObj *identifier, const TBuiltinDesc *desc);

// Angles written with units: false on success (out = number times the
// unit's scale, in radians); true when the object is no angle with a real
// number.
bool UnitValueToRadians(const TVexaObj *value, TBcdReal *out);

// Recall and store of a variable's value with index arguments: a list by
// its 1-based position, a matrix through SubscriptObject (elements, rows,
// columns, ranges). Variables of every kind share these two routines.
// n = 0 gives the value itself; anything that takes no index: error 24.
TVexaObj *RecallSubscripted(TVexaObj *value, TVexaObj *const *args, int n);
// Stores value into *slot, or into the list item or matrix element the
// arguments select (the variable then holds a changed copy); the stored
// object or an error object.
TVexaObj *StoreSubscripted(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n);

// Equality by value (object_compare of the built-ins): 0 when a and b are
// equal, -1 when they differ, 47 (or another code) for a pair that does not
// compare. Numbers compare across real, integer and complex; lists element
// by element.
int ObjectsDiffer(const TVexaObj *a, const TVexaObj *b);
// Some sub-object of tree equals pattern; element-wise with a list pattern,
// equals one of its items.
bool TreeContainsValue(const TVexaObj *tree, const TVexaObj *pattern, bool elementWise);
