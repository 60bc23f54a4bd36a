// The line explorer's functions: the slope through two points and the
// intercept of a line through a point.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

namespace linexapp {

// SolveForSlope(a, b, c, d) = (c - d) / (a - b); "Error: ∞ result" when
// a = b or an argument is not a real.
TVexaObj *SolveForSlope(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// SolveForYIntercept(a, b, c) = b - a c; "Error: Invalid input" when an
// argument is not a real.
TVexaObj *SolveForYIntercept(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace linexapp
