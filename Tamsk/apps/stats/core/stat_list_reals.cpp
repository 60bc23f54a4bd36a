/*
 * Unpacks a list object into a flat array of packed reals that the caller then owns and must free.
 */
#include "Tamsk/apps/stats/core/stat_list_reals.h"

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"

#include <cstddef>
#include <cstdlib>

TErrorCode StatListReals(const TVexaObj *list, TCompactReal **items, std::uint32_t *count)
{
    const int n = ListCount(list);
    // An empty list still asks for one item, because malloc(0) may return null, which would be
    // taken for running out of memory.
    auto *reals = static_cast<TCompactReal *>(std::malloc(static_cast<std::size_t>(n ? n : 1) * sizeof(TCompactReal)));
    if (!reals)
        return ErrInsufficientMemory;
    for (int i = 0; i < n; ++i) {
        TBcdReal value{};
        if (!GetRealValue(ListItems(list)[i], &value)) {
            std::free(reals);
            return ErrInvalidInput;
        }
        reals[i] = PackCompactReal(&value);
    }
    *items = reals;
    *count = static_cast<std::uint32_t>(n);
    return ErrNone;
}
