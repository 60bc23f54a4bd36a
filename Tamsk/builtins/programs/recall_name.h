// The value of a name given as text, as the program debugger shows the
// variables it watches: the name called with no arguments.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/object_header.h"

// The name resolved in context (program functions skipped with
// noFunctions) and its handler called with no arguments on that context
// ("Function disabled", 67, when exam mode disables it); an unresolved name
// that is a built-in with a handler is called the same way; anything else
// is the error object of code 0. The answer is the handler's: a value, an
// error object or an evaluate-this request for the caller to unwrap.
TVexaObj *EvaluateNameText(TEvalContext *context, bool noFunctions, const char16_t *name);
