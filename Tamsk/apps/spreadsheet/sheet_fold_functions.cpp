// SUM and AVERAGE: every addition is a "+" node handed back to the
// interpreter, so the handlers are re-entered with each partial result and
// keep their place in the arguments in their frame.
#include "Tamsk/apps/spreadsheet/sheet_functions.h"

#include "Tamsk/apps/spreadsheet/sheet_cell.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdint>

namespace spreadsheet {

namespace {

// Lists nested deeper than this inside one argument are added whole.
constexpr int kSumDepthLimit = 32;

struct TSumStruct {
    std::uint32_t arg;
    std::uint32_t depth;    // 0: the argument is not entered yet
    std::uint32_t path[kSumDepthLimit];   // next index at each level
};

struct TAverageStruct {
    std::uint32_t arg;
    std::uint32_t item;
    std::uint32_t sub;
    std::uint32_t count;
};

bool IsList(const TVexaObj *obj) { return IsObjectOfType(obj, ObjList); }

// The next leaf of the arguments in reading order, null after the last.
TVexaObj *NextLeaf(TVexaObj **args, int argc, TSumStruct &s)
{
    while (s.arg < static_cast<std::uint32_t>(argc)) {
        TVexaObj *root = args[s.arg];
        if (s.depth == 0) {
            if (!IsList(root)) {
                ++s.arg;
                return root;
            }
            s.depth = 1;
            s.path[0] = 0;
        }
        TVexaObj *container = root;
        for (std::uint32_t d = 0; d + 1 < s.depth; ++d)
            container = ListItems(container)[s.path[d]];
        std::uint32_t &at = s.path[s.depth - 1];
        if (at >= static_cast<std::uint32_t>(ListCount(container))) {
            if (--s.depth == 0)
                ++s.arg;
            else
                ++s.path[s.depth - 1];
            continue;
        }
        TVexaObj *item = ListItems(container)[at];
        if (IsList(item) && s.depth < kSumDepthLimit) {
            s.path[s.depth++] = 0;
            continue;
        }
        ++at;
        return item;
    }
    return nullptr;
}

// The next item of AVERAGE: lists count two levels deep.
TVexaObj *NextItem(TVexaObj **args, int argc, TAverageStruct &s)
{
    while (s.arg < static_cast<std::uint32_t>(argc)) {
        TVexaObj *root = args[s.arg];
        if (!IsList(root)) {
            ++s.arg;
            return root;
        }
        if (s.item >= static_cast<std::uint32_t>(ListCount(root))) {
            ++s.arg;
            s.item = s.sub = 0;
            continue;
        }
        TVexaObj *item = ListItems(root)[s.item];
        if (!IsList(item)) {
            ++s.item;
            return item;
        }
        if (s.sub >= static_cast<std::uint32_t>(ListCount(item))) {
            ++s.item;
            s.sub = 0;
            continue;
        }
        return ListItems(item)[s.sub++];
    }
    return nullptr;
}

// Hands the interpreter a op b; the handler is called again with its value.
TVexaObj *Request(EvalTeller &teller, TBuiltinRow op, TVexaObj *a, TVexaObj *b)
{
    TVexaObj *node = NewCallNode2(BuiltinAt(op), a, b);
    if (IsErrorObject(node)) {
        ReleaseObject(a);
        ReleaseObject(b);
        return node;
    }
    return teller.ClearSlot(node);
}

// The value the interpreter computed for the last request.
TVexaObj *Computed(EvalTeller &teller)
{
    TVexaObj **slot = teller.TakeSlot();
    TVexaObj *value = *slot;
    *slot = StaticZero();
    return value;
}

} // namespace

TVexaObj *SumFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<TSumStruct> teller(args, argc);
    TSumStruct *s = teller.Value();
    if (!s)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *running = nullptr;
    if (teller.Phase() == 0) {
        *s = {};
        running = NextLeaf(args, teller.Count(), *s);
        if (!running)
            return g_emptyValue;
        teller.SetPhase(1);
    } else {
        running = Computed(teller);
        if (IsErrorObject(running))
            return running;
    }
    TVexaObj *next = NextLeaf(args, teller.Count(), *s);
    return next ? Request(teller, RowAdd, running, next) : running;
}

TVexaObj *AverageFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<TAverageStruct> teller(args, argc);
    const int n = teller.Count();
    if (teller.Phase() == 0 && n == 0)
        return g_emptyValue;
    if (teller.Phase() == 0 && n == 1 && !IsList(args[0]))
        return args[0];
    TAverageStruct *s = teller.Value();
    if (!s)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *running = g_emptyValue;
    switch (teller.Phase()) {
    case 0:
        *s = {};
        teller.SetPhase(1);
        break;
    case 1:
        running = Computed(teller);
        if (IsErrorObject(running))
            return running;
        break;
    default:
        return Computed(teller);
    }
    while (TVexaObj *item = NextItem(args, n, *s)) {
        if (IsEmptyValue(item))
            continue;
        if (++s->count == 1) {
            running = item;
            continue;
        }
        return Request(teller, RowAdd, running, item);
    }
    teller.SetPhase(2);
    return Request(teller, RowDivide, running, NewRealFromInt(static_cast<std::int32_t>(s->count), false));
}

} // namespace spreadsheet
