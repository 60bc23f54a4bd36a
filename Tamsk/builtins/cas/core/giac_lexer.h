// giac's lexer and parser declarations (its table of command names, the
// parser's tokens), which giac.h leaves out, for the binding's files that
// register or cut down names.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

GIAC_HEADERS_BEGIN
#include <giac/input_lexer.h>
#include <giac/input_parser.h>
GIAC_HEADERS_END
