#include "Tamsk/builtins/programs/control_handlers.h"

#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_shortcuts.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_reuse.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

namespace {

constexpr int kMaxJumpLevel = 63;

// Phases of the loops.
enum : int { kControlStart = 0, kBody = 1, kControlCondition = 2 };

// The truth of a condition's value: a non-zero real or integer.
bool ControlTruth(const TVexaObj *value, bool *ok)
{
    TBcdReal x;
    *ok = GetRealValue(value, &x);
    return *ok && !IsRealZero(&x);
}

// What a loop does with an error raised below it.
enum class TJump { PassOn, Break, Continue };

// WHILE and UNTIL take BREAK and CONTINUE from their body only; a jump out
// of a running condition is handed on as it is.
TJump CaughtJump(EvalTeller &teller, bool bodyOnly = false)
{
    TErrorObj &caught = teller.Context()->caughtError;
    if (teller.Phase() == kControlStart || (bodyOnly && teller.Phase() != kBody) ||
        caught.head.extra != ErrProgramInterrupted || caught.payload == 0)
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

// The value in the result slot, left there: the teller releases it.
const TVexaObj *SlotValue(TVexaObj **args, const EvalTeller &teller) { return args[teller.Count() + 1]; }

TVexaObj *NewJump(TVexaObj **args, int argc, int sign)
{
    std::int64_t level = 1;
    if (argc > 0 && (!GetInt64Value(args[0], &level, false) || level < 1 || level > kMaxJumpLevel))
        return ErrorObject(ErrInvalidInput);
    return NewErrorObject(ErrProgramInterrupted, static_cast<int>(sign * level));
}

// FOR: whether the body runs for the counter's value x, given the limit.
// The direction is TO or DOWNTO alone: a step of zero or of the wrong sign
// runs until something else moves the counter past the limit.
bool CounterRuns(const TBcdReal &x, const TBcdReal &limit, bool down)
{
    return down ? LessEqualReal(&limit, &x) : LessEqualReal(&x, &limit);
}

// FOR: the body asked for once more, or the loop's value: 0 when the body
// never ran, else the body's last value.
TVexaObj *ForRuns(EvalTeller &teller, TVexaObj **args, const TBcdReal &x, const TBcdReal &limit,
                  const TBcdReal & /*step*/, bool down)
{
    const bool runs = CounterRuns(x, limit, down);
    if (!runs)
        return teller.Phase() == kControlStart ? StaticZero() : *teller.TakeSlot();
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
    if (teller.Phase() != kControlStart)
        return *teller.TakeSlot();
    bool ok = false;
    const bool truth = ControlTruth(args[0], &ok);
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
        switch (CaughtJump(teller, true)) {
        case TJump::Break: return StaticZero();
        case TJump::Continue: break;
        case TJump::PassOn: return CaughtCopy(teller);
        }
    } else if (teller.Context() && teller.Context()->IsReturning()) {
        return ReturningValue(teller);
    } else if (teller.Phase() == kControlCondition) {
        bool ok = false;
        if (!ControlTruth(SlotValue(args, teller), &ok))
            return ok ? StaticZero() : ErrorObject(ErrBadArgumentType);
        teller.SetPhase(kBody);
        return teller.ClearSlot(args[1]);
    }
    teller.SetPhase(kControlCondition);
    return teller.ClearSlot(args[0]);
}

TVexaObj *UntilHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.IsCaughtError()) {
        switch (CaughtJump(teller, true)) {
        case TJump::Break: return StaticZero();
        case TJump::Continue:
            teller.SetPhase(kControlCondition);
            return teller.ClearSlot(args[1]);
        case TJump::PassOn: return CaughtCopy(teller);
        }
    }
    if (teller.Context() && teller.Context()->IsReturning())
        return ReturningValue(teller);
    if (teller.Phase() == kBody) {
        teller.SetPhase(kControlCondition);
        return teller.ClearSlot(args[1]);
    }
    if (teller.Phase() == kControlCondition) {
        // A true condition ends the loop and is its value.
        bool ok = false;
        const bool truth = ControlTruth(SlotValue(args, teller), &ok);
        if (!ok)
            return ErrorObject(ErrBadArgumentType);
        if (truth)
            return *teller.TakeSlot();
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
    } else if (teller.Phase() == kControlStart) {
        // Bounds and step are reals and the counter a variable that can be
        // read and stored, before anything is stored.
        TBcdReal start, limit, step;
        if (!GetRealValue(args[1], &start) || !GetRealValue(args[2], &limit) || !GetRealValue(args[3], &step) ||
            !IsLoopVariable(context, args[0]))
            return ErrorObject(ErrBadArgumentType);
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
// The home variable's counter that nobody else holds (nor is it the pass's
// value) moved on by the step in place, its new value in next; false, with
// nothing changed, when ForAnswer must do it.
bool MoveCounterInPlace(TEvalContext *context, TVexaObj **args, const TBcdReal &step, bool down,
                        const TVexaObj *value, TBcdReal *next)
{
    TVexaObj *current = RecallReference(context, args[0]);
    TBcdReal x;
    if (current == value || !GetRealValue(current, &x) ||
        !IsMathOk(down ? SubRealRounded(&x, &step, next) : AddRealRounded(&x, &step, next)) ||
        !SetRealInPlace(current, next)) {
        ReleaseObject(current);
        return false;
    }
    return true;
}

TVexaObj *MoveHomeCounter(TEvalContext *context, TVexaObj **args, int n, const TBcdReal &limit,
                          const TBcdReal &step, bool down)
{
    TBcdReal next;
    if (!MoveCounterInPlace(context, args, step, down, nullptr, &next))
        return nullptr;
    EvalTeller teller(args, n);
    return ForRuns(teller, args, next, limit, step, down);
}

// A loop body X:=Y op Z, X a home variable, Y and Z home variables or
// reals, op one of + - * /: what the frameless store works out on every pass,
// looked up once for the whole loop. The table rows it names do not change;
// their exam restrictions are asked again on every pass.
struct TForBodyPlan {
    const TBuiltinDesc *store;
    const TBuiltinDesc *op;
    TRealBinaryOperation operation;
    const TBuiltinDesc *target;
    const TBuiltinDesc *reads[2];   // a home variable's read, or null for a real
    TVexaObj *operands[2];
};

// A home variable's plain reference that the frameless call would read.
bool IsFramelessHomeRead(const TVexaObj *operand)
{
    if (!IsHomeVariableRef(operand) || CallHasSpareSlot(operand))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(operand)->desc;
    return desc->minArgs == 0 && desc->handler == HomeVarGet &&
           FramelessCallKind(desc, CallArgs(operand), 0) == TFramelessCall::Pure;
}

bool PlanForBody(const TVexaObj *block, TForBodyPlan *plan)
{
    if (ObjectType(block) != ObjProgram || ListCount(block) != 1)
        return false;
    const TVexaObj *statement = ListItems(block)[0];
    if (ObjectType(statement) != ObjCall || (statement->type & CallNoArgumentEvaluation) ||
        CallHasSpareSlot(statement) || CallArgCount(statement) != 2)
        return false;
    const TBuiltinDesc *store = As<TCallObj>(statement)->desc;
    if (!store || store->minArgs > 2 || store->maxArgs < 2 || !((store->evalMask >> 1) & 1) ||
        FramelessCallKind(store, CallArgs(statement), 2) != TFramelessCall::HomeStore)
        return false;
    const TVexaObj *expression = CallArgs(statement)[1];
    if (ObjectType(expression) != ObjCall || (expression->type & (CallNoArgumentEvaluation | CallSpareSlotFlag)) ||
        CallArgCount(expression) != 2)
        return false;
    const TBuiltinDesc *op = As<TCallObj>(expression)->desc;
    const TRealBinaryOperation operation = op ? RowRealOperation(op) : nullptr;
    if (!operation || (op->evalMask & 3) != 3)
        return false;
    *plan = {store, op, operation, As<TCallObj>(CallArgs(statement)[0])->desc, {nullptr, nullptr}, {nullptr, nullptr}};
    for (int i = 0; i < 2; ++i) {
        TVexaObj *operand = CallArgs(expression)[i];
        plan->operands[i] = operand;
        if (IsFramelessHomeRead(operand))
            plan->reads[i] = As<TCallObj>(operand)->desc;
        else if (!IsObjectOfType(operand, ObjReal) && !IsObjectOfType(operand, ObjInteger))
            return false;
    }
    return plan->target->handler == HomeVarGet;
}

// The planned body's value for one pass, as the frameless store gives it:
// X's object with the new value in place, or null, with nothing changed.
TVexaObj *PlannedBodyValue(TEvalContext *context, const void *data)
{
    const TForBodyPlan &plan = *static_cast<const TForBodyPlan *>(data);
    if (IsBuiltinDisabled(plan.store) || IsBuiltinDisabled(plan.op))
        return nullptr;
    TVexaObj *slots[1] = {reinterpret_cast<TVexaObj *>(context)};
    TBcdReal x[2];
    for (int i = 0; i < 2; ++i) {
        const TBuiltinDesc *read = plan.reads[i];
        if (read && IsBuiltinDisabled(read))
            return nullptr;
        TVexaObj *value = read ? read->handler(read, slots, 0) : plan.operands[i];
        const bool ok = value && IsPlainValue(value) && GetRealValue(value, &x[i]);
        if (read && value && IsHeapObject(value) && value->refCount == 0)
            ReleaseObject(value);
        if (!ok)
            return nullptr;
    }
    TBcdReal out;
    if (!IsMathOk(plan.operation(&x[0], &x[1], &out)))
        return nullptr;
    TVexaObj *current = plan.target->handler(plan.target, slots, 0);
    return SetRealInPlace(current, &out) ? current : nullptr;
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
    TVexaObj *block = context->evaluateThis.target;
    TForBodyPlan plan;
    const TBlockValue planned = PlanForBody(block, &plan) ? PlannedBodyValue : nullptr;
    while (TakeFramelessStep(context, block)) {
        TVexaObj *value = FramelessStepValue(context, block, planned, &plan);
        if (!value)
            break;
        args = context->FrameArgs(context->top);
        // A value that somebody holds would go into the result slot and out
        // again as the counter moves on, changing nothing: it goes in only
        // after the last pass, as the loop's value.
        TBcdReal next;
        if (homeCounter && !(IsCountedObject(value) && value->refCount == 0) &&
            MoveCounterInPlace(context, args, step, down, value, &next)) {
            // The frame stays as the next pass wants it: phase, slots and
            // the block to evaluate.
            if (CounterRuns(next, limit, down))
                continue;
            DeliverFramelessValue(context, value);
            EvalTeller teller(args, n);
            return ForRuns(teller, args, next, limit, step, down);
        }
        DeliverFramelessValue(context, value);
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

TVexaObj *EvalHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // The argument arrives evaluated once; its value is evaluated again.
    EvalTeller teller(args, argc);
    if (teller.Phase() != kControlStart)
        return *teller.TakeSlot();
    teller.SetPhase(kBody);
    return teller.ClearSlot(args[0]);
}

bool IsLoopVariable(TEvalContext *context, const TVexaObj *ref)
{
    if (!IsObjectOfType(ref, ObjCall))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(ref)->desc;
    if (desc)
        return desc->handler && desc->store;
    const TBuiltinDesc *resolved = nullptr;
    if (!ResolveName(context, As<TCallObj>(ref)->leading, &resolved, false, false) || !resolved)
        return false;
    const bool variable = resolved->handler && resolved->store;
    if (resolved->flags & BuiltinDynamic)
        FreeDescriptor(resolved);
    return variable;
}

TVexaObj *IfErrHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.IsCaughtError()) {
        // Only the tested block is guarded: its error runs the THEN clause.
        if (teller.Phase() != kControlStart)
            return CaughtCopy(teller);
        teller.SetPhase(kBody);
        return teller.ClearSlot(args[1]);
    }
    if (teller.Context() && teller.Context()->IsReturning())
        return ReturningValue(teller);
    if (teller.Phase() != kControlStart)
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
    return StoreFromHandler(args, argc, args[0], args[1]);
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
    if (teller.Phase() == kControlStart) {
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
