/*
 * Evaluates calls, units and programs with a state machine that keeps its nesting in a context's
 * frames. TOP pushes a frame for an object that needs work, STEP advances the top frame, DELIVER
 * stores a finished value in it, and errors pop frame after frame until a catching builtin or the
 * end of the run. EvalObjectWith wraps one run with its own context and passes the enclosing run's
 * limits on through g_activeRun. Reference counts matter throughout: results are handed back
 * without a hold, so they are retained around any step that might free them.
 */
#include "Tamsk/language/interpreter.h"

#include "Tamsk/language/builtin_table.h"
#include "Tamsk/language/core_handlers.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/eval_services.h"
#include "Tamsk/language/eval_teller.h"
#include "Tamsk/language/name_resolution.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/unit_values.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The interpreter is one loop over a small set of states; the current
// object p is the object to evaluate (TOP), the value to hand to the top
// frame (DELIVER) or the error being unwound (UNWIND). Nothing recurses:
// nesting lives in the context's frames.

namespace {

constexpr int kBreakKey = 46;
// Both are bits of an object's type field. The first, on a call's leading name, lets a call that
// cannot be resolved stand as its own value; the second, on a call, hands its arguments over
// unevaluated.
constexpr std::uint8_t kSymbolicNameFlag = 0x20;
constexpr std::uint8_t kNoArgumentEvaluation = 0x40;
// Row of the builtin table whose arguments are evaluated even when the call carries
// kNoArgumentEvaluation. It has nothing to do with the equal key number above.
constexpr int kRowExport = 46;

TBuiltinHandler g_appFunction1 = nullptr;
TBuiltinHandler g_appFunction2 = nullptr;
// The innermost run, whose flags and budget nested evaluations inherit.
TEvalContext *g_activeRun = nullptr;

// Takes back one hold without freeing, so a value can return to count 0 and still reach the caller
// alive. Objects off the heap and counts of 0 or 0xFFFF are left alone.
void Unhold(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount > 0 && obj->refCount != 0xFFFF)
        --obj->refCount;
}

// Frees a value that nobody holds.
void Drop(TVexaObj *obj) { ReleaseObject(obj); }

// The features word packs two 16-bit feature numbers, and either one being disabled blocks the
// builtin: 0x00030005 asks about 5 and then 3.
bool FeatureDisabled(const TBuiltinDesc *desc)
{
    return EvalIsExamDisabled(static_cast<int>(desc->features & 0xFFFF)) ||
           EvalIsExamDisabled(static_cast<int>(desc->features >> 16));
}

// Checks finished values, so a restricted kind is also stopped when a permitted function produces
// it. A complex matrix needs both the matrix and the complex feature.
bool ValueDisabled(const TVexaObj *p)
{
    switch (ObjectType(p)) {
    case ObjUnit: return EvalIsExamDisabled(ExamFeatureUnits);
    case ObjComplex: return EvalIsExamDisabled(ExamFeatureComplex);
    case ObjMatrix:
        return EvalIsExamDisabled(ExamFeatureMatrices) ||
               (IsComplexMatrix(MatrixOf(p)) && EvalIsExamDisabled(ExamFeatureComplex));
    default: return false;
    }
}

// Tells rows of the static table from descriptors allocated elsewhere by their address alone.
bool IsTableDesc(const TBuiltinDesc *desc)
{
    return desc >= g_builtinTable && desc < g_builtinTable + BuiltinTableSize;
}

// One unit of the budget; false when it is used up.
bool TakeStep(TEvalContext *context)
{
    // A stepBudget of 0 means no limit, which is why the limit and the remaining steps are
    // separate fields. With a budget of 3, three calls succeed and the fourth answers false.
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
    // Table descriptors and null come back unchanged. For a dynamic descriptor null means that
    // memory ran out, so callers must test the result.
    if (!desc || !(desc->flags & BuiltinDynamic))
        return desc;
    TBuiltinDesc *copy = AllocDescriptor();
    if (copy)
        *copy = *desc;
    return copy;
}

