#include "Tamsk/plot/curves/lazy_context.h"

#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_depth.h"

void TLazyEvalContext::Close()
{
    if (opened)
        context.Clear();
    opened = 0;
}

TBcdReal EvalToReal(TVexaObj *compiled, TLazyEvalContext &lazy)
{
    if (lazy.failed || !compiled)
        return RealUndefined;
    TVexaObj *result = compiled;
    const TObjType type = ObjectType(compiled);
    if (type == ObjCall || type == ObjUnit || type == ObjProgram) {
        // The run may come back here through a user function: its levels
        // are counted, and its stack measured, with the tree walkers'.
        const TTreeDepth depth;
        if (depth.Exceeded()) {
            lazy.failed = 1;
            lazy.outOfMemory = 1;
            return RealUndefined;
        }
        if (lazy.opened) {
            lazy.context.Reset();
        } else {
            lazy.opened = 1;
            LimitRunFor(&lazy.context, SystemEvalTimeLimit());
        }
        lazy.context.flags |= EvalFlagNoInteraction | EvalFlagForPlot;
        HoldObject(compiled);
        result = RunInterpreter(compiled, &lazy.context);
        HoldObject(result);
        UnholdObject(compiled);
        UnholdObject(result);
    }
    TBcdReal value;
    if (lazy.context.timed && lazy.context.pastDeadline) {
        // Whatever the run made of its stop (a CAS answer of a timeout, a
        // search's last guess) is no value; the run that asked for it has
        // reached the same deadline when it shares it.
        value = RealUndefined;
        lazy.failed = 1;
        lazy.stopped = 1;
        NoteActiveRunDeadline();
    } else if (!GetRealValue(result, &value)) {
        value = RealUndefined;
        const TErrorCode code = IsErrorObject(result) ? ErrorObjectCode(result) : ErrNone;
        if (code == ErrProgramInterrupted || code == ErrInsufficientMemory)
            lazy.failed = 1;
        if (code == ErrProgramInterrupted)
            lazy.stopped = 1;
        if (code == ErrInsufficientMemory)
            lazy.outOfMemory = 1;
    }
    if (result != compiled)
        ReleaseObject(result);
    return value;
}
