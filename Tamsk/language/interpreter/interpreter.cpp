#include "Tamsk/language/interpreter/interpreter.h"

#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/eval_shortcuts.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

// The interpreter is one loop that calls one function per state over a
// small run record; the current object p is the object to evaluate (TOP),
// the value to hand to the top frame (DELIVER) or the error being unwound
// (UNWIND). Nothing recurses: nesting lives in the context's frames. Calls
// that need no frame take the shortcuts of eval_shortcuts.h.

namespace {

constexpr int kInterpreterBreakKey = 46;

TBuiltinHandler g_appFunction1 = nullptr;
TBuiltinHandler g_appFunction2 = nullptr;
// The innermost run, whose flags and budget nested evaluations inherit.
TEvalContext *g_activeRun = nullptr;

bool IsTableDesc(const TBuiltinDesc *desc)
{
    return desc >= g_builtinTable && desc < g_builtinTable + BuiltinTableSize;
}

// Whether a timed run is still before its deadline; the clock is read
// every EvalClockReadInterval steps, the first time at the run's first.
bool BeforeDeadline(TEvalContext *context)
{
    if (context->pastDeadline)
        return false;
    if (context->stepsToClockRead > 0) {
        --context->stepsToClockRead;
        return true;
    }
    context->stepsToClockRead = EvalClockReadInterval - 1;
    context->pastDeadline = std::chrono::steady_clock::now() >= context->deadline;
    return !context->pastDeadline;
}

// One unit of the budget; false when it is used up or the deadline passed.
bool TakeStep(TEvalContext *context)
{
    if (context->timed && !BeforeDeadline(context))
        return false;
    if (!context->stepBudget)
        return true;
    if (context->stepsLeft == 0)
        return false;
    --context->stepsLeft;
    return true;
}

// A dynamic descriptor is copied so that every frame frees its own.
const TBuiltinDesc *FrameCopy(const TBuiltinDesc *desc)
{
    if (!desc || !(desc->flags & BuiltinDynamic))
        return desc;
    TBuiltinDesc *copy = AllocDescriptor();
    if (copy)
        *copy = *desc;
    return copy;
}

void AppendText(std::u16string &out, const TVexaObj *obj)
{
    char16_t *text = EvalServices().objectToText(obj);
    if (text) {
        out += text;
        std::free(text);
    }
}

// The last-error location: the failing frame's object and, when another,
// the program around it.
void NoteErrorLocation(TEvalContext *context)
{
    const TEvalServices &services = EvalServices();
    if (!services.setLastErrorText || !services.objectToText || context->top < 0)
        return;
    TVexaObj *failing = context->FrameObj(context->top);
    if (ObjectType(failing) == ObjListInProgress)
        failing = As<TListInProgressObj>(failing)->call;
    std::u16string text;
    AppendText(text, failing);
    for (int f = context->top; f >= 0; f = context->FrameParent(f)) {
        if (context->FrameType(f) != ObjProgram)
            continue;
        if (context->FrameObj(f) != failing) {
            text += u": ";
            AppendText(text, context->FrameObj(f));
        }
        break;
    }
    auto *copy = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    services.setLastErrorText(copy);
}

bool HasSymbolicArgument(const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    for (int i = 0; i < n; ++i)
        if (((desc->evalMask >> i) & 1) && IsObjectOfType(args[i], ObjCall))
            return true;
    return false;
}

// What one run carries between its states: the context, the current object
// and whether the run's first error has had its location noted.
struct TRun {
    TEvalContext *context;
    TVexaObj *p;
    bool errorNoted;
};

enum class TState { Top, Deliver, Step, PopDeliver, Unwind, Finish };

// The run ends when the frame stack cannot grow.
TState OutOfMemory(TRun &run)
{
    run.p = ErrorObject(ErrInsufficientMemory);
    return TState::Finish;
}

// An error raised where the run stands; it unwinds from the top frame.
TState Raise(TRun &run, TErrorCode code)
{
    run.p = ErrorObject(code);
    return TState::Top;
}

// The break key interrupts once per press; the run never waits.
void TestBreakKey(TRun &run)
{
    TEvalContext *context = run.context;
    if ((context->flags & EvalFlagBreakHeldAtStart) && !EvalIsKeyHeld(kInterpreterBreakKey))
        context->flags &= ~EvalFlagBreakHeldAtStart;
    if (!(context->flags & EvalFlagBreakHeldAtStart) && EvalIsKeyHeld(kInterpreterBreakKey)) {
        context->flags |= EvalFlagBreakSeen | EvalFlagBreakHeldAtStart;
        DropUnheld(run.p);
        run.p = ErrorObject(ErrProgramInterrupted);
    }
}

TState EnterCall(TRun &run)
{
    TEvalContext *context = run.context;
    TVexaObj *call = run.p;
    const int n = CallArgCount(call);
    if (!context->PushFrame(call, n, CallArgs(call)))
        return OutOfMemory(run);
    const int frame = context->top;
    const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
    if (desc) {
        desc = FrameCopy(desc);
        if (!desc)
            return Raise(run, ErrInsufficientMemory);
    } else if (!ResolveName(context, As<TCallObj>(call)->leading, &desc, false, false)) {
        const TVexaObj *leading = As<TCallObj>(call)->leading;
        if (leading && (leading->type & IdentifierSymbolicFlag))
            return TState::PopDeliver;
        return Raise(run, ErrUnmatchedControlWord);
    }
    context->Word(frame + FrameOwner) = reinterpret_cast<TVexaObj *>(const_cast<TBuiltinDesc *>(desc));
    // Handlers read the arguments their node's own descriptor promises.
    if (As<TCallObj>(call)->desc && IsTableDesc(desc) && (n < desc->minArgs || n > desc->maxArgs))
        return Raise(run, ErrBadArgumentCount);
    if (IsBuiltinDisabled(desc))
        return Raise(run, ErrFunctionDisabled);
    return TState::Step;
}

TState EnterUnit(TRun &run)
{
    if (EvalIsExamDisabled(ExamFeatureUnits)) {
        DropUnheld(run.p);
        run.p = ErrorObject(ErrFunctionDisabled);
        return TState::Top;
    }
    if (!run.context->PushFrame(run.p, 1, &As<TUnitObj>(run.p)->value))
        return OutOfMemory(run);
    return TState::Step;
}

TState EnterProgram(TRun &run)
{
    if (!run.context->PushFrame(run.p, 0, nullptr))
        return OutOfMemory(run);
    return TState::Step;
}

// TOP: p is the next object to evaluate.
TState OnTop(TRun &run)
{
    TestBreakKey(run);
    if (!TakeStep(run.context)) {
        DropUnheld(run.p);
        run.p = ErrorObject(ErrProgramInterrupted);
        return TState::Finish;
    }
    switch (ObjectType(run.p)) {
    case ObjError: return TState::Unwind;
    case ObjCall:
        if (TVexaObj *value = FramelessValue(run.context, run.p, FramelessDepth)) {
            // A node that a handler built for this evaluation goes with it,
            // as it would have with the frame that the shortcut saved.
            if (run.p == run.context->evaluateThis.target) {
                run.context->evaluateThis.target = nullptr;
                HoldObject(value);
                DropUnheld(run.p);
                UnholdObject(value);
            }
            run.p = value;
            return run.context->top >= 0 ? TState::Deliver : TState::Finish;
        }
        return EnterCall(run);
    case ObjUnit: return EnterUnit(run);
    case ObjProgram:
        if (TVexaObj *value = FramelessBlock(run.context, run.p)) {
            run.p = value;
            return run.context->top >= 0 ? TState::Deliver : TState::Finish;
        }
        return EnterProgram(run);
    default: return TState::Deliver;
    }
}

// DELIVER: p is the value of what the top frame asked for.
TState OnDeliver(TRun &run)
{
    TEvalContext *context = run.context;
    TVexaObj *p = run.p;
    if (IsErrorObject(p))
        return TState::Unwind;
    if (IsValueDisabled(p)) {
        DropUnheld(p);
        return Raise(run, ErrFunctionDisabled);
    }
    const int frame = context->top;
    switch (context->FrameType(frame)) {
    case ObjCall:
    case ObjUnit:
        DeliverFramelessValue(context, p);
        break;
    case ObjListInProgress: {
        auto *record = As<TListInProgressObj>(context->FrameObj(frame));
        ListReplaceItem(record->result, record->fill, p);
        ++record->fill;
        break;
    }
    default: break;   // a program keeps its latest value in p
    }
    return TState::Step;
}

// A call frame that a RETURN passes through hands on the returning value.
TState StepReturningCall(TRun &run, int frame)
{
    TEvalContext *context = run.context;
    const int n = CallArgCount(context->FrameObj(frame));
    const TBuiltinDesc *desc = context->FrameDesc(frame);
    TVexaObj **args = context->FrameArgs(frame);
    if (desc->flags & BuiltinCatchesErrors) {
        args[n] = reinterpret_cast<TVexaObj *>(context);
        run.p = IsBuiltinDisabled(desc) ? ErrorObject(ErrFunctionDisabled) : desc->handler(desc, args, n);
    } else {
        const int last = context->NextSlot(frame) - 1;
        run.p = args[last];
        if (last > n)
            UnholdObject(run.p);
    }
    return TState::PopDeliver;
}

// The next argument to evaluate, n when none is left.
int NextArgument(TEvalContext *context, int frame, const TBuiltinDesc *desc, int n)
{
    int next = context->NextSlot(frame);
    if ((context->FrameObj(frame)->type & CallNoArgumentEvaluation) && desc != BuiltinAt(RowExport)) {
        if (next < n)
            next = n;
    } else {
        // Arguments that are values already, or whose calls need no frame,
        // are settled here without a round through TOP and DELIVER.
        TVexaObj **args = context->FrameArgs(frame);
        for (; next < n; ++next) {
            if (!((desc->evalMask >> next) & 1) || IsPlainValue(args[next]))
                continue;
            TVexaObj *value = ObjectType(args[next]) == ObjCall && TakeStep(context)
                                  ? FramelessValue(context, args[next], FramelessDepth)
                                  : nullptr;
            if (!value)
                break;
            HoldObject(value);
            DropObjectRef(args[next]);
            args[next] = value;
        }
    }
    context->SetNextSlot(frame, next);
    return next;
}

// The handler's answer becomes the call's value; an evaluate-this answer
// suspends the frame until the value it asks for arrives.
TState TakeHandlerResult(TRun &run, const TBuiltinDesc *desc, int n, TVexaObj *result)
{
    TEvalContext *context = run.context;
    if (result == &context->evaluateThis.head) {
        run.p = context->evaluateThis.target;
        return TState::Top;
    }
    // The frame may have moved or changed: read it again.
    TVexaObj **args = context->FrameArgs(context->top);
    if (IsErrorObject(result) && ErrorObjectCode(result) == ErrBadArgumentType && IsTableDesc(desc) &&
        HasSymbolicArgument(desc, args, n)) {
        DropUnheld(result);
        result = NewCallNode(desc, args, n);
    }
    run.p = result ? result : ErrorObject(ErrInsufficientMemory);
    return TState::PopDeliver;
}

TState StepCall(TRun &run, int frame)
{
    TEvalContext *context = run.context;
    if (context->Bits(frame + FrameState) & CallReturning)
        return StepReturningCall(run, frame);
    TVexaObj *current = context->FrameObj(frame);
    const int n = CallArgCount(current);
    const TBuiltinDesc *desc = context->FrameDesc(frame);
    TVexaObj **args = context->FrameArgs(frame);
    const int next = NextArgument(context, frame, desc, n);
    if (next < n) {
        run.p = args[next];
        return TState::Top;
    }
    if ((desc->flags & BuiltinMapsLists) && !((desc->flags & BuiltinNoSingleMapping) && n == 1)) {
        const int m = CommonListSize(n, args);
        if (m == -2 || m > ListItemLimit)
            return Raise(run, m == -2 ? ErrBadArgumentCount : ErrInsufficientMemory);
        if (m >= 0) {
            if (!NewListBuilder(m, context))
                return Raise(run, ErrInsufficientMemory);
            return TState::Step;   // now on the list frame
        }
    }
    args[n] = reinterpret_cast<TVexaObj *>(context);
    TVexaObj *result;
    if (CallHasSpareSlot(current))
        result = desc->store ? desc->store(desc, CallArgs(current)[n], args, n) : ErrorObject(ErrUndefinedNativeCall);
    else
        result = CallBuiltin(desc, args, n);
    return TakeHandlerResult(run, desc, n, result);
}

// Stores the values of the list's items from the record's fill on, as many
// as the row's items function answers; true when the list is done.
bool MapItemsAtOnce(TRowItemsFunction function, TVexaObj *list, TListInProgressObj *record)
{
    TVexaObj *values[RowItemsMax];
    while (record->fill < record->count) {
        const int want = std::min(RowItemsMax, record->count - record->fill);
        const int got = function(ListItems(list) + record->fill, want, values);
        for (int i = 0; i < got; ++i)
            ListReplaceItem(record->result, record->fill++, values[i]);
        if (got < want)
            return false;
    }
    return true;
}

// A call mapped over lists: each element's value is stored into the result
// list, which is delivered at the end. Elements whose call needs no frame
// are answered in a row, many at once where the row can; any other gets a
// frame of the call.
TState StepListInProgress(TRun &run, int frame)
{
    TEvalContext *context = run.context;
    TVexaObj *current = context->FrameObj(frame);
    auto *record = As<TListInProgressObj>(current);
    TVexaObj *call = record->call;
    if (record->fill >= record->count) {
        TVexaObj *list = record->result;
        HoldObject(list);
        DiscardListBuilder(current, context);
        UnholdObject(list);
        run.p = list;
        return TState::PopDeliver;
    }
    const int n = CallArgCount(call);
    TVexaObj *elements[256];
    TVexaObj **args = context->FrameArgs(frame);
    const TBuiltinDesc *shared = context->FrameDesc(frame);
    const bool frameless = n <= FramelessArgLimit && !IsBuiltinDisabled(shared);
    // Whether a pure row goes without a frame does not depend on the
    // elements: asked once, not for each of them.
    const bool pure = frameless && FramelessCallKind(shared, args, n) == TFramelessCall::Pure;
    const TRowItemsFunction atOnce = pure && n == 1 && IsObjectOfType(args[0], ObjList) ? RowItemsFunction(shared)
                                                                                          : nullptr;
    for (;;) {
        if (atOnce && MapItemsAtOnce(atOnce, args[0], record))
            return TState::Step;
        bool plain = frameless;
        for (int i = 0; i < n; ++i) {
            elements[i] = IsObjectOfType(args[i], ObjList) ? ListItems(args[i])[record->fill] : args[i];
            plain = plain && IsPlainValue(elements[i]) && !IsObjectOfType(elements[i], ObjList);
        }
        plain = plain && (pure || IsFramelessCall(shared, elements, n));
        TVexaObj *value = plain ? CallFrameless(context, shared, elements, n) : nullptr;
        if (!value)
            break;
        ListReplaceItem(record->result, record->fill, value);
        if (++record->fill >= record->count)
            return TState::Step;
    }
    const TBuiltinDesc *desc = FrameCopy(shared);
    if (!desc || !context->PushFrame(call, n, elements)) {
        if (desc != shared)
            FreeDescriptor(desc);
        run.p = ErrorObject(ErrInsufficientMemory);
        return desc ? TState::Finish : TState::Top;
    }
    context->Word(context->top + FrameOwner) = reinterpret_cast<TVexaObj *>(const_cast<TBuiltinDesc *>(desc));
    return TState::Step;
}

TState StepUnit(TRun &run, int frame)
{
    TEvalContext *context = run.context;
    TVexaObj *current = context->FrameObj(frame);
    TVexaObj *value = context->FrameArgs(frame)[0];
    if (context->NextSlot(frame) == 0 && !(context->Bits(frame + FrameState) & CallReturning)) {
        run.p = value;
        return TState::Top;
    }
    if (value == As<TUnitObj>(current)->value)
        run.p = current;
    else
        run.p = NewUnitObject(UnitObjectText(current), UnitObjectTextLength(current),
                              reinterpret_cast<const TUnitItem *>(UnitObjectItems(current)), UnitItemBytes(current),
                              value);
    return TState::PopDeliver;
}

// The next statement of a program, shown to the debugger first when it
// steps; p keeps the latest statement's value until the program ends.
TState StepProgram(TRun &run, int frame)
{
    TEvalContext *context = run.context;
    TVexaObj *current = context->FrameObj(frame);
    std::uintptr_t bits = context->Bits(frame + FrameState);
    if (bits & ProgramDebugRequested) {
        context->stepFlag = true;
        bits &= ~ProgramDebugRequested;
    }
    const int index = static_cast<int>(bits & ProgramNextMask);
    if (index >= ListCount(current)) {
        context->SetBits(frame + FrameState, bits);
        return TState::PopDeliver;
    }
    TVexaObj **statement = &ListItems(current)[index];
    if (statement == context->stepTarget)
        context->stepFlag = true;
    context->SetBits(frame + FrameState, (bits & ~ProgramNextMask) | static_cast<std::uintptr_t>(index + 1));
    DropUnheld(run.p);
    run.p = *statement;
    if (!context->stepFlag)
        return TState::Top;
    if (!MayInteract(context)) {
        run.p = ErrorObject(ErrNoInput);
        return TState::Finish;
    }
    if (EvalServices().runDebugger && EvalServices().runDebugger(context, run.p)) {
        run.p = ErrorObject(ErrUserAbort);
        return TState::Finish;
    }
    return TState::Top;
}

// STEP: the top frame goes on with its work.
TState OnStep(TRun &run)
{
    const int frame = run.context->top;
    switch (run.context->FrameType(frame)) {
    case ObjCall: return StepCall(run, frame);
    case ObjListInProgress: return StepListInProgress(run, frame);
    case ObjUnit: return StepUnit(run, frame);
    case ObjProgram: return StepProgram(run, frame);
    default: return TState::PopDeliver;
    }
}

TState OnPopDeliver(TRun &run) { return run.context->PopFrame(run.p) ? TState::Deliver : TState::Finish; }

// A frame whose built-in catches errors gets the error (count ~n) and may
// answer a value, a new evaluation or the error again.
TState HandCaughtError(TRun &run, int frame, const TBuiltinDesc *desc)
{
    TEvalContext *context = run.context;
    const int n = CallArgCount(context->FrameObj(frame));
    const TErrorObj caught = *As<TErrorObj>(run.p);
    DropUnheld(run.p);
    context->caughtError = caught;
    context->caughtError.head.refCount = 1;
    context->caughtError.head.type = ObjError;
    TVexaObj **args = context->FrameArgs(frame);
    args[n] = reinterpret_cast<TVexaObj *>(context);
    TVexaObj *result = IsBuiltinDisabled(desc) ? ErrorObject(ErrFunctionDisabled) : desc->handler(desc, args, ~n);
    if (result == &context->evaluateThis.head) {
        run.p = context->evaluateThis.target;
        return TState::Top;
    }
    run.p = result;
    return TState::PopDeliver;
}

// UNWIND: p is an error; each frame in turn may catch it.
TState OnUnwind(TRun &run)
{
    TEvalContext *context = run.context;
    if (context->top < 0)
        return TState::Finish;
    if (!run.errorNoted && ErrorObjectCode(run.p) != ErrProgramInterrupted) {
        run.errorNoted = true;
        NoteErrorLocation(context);
    }
    const int frame = context->top;
    if (context->FrameType(frame) == ObjListInProgress)
        DiscardListBuilder(context->FrameObj(frame), context);
    const TBuiltinDesc *desc = context->FrameDesc(frame);
    if (context->FrameType(frame) == ObjCall && desc && (desc->flags & BuiltinCatchesErrors))
        return HandCaughtError(run, frame, desc);
    return TState::PopDeliver;
}

// FINISH: the run's value, held by nobody, with every frame popped.
TVexaObj *OnFinish(TRun &run)
{
    TEvalContext *context = run.context;
    TVexaObj *p = run.p;
    if (p == &context->caughtError.head)
        p = ErrorObjectCode(p) == ErrProgramInterrupted ? NewErrorObject(ErrProgramInterrupted, context->caughtError.payload)
                                                        : ErrorObject(ErrorObjectCode(p));
    if (IsErrorObject(p) && (ErrorObjectCode(p) == ErrUserAbort || ErrorObjectCode(p) == ErrProgramInterrupted) &&
        EvalServices().setAbortFlag)
        EvalServices().setAbortFlag();
    if ((context->flags & EvalFlagBreakSeen) && EvalServices().clearEventQueue)
        EvalServices().clearEventQueue();
    HoldObject(p);
    context->Reset();
    UnholdObject(p);
    return p;
}

TState Next(TRun &run, TState state)
{
    switch (state) {
    case TState::Top: return OnTop(run);
    case TState::Deliver: return OnDeliver(run);
    case TState::Step: return OnStep(run);
    case TState::PopDeliver: return OnPopDeliver(run);
    case TState::Unwind: return OnUnwind(run);
    case TState::Finish: break;
    }
    return TState::Finish;
}

} // namespace

