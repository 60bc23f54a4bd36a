// Deleting an object from the Symbolic view with the objects that depend
// on it: at once when nothing depends on it, else through a checked list
// of them all titled "Select an object", where unchecking a row unchecks
// what it depends on and checking a row checks what depends on it.
#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include "Tamsk/ui/choose_box.h"
#include "Tamsk/ui/desktop.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace geometry;

namespace {

constexpr std::size_t kRowUnits = 31;

struct TDeleteList {
    TGeoAppData *data = nullptr;
    std::vector<int> indices;   // object indices, in creation order
    std::vector<bool> marks;
    std::vector<std::u16string> texts;
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;

    int RowOf(int index) const
    {
        const auto found = std::find(indices.begin(), indices.end(), index);
        return found == indices.end() ? -1 : static_cast<int>(found - indices.begin());
    }
};

TDeleteList *g_list = nullptr;

struct TWalk {
    TDeleteList *list;
    int start;
    bool mark;
};

// Gives a listed object the wanted mark; the walk goes no further past an
// object off the list or already so marked (the toggled one excepted).
bool SetMark(TGeoAppData *, int index, void *user)
{
    auto *w = static_cast<TWalk *>(user);
    const int row = w->list->RowOf(index);
    if (row < 0)
        return false;
    if (index == w->start)
        return true;
    const auto r = static_cast<std::size_t>(row);
    if (w->list->marks[r] == w->mark)
        return false;
    w->list->marks[r] = w->mark;
    return true;
}

void Toggle(TDeleteList &list, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= list.marks.size())
        return;
    const auto r = static_cast<std::size_t>(row);
    list.marks[r] = !list.marks[r];
    TWalk walk{&list, list.indices[r], static_cast<bool>(list.marks[r])};
    if (walk.mark)
        list.data->VisitDependents(walk.start, SetMark, &walk);
    else
        list.data->VisitPrecedents(walk.start, SetMark, &walk);
}

void SyncChecks(CChoose2 *box, const TDeleteList &list)
{
    for (std::size_t r = 0; r < list.marks.size(); ++r) {
        if (list.marks[r])
            box->CheckRow(static_cast<int>(r));
        else
            box->UncheckRow(static_cast<int>(r));
    }
}

const char16_t *RowText(CChoose2 *, int i)
{
    return g_list && i >= 0 && static_cast<std::size_t>(i) < g_list->texts.size()
               ? g_list->texts[static_cast<std::size_t>(i)].c_str()
               : u"";
}

const char16_t *Title(CChoose2 *, int) { return u"Select an object"; }

int BoxEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    TDeleteList *list = g_list;
    if (!list || box->RootUserData() != list)
        return code;
    switch (code) {
    case kChooseEventToggleCheck:
        Toggle(*list, static_cast<int>(argument));
        SyncChecks(box, *list);
        box->flags |= kFlagNeedsRepaint;
        return 0;
    case kChooseEventChoose: {
        // The construction may have changed under the box: only indices
        // still in range are deleted, from the last to the first.
        TGeoAppData *data = list->data;
        const CGeoView *view = CurrentListView();
        if (!view || view->appData != data) {
            box->CloseWithParents();
            return 0;
        }
        for (std::size_t r = list->indices.size(); r-- > 0;)
            if (list->marks[r] && list->indices[r] < data->ObjectCount())
                data->DeleteObject(list->indices[r], true);
        data->listView->flags |= kFlagNeedsRepaint;
        box->CloseWithParents();
        return 0;
    }
    case kChooseEventClosing:
        if (argument == 0) {
            g_list = nullptr;
            delete list;
            return 0;   // the box's items went with the list
        }
        return code;
    default:
        return code;
    }
}

std::u16string RowTextOf(const TGeoObject &o)
{
    std::u16string text = o.name[0] == u'G' ? o.name + 1 : o.name;
    text += u": ";
    text += GeoPrintedValue(o.definition.Get());
    if (text.size() > kRowUnits)
        text.resize(kRowUnits);
    return text;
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
        list->texts.push_back(RowTextOf(*data.Object(i)));
    list->rows.resize(marked.size());
    for (TChooseItem &row : list->rows) {
        row.word = ChooseWord(kChooseTextEntry, 0);
        row.sub.text = RowText;
        list->pointers.push_back(&row);
    }
    list->root.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
    list->root.sub.items = list->pointers.data();
    list->root.count = static_cast<std::int32_t>(list->rows.size());
    list->root.ownText = Title;
    g_list = list.release();
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &g_list->root, BoxEvent, 0, g_list,
                                                   choose_flag::kMultiSelect | choose_flag::kCheckColumn);
    if (!box) {
        delete g_list;
        g_list = nullptr;
        return;
    }
    SyncChecks(box, *g_list);
}

} // namespace geometry
