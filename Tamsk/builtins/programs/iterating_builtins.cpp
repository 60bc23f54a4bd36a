#include "Tamsk/builtins/programs/iterating_builtins.h"

#include "Tamsk/builtins/programs/control_handlers.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_reuse.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdint>
#include <utility>

// Every object a pass needs lives in an argument slot of the frame, which
// the interpreter releases whatever way the frame ends (a value, an error
// unwinding, a used-up step budget); the words reserved after the frame hold
// numbers and a borrowed pointer only.

namespace {

constexpr int kIterateStart = 0;
constexpr int kPasses = 1;
constexpr int kMaxIterations = 1000;
// Σ: at most this many terms (the difference of the bounds below 10^8).
constexpr std::int32_t kSigmaExponentLimit = 8;

// Words kept after the frame: the variable's current value, the increment
// and the holder, the private real that stands for the variable in the
// substituted expression (which alone holds it, so that it can move on in
// place); the substituted expression and the list are in argument slots.
struct TMakeListData {
    TBcdReal value;
    TBcdReal increment;
    TVexaObj *holder;
    std::uint32_t next;
    std::uint32_t count;
};

struct TSigmaData {
    TBcdReal value;
    std::int64_t remaining;
    TVexaObj *holder;
};

// Puts into args[slot] the expression with a new private real of value in
// place of the variable; *holder is that real, or null when the expression
// does not hold it.
TErrorCode PlaceValue(EvalTeller &teller, int slot, TVexaObj *expression, const TVexaObj *variable,
                      const TBcdReal &value, TVexaObj **holder)
{
    TVexaObj *real = NewRealObject(&value, 0, true);
    if (IsErrorObject(real))
        return ErrorObjectCode(real);
    TVexaObj *tree = SubstituteObject(expression, variable, real, false);
    if (IsErrorObject(tree)) {
        if (real->refCount == 0)
            ReleaseObject(real);
        return ErrorObjectCode(tree);
    }
    teller.SetArgument(slot, tree);
    *holder = real->refCount ? real : nullptr;
    if (!*holder)
        ReleaseObject(real);
    return ErrNone;
}

// The holder takes the next value: in place when only the expression holds
// it once, else through a new substitution.
TErrorCode MoveHolder(EvalTeller &teller, int slot, TVexaObj *expression, const TVexaObj *variable,
                      const TBcdReal &value, TVexaObj **holder)
{
    if (!*holder)
        return ErrNone;   // the expression does not hold the variable
    if (SetRealInPlace(*holder, &value))
        return ErrNone;
    return PlaceValue(teller, slot, expression, variable, value, holder);
}

// The frame's arguments, read again once the handler's words are reserved
// (reserving may have moved the frame stack).
TVexaObj **FreshArgs(const EvalTeller &teller) { return teller.Context()->FrameArgs(teller.Context()->top); }

// The value that the result slot holds, taken over with a counted reference.
TVexaObj *TakeHeld(EvalTeller &teller)
{
    TVexaObj *value = *teller.TakeSlot();
    HoldObject(value);
    return value;
}

// A start value that is undefined would stand for no value at all.
bool IsUndefinedValue(const TBcdReal &x) { return x.kind == KindUndefined; }

void SetNodeArgument(TVexaObj *node, int i, TVexaObj *obj)
{
    RetainObject(obj);
    ReleaseObjectRef(CallArgs(node)[i]);
    CallArgs(node)[i] = obj;
}

// MAKELIST: no finite number of values.
constexpr std::int64_t kNoCount = INT64_MIN;

// MAKELIST: the number of values from start to end by the increment, in 64
// bits (0 or less: none); kNoCount when there is no finite count.
std::int64_t MakeListCount(const TBcdReal &start, const TBcdReal &end, TBcdReal *increment, bool countDown)
{
    if (IsRealZero(increment))
        return 0;   // no step, no values
    TBcdReal d;
    if (!IsMathOk(AddReal(&end, &start, &d, true)) || !IsFiniteReal(&d) || !IsMathOk(DivReal(&d, increment, &d)) ||
        !IsFiniteReal(&d))
        return kNoCount;
    if (countDown && IsNegativeKind(d.kind)) {
        NegReal(&d, &d);
        NegReal(increment, increment);
    }
    // Far past the list limit either way: no need to convert.
    if (!IsRealZero(&d) && d.exponent >= 6)
        return IsNegativeKind(d.kind) ? 0 : ListItemLimit + std::int64_t{1};
    return std::int64_t{RealToInt32(&d)} + 1;
}

TVexaObj *MakeListStart(EvalTellerT<TMakeListData> &teller, TMakeListData *data, TVexaObj **args)
{
    const int argc = teller.Count();
    TBcdReal start, end, increment = RealOne;
    if (!GetRealValue(args[2], &start) || !GetRealValue(args[3], &end) ||
        (argc == 5 && !GetRealValue(args[4], &increment)) || !IsLoopVariable(teller.Context(), args[1]))
        return ErrorObject(ErrBadArgumentType);
    if (IsUndefinedValue(start))
        return ErrorObject(ErrUndefinedResult);
    const std::int64_t count = MakeListCount(start, end, &increment, argc == 4);
    if (count == kNoCount || count > ListItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *list = NewList(count > 0 ? static_cast<int>(count) : 0);
    if (IsErrorObject(list) || count <= 0)
        return list;
    teller.SetArgument(3, list);
    *data = TMakeListData{start, increment, nullptr, 0, static_cast<std::uint32_t>(count)};
    if (const TErrorCode code = PlaceValue(teller, 2, args[0], args[1], start, &data->holder))
        return ErrorObject(code);
    teller.SetPhase(kPasses);
    return teller.ClearSlot(args[2]);
}

// A copy of the holder as an ordinary value.
TVexaObj *CopyHolder(const TVexaObj *holder)
{
    if (!IsObjectOfType(holder, ObjReal))
        return CopyObject(holder);
    TBcdReal x;
    RealObjectValue(holder, &x);
    return NewRealObject(&x, 0, false);
}

} // namespace

TVexaObj *UnshareValue(TVexaObj *value, const TVexaObj *holder)
{
    if (!holder)
        return value;
    if (value == holder)
        return CopyHolder(holder);
    switch (ObjectType(value)) {
    case ObjList:
    case ObjProgram:
    case ObjCall:
    case ObjUnit:
    case ObjUserFunction: break;
    default: return value;
    }
    if (!TreeContains(value, holder))
        return value;
    TVexaObj *copy = CopyHolder(holder);
    if (IsErrorObject(copy))
        return copy;
    TVexaObj *result = SubstituteObject(value, holder, copy, false);
    if (copy->refCount == 0)
        ReleaseObject(copy);
    return result;
}

TVexaObj *MakeListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<TMakeListData> teller(args, argc);
    if (teller.Count() < 4 || teller.Count() > 5 || !teller.Context())
        return ErrorObject(ErrBadArgumentCount);
    TMakeListData *data = teller.Value();
    if (!data)
        return ErrorObject(ErrInsufficientMemory);
    args = FreshArgs(teller);
    if (teller.Phase() == kIterateStart)
        return MakeListStart(teller, data, args);
    TVexaObj *list = args[3];
    TVexaObj *value = TakeHeld(teller);
    TVexaObj *kept = UnshareValue(value, data->holder);
    if (!IsErrorObject(kept))
        ListReplaceItem(list, static_cast<int>(data->next), kept);
    DropObjectRef(value);
    if (IsErrorObject(kept))
        return kept;
    if (++data->next >= data->count)
        return list;
    // Each value is rounded as a stored real would be.
    if (const TErrorCode code = AddRealRounded(&data->value, &data->increment, &data->value); !IsMathOk(code))
        return ErrorObject(code);
    if (const TErrorCode code = MoveHolder(teller, 2, args[0], args[1], data->value, &data->holder))
        return ErrorObject(code);
    return teller.ClearSlot(args[2]);
}

