// The numeric value of a CAS answer as the converter shows it, found
// without running anything the answer holds. giac's own numeric evaluation
// evaluates: a function's body, a quoted store or a call of a calculator
// command held in a value would run each time the value is shown. Here only
// the parts that are numbers and mathematical functions of numbers are
// approximated; every other part is kept as it is, and a function's body
// or a quoted value as written.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

namespace casbind {

// Whether g is made only of numbers, the constants pi, euler_gamma and
// infinity, and mathematical functions of them, so that giac's numeric
// evaluation of it runs nothing but arithmetic.
bool IsNumericExpression(const giac::gen &g);

// g with every largest part that IsNumericExpression approximated (to a
// machine double when toDouble; to one of giac's multi-precision floats
// where the value lies beyond the doubles), the rest kept as it is. Runs on
// the CAS stack.
giac::gen ApproximatedParts(const giac::gen &g, bool toDouble, const giac::context *ctx);

} // namespace casbind
