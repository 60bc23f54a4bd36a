// The Geometry list views' soft menus, the entry line's key hook while a
// row is edited, the commit and cancel of that edit, and the two popups of
// a list view: the colour grid and the names menu.
#include "Tamsk/apps/geometry/geo_list_menus.h"

#include "Tamsk/apps/geometry/geo_entry_keys.h"
#include "Tamsk/apps/geometry/geo_grid_box.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/apps/geometry/geo_owned_box.h"
#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/apps/geometry/geo_toolbox_groups.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/popups/colour_picker.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace geometry;

namespace {

// Serves the list views' soft keys, their entry-line edits and their two popups. Key callbacks get
// no view, so they ask View() for the current one and do nothing without it. An edit starts in
// OpenEntry, which lends the system entry line to the view with GeoListEntryKey as its hook, and
// ends in CommitEdit or CancelEdit. The popups share g_popup, so one can be open at a time; their
// events run through GeoOwnedBoxEvent to PopupChoose, which types a name, stores a colour or opens
// the full picker.
constexpr std::uint32_t kStringCmds = 1872;
constexpr std::uint32_t kStringEdit = 13;
constexpr std::uint32_t kStringChoose = 14;
constexpr std::uint32_t kStringCheck = 15;
constexpr std::uint32_t kStringNew = 554;
constexpr std::uint32_t kStringInsert = 591;
constexpr std::uint32_t kStringVars = 1437;

CGeoView *View() { return CurrentListView(); }

// The selection can also stand one past the last row, on the place for a new row; that position
// and a missing view both give false.
bool OnExistingRow(CGeoView *v) { return v && v->SelectedRow() < v->GetRowCount(); }

// The catalogue has closed: the chosen command is typed as a call into the
// edited row, editing starting when it has not yet.
void TypeChosenCommand(const std::u16string &name)
{
    CGeoView *v = View();
    if (!v)
        return;
    // An empty text event opens the edit by the same path as typing does. Whether it worked is
    // checked again below, because the view may not have begun an edit.
    if (!v->Editing()) {
        TEvent event;
        event.type = kEventText;
        event.text = u"";
        v->OnText(&event);
    }
    CCommandLine *line = SystemCommandLine();
    if (!line || !v->Editing())
        return;
    line->InsertText(false, (name + u"()").c_str(), -1);
    v->flags |= kFlagNeedsRepaint;
}

// The toolbox catalogue over the view's range of the app's groups; the
// soft keys stay the view's.
void CmdsKey(const TMenuKey *, int)
{
    CGeoView *v = View();
    if (!v)
        return;
    int first = 0, leftOut = 0;
    v->GetCommandGroups(first, leftOut);
    // The count is what remains after both ends are cut: with 10 groups, first 2 and leftOut 3,
    // the catalogue shows 10 - 2 - 3 = 5 groups.
    if (!GeoOpenCommandCatalog(first, GeoToolboxGroupCount - first - leftOut, TypeChosenCommand, 0))
        FlashForbidden();
}

const char16_t *EditLabel(const TMenuKey *)
{
    CGeoView *v = View();
    // The label follows the focused part: 0 is the check mark, 1 the colour, and from 2 on the
    // text. The place for a new row has only text to edit, so it reads Edit whatever the part.
    if (!v || !OnExistingRow(v) || v->FocusPart() >= 2)
        return UiString(kStringEdit);
    return UiString(v->FocusPart() == 1 ? kStringChoose : kStringCheck);
}

void EditKey(const TMenuKey *, int)
{
    // Sends Enter to the view, so the soft key and the real key share one behaviour.
    if (CGeoView *v = View()) {
        TEvent event;
        event.type = kEventKey;
        event.key = kKeyEnter;
        v->OnKey(&event);
    }
}

const char16_t *NewLabel(const TMenuKey *) { return UiString(OnExistingRow(View()) ? kStringInsert : kStringNew); }

void NewKey(const TMenuKey *, int)
{
    CGeoView *v = View();
    if (!v)
        return;
    if (OnExistingRow(v))
        v->StartInsertRow();
    else
        v->StartNewRow();
}

const char16_t *UpLabel(const TMenuKey *)
{
    CGeoView *v = View();
    // The label is also the test for whether the move is allowed: UpKey and DownKey act only when
    // their label isn't null.
    return v && OnExistingRow(v) && v->SelectedRow() > 0 ? u"\u2191" : nullptr;
}

const char16_t *DownLabel(const TMenuKey *)
{
    CGeoView *v = View();
    // With 4 rows the arrow shows for rows 0 to 2; row 3 has nothing below it, and the new-row
    // place at 4 fails the test too.
    return v && v->SelectedRow() < v->GetRowCount() - 1 ? u"\u2193" : nullptr;
}

void UpKey(const TMenuKey *, int)
{
    if (UpLabel(nullptr))
        View()->MoveSelected(-1);
}

void DownKey(const TMenuKey *, int)
{
    if (DownLabel(nullptr))
        View()->MoveSelected(1);
}

const char16_t *ThirdLabel(const TMenuKey *)
{
    CGeoView *v = View();
    return v ? v->ThirdKeyLabel() : nullptr;
}

void ThirdAction(const TMenuKey *, int)
{
    if (CGeoView *v = View())
        v->ThirdKey();
}

void VarsKey(const TMenuKey *, int)
{
    if (CGeoView *v = View())
        GeoOpenListNamesMenu(v);
}

void CancelKey(const TMenuKey *, int)
{
    if (CGeoView *v = View())
        v->CancelEdit();
}

void OkKey(const TMenuKey *, int)
{
    if (CGeoView *v = View())
        v->CommitEdit();
}

// Popups.

struct TListPopup {
    // Becomes null when the view closes while the popup is still open; PopupChoose then closes the
    // box and changes nothing.
    CGeoView *view = nullptr;
    int row = 0;
    bool colours = false;
    std::vector<std::u16string> names;
    // The root item refers to the data in pointers, which in turn refer to cells, so both must
    // stay unchanged and alive as long as the box.
    std::vector<TChooseItem> cells;
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;
};

TListPopup *g_popup = nullptr;

const char16_t *NameText(CChoose2 *, int i)
{
    return g_popup && i >= 0 && static_cast<std::size_t>(i) < g_popup->names.size()
               ? g_popup->names[static_cast<std::size_t>(i)].c_str()
               : u"";
}

void StoreColour(CGeoView *view, int row, std::uint16_t colour)
{
    // A colour may arrive long after its popup was opened, so the view must still be the current
    // one and the row must still exist.
    if (!view || view != View() || row < 0 || row >= view->GetRowCount())
        return;
    if (std::uint16_t *field = view->GetColourField(row))
        *field = colour;
    view->flags |= kFlagNeedsRepaint;
}

struct TPickerTarget {
    CGeoView *view;
    int row;
};
// The picker's callback receives a colour but no view or row, so the target waits here until the
// user has chosen.
TPickerTarget g_pickerTarget{};

void ListPickedColour(std::uint16_t colour, std::intptr_t) { StoreColour(g_pickerTarget.view, g_pickerTarget.row, colour); }

int PopupChoose(TListPopup &p, CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return code;
    // Everything needed is copied out of p before the box closes; nothing after CloseWithParents
    // reads the popup again.
    const int i = static_cast<int>(argument);
    CGeoView *view = p.view;
    const int row = p.row;
    const bool colours = p.colours;
    const std::u16string name =
        !colours && i >= 0 && static_cast<std::size_t>(i) < p.names.size() ? p.names[std::size_t(i)] : u"";
    box->CloseWithParents();
    if (!view || view != View())
        return 0;
    if (!colours) {
        if (CCommandLine *line = SystemCommandLine(); line && !name.empty())
            line->InsertText(false, name.c_str(), 0);
    } else if (i == GeoPaletteSize - 1) {
        g_pickerTarget = {view, row};
        const std::uint16_t *field = view->GetColourField(row);
        new CComplexColorPicker(g_desktop, ListPickedColour, 0, field ? *field : 0x8000, nullptr);
    } else if (i >= 0 && i < GeoPaletteSize) {
        StoreColour(view, row, kGeoPalette[i]);
    }
    return 0;
}

int PopupEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    return GeoOwnedBoxEvent(g_popup, box, code, argument, PopupChoose);
}

} // namespace

