// The CAS view's text of a CAS result, geometric objects included: a
// geometric object is written as the command that makes it again
// (point(1,2), circle(point(0,0),1), plotparam(...)) rather than as giac's
// drawing of it.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <string>

namespace casbind {

// Whether the value is what the CAS view writes in geometric form: a
// pnt(...), or a non-empty vector whose last item is one.
bool IsGeometricValue(const giac::gen &v);

// The text (UTF-8) of v in ctx. A value of more than 200 nodes is written
// "Done" (a curve counts as 10: its plotted points are not written). With
// floatDoubles, machine doubles are written in the calculator's number
// form where the text writes a number itself; numbers inside an expression
// are giac's.
std::string CasGeometryToText(const giac::gen &v, const giac::context *ctx, bool floatDoubles);

} // namespace casbind
