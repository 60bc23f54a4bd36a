// The list windows' cursor, keys and pointer: the selected row and its
// focus part (check box, colour, text columns), scrolling and paging,
// moving rows, and the start of an edit.
#include "Tamsk/apps/geometry/geo_list_view.h"

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_list_menus.h"
#include "Tamsk/apps/geometry/geo_view_data.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace geometry;

namespace {

constexpr int kListShiftPlane = 51;
constexpr int kListAlphaPlane = 102;
constexpr int kKeyView = 9;
constexpr int kKeyMinus = 45;
constexpr int kKeyPlus = 50;
constexpr std::uint32_t kStringClearAll = 723;

// Not owned: the constructor sets it, and the destructor clears it only if it still points to the
// view going away, so a newer view stays registered.
CGeoView *g_listView = nullptr;
// The construction a view works on when no Geometry app is current.
std::unique_ptr<TGeoAppData> g_looseData;

// Later ticks of a held arrow or page key repeat its step; the first
// step is the key's own.
int RepeatKey(Cwindow *focus, int key, int)
{
    auto *view = dynamic_cast<CGeoView *>(focus);
    if (!view)
        return 0;
    if (!(g_desktop && (g_desktop->flags & kDesktopFirstRepeat)))
        view->StepKey(key);
    return 1;
}

int ClearAllConfirmed(Cwindow *, int result, int)
{
    // The view is looked up when the answer arrives, so the message box holds no pointer to a view
    // that may have closed meanwhile.
    if (result == 1)
        if (CGeoView *view = CurrentListView())
            view->ClearAll();
    return 0;
}

} // namespace

namespace geometry {

CGeoView *CurrentListView() { return g_listView; }

} // namespace geometry

// Only a reference to the description is kept, so it must outlive the view. The row functions are
// pure virtual and the subclass is not built yet, so the constructor must not call them.
CGeoView::CGeoView(Cbitmap *parentNode, int px, int py, int w, int h, const TGeoListDesc &d)
    : Cwindow(parentNode, px, py, w, h), desc(d)
{
    TGeoAppData *data = GeoViewData(g_looseData);
    appData = data;
    data->listView = this;
    g_listView = this;
    // The description's member pointer picks this view's state inside the app data, so cursor,
    // scroll and focus part outlast the window.
    state = &(data->*d.state);
    if (parent)
        if (Cwindow *p = parent->AsWindow())
            p->MoveChild(this, 0);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    SetSystemMenu(&GeoListMenu());
    data->Recompute(0, true);
    flags |= kFlagNeedsRepaint;
}

CGeoView::~CGeoView()
{
    if (editing)
        CloseCommandLineEdit(this);
    GeoCloseListPopups(this);
    if (appData && appData->listView == this)
        appData->listView = nullptr;
    if (g_listView == this)
        g_listView = nullptr;
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(false);
}

void CGeoView::Refresh() { DrawTitleStatus(this); }

void CGeoView::SelectRow(int r)
{
    // Row GetRowCount() is valid and means the empty row.
    r = std::clamp(r, 0, std::max(GetRowCount(), 0));
    if (r != state->row) {
        state->row = r;
        int scroll = std::min(state->scroll, kRowHeight * r);
        // The 72 is the 20 above the rows, the band's 26 and the row's own 26. At height 240, row
        // 10 needs a scroll of at least 260 - 168 = 92 to be fully visible. An unchanged row
        // leaves the scroll as it is.
        scroll = std::max(scroll, kRowHeight * r - height + 72);
        state->scroll = std::max(scroll, 0);
    }
    flags |= kFlagNeedsRepaint;
}

void CGeoView::SetFocusPart(int part)
{
    state->focusPart = std::clamp(part, 0, LastPart());
    flags |= kFlagNeedsRepaint;
}

void CGeoView::MoveSelected(int step)
{
    const int r = SelectedRow(), to = r + step;
    // The empty row can neither be moved nor be a target.
    if (r >= GetRowCount() || to < 0 || to >= GetRowCount())
        return;
    if (MoveRow(r, to))
        SelectRow(to);
}

void CGeoView::ClearAll()
{
    // Going backwards keeps the indices of the rows still to be deleted valid.
    for (int i = GetRowCount() - 1; i >= 0; --i)
        DeleteRow(i);
    // Row -1 differs from any valid row, so SelectRow(0) takes its changed path and also resets
    // the scroll.
    state->row = -1;
    SelectRow(0);
}

void CGeoView::PageUp()
{
    const int page = RowsHeight() / kRowHeight;
    const int r = SelectedRow();
    // The first press goes to the top visible row; only from there does a further one go back a
    // whole page.
    if (kRowHeight * r == Scroll())
        SelectRow(r - page);
    else
        SelectRow(Scroll() / kRowHeight);
}