void AppendText(std::u16string &out, const TVexaObj *obj)
{
    // The text belongs to this function once returned and is freed here; a null text adds nothing.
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
    // A frame that maps a call over lists holds a builder record, so the call inside it is named
    // instead.
    TVexaObj *failing = context->FrameObj(context->top);
    if (ObjectType(failing) == ObjListInProgress)
        failing = As<TListInProgressObj>(failing)->call;
    std::u16string text;
    AppendText(text, failing);
    // Walks outwards to the innermost program and stops there. The text reads "failing object:
    // program", or just the object when the program itself failed.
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
    // The copy is not freed here: it passes to the service.
    services.setLastErrorText(copy);
}

// Looks only at arguments the descriptor wants evaluated. One that is still a call after
// evaluation has stayed symbolic.
bool HasSymbolicArgument(const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    for (int i = 0; i < n; ++i)
        if (((desc->evalMask >> i) & 1) && IsObjectOfType(args[i], ObjCall))
            return true;
    return false;
}

// Top, Deliver and Unwind act on p as an object to evaluate, a value or an error. Step works on
// the top frame, PopDeliver removes that frame and passes p down, and Finish is the one way out of
// the loop.
enum class TState { Top, Deliver, Step, PopDeliver, Unwind, Finish };

} // namespace

