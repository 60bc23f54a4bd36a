// The parabola explorer's functions: the real roots of ax² + bx + c and
// its discriminant.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

namespace quadexapp {

// SOLVE(a, b, c): one root, the list of two in increasing order, or the
// square root's error; a linear equation's root when a = 0.
TVexaObj *SolveQuadratic(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// DELTA(a, b, c) = b² - 4ac to 12 digits.
TVexaObj *Discriminant(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace quadexapp
