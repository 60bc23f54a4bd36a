#include "Tamsk/builtins/control_handlers.h"

#include "Tamsk/language/core_handlers.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/builtin_table.h"
#include "Tamsk/language/eval_teller.h"
#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/object_reuse.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_compare.h"

namespace {

constexpr int kMaxJumpLevel = 63;

// Phases of the loops.
enum : int { kStart = 0, kBody = 1, kCondition = 2 };

// The truth of a condition's value: a non-zero real or integer.
bool Truth(const TVexaObj *value, bool *ok)
{
    TBcdReal x;
    *ok = GetRealValue(value, &x);
    return *ok && !IsRealZero(&x);
}

// What a loop does with an error raised below it.
enum class TJump { PassOn, Break, Continue };

TJump CaughtJump(EvalTeller &teller)
{
    TErrorObj &caught = teller.Context()->caughtError;
    if (teller.Phase() == kStart || caught.head.extra != ErrProgramInterrupted || caught.payload == 0)
        return TJump::PassOn;
    if (caught.payload == -1)
        return TJump::Break;
    if (caught.payload == 1)
        return TJump::Continue;
    // A deeper level: one loop less to leave.
    caught.payload += caught.payload < 0 ? 1 : -1;
    return TJump::PassOn;
}

TVexaObj *CaughtCopy(EvalTeller &teller) { return &teller.Context()->caughtError.head; }

TVexaObj *ReturningValue(EvalTeller &teller) { return *teller.TakeSlot(); }

TVexaObj *NewJump(TVexaObj **args, int argc, int sign)
{
    std::int64_t level = 1;
    if (argc > 0 && (!GetInt64Value(args[0], &level, false) || level < 1 || level > kMaxJumpLevel))
        return ErrorObject(ErrInvalidInput);
    return NewErrorObject(ErrProgramInterrupted, static_cast<int>(sign * level));
}

// FOR: whether the body runs for the counter's value x, given the limit and
// the step.
TVexaObj *ForRuns(EvalTeller &teller, TVexaObj **args, const TBcdReal &x, const TBcdReal &limit,
                  const TBcdReal &step, bool down)
{
    const bool upward = !down && !IsNegativeKind(step.kind);
    const bool runs = upward ? LessEqualReal(&x, &limit) : LessEqualReal(&limit, &x);
    if (!runs)
        return StaticZero();
    teller.SetPhase(kBody);
    return teller.ClearSlot(args[4]);
}

// FOR: whether the body runs for the counter's value x.
TVexaObj *ForTest(EvalTeller &teller, TVexaObj **args, const TBcdReal &x, bool down)
{
    TBcdReal limit, step;
    if (!GetRealValue(args[2], &limit) || !GetRealValue(args[3], &step))
        return ErrorObject(ErrBadArgumentType);
    return ForRuns(teller, args, x, limit, step, down);
}

// FOR: the next value of the counter, stored, and whether the body runs.
TVexaObj *ForStep(EvalTeller &teller, TVexaObj **args, TVexaObj *value, bool down)
{
    TVexaObj *stored = StoreReference(teller.Context(), args[0], value);
    if (IsErrorObject(stored)) {
        ReleaseObject(value);
        return stored;
    }
    TBcdReal x;
    if (!GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    return ForTest(teller, args, x, down);
}

} // namespace

TVexaObj *IfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.Context() && teller.Context()->IsReturning())
        return ReturningValue(teller);
    if (teller.Phase() != kStart)
        return *teller.TakeSlot();
    bool ok = false;
    const bool truth = Truth(args[0], &ok);
    if (!ok)
        return ErrorObject(ErrBadArgumentType);
    if (!truth && argc < 3)
        return StaticZero();
    teller.SetPhase(kBody);
    return teller.ClearSlot(truth ? args[1] : args[2]);
}

