/*
 * Stores a value into a target written on the right, keeps an arrow expression as its own value,
 * and expands a range of whole numbers into a list. Arrow and range share OwnCall, which answers
 * the unevaluated call; the range falls back on it when its ends are unsuitable.
 */
#include "Tamsk/builtins/operators/store_operators.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>

namespace {

// The largest distance between the ends, so a list has at most 1001 items.
constexpr int kRangeSpan = 1000;

// The call node that the handler's frame evaluates, or a new equal one.
TVexaObj *OwnCall(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    // The frame's node is reused only if it is a call with as many arguments as the handler got;
    // otherwise an equal node is built.
    if (context && context->top >= 0 && context->FrameType(context->top) == ObjCall &&
        CallArgCount(context->FrameObj(context->top)) == argc)
        return context->FrameObj(context->top);
    return NewCallNode(desc, args, argc);
}

} // namespace

TVexaObj *StoreIntoHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *target = in[1];
    if (!IsObjectOfType(target, ObjCall))
        return ErrorObject(ErrBadArgumentType);
    const TBuiltinDesc *record = As<TCallObj>(target)->desc;
    // A target without a descriptor passes on to StoreFromHandler; one whose descriptor has no
    // store routine is refused.
    if (record && !record->store)
        return ErrorObject(ErrBadArgumentType);
    return StoreFromHandler(args, argc, target, in[0]);
}

TVexaObj *ArrowHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc) { return OwnCall(desc, args, argc); }

TVexaObj *RangeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    std::int32_t from = 0, to = 0;
    const bool whole = GetIntValue(in[0], nullptr, false) && GetIntValue(in[1], nullptr, false) &&
                       GetIntValue(in[0], &from, false) && GetIntValue(in[1], &to, false);
    // The difference is taken in 64 bits, because ends such as -2000000000 and 2000000000 lie
    // further apart than 32 bits can hold.
    if (!whole || std::abs(static_cast<std::int64_t>(to) - from) > kRangeSpan)
        return OwnCall(desc, args, argc);
    // Descending ends are swapped: 5 and 2 give low 2, high 5 and the 4 items {2,3,4,5}.
    const std::int32_t low = std::min(from, to), high = std::max(from, to);
    TVexaObj *list = NewList(high - low + 1);
    if (IsErrorObject(list))
        return list;
    for (std::int32_t k = low; k <= high; ++k)
        ListReplaceItem(list, k - low, NewRealFromInt(k, false));
    return list;
}
