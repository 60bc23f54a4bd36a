// Test helper: structural equality of two object trees (types and flags,
// values, texts, descriptors and children), optionally looking through
// explicit parenthesis nodes, which change layout but not meaning, and
// taking a negative real as the negation of its magnitude.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

enum SameTreeOptions : unsigned {
    kStrict = 0,
    kThroughParentheses = 1,
    kSignsAsNegation = 2,
};

bool SameTree(const TVexaObj *a, const TVexaObj *b, unsigned options);