TVexaObj *RunInterpreter(TVexaObj *obj, TEvalContext *context)
{
    TEvalContext *outer = g_activeRun;
    g_activeRun = context;
    // User function calls under way in the runs this one is nested in count
    // here too.
    const int outerCalls = outer && outer != context ? outer->userCallDepth : 0;
    context->userCallDepth += outerCalls;
    TRun run{context, obj, false};
    TState state = TState::Top;
    if (!obj) {
        run.p = ErrorObject(ErrInvalidInput);
        state = TState::Finish;
    } else if (context->top >= 0 && context->FrameObj(context->top) == obj && ObjectType(obj) == ObjProgram) {
        state = TState::Step;   // the caller pushed this program's frame
    }
    while (state != TState::Finish)
        state = Next(run, state);
    TVexaObj *result = OnFinish(run);
    context->userCallDepth -= outerCalls;
    g_activeRun = outer;
    return result;
}

bool DeliverFramelessBlock(TEvalContext *context, TVexaObj *block)
{
    if (!TakeFramelessStep(context, block))
        return false;
    TVexaObj *value = FramelessStepValue(context, block, nullptr, nullptr);
    if (!value)
        return false;
    DeliverFramelessValue(context, value);
    return true;
}

bool TakeFramelessStep(TEvalContext *context, TVexaObj *block)
{
    const int frame = context->top;
    if (frame < 0 || context->evaluateThis.target != block || ObjectType(block) != ObjProgram ||
        context->FrameType(frame) != ObjCall)
        return false;
    // STEP would find nothing left to evaluate and call the handler again
    // unless the built-in is disabled, maps lists or stores.
    const TBuiltinDesc *desc = context->FrameDesc(frame);
    TVexaObj *call = context->FrameObj(frame);
    if (!desc || !desc->handler || (desc->flags & BuiltinMapsLists) || CallHasSpareSlot(call) ||
        (context->Bits(frame + FrameState) & CallReturning) || context->NextSlot(frame) < CallArgCount(call) ||
        IsBuiltinDisabled(desc))
        return false;
    // TOP: a pressed break key is left to it, to be raised where it belongs.
    if ((context->flags & EvalFlagBreakHeldAtStart) && !EvalIsKeyHeld(kInterpreterBreakKey))
        context->flags &= ~EvalFlagBreakHeldAtStart;
    if (!(context->flags & EvalFlagBreakHeldAtStart) && EvalIsKeyHeld(kInterpreterBreakKey))
        return false;
    return TakeStep(context);
}

