// giac's lexer and parser declarations (its table of command names, the
// parser's tokens), which giac.h leaves out, for the binding's files that
// register or cut down names.
#pragma once

#include "Tamsk/builtins/cas/giac_lib.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif
#include <giac/input_lexer.h>
#include <giac/input_parser.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
