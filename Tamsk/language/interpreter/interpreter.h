// Evaluation of calculator objects: call nodes, values with units and
// programs run over the frame stack of a TEvalContext without recursion;
// every other object is its own value. EvalObject is the entry used
// everywhere; EvalObjectWith and EvalObjectFor run with a bound of steps or
// of time, as everything the desktop asks of the firmware does.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/object_header.h"

#include <chrono>
#include <cstdint>

struct TProgramHandle;

// The value of an object; an error result is the static error of its code
// (a new error 66 for an interruption). No object: error 24. The result
// holds no reference of the evaluator. A nested evaluation inherits the
// no-interaction flag, the remaining budget and the deadline of the run
// around it.
TVexaObj *EvalObject(TVexaObj *obj);
// As EvalObject with extra context flags and a budget of calls and
// statements (0: none); a run that uses it up ends with error 66.
TVexaObj *EvalObjectWith(TVexaObj *obj, std::uint32_t flags, std::uint64_t stepBudget);
// As EvalObject with extra context flags and a time limit in milliseconds
// (0: none) on the monotonic clock, looked at where steps are counted: no
// call or statement starts past it, and the run ends with error 66. A
// nested evaluation keeps the earlier of its own deadline and its run's.
TVexaObj *EvalObjectFor(TVexaObj *obj, std::uint32_t flags, std::uint32_t milliseconds);
// The deadline of the run in progress, for work it hands to what looks at
// no step (the CAS): false when no timed run is in progress.
bool ActiveRunDeadline(std::chrono::steady_clock::time_point *deadline);
// For that work, once stopped: when the run's deadline has passed, the run
// ends with error 66, whatever the work answered.
void NoteActiveRunDeadline();
// For long work inside one call that looks at no step (the matrix
// arithmetic): whether the run in progress has passed its deadline, which
// the run then notes as NoteActiveRunDeadline does. False outside a timed run.
bool ActiveRunPastDeadline();
// Gives a context that its caller runs itself (RunInterpreter over a frame
// it pushed) the time limit of EvalObjectFor: milliseconds from now (0:
// none), or the deadline of the run in progress when that is earlier.
void LimitRunFor(TEvalContext *context, std::uint32_t milliseconds);
// Whether the run in progress lets a dialog wait for the user, for code that
// a run reaches outside its frames (the CAS's dialogs); withoutRun when no
// run is in progress.
bool RunMayInteract(bool withoutRun);

// One run over context. When the caller has pushed the frame of this very
// program, the run starts on that frame. Every frame is popped on return.
TVexaObj *RunInterpreter(TVexaObj *obj, TEvalContext *context);

// For a handler of the top frame that has just answered ClearSlot(block):
// when the block needs no frame, its value is worked out and delivered into
// the frame's result slot as the interpreter would do it (with its exam
// check of the call, break-key test and step of the budget), and the answer
// is true: the handler goes on as if called again. False, with nothing done,
// when the interpreter must take the block itself.
bool DeliverFramelessBlock(TEvalContext *context, TVexaObj *block);
// DeliverFramelessBlock in its three parts, for a handler that goes on with
// the value at once. The checks and the step of the budget: false, with
// nothing done, when the interpreter must take the block. The value: null,
// with the step given back, when it must; a handler that knows a quicker way
// to the value of a one-statement block passes value(context, data), which
// answers the very value the frameless statement would (the debugger's
// checks apply to it as to the statement), or null, with nothing changed, to
// have it worked out the usual way. The delivery into the next slot.
using TBlockValue = TVexaObj *(*)(TEvalContext *context, const void *data);
bool TakeFramelessStep(TEvalContext *context, TVexaObj *block);
TVexaObj *FramelessStepValue(TEvalContext *context, TVexaObj *block, TBlockValue value, const void *data);
void DeliverFramelessValue(TEvalContext *context, TVexaObj *value);

// A built-in's handler with the exam restriction applied (error 67); count
// arguments and args[count] the context. A descriptor without a handler
// answers error 48.
TVexaObj *CallBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int count);
// The descriptor is one of the app-function variables' (F1..F0, V1..V0).
bool IsAppFunctionDesc(const TBuiltinDesc *desc);
// The system layer names the two handlers of app-function variables.
void SetAppFunctionHandlers(TBuiltinHandler oneArgument, TBuiltinHandler twoArguments);

// Runs a user function of a program with count arguments, optionally under
// the debugger. No function: the static error 0.
TVexaObj *CallFunctionByName(TVexaObj *function, TProgramHandle *program, TVexaObj *const *args, int count, bool debug);

// Common element count of the list arguments: -1 without a list, -2 when
// lengths differ. An unevaluated EVALLIST call is evaluated in place first.
int CommonListSize(int count, TVexaObj **args);