TVexaObj *FramelessStepValue(TEvalContext *context, TVexaObj *block, TBlockValue blockValue, const void *data)
{
    TVexaObj *value = nullptr;
    if (blockValue && ListCount(block) == 1 && !context->stepFlag && context->stepTarget != &ListItems(block)[0])
        value = blockValue(context, data);
    if (!value)
        value = FramelessBlock(context, block);
    if (!value && context->stepBudget)
        ++context->stepsLeft;   // TOP takes it again
    return value;
}

void DeliverFramelessValue(TEvalContext *context, TVexaObj *value)
{
    // DELIVER: a plain value goes into the next slot.
    const int frame = context->top;
    const int next = context->NextSlot(frame);
    TVexaObj *&slot = context->Word(frame + FrameSlots + next);
    TVexaObj *old = slot;
    HoldObject(value);
    slot = value;
    DropObjectRef(old);
    context->SetNextSlot(frame, next + 1);
}

void LimitRunFor(TEvalContext *context, std::uint32_t milliseconds)
{
    if (milliseconds) {
        context->timed = true;
        context->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }
    const TEvalContext *outer = g_activeRun;
    if (outer && outer != context && outer->timed && (!context->timed || outer->deadline <= context->deadline)) {
        context->timed = true;
        context->deadline = outer->deadline;
        context->pastDeadline = outer->pastDeadline;
    }
}

