#include "Tamsk/builtins/programs/case_piecewise.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdint>

namespace {

// Phases: a condition is running, or the chosen item is.
enum : int { kStart = 0, kCondition = 1, kChosen = 2 };

// The truth of a condition's value, read as a real; false in *ok when it is
// no real. The value stays in the result slot, released with the teller.
bool Truth(const TVexaObj *value, bool *ok)
{
    TBcdReal x;
    *ok = GetRealValue(value, &x);
    return *ok && !IsRealZero(&x);
}

// The item of a clause block (a program or a list); null past its end.
TVexaObj *ClauseItem(TVexaObj *block, std::uintptr_t i)
{
    return i < static_cast<std::uintptr_t>(ListCount(block)) ? ListItems(block)[i] : nullptr;
}

// CASE: asks for item i, the default when it is the odd last item.
TVexaObj *CaseNext(EvalTellerT<std::uintptr_t> &teller, TVexaObj *block, std::uintptr_t i)
{
    const auto n = static_cast<std::uintptr_t>(ListCount(block));
    std::uintptr_t *position = teller.Value();
    if (!position)
        return ErrorObject(ErrInsufficientMemory);
    *position = i;
    teller.SetPhase(i + 1 == n ? kChosen : kCondition);
    return teller.ClearSlot(ClauseItem(block, i));
}

} // namespace

TVexaObj *CaseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // The position is kept in a word of the frame: a block may hold more
    // items than a phase byte counts.
    EvalTellerT<std::uintptr_t> teller(args, argc);
    if (teller.Count() != 1 || (!IsObjectOfType(args[0], ObjProgram) && !IsObjectOfType(args[0], ObjList)))
        return ErrorObject(ErrBadArgumentType);
    TVexaObj *block = args[0];
    const auto n = static_cast<std::uintptr_t>(ListCount(block));
    switch (teller.Phase()) {
    case kStart: return n == 0 ? StaticZero() : CaseNext(teller, block, 0);
    case kChosen: return *teller.TakeSlot();
    default: break;
    }
    std::uintptr_t *position = teller.Value();
    if (!position)
        return ErrorObject(ErrInsufficientMemory);
    const std::uintptr_t i = *position;
    bool ok = false;
    const bool truth = Truth(args[argc + 1], &ok);
    if (!ok)
        return ErrorObject(ErrBadArgumentType);
    if (truth) {
        teller.SetPhase(kChosen);
        return teller.ClearSlot(ClauseItem(block, i + 1));
    }
    if (i + 2 >= n)
        return StaticZero();
    return CaseNext(teller, block, i + 2);
}

TVexaObj *PiecewiseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    const int count = teller.Count();
    const int s = teller.Phase();
    if (count < 1)
        return ErrorObject(ErrBadArgumentCount);
    if (s >= count)
        return *teller.TakeSlot();
    if (s == 0) {
        // A single argument is the default alone.
        teller.SetPhase(count == 1 ? count : 1);
        return teller.ClearSlot(args[0]);
    }
    // Condition k (args[s - 1], s = 2k - 1) has been evaluated.
    const int k2 = s + 1;
    bool ok = false;
    const bool truth = Truth(args[argc + 1], &ok);
    if (!ok)
        return ErrorObject(ErrBadArgumentType);
    if (truth) {
        teller.SetPhase(count);
        return teller.ClearSlot(args[k2 - 1]);
    }
    if (k2 >= count)
        return ErrorObject(ErrInvalidInput);
    teller.SetPhase(count == k2 + 1 ? count : k2 + 1);
    return teller.ClearSlot(args[k2]);
}
