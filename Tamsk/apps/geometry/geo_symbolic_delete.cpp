// Deleting an object from the Symbolic view with the objects that depend
// on it: at once when nothing depends on it, else through a checked list
// of them all titled "Select an object", where unchecking a row unchecks
// what it depends on and checking a row checks what depends on it.
#include "Tamsk/apps/geometry/geo_mark_keys.h"
#include "Tamsk/apps/geometry/geo_object_rows.h"
#include "Tamsk/apps/geometry/geo_owned_box.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <memory>
#include <vector>

using namespace geometry;

namespace {

struct TDeleteList {
    TGeoAppData *data = nullptr;
    std::vector<int> indices;   // object indices, in creation order
    std::vector<bool> marks;
    std::vector<std::u16string> texts;
    TGeoObjectRowItems items;
};

TDeleteList *g_list = nullptr;

void Toggle(TDeleteList &list, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= list.marks.size())
        return;
    const auto r = static_cast<std::size_t>(row);
    list.marks[r] = !list.marks[r];
    GeoSpreadRowMark(*list.data, list.indices, list.marks, row);
}

const char16_t *DeleteRowText(CChoose2 *, int i)
{
    return g_list && i >= 0 && static_cast<std::size_t>(i) < g_list->texts.size()
               ? g_list->texts[static_cast<std::size_t>(i)].c_str()
               : u"";
}

int ListEvent(TDeleteList &list, CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventToggleCheck) {
        Toggle(list, static_cast<int>(argument));
        GeoSyncRowChecks(box, list.marks);
        box->flags |= kFlagNeedsRepaint;
        return 0;
    }
    if (code != kChooseEventChoose)
        return code;
    // The construction may have changed under the box: only indices still
    // in range are deleted, from the last to the first.
    TGeoAppData *data = list.data;
    const CGeoView *view = CurrentListView();
    if (view && view->appData == data) {
        for (std::size_t r = list.indices.size(); r-- > 0;)
            if (list.marks[r] && list.indices[r] < data->ObjectCount())
                data->DeleteObject(list.indices[r], true);
        data->listView->flags |= kFlagNeedsRepaint;
    }
    box->CloseWithParents();
    return 0;
}

int DeleteBoxEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    return GeoOwnedBoxEvent(g_list, box, code, argument, ListEvent);
}

} // namespace

namespace geometry {

void GeoDeleteWithDependents(TGeoAppData &data, int index)
{
    if (index < 0 || index >= data.ObjectCount() || g_list)
        return;
    data.ClearVisited();
    data.VisitDependents(index, GeoMarkVisited, nullptr);
    std::vector<int> marked;
    for (int i = 0; i < data.ObjectCount(); ++i)
        if (data.Object(i)->stateFlags & GeoStateVisited)
            marked.push_back(i);
    if (marked.size() <= 1) {
        data.DeleteObject(index, true);
        return;
    }
    if (!g_desktop)
        return;
    auto list = std::make_unique<TDeleteList>();
    list->data = &data;
    list->indices = marked;
    list->marks.assign(marked.size(), true);
    for (int i : marked)
        list->texts.push_back(GeoObjectRowText(*data.Object(i)));
    list->items.Build(marked.size(), DeleteRowText);
    CChoose2 *box = GeoOpenOwnedBox(g_list, std::move(list), [](TDeleteList *open) -> CChoose2 * {
        return NewChooseBox<CChoose2Centered>(g_desktop, &open->items.root, DeleteBoxEvent, 0, open,
                                              choose_flag::kMultiSelect | choose_flag::kCheckColumn);
    });
    if (!box)
        return;
    GeoSyncRowChecks(box, g_list->marks);
    GeoInstallMarkKeys();
}

} // namespace geometry
