// The check-marked lists of construction objects that the choose boxes
// show: the box's items, a row's text, the marks copied into the box, and
// the spread of a toggled mark to the listed objects linked to the toggled
// one.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace geometry {

inline const char16_t *GeoObjectRowsTitle(CChoose2 *, int) { return u"Select an object"; }

// The items of a box titled "Select an object" listing rows whose texts
// come from a callback; the root item is the one the box opens on.
struct TGeoObjectRowItems {
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;

    void Build(std::size_t count, TChooseTextFn rowText)
    {
        root = TextRowList(rows, pointers, count, rowText, GeoObjectRowsTitle);
    }
};

// The text of an object's row: its name (without a leading "G"), a colon
// and its printed definition, cut to the width of the box.
inline std::u16string GeoObjectRowText(const TGeoObject &o)
{
    constexpr std::size_t kRowUnits = 31;
    std::u16string text = o.name[0] == u'G' ? o.name + 1 : o.name;
    text += u": ";
    text += GeoPrintedValue(o.definition.Get());
    if (text.size() > kRowUnits)
        text.resize(kRowUnits);
    return text;
}

// Shows every row's mark in the box's check column.
inline void GeoSyncRowChecks(CChoose2 *box, const std::vector<bool> &marks)
{
    for (std::size_t r = 0; r < marks.size(); ++r) {
        if (marks[r])
            box->CheckRow(static_cast<int>(r));
        else
            box->UncheckRow(static_cast<int>(r));
    }
}

// A walk from a toggled row through the objects linked to its object.
struct TGeoRowMarkWalk {
    const std::vector<int> *indices;
    std::vector<bool> *marks;
    int start;
    bool mark;
};

// Gives a listed object the wanted mark; the walk goes no further past an
// object off the list or already so marked (the toggled one excepted).
inline bool GeoSetRowMark(TGeoAppData *, int index, void *user)
{
    auto *w = static_cast<TGeoRowMarkWalk *>(user);
    const auto found = std::find(w->indices->begin(), w->indices->end(), index);
    if (found == w->indices->end())
        return false;
    if (index == w->start)
        return true;
    const auto r = static_cast<std::size_t>(found - w->indices->begin());
    if ((*w->marks)[r] == w->mark)
        return false;
    (*w->marks)[r] = w->mark;
    return true;
}

// After row `row`'s mark was toggled: a checked row checks the listed
// objects that depend on it, an unchecked one unchecks the listed objects
// it depends on.
inline void GeoSpreadRowMark(TGeoAppData &data, const std::vector<int> &indices, std::vector<bool> &marks, int row)
{
    const auto r = static_cast<std::size_t>(row);
    TGeoRowMarkWalk walk{&indices, &marks, indices[r], static_cast<bool>(marks[r])};
    if (walk.mark)
        data.VisitDependents(walk.start, GeoSetRowMark, &walk);
    else
        data.VisitPrecedents(walk.start, GeoSetRowMark, &walk);
}

} // namespace geometry
