// The CAS cannot see the frames of a running program: before a calculator
// expression goes to the CAS, the local variables of the running program
// that occur in it are replaced by their current values.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/object_header.h"

// object with every local variable that the context's frames make visible
// replaced by its value (a local applied to arguments by its subscripted
// value); object itself when nothing changed, else an object that the
// caller lets go of with ReleaseObject (a new tree has count 0, a local's
// value is still held by its slot); an error object for a tree too deep to
// walk. Shared parts are walked once.
// A local named by kept (a call of a name, as the variable of an integral)
// is left as it is.
TVexaObj *SubstituteLocals(TVexaObj *object, TEvalContext *context, const TVexaObj *kept = nullptr);