TVexaObj *WhileHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.IsCaughtError()) {
        switch (CaughtJump(teller)) {
        case TJump::Break: return StaticZero();
        case TJump::Continue: break;
        case TJump::PassOn: return CaughtCopy(teller);
        }
    } else if (teller.Context() && teller.Context()->IsReturning()) {
        return ReturningValue(teller);
    } else if (teller.Phase() == kCondition) {
        bool ok = false;
        if (!Truth(*teller.TakeSlot(), &ok))
            return ok ? StaticZero() : ErrorObject(ErrBadArgumentType);
        teller.SetPhase(kBody);
        return teller.ClearSlot(args[1]);
    }
    teller.SetPhase(kCondition);
    return teller.ClearSlot(args[0]);
}

TVexaObj *UntilHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.IsCaughtError()) {
        switch (CaughtJump(teller)) {
        case TJump::Break: return StaticZero();
        case TJump::Continue:
            teller.SetPhase(kCondition);
            return teller.ClearSlot(args[1]);
        case TJump::PassOn: return CaughtCopy(teller);
        }
    }
    if (teller.Context() && teller.Context()->IsReturning())
        return ReturningValue(teller);
    if (teller.Phase() == kBody) {
        teller.SetPhase(kCondition);
        return teller.ClearSlot(args[1]);
    }
    if (teller.Phase() == kCondition) {
        bool ok = false;
        if (Truth(*teller.TakeSlot(), &ok) || !ok)
            return ok ? StaticZero() : ErrorObject(ErrBadArgumentType);
    }
    teller.SetPhase(kBody);
    return teller.ClearSlot(args[0]);
}

namespace {

// One answer of FOR: the first test, or the counter moved on after a pass
// of the body (or a CONTINUE).
TVexaObj *ForAnswer(TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    TEvalContext *context = teller.Context();
    if (!context || teller.Count() != 5)
        return ErrorObject(ErrInvalidInput);
    const bool down = (context->FrameObj(context->top)->type & CallDownToFlag) != 0;
    if (teller.IsCaughtError()) {
        switch (CaughtJump(teller)) {
        case TJump::Break: return StaticZero();
        case TJump::Continue: break;
        case TJump::PassOn: return CaughtCopy(teller);
        }
    } else if (context->IsReturning()) {
        return ReturningValue(teller);
    } else if (teller.Phase() == kStart) {
        return ForStep(teller, args, args[1], down);
    }
    // The body ran: the counter moves on from its current value. A home
    // variable's counter that nobody else holds takes the new value in place.
    TVexaObj *current = RecallReference(context, args[0]);
    TBcdReal x, step, next;
    const bool read = GetRealValue(current, &x) && GetRealValue(args[3], &step);
    const TErrorCode code =
        !read ? ErrBadArgumentType : down ? SubRealRounded(&x, &step, &next) : AddRealRounded(&x, &step, &next);
    if (read && IsMathOk(code) && IsHomeVariableRef(args[0]) && SetRealInPlace(current, &next))
        return ForTest(teller, args, next, down);
    ReleaseObject(current);
    if (!read)
        return ErrorObject(ErrBadArgumentType);
    TVexaObj *value = RealResult(code, &next);
    if (IsErrorObject(value))
        return value;
    return ForStep(teller, args, value, down);
}

// ForAnswer after a pass, for a home variable's counter that nobody else
// holds and a limit and step read before: the counter takes the next value in
// place. Null, with nothing changed, when ForAnswer must do it.
TVexaObj *MoveHomeCounter(TEvalContext *context, TVexaObj **args, int n, const TBcdReal &limit,
                          const TBcdReal &step, bool down)
{
    TVexaObj *current = RecallReference(context, args[0]);
    TBcdReal x, next;
    if (!GetRealValue(current, &x) ||
        !IsMathOk(down ? SubRealRounded(&x, &step, &next) : AddRealRounded(&x, &step, &next)) ||
        !SetRealInPlace(current, &next)) {
        ReleaseObject(current);
        return nullptr;
    }
    EvalTeller teller(args, n);
    return ForRuns(teller, args, next, limit, step, down);
}

// FOR after its answer asked for the body: passes of a body that needs no
// frame run here, each value delivered as the interpreter would deliver it;
// any other body, a pressed break key or a used-up budget goes back to the
// interpreter.
TVexaObj *ForPasses(TEvalContext *context, int n, TVexaObj *answer)
{
    TVexaObj **args = context->FrameArgs(context->top);
    const bool down = (context->FrameObj(context->top)->type & CallDownToFlag) != 0;
    // The limit and step are values in the frame, fixed for the whole loop.
    TBcdReal limit, step;
    const bool homeCounter =
        n == 5 && GetRealValue(args[2], &limit) && GetRealValue(args[3], &step) && IsHomeVariableRef(args[0]);
    while (DeliverFramelessBlock(context, context->evaluateThis.target)) {
        args = context->FrameArgs(context->top);
        TVexaObj *moved = homeCounter ? MoveHomeCounter(context, args, n, limit, step, down) : nullptr;
        answer = moved ? moved : ForAnswer(args, n);
        if (answer != &context->evaluateThis.head)
            break;
    }
    return answer;
}

} // namespace

