// Shortcuts of the interpreter: a call whose built-in reads only its
// arguments is answered without a frame, and an argument that is a value
// already is settled in place. A shortcut answers null whenever the call
// must take the full way through frames, which then gives the same value or
// raises its error where it belongs; the exam checks of the full way apply.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/toolboxes/object_header.h"

// Either exam feature number of the descriptor is disabled.
inline bool IsBuiltinDisabled(const TBuiltinDesc *desc)
{
    return EvalIsExamDisabled(static_cast<int>(desc->features & 0xFFFF)) ||
           EvalIsExamDisabled(static_cast<int>(desc->features >> 16));
}
// A value with unit, complex number or matrix while exam mode forbids it.
bool IsValueDisabled(const TVexaObj *p);

// Whether delivering p would store it as it is: a value that evaluates to
// itself and that no exam restriction stops.
inline bool IsPlainValue(const TVexaObj *p)
{
    switch (ObjectType(p)) {
    case ObjError:
    case ObjCall:
    case ObjUnit:
    case ObjProgram:
    case ObjListInProgress:
    case ObjEvaluateThis: return false;
    case ObjComplex:
    case ObjMatrix: return !IsValueDisabled(p);
    default: return true;
    }
}

// Calls without a frame: at most this many arguments, nested this deep.
inline constexpr int FramelessArgLimit = 4;
inline constexpr int FramelessDepth = 3;

// A frameless built-in's answer over args (n of them; args[n] receives the
// context); null, with nothing kept, when the answer is not a plain value.
TVexaObj *CallFrameless(TEvalContext *context, const TBuiltinDesc *desc, TVexaObj **args, int n);
// The value of a call node that needs no frame: a frameless call whose
// evaluated arguments are plain values or, depth allowing, such calls
// themselves. The value is held by nobody.
TVexaObj *FramelessValue(TEvalContext *context, const TVexaObj *call, int depth);
// The value of a block of one statement that needs no frame (the body of a
// loop, say), unless the debugger is to see that statement.
TVexaObj *FramelessBlock(TEvalContext *context, const TVexaObj *program);
