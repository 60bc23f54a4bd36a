// The value of an app function's definition at one value of its variable,
// as a Symbolic variable called with an argument answers it (F1(2), E1(2),
// X1(T), R1(θ)). The definition runs in a lazy context of its own, so each
// such call nested in another evaluation takes machine stack: a definition
// reached again before it has answered (F1 through F1, or through F2 that
// names F1) is "Circular reference", and every evaluation around it answers
// that error too, and nesting beyond the tree walkers' stack budget is
// "Insufficient memory", as the walkers report it.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

// definition identifies the definition (its slot); variableName names the
// variable given value. Answers a new real, or an error object: the
// circular reference, "Program interrupted" when the run was stopped.
TVexaObj *DefinitionValueAt(const void *definition, const char16_t *variableName, TVexaObj *expression,
                            const TBcdReal &value);

// Definitions under evaluation now (tests).
int DefinitionsBeingEvaluated();
