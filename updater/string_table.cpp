#include "updater/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr UpdaterStringRow kStringRows[] = {
    {   5, {u"Cancel"}},
    {2459, {u"No updates are available"}},
    {2464, {u"Done"}},
    {2468, {u"Firmware update"}},
    {2470, {u"Aborted"}},
    {2497, {u"Firmware"}},
};

} // namespace

const UpdaterStringRow *findStringRow(int id)
{
    const auto row = std::lower_bound(std::begin(kStringRows), std::end(kStringRows), id,
                                      [](const UpdaterStringRow &r, int key) { return r.id < key; });
    return row != std::end(kStringRows) && row->id == id ? row : nullptr;
}
