// Commands typed in stack (RPN) entry: a built-in or a name followed by an
// optional argument count, "()", "(d)" or "(dd)". The node gets placeholder
// arguments and CallNoArgumentEvaluation, so that it takes its arguments
// from the stack when it runs.
#pragma once

#include "Tamsk/language/builtin_desc.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"

class TParser;

// With no descriptor a name is read at the cursor and resolved; an unknown
// name is error 22. Pushes the command node.
TErrorCode ParseStackCommand(TParser *parser, TVexaObj *identifier, const TBuiltinDesc *desc);
