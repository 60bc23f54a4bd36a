// Names that a program file declares: whether a name is free to declare (not
// a built-in, keyword or name of a built-in app, not declared already), and
// the user function object made from the identifiers of its name and
// parameters.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

class TParser;

// The name is an identifier. With parameter set, the built-in variables from
// A up to COLOR and the variables of the built-in apps may be reused; with
// forward set, a name declared ahead may be defined now.
bool IsNameFree(const TParser *parser, const TVexaObj *name, bool parameter, bool forward);

// ids holds the function name, p parameter names and the body (p + 2
// objects), which are consumed; every name must be unqualified, else error 22.
TVexaObj *NewUserFunctionFromNames(TVexaObj *const *ids, int p, const char16_t *extra);
