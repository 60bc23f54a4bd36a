// What the CAS says of a geometric object's parts, for the calculator's
// forms of it (the converter's nodes, the CAS view's text): a circle's
// centre and radius, a line's equation. Each asks giac under the CAS time
// limit and answers a failure, never an exception.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

namespace casbind {

// The centre and the (non-negative) radius of circle(...) data; false when
// giac finds none or runs out of time.
bool CircleCentreRadius(const giac::gen &circle, giac::gen *centre, giac::gen *radius, const giac::context *ctx);

// The equation of the line pnt(...) as giac writes it (y = m*x + p, or
// x = c); giac's undefined value when it gives no equation.
giac::gen LineEquation(const giac::gen &line, const giac::context *ctx);

} // namespace casbind