namespace geometry {

const TMenuDef &GeoListMenu()
{
    // The menu keeps pointers to its keys and callers keep a reference to the menu, so all of them
    // are static.
    static const TMenuKey cmds{nullptr, kStringCmds, {}, CmdsKey, nullptr};
    static const TMenuKey edit{EditLabel, 0, {}, EditKey, nullptr};
    static const TMenuKey third{ThirdLabel, 0, {}, ThirdAction, nullptr};
    static const TMenuKey add{NewLabel, 0, {}, NewKey, nullptr};
    static const TMenuKey up{UpLabel, 0, {}, UpKey, nullptr};
    static const TMenuKey down{DownLabel, 0, {}, DownKey, nullptr};
    static const TMenuDef menu = {{&cmds, &edit, &third, &add, &up, &down}, 0, nullptr};
    return menu;
}

const TMenuDef &GeoListConfirmMenu()
{
    static const TMenuKey cancel{nullptr, kStringCancel, {}, CancelKey, nullptr};
    static const TMenuKey ok{nullptr, kStringOk, {}, OkKey, nullptr};
    static const TMenuDef menu = {{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &cancel, &ok},
                                  0,
                                  nullptr};
    return menu;
}

const TMenuDef &GeoListEditMenu()
{
    static const TMenuKey cmds{nullptr, kStringCmds, {}, CmdsKey, nullptr};
    static const TMenuKey vars{nullptr, kStringVars, {}, VarsKey, nullptr};
    // The x and y keys carry their own letter in place of a string number, and have no callback.
    static const TMenuKey x{nullptr, 0, {u'x'}, nullptr, nullptr};
    static const TMenuKey y{nullptr, 0, {u'y'}, nullptr, nullptr};
    static const TMenuKey cancel{nullptr, kStringCancel, {}, CancelKey, nullptr};
    static const TMenuKey ok{nullptr, kStringOk, {}, OkKey, nullptr};
    static const TMenuDef menu = {{&cmds, &vars, &x, &y, &cancel, &ok}, 0, nullptr};
    return menu;
}

bool GeoListEntryKey(Cwindow *window, TEvent *event, bool before)
{
    // A null view means the event isn't for this hook, and false lets it go on.
    CGeoView *view = GeoEntryLineView<CGeoView>(window, event, before);
    if (!view)
        return false;
    if (GeoEscapeOrEnter(event->KeyCode(), [view] { view->CancelEdit(); }, [view] { view->CommitEdit(); }))
        return true;
    // Keys that switch views are refused during an edit, so the user has to commit or cancel
    // first.
    if (IsViewSwitchKey(event->KeyCode())) {
        FlashForbidden();
        return true;
    }
    return false;
}

void GeoOpenListColourGrid(CGeoView *view)
{
    // A null view gives row -1, but the test below rejects it before the row is used. The new-row
    // place is refused as well, having no colour yet.
    const int row = view ? view->SelectedRow() : -1;
    if (g_popup || !g_desktop || !view || row >= view->GetRowCount())
        return;
    auto p = std::make_unique<TListPopup>();
    p->view = view;
    p->row = row;
    p->colours = true;
    GeoPaletteCells(p->cells, p->pointers, true);
    p->root = GeoGridRoot(p->pointers, 30, 30, 5, 4);
    const std::uint16_t *field = view->GetColourField(row);
    const int selection = GeoNearestPaletteCell(field ? *field : 0x8000);
    // Puts the grid's top at the lower edge of the selected row, allowing for scrolling. If kTop
    // were 20 and kRowHeight 20, row 2 scrolled by 10 would give 20 + 20 * 3 - 10 = 70.
    const int top = CGeoView::kTop + CGeoView::kRowHeight * (row + 1) - view->Scroll();
    GeoOpenOwnedBox(g_popup, std::move(p), [&](TListPopup *open) -> CChoose2 * {
        return NewChooseBox<CChoose2GridDropdown>(g_desktop, &open->root, PopupEvent, 52, top, view->width / 4,
                                                  selection, open, 0u);
    });
}

void GeoOpenListNamesMenu(CGeoView *view)
{
    if (g_popup || !g_desktop || !view || !view->appData || view->appData->ObjectCount() == 0)
        return;
    auto p = std::make_unique<TListPopup>();
    p->view = view;
    // The names are copied, so the menu's text doesn't depend on the objects staying as they are.
    // The list must be filled before TextRowList takes its size.
    for (const auto &o : view->appData->objects)
        p->names.emplace_back(o->name);
    p->root = TextRowList(p->cells, p->pointers, p->names.size(), NameText);
    GeoOpenOwnedBox(g_popup, std::move(p), [](TListPopup *open) -> CChoose2 * {
        return NewChooseBox<CChoose2MenuSelection>(g_desktop, &open->root, PopupEvent, 1, 0, open, 0u);
    });
}

void GeoCloseListPopups(CGeoView *view)
{
    // Must run before the view goes away. The popup itself stays open but loses its view, and the
    // picker's target is emptied, so a late choice from either is dropped.
    if (g_popup && g_popup->view == view)
        g_popup->view = nullptr;
    if (g_pickerTarget.view == view)
        g_pickerTarget = {};
}

} // namespace geometry