void CGeoView::PageDown()
{
    const int page = RowsHeight() / kRowHeight;
    // The first row not fully visible. At height 240 and scroll 0 this is 194 / 26 = 7: from row 3
    // the cursor goes to 7, and the next press adds a page of 7 to reach 14. SelectRow clamps the
    // result.
    const int target = (Scroll() + RowsHeight()) / kRowHeight;
    SelectRow(SelectedRow() >= target - 1 ? SelectedRow() + page : target);
}

bool CGeoView::StepKey(int code)
{
    const int count = GetRowCount();
    const int r = SelectedRow();
    switch (code) {
    case kKeyUp:
        // Up from row 0 wraps to the last real row and skips the empty one, whereas Down passes
        // through the empty row before wrapping to 0.
        SelectRow(r <= 0 ? std::max(count - 1, 0) : r - 1);
        return true;
    case kKeyDown:
        SelectRow(r >= count ? 0 : r + 1);
        return true;
    case kKeyLeft:
        SetFocusPart(FocusPart() <= 0 ? LastPart() : FocusPart() - 1);
        return true;
    case kKeyRight:
        SetFocusPart(FocusPart() >= LastPart() ? 0 : FocusPart() + 1);
        return true;
    case kKeyUp + kListAlphaPlane:
        PageUp();
        return true;
    case kKeyDown + kListAlphaPlane:
        PageDown();
        return true;
    default:
        return false;
    }
}