TVexaObj *ForHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TVexaObj *answer = ForAnswer(args, argc);
    TEvalContext *context = HandlerContext(args, argc);
    if (!context || answer != &context->evaluateThis.head)
        return answer;
    return ForPasses(context, argc < 0 ? ~argc : argc, answer);
}

TVexaObj *IfErrHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.IsCaughtError()) {
        // Only the tested block is guarded: its error runs the THEN clause.
        if (teller.Phase() != kStart)
            return CaughtCopy(teller);
        teller.SetPhase(kBody);
        return teller.ClearSlot(args[1]);
    }
    if (teller.Context() && teller.Context()->IsReturning())
        return ReturningValue(teller);
    if (teller.Phase() != kStart)
        return *teller.TakeSlot();
    if (teller.Count() < 3)
        return StaticZero();
    teller.SetPhase(kBody);
    return teller.ClearSlot(args[2]);
}

TVexaObj *BreakHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return NewJump(args, argc, -1); }

TVexaObj *ContinueHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return NewJump(args, argc, 1); }

TVexaObj *StoreHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc != 2)
        return ErrorObject(ErrBadArgumentCount);
    // Only a name, or a name with indices, of something that can be stored into.
    if (!IsObjectOfType(args[0], ObjCall) || (As<TCallObj>(args[0])->desc && !As<TCallObj>(args[0])->desc->store))
        return ErrorObject(ErrBadArgumentType);
    return StoreReference(HandlerContext(args, argc), args[0], args[1]);
}

TVexaObj *EvalListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc != 1 || !IsObjectOfType(args[0], ObjList))
        return argc == 1 ? args[0] : ErrorObject(ErrBadArgumentCount);
    const auto needsEvaluation = [](const TVexaObj *item) {
        const TObjType type = ObjectType(item);
        return type == ObjCall || type == ObjUnit || type == ObjProgram;
    };
    EvalTellerT<std::uintptr_t> teller(args, argc);
    std::uintptr_t next = 0;
    if (teller.Phase() == kStart) {
        const int n = ListCount(args[0]);
        while (next < static_cast<std::uintptr_t>(n) && !needsEvaluation(ListItems(args[0])[next]))
            ++next;
        if (next == static_cast<std::uintptr_t>(n) || !teller.Context())
            return args[0];
        // The frame's slot holds the list being filled, so an error frees it.
        TVexaObj *copy = ListInsertItems(args[0], n, n);
        if (IsErrorObject(copy))
            return copy;
        teller.SetArgument(0, copy);
        teller.SetPhase(kBody);
    } else {
        std::uintptr_t *index = teller.Value();
        if (!index)
            return ErrorObject(ErrInsufficientMemory);
        next = *index;
        TVexaObj *value = *teller.TakeSlot();
        ListReplaceItem(args[0], static_cast<int>(next), value);
        ReleaseObject(value);
        ++next;
    }
    TVexaObj *list = teller.GetArgument(0);
    while (next < static_cast<std::uintptr_t>(ListCount(list)) && !needsEvaluation(ListItems(list)[next]))
        ++next;
    if (next == static_cast<std::uintptr_t>(ListCount(list)))
        return list;
    std::uintptr_t *index = teller.Value();
    if (!index)
        return ErrorObject(ErrInsufficientMemory);
    *index = next;
    return teller.ClearSlot(ListItems(list)[next]);
}
