/*
 * Joins, searches, reverses, measures and combines lists, gathering pointers to existing items and
 * making new lists from them. The joining and set handlers view each argument through ItemsOf, so
 * a value that is no list takes part as a single item. They and the reversal end in ListOf, which
 * checks the size limit once more. The gathered pointers are borrowed from the arguments, which
 * must stay alive until the new list has taken its references.
 */
#include "Tamsk/builtins/lists_matrices/list_builtins.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/list_set_operations.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <vector>

namespace {

// An argument seen as items: a list's own, or the value alone.
struct TItemView {
    TVexaObj *const *items;
    int count;
};

// Takes the pointer by reference, because the view of a lone value points at the caller's own
// variable. Pass an element of args; a temporary would be gone before the view is read.
TItemView ItemsOf(TVexaObj *const &arg)
{
    if (IsObjectOfType(arg, ObjList))
        return {ListItems(arg), ListCount(arg)};
    return {&arg, 1};
}

bool Equal(const TVexaObj *a, const TVexaObj *b) { return CompareObjects(a, b) == 0; }

// A new list of the items (each gains a reference); 38 above the limit.
TVexaObj *ListOf(const std::vector<TVexaObj *> &items)
{
    if (items.size() > static_cast<std::size_t>(ListItemLimit))
        return ErrorObject(ErrInsufficientMemory);
    return NewListFromItems(items.data(), static_cast<int>(items.size()));
}

} // namespace

TVexaObj *ConcatHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    long total = 0;
    for (int a = 0; a < in.Count(); ++a)
        total += ItemsOf(args[a]).count;
    // Checked before the pointers are gathered, so an oversized join needs no work space: with a
    // limit of 10000, lists of 6000 and 4001 items are refused here.
    if (total > ListItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    std::vector<TVexaObj *> items;
    items.reserve(static_cast<std::size_t>(total));
    for (int a = 0; a < in.Count(); ++a) {
        const TItemView view = ItemsOf(args[a]);
        items.insert(items.end(), view.items, view.items + view.count);
    }
    return ListOf(items);
}

TVexaObj *PosHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (!IsObjectOfType(in[0], ObjList))
        return ErrorObject(ErrBadArgumentType);
    const int n = ListCount(in[0]);
    // Stops at the first match: 7 in {5, 7, 7} is found at i = 1 and answers 2. A nested list is
    // compared whole, not searched.
    for (int i = 0; i < n; ++i)
        if (Equal(ListItems(in[0])[i], in[1]))
            return NewRealFromInt(i + 1, false);
    return StaticZero();
}

TVexaObj *ReverseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1 || !IsObjectOfType(in[0], ObjList))
        return ErrorObject(ErrBadArgumentType);
    const int n = ListCount(in[0]);
    std::vector<TVexaObj *> items(ListItems(in[0]), ListItems(in[0]) + n);
    std::vector<TVexaObj *> reversed(items.rbegin(), items.rend());
    return ListOf(reversed);
}

TVexaObj *SizeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TVexaObj *x = in[0];
    if (!x)
        return ErrorObject(ErrBadArgumentCount);
    switch (ObjectType(x)) {
    case ObjString: return NewRealFromInt(StringLength(x), false);
    case ObjList: return NewRealFromInt(ListCount(x), false);
    case ObjError: return x;
    case ObjMatrix: {
        const TVexaMatrice *m = MatrixOf(x);
        // A vector keeps its length in columns, so three elements give {3}, while 2 rows by 3
        // columns give {2, 3}.
        if (IsVectorMatrix(m)) {
            TVexaObj *count = NewRealFromInt(static_cast<std::int32_t>(m->columns), false);
            return NewListFromItems(&count, 1);
        }
        return NewList2(NewRealFromInt(static_cast<std::int32_t>(m->rows), false),
                        NewRealFromInt(static_cast<std::int32_t>(m->columns), false));
    }
    default: return StaticReal(1);
    }
}

TVexaObj *IntersectHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() < 1)
        return ErrorObject(ErrBadArgumentCount);
    // Only the first argument is measured here; ListOf checks the result.
    if (ItemsOf(args[0]).count > ListItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    std::vector<TItemSpan> spans;
    for (int a = 0; a < in.Count(); ++a) {
        const TItemView view = ItemsOf(args[a]);
        spans.push_back({view.items, view.count});
    }
    return ListOf(IntersectSpans(spans.data(), in.Count()));
}

TVexaObj *DifferenceHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    long total = 0;
    std::vector<TItemSpan> spans;
    for (int a = 0; a < in.Count(); ++a) {
        const TItemView view = ItemsOf(args[a]);
        total += view.count;
        spans.push_back({view.items, view.count});
    }
    // The limit applies to the arguments together, not to the result: two equal lists of 6000
    // items are refused although no item would remain.
    if (total > ListItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    return ListOf(DifferenceSpans(spans.data(), in.Count()));
}