namespace {

// One run of obj with a budget of steps and a time limit (0: none of either),
// nested in the run in progress, whose flag, budget and deadline it inherits
// when they are tighter, and which it charges for the steps it took.
TVexaObj *EvalBounded(TVexaObj *obj, std::uint32_t flags, std::uint64_t stepBudget, std::uint32_t milliseconds)
{
    if (!obj)
        return ErrorObject(ErrInvalidInput);
    const TObjType type = ObjectType(obj);
    if (type != ObjCall && type != ObjUnit && type != ObjProgram)
        return obj;
    TEvalContext context;
    context.flags |= flags;
    if (stepBudget) {
        context.stepBudget = stepBudget;
        context.stepsLeft = stepBudget;
    }
    LimitRunFor(&context, milliseconds);
    TEvalContext *outer = g_activeRun;
    std::chrono::steady_clock::time_point action;
    if (!outer && CurrentActionDeadline(&action) && (!context.timed || action < context.deadline)) {
        // An action whose time is spent starts nothing more.
        if (std::chrono::steady_clock::now() >= action)
            return ErrorObject(ErrProgramInterrupted);
        context.timed = true;
        context.deadline = action;
    }
    if (outer) {
        context.flags |= outer->flags & EvalFlagNoInteraction;
        if (outer->stepBudget && (!context.stepBudget || outer->stepsLeft < context.stepsLeft)) {
            context.stepBudget = outer->stepBudget;
            context.stepsLeft = outer->stepsLeft;
        }
    }
    const std::uint64_t before = context.stepsLeft;
    // The caller's object survives the run even when nobody holds it.
    HoldObject(obj);
    TVexaObj *result = RunInterpreter(obj, &context);
    HoldObject(result);
    UnholdObject(obj);
    UnholdObject(result);
    if (outer && outer->stepBudget) {
        const std::uint64_t spent = before - context.stepsLeft;
        outer->stepsLeft = outer->stepsLeft > spent ? outer->stepsLeft - spent : 0;
    }
    // A deadline this run reached that is no earlier than the outer run's
    // has passed for that run too.
    if (outer && outer->timed && context.pastDeadline && outer->deadline <= context.deadline)
        outer->pastDeadline = true;
    // A run stopped at its deadline answers the interruption, whatever its
    // last call made of the stop (an undefined sample of an integrand, a
    // root finder's bad guesses, a CAS computation that failed).
    if (context.timed && context.pastDeadline &&
        !(IsErrorObject(result) && ErrorObjectCode(result) == ErrProgramInterrupted)) {
        if (result != obj)
            DropUnheld(result);
        result = ErrorObject(ErrProgramInterrupted);
    }
    if (IsErrorObject(result) && IsHeapObject(result)) {
        const TErrorCode code = ErrorObjectCode(result);
        ReleaseObject(result);
        result = ErrorObject(code);
    }
    return result;
}

} // namespace