// Editing.

bool CGeoView::OpenEntry(const char16_t *text, const TMenuDef *menu)
{
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return false;
    // An edit still open is closed before the line is cleared and filled again, so the view never
    // holds two at once.
    if (editing)
        CloseCommandLineEdit(this);
    line->Clear();
    TEvent event;
    event.type = kEventText;
    event.text = text ? text : u"";
    // The starting text goes in as a text event, and GeoListEntryKey is hooked in so that Esc,
    // Enter and the view keys reach this view during the edit.
    EditInCommandLine(this, menu, GeoListEntryKey, &event, false, height / 2, nullptr, false, false);
    editing = true;
    flags |= kFlagNeedsRepaint;
    return true;
}

void CGeoView::CancelEdit()
{
    // Safe to call without an open edit: the line is closed only if this view holds it, while the
    // row flags are reset in either case.
    if (editing)
        CloseCommandLineEdit(this);
    editing = false;
    inserting = false;
    newRow = false;
    flags |= kFlagNeedsRepaint;
}

bool CGeoView::CommitEdit()
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !editing)
        return false;
    // Works on a copy of the line's text, with null taken as empty.
    const std::u16string text = line->Text() ? line->Text() : u"";
    const int countBefore = GetRowCount();
    int errorAt = 0;
    // Parts 0 and 1 are the check mark and the colour, so part 2 is text column 0 and part 3 is
    // column 1.
    const int code = CommitText(FocusPart() - 2, text.c_str(), newRow, editedRow, &errorAt);
    // A nonzero code is the number of the message to show. The edit stays open with the cursor at
    // the error, clamped to the text: position 12 in a text of 5 characters becomes 5.
    if (code != 0) {
        line->SetCursor(std::clamp(errorAt, 0, static_cast<int>(text.size())));
        ShowMessage(static_cast<std::uint32_t>(code), nullptr, nullptr, false);
        return false;
    }
    // Without a second column, each row has its own scroll offset. An added row gets a fresh entry
    // at its place, so the rows below keep theirs: with 3 entries and editedRow 1, the old entry 1
    // moves to 2. A changed row goes back to offset 0.
    if (!HasSecondColumn()) {
        const bool added = GetRowCount() > countBefore;
        const auto at = static_cast<std::size_t>(std::clamp(editedRow, 0, static_cast<int>(rowScroll.size())));
        if (added)
            rowScroll.insert(rowScroll.begin() + static_cast<std::ptrdiff_t>(at), TRowScroll{});
        else if (at < rowScroll.size())
            rowScroll[at].offset = 0;
    }
    // Also the clean-up after success. It has to come last, because it resets newRow, which
    // CommitText needs.
    CancelEdit();
    return true;
}

void CGeoView::OpenColourGrid() { GeoOpenListColourGrid(this); }

void CGeoView::StepPaletteColour(int step)
{
    const int r = SelectedRow();
    if (r >= GetRowCount())
        return;
    const std::uint16_t *field = GetColourField(r);
    // A colour outside the palette first snaps to its nearest cell. A step past either end lands
    // on the opposite end whatever its size: -1 from cell 0 gives the last cell.
    int cell = GeoNearestPaletteCell(field ? *field : 0x8000) + step;
    if (cell < 0)
        cell = GeoPaletteSize - 1;
    if (cell >= GeoPaletteSize)
        cell = 0;
    SetColour(r, kGeoPalette[cell]);
    flags |= kFlagNeedsRepaint;
}