// Returns the result without a hold of its own and leaves the context reset. The context must
// outlive the run, since handlers and frames point into it.
TVexaObj *RunInterpreter(TVexaObj *obj, TEvalContext *context)
{
    TEvalContext *outer = g_activeRun;
    g_activeRun = context;
    TVexaObj *p = obj;
    bool errorNoted = false;
    TState state = TState::Top;
    if (!p) {
        p = ErrorObject(ErrInvalidInput);
        state = TState::Finish;
    } else if (context->top >= 0 && context->FrameObj(context->top) == obj && ObjectType(obj) == ObjProgram) {
        // The context already has a frame for this program, so the run resumes there instead of
        // pushing a second one.
        state = TState::Step;
    }

    for (;;) {
        switch (state) {
        case TState::Top: {
            // The break key interrupts once per press; the run never waits.
            if ((context->flags & EvalFlagBreakHeldAtStart) && !EvalIsKeyHeld(kBreakKey))
                context->flags &= ~EvalFlagBreakHeldAtStart;
            if (!(context->flags & EvalFlagBreakHeldAtStart) && EvalIsKeyHeld(kBreakKey)) {
                context->flags |= EvalFlagBreakSeen | EvalFlagBreakHeldAtStart;
                // The error replaces the object and goes on through the type switch below to
                // Unwind, so a builtin that catches errors may still receive a break.
                Drop(p);
                p = ErrorObject(ErrProgramInterrupted);
            }
            if (!TakeStep(context)) {
                Drop(p);
                p = ErrorObject(ErrProgramInterrupted);
                // Goes to Finish and not to Unwind, so no error-catching builtin can keep a run
                // going after its budget is spent.
                state = TState::Finish;
                break;
            }
            switch (ObjectType(p)) {
            case ObjError: state = TState::Unwind; break;
            case ObjCall: {
                const int n = CallArgCount(p);
                TVexaObj *call = p;
                // The frame gets its own argument slots, filled from the node; evaluated values
                // later replace the slots.
                if (!context->PushFrame(call, n, CallArgs(call))) {
                    p = ErrorObject(ErrInsufficientMemory);
                    state = TState::Finish;
                    break;
                }
                const int frame = context->top;
                // A node either carries its descriptor or is looked up by its leading name.
                const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
                if (desc) {
                    desc = FrameCopy(desc);
                    if (!desc) {
                        p = ErrorObject(ErrInsufficientMemory);
                        state = TState::Top;
                        break;
                    }
                } else if (!ResolveName(context, As<TCallObj>(call)->leading, &desc, false, false)) {
                    const TVexaObj *leading = As<TCallObj>(call)->leading;
                    if (leading && (leading->type & kSymbolicNameFlag)) {
                        // p is still the call itself, so an unresolved symbolic name delivers the
                        // unevaluated call as its value.
                        state = TState::PopDeliver;
                    } else {
                        p = ErrorObject(ErrUnmatchedControlWord);
                        state = TState::Top;
                    }
                    break;
                }
                // From here on STEP and Unwind find the descriptor through the frame. The cast is
                // needed because frame words are typed as object pointers.
                context->Word(frame + FrameOwner) = reinterpret_cast<TVexaObj *>(const_cast<TBuiltinDesc *>(desc));
                // Handlers read the arguments their node's own descriptor promises.
                if (As<TCallObj>(call)->desc && IsTableDesc(desc) && (n < desc->minArgs || n > desc->maxArgs)) {
                    p = ErrorObject(ErrBadArgumentCount);
                    state = TState::Top;
                    break;
                }
                // Tested before any argument is evaluated, so a disabled function causes no side
                // effects through its arguments. The frame is already pushed, so the error
                // location names this call.
                if (FeatureDisabled(desc)) {
                    p = ErrorObject(ErrFunctionDisabled);
                    state = TState::Top;
                    break;
                }
                state = TState::Step;
                break;
            }
            case ObjUnit:
                if (EvalIsExamDisabled(ExamFeatureUnits)) {
                    Drop(p);
                    // The state stays Top, so the next pass sees the error and starts unwinding.
                    p = ErrorObject(ErrFunctionDisabled);
                    break;
                }
                if (!context->PushFrame(p, 1, &As<TUnitObj>(p)->value)) {
                    p = ErrorObject(ErrInsufficientMemory);
                    state = TState::Finish;
                    break;
                }
                state = TState::Step;
                break;
            case ObjProgram:
                if (!context->PushFrame(p, 0, nullptr)) {
                    p = ErrorObject(ErrInsufficientMemory);
                    state = TState::Finish;
                    break;
                }
                state = TState::Step;
                break;
            // Every other type is already a value.
            default: state = TState::Deliver; break;
            }
            break;
        }

        case TState::Deliver: {
            if (IsErrorObject(p)) {
                state = TState::Unwind;
                break;
            }
            if (ValueDisabled(p)) {
                Drop(p);
                p = ErrorObject(ErrFunctionDisabled);
                state = TState::Top;
                break;
            }
            const int frame = context->top;
            switch (context->FrameType(frame)) {
            case ObjCall:
            case ObjUnit: {
                // The slot index points at the argument just evaluated; its value takes the place
                // of the expression there, and the index moves on.
                const int next = context->NextSlot(frame);
                TVexaObj *&slot = context->Word(frame + FrameSlots + next);
                TVexaObj *old = slot;
                // The new value is retained before the old one is released because they can be the
                // same object, as when a symbolic call evaluates to itself.
                RetainObject(p);
                slot = p;
                ReleaseObjectRef(old);
                context->SetNextSlot(frame, next + 1);
                break;
            }
            case ObjListInProgress: {
                auto *record = As<TListInProgressObj>(context->FrameObj(frame));
                // The result of one element call becomes the item at fill, and STEP then starts
                // the next element.
                ListReplaceItem(record->result, record->fill, p);
                ++record->fill;
                break;
            }
            default: break;   // a program keeps its latest value in p
            }
            state = TState::Step;
            break;
        }

        case TState::Step: {
            const int frame = context->top;
            TVexaObj *current = context->FrameObj(frame);
            const std::uintptr_t bits = context->Bits(frame + FrameState);
            switch (ObjectType(current)) {
            case ObjCall: {
                const int n = CallArgCount(current);
                const TBuiltinDesc *desc = context->FrameDesc(frame);
                TVexaObj **args = context->FrameArgs(frame);
                // In this mode the value delivered last is the answer, except that a builtin
                // catching errors has its handler called once more to decide the result.
                if (bits & CallReturning) {
                    if (desc->flags & BuiltinCatchesErrors) {
                        args[n] = reinterpret_cast<TVexaObj *>(context);
                        p = FeatureDisabled(desc) ? ErrorObject(ErrFunctionDisabled) : desc->handler(desc, args, n);
                    } else {
                        const int last = context->NextSlot(frame) - 1;
                        p = args[last];
                        // Past slot n the hold added by DELIVER is taken off again, without
                        // freeing the value.
                        if (last > n)
                            Unhold(p);
                    }
                    state = TState::PopDeliver;
                    break;
                }
                int next = context->NextSlot(frame);
                if ((current->type & kNoArgumentEvaluation) && desc != &g_builtinTable[kRowExport]) {
                    if (next < n)
                        next = n;
                } else {
                    // Skips arguments whose mask bit is clear. With mask binary 101 and three
                    // arguments, slot 0 is evaluated, slot 1 is passed over, slot 2 is evaluated,
                    // and the index then reaches 3 and the call runs.
                    while (next < n && !((desc->evalMask >> next) & 1))
                        ++next;
                }
                context->SetNextSlot(frame, next);
                if (next < n) {
                    p = args[next];
                    state = TState::Top;
                    break;
                }
                // Mapping is decided only after the arguments are evaluated, since an expression
                // may turn out to be a list. BuiltinNoSingleMapping lets a one-argument call
                // receive its list whole.
                if ((desc->flags & BuiltinMapsLists) && !((desc->flags & BuiltinNoSingleMapping) && n == 1)) {
                    // Two lists of 3 items give m = 3 and one call per item; sizes 3 and 2 give -2
                    // and a bad argument count; no list gives -1 and an ordinary call.
                    const int m = CommonListSize(n, args);
                    if (m == -2 || m > ListItemLimit) {
                        p = ErrorObject(m == -2 ? ErrBadArgumentCount : ErrInsufficientMemory);
                        state = TState::Top;
                        break;
                    }
                    if (m >= 0) {
                        if (!NewListBuilder(m, context)) {
                            p = ErrorObject(ErrInsufficientMemory);
                            state = TState::Top;
                        }
                        break;   // STEP again, now on the list frame
                    }
                }
                // The slot after the last argument carries the context to the handler, so every
                // call frame needs room for n + 1 slots.
                args[n] = reinterpret_cast<TVexaObj *>(context);
                TVexaObj *result;
                // A node with a spare slot is a store: its target is read from the node itself at
                // index n, unevaluated, and goes to the descriptor's store routine.
                if (CallHasSpareSlot(current))
                    result = desc->store ? desc->store(desc, CallArgs(current)[n], args, n)
                                         : ErrorObject(ErrUndefinedNativeCall);
                else
                    result = CallBuiltin(desc, args, n);
                // The address of evaluateThis is a signal, not a value: the handler asks for its
                // target to be evaluated next. The frame stays, and the value comes back to it
                // through DELIVER, so the handler need not start a nested run.
                if (result == &context->evaluateThis.head) {
                    p = context->evaluateThis.target;
                    state = TState::Top;
                    break;
                }
                // The frame may have moved or changed: read it again.
                args = context->FrameArgs(context->top);
                // A builtin that rejects an unresolved symbol is not an error: the call is rebuilt
                // over its evaluated arguments and becomes the result, so the expression stays
                // symbolic.
                if (IsErrorObject(result) && ErrorObjectCode(result) == ErrBadArgumentType && IsTableDesc(desc) &&
                    HasSymbolicArgument(desc, args, n)) {
                    Drop(result);
                    result = NewCallNode(desc, args, n);
                }
                // A null result from a handler or from rebuilding the call counts as out of
                // memory.
                p = result ? result : ErrorObject(ErrInsufficientMemory);
                state = TState::PopDeliver;
                break;
            }

            case ObjListInProgress: {
                auto *record = As<TListInProgressObj>(current);
                TVexaObj *call = record->call;
                // An empty list gets here at once with count 0 and yields an empty list without a
                // single call.
                if (record->fill >= record->count) {
                    TVexaObj *list = record->result;
                    // The extra hold keeps the finished list alive while its builder is discarded;
                    // Unhold then gives it back without freeing.
                    RetainObject(list);
                    DiscardListBuilder(current, context);
                    Unhold(list);
                    p = list;
                    state = TState::PopDeliver;
                    break;
                }
                const int n = CallArgCount(call);
                // Lists supply their item at fill, and other arguments repeat for every item:
                // f({1,2}, 5) at fill 1 becomes f(2, 5). An item that is itself a list is mapped
                // again in the element's own frame.
                TVexaObj *elements[256];
                TVexaObj **args = context->FrameArgs(frame);
                for (int i = 0; i < n; ++i)
                    elements[i] = IsObjectOfType(args[i], ObjList) ? ListItems(args[i])[record->fill] : args[i];
                const TBuiltinDesc *shared = context->FrameDesc(frame);
                const TBuiltinDesc *desc = FrameCopy(shared);
                if (!desc || !context->PushFrame(call, n, elements)) {
                    // Only a separate copy is freed; the shared descriptor still belongs to the
                    // list frame.
                    if (desc != shared)
                        FreeDescriptor(desc);
                    p = ErrorObject(ErrInsufficientMemory);
                    // A failed copy unwinds through the list frame as usual, while a failed push
                    // ends the run at once.
                    state = desc ? TState::Finish : TState::Top;
                    break;
                }
                context->Word(context->top + FrameOwner) = reinterpret_cast<TVexaObj *>(const_cast<TBuiltinDesc *>(desc));
                // Skips TOP because the descriptor is already resolved and its checks were made
                // for the mapped call.
                state = TState::Step;
                break;
            }

            case ObjUnit: {
                TVexaObj *value = context->FrameArgs(frame)[0];
                // The first visit sends the unit's value off to be evaluated; the second, after
                // delivery, builds the result.
                if (context->NextSlot(frame) == 0 && !(bits & CallReturning)) {
                    p = value;
                    state = TState::Top;
                    break;
                }
                // An unchanged value lets the existing object be the result, which saves a copy.
                if (value == As<TUnitObj>(current)->value)
                    p = current;
                else
                    p = NewUnitObject(UnitObjectText(current), UnitObjectTextLength(current),
                                      reinterpret_cast<const TUnitItem *>(UnitObjectItems(current)),
                                      UnitItemBytes(current), value);
                state = TState::PopDeliver;
                break;
            }

            case ObjProgram: {
                std::uintptr_t programBits = bits;
                // A one-time request: it is turned into the context's step flag and cleared from
                // the frame's state word.
                if (programBits & ProgramDebugRequested) {
                    context->stepFlag = true;
                    programBits &= ~ProgramDebugRequested;
                }
                const int index = static_cast<int>(programBits & ProgramNextMask);
                // The state word keeps the index of the next statement in its ProgramNextMask bits
                // and flags in the rest.
                if (index < ListCount(current)) {
                    TVexaObj **statement = &ListItems(current)[index];
                    if (statement == context->stepTarget)
                        context->stepFlag = true;
                    // Advanced before the statement runs, so coming back to this frame continues
                    // with the following one.
                    context->SetBits(frame + FrameState, (programBits & ~ProgramNextMask) | static_cast<std::uintptr_t>(index + 1));
                    // Only the last statement's value survives as the program's result; each
                    // earlier one is freed when the next statement starts.
                    Drop(p);
                    p = *statement;
                    state = TState::Top;
                    // Stepping stops before the statement is evaluated. Without permission to
                    // interact, or when the debugger answers true, the run goes straight to Finish
                    // and no builtin can catch the error.
                    if (context->stepFlag) {
                        if (!MayInteract(context)) {
                            p = ErrorObject(ErrNoInput);
                            state = TState::Finish;
                        } else if (EvalServices().runDebugger && EvalServices().runDebugger(context, p)) {
                            p = ErrorObject(ErrUserAbort);
                            state = TState::Finish;
                        }
                    }
                    break;
                }
                context->SetBits(frame + FrameState, programBits);
                state = TState::PopDeliver;
                break;
            }

            default:
                state = TState::PopDeliver;
                break;
            }
            break;
        }

        case TState::PopDeliver:
            // PopFrame's answer tells whether p goes to the frame beneath or the run is over. An
            // error takes the same path and returns to Unwind from DELIVER.
            state = context->PopFrame(p) ? TState::Deliver : TState::Finish;
            break;

        case TState::Unwind: {
            if (context->top < 0) {
                state = TState::Finish;
                break;
            }
            // Recorded at most once per run and before the first frame is popped, while the
            // failing frame and its program can still be found.
            if (!errorNoted && ErrorObjectCode(p) != ErrProgramInterrupted) {
                errorNoted = true;
                NoteErrorLocation(context);
            }
            const int frame = context->top;
            if (context->FrameType(frame) == ObjListInProgress)
                DiscardListBuilder(context->FrameObj(frame), context);
            const TBuiltinDesc *desc = context->FrameDesc(frame);
            if (context->FrameType(frame) == ObjCall && desc && (desc->flags & BuiltinCatchesErrors)) {
                const int n = CallArgCount(context->FrameObj(frame));
                // Copied out before p is dropped, because p may be freed by that or may be the
                // context's caughtError itself.
                const TErrorObj caught = *As<TErrorObj>(p);
                Drop(p);
                context->caughtError = caught;
                context->caughtError.head.refCount = 1;
                context->caughtError.head.type = ObjError;
                TVexaObj **args = context->FrameArgs(frame);
                args[n] = reinterpret_cast<TVexaObj *>(context);
                // The complement of n marks a call made for an error: 2 arguments arrive as -3 and
                // 0 as -1, so the count is negative even without arguments and the handler
                // recovers it with ~.
                TVexaObj *result = FeatureDisabled(desc) ? ErrorObject(ErrFunctionDisabled) : desc->handler(desc, args, ~n);
                if (result == &context->evaluateThis.head) {
                    p = context->evaluateThis.target;
                    state = TState::Top;
                } else {
                    p = result;
                    state = TState::PopDeliver;
                }
                break;
            }
            state = TState::PopDeliver;
            break;
        }

        case TState::Finish: {
            // caughtError lives inside the context and must not outlast it, so an error object
            // from outside takes its place; for an interruption the payload is kept.
            if (p == &context->caughtError.head)
                p = ErrorObjectCode(p) == ErrProgramInterrupted
                        ? NewErrorObject(ErrProgramInterrupted, context->caughtError.payload)
                        : ErrorObject(ErrorObjectCode(p));
            if (IsErrorObject(p) && (ErrorObjectCode(p) == ErrUserAbort || ErrorObjectCode(p) == ErrProgramInterrupted) &&
                EvalServices().setAbortFlag)
                EvalServices().setAbortFlag();
            if ((context->flags & EvalFlagBreakSeen) && EvalServices().clearEventQueue)
                EvalServices().clearEventQueue();
            // Reset may drop the last hold on the result, so it is held across that call.
            RetainObject(p);
            context->Reset();
            Unhold(p);
            // Restores the enclosing run, so nested evaluations return to its flags and budget.
            g_activeRun = outer;
            return p;
        }
        }
    }
}