TVexaObj *EvalObjectWith(TVexaObj *obj, std::uint32_t flags, std::uint64_t stepBudget)
{
    return EvalBounded(obj, flags, stepBudget, 0);
}

TVexaObj *EvalObjectFor(TVexaObj *obj, std::uint32_t flags, std::uint32_t milliseconds)
{
    return EvalBounded(obj, flags, 0, milliseconds);
}

TVexaObj *EvalObject(TVexaObj *obj) { return EvalObjectWith(obj, 0, 0); }

bool ActiveRunDeadline(std::chrono::steady_clock::time_point *deadline)
{
    if (!g_activeRun || !g_activeRun->timed)
        return false;
    *deadline = g_activeRun->deadline;
    return true;
}

void NoteActiveRunDeadline()
{
    if (g_activeRun && g_activeRun->timed && std::chrono::steady_clock::now() >= g_activeRun->deadline)
        g_activeRun->pastDeadline = true;
}

bool ActiveRunPastDeadline()
{
    NoteActiveRunDeadline();
    return g_activeRun && g_activeRun->timed && g_activeRun->pastDeadline;
}

bool RunMayInteract(bool withoutRun) { return g_activeRun ? MayInteract(g_activeRun) : withoutRun; }

TVexaObj *CallBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int count)
{
    if (!desc || !desc->handler)
        return ErrorObject(ErrUndefinedNativeCall);
    if (IsBuiltinDisabled(desc))
        return ErrorObject(ErrFunctionDisabled);
    return desc->handler(desc, args, count);
}