TVexaObj *IterateHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<std::uintptr_t> teller(args, argc);
    if (teller.Count() != 4 || !teller.Context())
        return ErrorObject(ErrBadArgumentCount);
    std::uintptr_t *remaining = teller.Value();
    if (!remaining)
        return ErrorObject(ErrInsufficientMemory);
    args = FreshArgs(teller);
    if (teller.Phase() == kIterateStart) {
        std::int64_t n = 0;
        if (!GetInt64Value(args[3], &n, false))
            return ErrorObject(ErrBadArgumentType);
        if (n < 0 || n > kMaxIterations)
            return ErrorObject(ErrInvalidInput);
        if (!IsLoopVariable(teller.Context(), args[1]))
            return ErrorObject(ErrBadArgumentType);
        if (n == 0)
            return args[2];
        *remaining = static_cast<std::uintptr_t>(n);
        teller.SetPhase(kPasses);
    } else {
        if (--*remaining == 0)
            return *teller.TakeSlot();
        // The value just found is the next pass's variable.
        teller.SetArgument(2, args[teller.Count() + 1]);
    }
    TVexaObj *tree = SubstituteObject(args[0], args[1], args[2], false);
    if (IsErrorObject(tree))
        return tree;
    teller.SetArgument(3, tree);
    return teller.ClearSlot(args[3]);
}