// Runs obj in a fresh context. Anything but a call, unit or program is its own value and comes
// back unchanged.
TVexaObj *EvalObjectWith(TVexaObj *obj, std::uint32_t flags, std::uint64_t stepBudget)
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
    TEvalContext *outer = g_activeRun;
    if (outer) {
        context.flags |= outer->flags & EvalFlagNoInteraction;
        // The smaller remainder wins: asking for 100 steps inside a run with 40 left gives 40. The
        // budget is copied along with it, so that 0 steps left is not mistaken for no limit.
        if (outer->stepBudget && (!context.stepBudget || outer->stepsLeft < context.stepsLeft)) {
            context.stepBudget = outer->stepBudget;
            context.stepsLeft = outer->stepsLeft;
        }
    }
    const std::uint64_t before = context.stepsLeft;
    // The caller's object survives the run even when nobody holds it.
    RetainObject(obj);
    TVexaObj *result = RunInterpreter(obj, &context);
    RetainObject(result);
    Unhold(obj);
    Unhold(result);
    // Steps spent inside are charged to the enclosing run: 15 used out of its 40 leave 25.
    if (outer && outer->stepBudget) {
        const std::uint64_t spent = before - context.stepsLeft;
        outer->stepsLeft = outer->stepsLeft > spent ? outer->stepsLeft - spent : 0;
    }
    // A heap error is exchanged for the plain error object of its code, and its payload is not
    // passed on.
    if (IsErrorObject(result) && IsHeapObject(result)) {
        const TErrorCode code = ErrorObjectCode(result);
        ReleaseObject(result);
        result = ErrorObject(code);
    }
    return result;
}