bool CGeoView::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    if (StepKey(code)) {
        FocusWithKeyRepeat(*event, this, RepeatKey, code);
        return true;
    }
    const int count = GetRowCount();
    const int r = SelectedRow();
    switch (code) {
    case kKeyHelp:
        return Cwindow::OnKey(event);
    case kKeyBackspace:
        // On the empty row r equals the row count, so a subclass's DeleteRow has to cope with that
        // index.
        if (DeleteRow(r)) {
            SelectRow(std::min(r, GetRowCount()));
            // The scroll records go by position and would now belong to the wrong rows; Paint
            // creates them afresh.
            rowScroll.clear();
        }
        flags |= kFlagNeedsRepaint;
        return true;
    case kKeyEnter:
        // On the empty row Enter starts a new entry whichever part has the focus.
        if (r >= count) {
            StartNewRow();
            return true;
        }
        switch (FocusPart()) {
        case 0:
            SetChecked(r, 0);
            break;
        case 1:
            OpenColourGrid();
            break;
        default:
            EditRow();
            break;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    case kKeyMinus:
    case kKeyPlus:
        if (FocusPart() == 0) {
            if (r < count)
                SetChecked(r, code == kKeyPlus ? 1 : 2);
        } else if (FocusPart() == 1) {
            StepPaletteColour(code == kKeyPlus ? 1 : -1);
        } else {
            return false;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    case kKeyUp + kListShiftPlane:
        // Set directly, because SelectRow(0) would leave the scroll alone if row 0 is already
        // selected but the list was dragged away from it.
        state->row = 0;
        state->scroll = 0;
        flags |= kFlagNeedsRepaint;
        return true;
    case kKeyEsc + kListShiftPlane:
        ShowMessage(kStringClearAll, nullptr, ClearAllConfirmed, true);
        return true;
    case kKeyLeft + kListShiftPlane:
    case kKeyLeft + kListAlphaPlane:
        SetFocusPart(0);
        return true;
    case kKeyRight + kListShiftPlane:
    case kKeyRight + kListAlphaPlane:
        SetFocusPart(LastPart());
        return true;
    case kKeyView + kListShiftPlane:
        if (r < count && UiServices().setClipboardText) {
            TGeoRowTexts row;
            GetRow(r, row);
            UiServices().setClipboardText(row.detail.c_str());
        }
        return true;
    case kKeyDown + kListShiftPlane:
        SelectRow(count);
        return true;
    default:
        return false;
    }
}

bool CGeoView::OnPointer(TEvent *event, bool)
{
    if (!IsFocusWindow(this))
        return false;
    const int r = (event->y + Scroll() - kTop) / kRowHeight;
    switch (event->type) {
    case kEventFingerUp:
        dragAxis = 0;
        reorderDrag = false;
        return true;
    case kEventLongPress:
    case kEventTap: {
        if (event->type == kEventLongPress)
            reorderDrag = true;
        // The division rounds towards zero, so a point just above the rows would also give row 0:
        // y = 10 at scroll 0 is -10 / 26 = 0. The check on y rules that out.
        if (event->y < kTop || r < 0)
            return true;
        const int before = SelectedRow();
        SelectRow(r);
        dragStartY = event->y;
        // A tap acts only on a row that was already selected; the first tap just selects it. A
        // long press never acts, as it has set reorderDrag and begins a move.
        const bool same = SelectedRow() == before && !reorderDrag;
        const int x = event->x;
        const bool existing = SelectedRow() < GetRowCount();
        if (x <= 19) {
            SetFocusPart(0);
            if (same && existing)
                SetChecked(SelectedRow(), 0);
        } else if (x <= 45) {
            SetFocusPart(1);
            if (same && existing)
                OpenColourGrid();
        } else {
            int part = -1;
            if (HasFirstColumn() && x < FirstColumnEnd())
                part = 2;
            else if (HasSecondColumn())
                part = 3;
            if (part >= 0) {
                // Must be read before SetFocusPart changes the focus. Editing therefore needs a
                // tap on the selected row and on its focused text column.
                const bool samePart = part == FocusPart();
                SetFocusPart(part);
                if (same && samePart)
                    EditRow();
            }
        }
        return true;
    }
    case kEventDrag: {
        const TTouchTracker &t = event->tracker ? *event->tracker : TouchTracker(event->finger & 1);
        // In a drag event x and y are used as distances moved; the pointer's position comes from
        // the tracker.
        const int dx = event->x, dy = event->y;
        if (reorderDrag) {
            const int from = (dragStartY + Scroll() - kTop) / kRowHeight;
            const int to = (t.lastY + Scroll() - kTop) / kRowHeight;
            const int count = GetRowCount();
            // Rows move as soon as the pointer enters another one: at scroll 0, from y = 50 to y =
            // 80 is row 1 to row 2. The start then becomes the current position, so the next step
            // begins at the moved row.
            if (dragStartY >= kTop && t.lastY >= kTop && from != to && from < count && to < count) {
                MoveRow(from, to);
                dragStartY = t.lastY;
                SelectRow(to);
            }
            flags |= kFlagNeedsRepaint;
            return true;
        }
        // The first movement fixes the axis until the finger is lifted; a tie counts as vertical.
        if (dragAxis == 0)
            dragAxis = std::abs(dy) >= std::abs(dx) ? 2 : 1;
        if (dragAxis == 2) {
            // The same bound as in SelectRow, taken for the empty row, so the list can be dragged
            // until that row is just fully visible.
            const int largest = std::max(kRowHeight * GetRowCount() - height + 72, 0);
            state->scroll = std::clamp(Scroll() - dy, 0, largest);
        } else {
            ScrollRowsText(t.lastY, dx);
        }
        flags |= kFlagNeedsRepaint;
        return true;
    }
    default:
        return false;
    }
}

void CGeoView::ScrollRowsText(int pointerY, int dx)
{
    // Rows are matched by the centre line stored at their last painting. As rows are 26 apart and
    // the reach is 20 either way, a pointer between two rows scrolls both. Paint fills rowScroll
    // only for views without a second column, so elsewhere this does nothing.
    for (TRowScroll &s : rowScroll)
        if (s.arrowRow >= pointerY - 20 && s.arrowRow <= pointerY + 20)
            s.offset = std::clamp(s.offset - dx, 0, std::max(s.largest, 0));
}

void CGeoView::EditRow()
{
    if (SelectedRow() >= GetRowCount()) {
        StartNewRow();
        return;
    }
    // Parts 0 to 2 give column 0 and part 3 gives column 1. The event only points to the text, so
    // the string has to live until OnText returns.
    const std::u16string text = GetEditText(SelectedRow(), std::max(FocusPart(), 2) - 2);
    TEvent event;
    event.type = kEventText;
    event.text = text.c_str();
    OnText(&event);
}

void CGeoView::StartEntry(int row)
{
    row = std::clamp(row, 0, GetRowCount());
    editTexts = TGeoRowTexts{};
    PrepareNewRow();
    // Set before OnText so that AfterEditStart already sees an insertion.
    inserting = true;
    TEvent event;
    event.type = kEventText;
    event.text = u"";
    OnText(&event);
    // These follow OnText because it resets newRow and sets editedRow to the selected row, which
    // for a new entry at the end may be a different one.
    newRow = true;
    editedRow = row;
    flags |= kFlagNeedsRepaint;
}

bool CGeoView::OnText(TEvent *event)
{
    newRow = false;
    editedRow = SelectedRow();
    // A new entry in a two-column view begins in its second column.
    if (editedRow >= GetRowCount() && HasSecondColumn())
        SetFocusPart(3);
    // Typing over the check box or the colour edits the row's last text.
    if (FocusPart() < 2)
        SetFocusPart(LastPart());
    if (!OpenEntry(event && event->text ? event->text : u"", &GeoListEditMenu()))
        return false;
    AfterEditStart();
    return true;
}
