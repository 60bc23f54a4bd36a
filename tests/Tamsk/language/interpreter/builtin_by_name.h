// Test helper: the built-in row of a name as the parser finds it, among the
// built-ins, the keywords and the alternate spellings.
#pragma once

#include "Tamsk/language/interpreter/builtin_table.h"

inline const TBuiltinDesc *Builtin(const char16_t *name) { return FindBuiltinByName(name, 2); }