// Asks for no flags or budget of its own, but still inherits those of an enclosing run.
TVexaObj *EvalObject(TVexaObj *obj) { return EvalObjectWith(obj, 0, 0); }

// Checks the handler and the exam restriction, not the argument count, which is up to the caller.
TVexaObj *CallBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int count)
{
    if (!desc || !desc->handler)
        return ErrorObject(ErrUndefinedNativeCall);
    if (FeatureDisabled(desc))
        return ErrorObject(ErrFunctionDisabled);
    return desc->handler(desc, args, count);
}

// Recognises a descriptor by its handler; while both registered handlers are null nothing matches.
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

// Builds a temporary call node around the function, evaluates it and frees the node. A null
// function answers the ErrNone error object, and the last error text is cleared in either case.
TVexaObj *CallFunctionByName(TVexaObj *function, void *program, TVexaObj *const *args, int count, bool debug)
{
    if (EvalServices().setLastErrorText)
        EvalServices().setLastErrorText(nullptr);
    if (!function)
        return ErrorObject(ErrNone);
    // The same count serves as minimum and maximum; the program and the function travel as the
    // descriptor's two data words.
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
        // If the DEBUG wrapper cannot be made, the function runs without it.
        if (wrapped && !IsErrorObject(wrapped))
            root = wrapped;
    }
    RetainObject(root);
    TVexaObj *result = EvalObject(root);
    // The result may be part of the tree released next, so it is held across that release. The
    // descriptor goes last because the node refers to it.
    RetainObject(result);
    ReleaseObjectRef(root);
    Unhold(result);
    FreeDescriptor(desc);
    return result;
}

// Answers the size shared by all list arguments, -1 when there is none and -2 when sizes differ.
// It may replace entries of args, so callers must read them again afterwards.
int CommonListSize(int count, TVexaObj **args)
{
    const TBuiltinDesc *evalList = &g_builtinTable[BuiltinRowEvalList];
    // List expressions still waiting to be evaluated are run first, last argument first, since
    // their size is unknown until then.
    for (int i = count; i-- > 0;) {
        TVexaObj *arg = args[i];
        if (IsObjectOfType(arg, ObjCall) && As<TCallObj>(arg)->desc == evalList) {
            TVexaObj *value = EvalObject(arg);
            // Held before the old argument is released, because the value may belong to it.
            RetainObject(value);
            args[i] = value;
            ReleaseObjectRef(arg);
        }
    }
    int size = -1;
    for (int i = 0; i < count; ++i) {
        if (!IsObjectOfType(args[i], ObjList))
            continue;
        const int n = ListCount(args[i]);
        // An empty list counts as a size too, so sizes 0 and 2 do not match.
        if (size >= 0 && size != n)
            return -2;
        size = n;
    }
    return size;
}
