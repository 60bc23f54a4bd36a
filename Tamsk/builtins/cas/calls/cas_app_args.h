// The call of a name that the current app's name hook recognised at the
// parser's cursor: the hook's identifier has been pushed and the cursor
// has passed it; its arguments are read as for any name reference.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/error_codes.h"

class TParser;

// desc: the descriptor the hook handed back, or null. The argument range
// comes from it (a dynamic one is freed and the node built on the name),
// else as the parser finds it for a name (the caller's arity callback,
// declarations, scope, built-ins, name resolution). "(" or "[" arguments up
// to the matching bracket; more than the maximum, another unit or fewer
// than the minimum is error 22, as is an unknown name other than a run of
// A-Z and θ (read as one-letter variables). Pushes the call node in place
// of the identifier.
TErrorCode ParseAppCallArgs(TParser *parser, const TBuiltinDesc *desc);