TVexaObj *SigmaHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<TSigmaData> teller(args, argc);
    if (teller.Count() != 4 || !teller.Context())
        return ErrorObject(ErrBadArgumentCount);
    TSigmaData *data = teller.Value();
    if (!data)
        return ErrorObject(ErrInsufficientMemory);
    args = FreshArgs(teller);
    const TBuiltinDesc *add = BuiltinAt(RowAdd);
    if (teller.Phase() == kIterateStart) {
        TBcdReal start, end, d;
        if (!GetRealValue(args[2], &start) || !GetRealValue(args[3], &end) ||
            !IsLoopVariable(teller.Context(), args[1]))
            return ErrorObject(ErrBadArgumentType);
        if (LessReal(&end, &start))
            std::swap(start, end);
        if (IsUndefinedValue(start) || IsUndefinedValue(end))
            return ErrorObject(ErrUndefinedResult);
        // The terms are start, start + 1, ... end: a whole number of them.
        if (!IsMathOk(AddReal(&end, &start, &d, true)) || d.kind != KindPositive || !IsIntegerReal(&d) ||
            (!IsRealZero(&d) && d.exponent >= kSigmaExponentLimit))
            return ErrorObject(ErrInvalidInput);
        *data = TSigmaData{start, (IsRealZero(&d) ? 0 : RealToInt32(&d)) + std::int64_t{1}, nullptr};
        if (const TErrorCode code = PlaceValue(teller, 2, args[0], args[1], start, &data->holder))
            return ErrorObject(code);
        TVexaObj *sum = NewCallNode2(add, StaticZero(), args[2]);
        if (IsErrorObject(sum))
            return sum;
        teller.SetArgument(3, sum);
        teller.SetPhase(kPasses);
        return teller.ClearSlot(args[3]);
    }
    if (--data->remaining <= 0)
        return *teller.TakeSlot();
    // The sum so far becomes the first operand of the next addition; the
    // node is changed in place while the frame alone holds it.
    TVexaObj *partial = args[teller.Count() + 1];
    if (args[3]->refCount == 1) {
        SetNodeArgument(args[3], 0, partial);
    } else {
        TVexaObj *sum = NewCallNode2(add, partial, CallArgs(args[3])[1]);
        if (IsErrorObject(sum))
            return sum;
        teller.SetArgument(3, sum);
    }
    if (const TErrorCode code = AddRealRounded(&data->value, &RealOne, &data->value); !IsMathOk(code))
        return ErrorObject(code);
    TVexaObj *before = args[2];
    if (const TErrorCode code = MoveHolder(teller, 2, args[0], args[1], data->value, &data->holder))
        return ErrorObject(code);
    if (args[2] != before) {
        if (args[3]->refCount == 1) {
            SetNodeArgument(args[3], 1, args[2]);
        } else {
            TVexaObj *sum = NewCallNode2(add, CallArgs(args[3])[0], args[2]);
            if (IsErrorObject(sum))
                return sum;
            teller.SetArgument(3, sum);
        }
    }
    return teller.ClearSlot(args[3]);
}