bool IsAppFunctionDesc(const TBuiltinDesc *desc)
{
    return desc && desc->handler &&
           ((g_appFunction1 && desc->handler == g_appFunction1) || (g_appFunction2 && desc->handler == g_appFunction2));
}

void SetAppFunctionHandlers(TBuiltinHandler oneArgument, TBuiltinHandler twoArguments)
{
    g_appFunction1 = oneArgument;
    g_appFunction2 = twoArguments;
}

TVexaObj *CallFunctionByName(TVexaObj *function, TProgramHandle *program, TVexaObj *const *args, int count, bool debug)
{
    if (EvalServices().setLastErrorText)
        EvalServices().setLastErrorText(nullptr);
    if (!function)
        return ErrorObject(ErrNone);
    TBuiltinDesc *desc = NewDynamicDescriptor(UserFunctionText(function, 0), UserFunctionCallHandler, nullptr, count,
                                              count, reinterpret_cast<std::intptr_t>(program),
                                              reinterpret_cast<std::uintptr_t>(function));
    if (!desc)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *node = NewCallNode(desc, args, count);
    if (!node || IsErrorObject(node)) {
        FreeDescriptor(desc);
        return node ? node : ErrorObject(ErrInsufficientMemory);
    }
    TVexaObj *root = node;
    if (debug) {
        TVexaObj *wrapped = NewCallNode(FindBuiltinByName(u"DEBUG", 0), &node, 1);
        if (wrapped && !IsErrorObject(wrapped))
            root = wrapped;
    }
    HoldObject(root);
    TVexaObj *result = EvalObject(root);
    HoldObject(result);
    DropObjectRef(root);
    UnholdObject(result);
    FreeDescriptor(desc);
    return result;
}

int CommonListSize(int count, TVexaObj **args)
{
    const TBuiltinDesc *evalList = BuiltinAt(RowEvalList);
    for (int i = count; i-- > 0;) {
        TVexaObj *arg = args[i];
        if (IsObjectOfType(arg, ObjCall) && As<TCallObj>(arg)->desc == evalList) {
            TVexaObj *value = EvalObject(arg);
            HoldObject(value);
            args[i] = value;
            DropObjectRef(arg);
        }
    }
    int size = -1;
    for (int i = 0; i < count; ++i) {
        if (!IsObjectOfType(args[i], ObjList))
            continue;
        const int n = ListCount(args[i]);
        if (size >= 0 && size != n)
            return -2;
        size = n;
    }
    return size;
}
