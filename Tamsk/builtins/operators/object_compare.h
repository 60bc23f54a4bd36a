// Equality of objects by value, the test behind ==, the list searches, set
// operations, substitution and symbolic differentiation. Trees are walked
// with an explicit stack, so deep expressions cannot exhaust the machine's.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// 0 when a and b are equal by value, -1 when they differ, 47 for a pair that
// does not compare, or another error code (units of other dimensions give
// 65). Numbers compare across real, integer and complex; strings, matrices,
// identifiers, call nodes (same record, equal arguments) and values with
// units compare; lists element by element when withLists is set.
int CompareValues(const TVexaObj *a, const TVexaObj *b, bool withLists);
// Two numbers (real, integer or complex) equal as complex numbers.
bool EqualAsComplex(const TVexaObj *a, const TVexaObj *b);
// As CompareValues with lists.
int ObjectsDiffer(const TVexaObj *a, const TVexaObj *b);
// Some sub-object of tree equals pattern; element-wise with a list pattern,
// equals one of its items.
bool TreeContainsValue(const TVexaObj *tree, const TVexaObj *pattern, bool elementWise);
