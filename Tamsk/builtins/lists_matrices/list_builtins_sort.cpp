// SORT: a bottom-up merge sort of item pointers. It asks only "is a after
// b", reads and writes only inside the two buffers and ends after a fixed
// number of passes, so a comparison that answers inconsistently (errors,
// symbolic answers, equal numbers) can only make the order odd, never make
// the sort run away.
#include "Tamsk/builtins/lists_matrices/list_builtins.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const TBuiltinDesc *GreaterDesc()
{
    static const TBuiltinDesc *const desc = RecordNamed(u">");
    return desc;
}

// Merges the sorted runs [from, middle) and [middle, to) of source into
// target; on ties the left run goes first.
void MergeRuns(TVexaObj *const *source, TVexaObj **target, int from, int middle, int to, TItemAfter after)
{
    int left = from, right = middle, out = from;
    while (left < middle && right < to)
        target[out++] = after(source[left], source[right]) ? source[right++] : source[left++];
    while (left < middle)
        target[out++] = source[left++];
    while (right < to)
        target[out++] = source[right++];
}

} // namespace

bool SortItems(TVexaObj **items, int n, TItemAfter after)
{
    if (n < 2)
        return true;
    auto *spare = static_cast<TVexaObj **>(std::malloc(sizeof(TVexaObj *) * static_cast<std::size_t>(n)));
    if (!spare)
        return false;
    TVexaObj **source = items;
    TVexaObj **target = spare;
    for (int width = 1; width < n; width = width > n / 2 ? n : 2 * width) {
        for (int from = 0; from < n; from += 2 * width) {
            const int middle = std::min(from + width, n);
            const int to = std::min(from + 2 * width, n);
            MergeRuns(source, target, from, middle, to, after);
        }
        std::swap(source, target);
    }
    if (source != items)
        std::memcpy(items, source, sizeof(TVexaObj *) * static_cast<std::size_t>(n));
    std::free(spare);
    return true;
}

bool ItemAfter(TVexaObj *a, TVexaObj *b)
{
    TVexaObj *pair[3] = {a, b, nullptr};
    const TBuiltinDesc *desc = GreaterDesc();
    if (!desc || !desc->handler)
        return false;
    TVexaObj *answer = desc->handler(desc, pair, 2);
    bool isAfter = false;
    if (IsObjectOfType(answer, ObjInteger)) {
        std::int64_t n = 0;
        isAfter = GetInt64Value(answer, &n, false) && n != 0;
    } else if (IsObjectOfType(answer, ObjReal)) {
        TBcdReal x;
        RealObjectValue(answer, &x);
        isAfter = !IsRealZero(&x);
    }
    ReleaseObject(answer);
    return isAfter;
}

TVexaObj *SortHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1 || !IsObjectOfType(in[0], ObjList))
        return ErrorObject(ErrBadArgumentType);
    TVexaObj *sorted = NewListFromItems(ListItems(in[0]), ListCount(in[0]));
    if (IsErrorObject(sorted))
        return sorted;
    if (!SortItems(ListItems(sorted), ListCount(sorted), ItemAfter)) {
        ReleaseObject(sorted);
        return ErrorObject(ErrInsufficientMemory);
    }
    return sorted;
}
