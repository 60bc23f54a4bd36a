// Keys and pointer events of the Home history: navigation between entries,
// horizontal scrolling of wide rows, removing entries, evaluation with Enter
// and the kind's own entry keys; taps and drags on the rows.
#include "Tamsk/home/history/home_list.h"

#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_key_codes.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

namespace HomeScreen {

namespace {

// Key repeat of K_Left and K_Right: one pixel per 15-ms step while held.
int RepeatHorizontalScroll(Cwindow *focus, int direction, int)
{
    auto *home = dynamic_cast<CHomeList *>(focus);
    return home ? home->ScrollRowHorizontally(home->Selection(), direction) : 0;
}

} // namespace

// Pop-up and view share these keys. True means the key is used up, even when the list is empty or
// the selection cannot move. Indexes grow toward older entries, so up adds and down subtracts.
bool CHomeList::HandleNavigationKey(int code)
{
    const int count = GetEntryCount();
    switch (code) {
    case KUp:
        if (count > 0)
            SetSelection(selection < 0 ? 0 : std::min(selection + 1, count - 1), 0);
        return true;
    case KDown:
        if (selection > 0)
            SetSelection(selection - 1, 0);
        else if (!popup) {
            // Below the newest entry lies the entry line: a view drops its selection and hands
            // over the focus, while a pop-up stays where it is.
            SetSelection(-1, 0);
            FocusEntryLine();
        }
        return true;
    case KSUp:
        if (count > 0)
            SetSelection(count - 1, 0);
        return true;
    case KSDown:
        if (popup) {
            if (count > 0)
                SetSelection(0, 0);
        } else {
            SetSelection(-1, 0);
            FocusEntryLine();
        }
        return true;
    case KLeft:
    case KRight: {
        // The focus with key repeat makes the first step at once.
        const int direction = code == KLeft ? -1 : 1;
        if (g_desktop && g_desktop->Focus() == this) {
            TEvent key;
            key.type = kEventKey;
            key.key = code;
            FocusWithKeyRepeat(key, this, RepeatHorizontalScroll, direction);
        } else {
            ScrollRowHorizontally(EntryOrNewest(), direction);
        }
        return true;
    }
    case KSLeft:
    case KSRight:
        // 65536 pixels either way stands for a jump to the row's end, so this relies on
        // ScrollRowHorizontally to stop there.
        ScrollRowHorizontally(EntryOrNewest(), code == KSLeft ? -0x10000 : 0x10000);
        return true;
    case KAUp:
        // The visible range dates from the last painting. The first press goes to the oldest
        // visible row, the next one a page further: with rows 2 to 6 visible, 6 and then 6 + 4 =
        // 10, limited to the last entry. The inner max keeps the step at 1 or more when a single
        // row is visible.
        if (oldestVisible >= 0)
            SetSelection(selection == oldestVisible
                             ? std::min(count - 1, oldestVisible + std::max(1, oldestVisible - newestVisible))
                             : oldestVisible,
                         0);
        return true;
    case KADown:
        if (newestVisible >= 0) {
            // The same page step toward the newest: with rows 2 to 6 visible and 2 selected, 2 - 4
            // is raised to -1, which clears a view's selection; a pop-up takes 0 instead.
            const int next = selection == newestVisible
                                 ? std::max(-1, newestVisible - std::max(1, oldestVisible - newestVisible))
                                 : newestVisible;
            SetSelection(popup ? std::max(next, 0) : next, 0);
        }
        return true;
    default:
        return false;
    }
}

bool CHomeList::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    if (popup) {
        if (HandleNavigationKey(code))
            return true;
        if (code == KEsc || code == KOn) {
            // This deletes the window, so nothing of it may be used on the way out.
            ClosePopup(false);
            return true;
        }
        if (code == KEnter) {
            ClosePopup(true);
            return true;
        }
        return true;
    }
    if (HandleNavigationKey(code))
        return true;
    const int count = GetEntryCount();
    switch (code) {
    case KSEsc: {
        selection = -1;
        scroll = 0;
        OnEntryKey(code, 0);
        // Freed after the kind has handled the key, so that the next layout measures what the
        // store holds then.
        rows.FreeAll();
        UpdateMenu(false);
        if (g_system && !g_system->commandLine.IsEmpty())
            FocusEntryLine();
        return true;
    }
    case KBksp:
    case KSBksp:
        // The kind may take the key for itself; only when it declines is the selected entry
        // removed, or the newest one without a selection.
        if (OnEntryKey(code, EntryOrNewest()))
            return true;
        RemoveEntry(EntryOrNewest());
        return true;
    case KSView:
        if (selection >= 0 && UiServices().setClipboardText) {
            char16_t *text = GetEntry(selection, HomeTextStandard);
            if (text)
                UiServices().setClipboardText(text);
            std::free(text);
        }
        return true;
    case KAbc:
    case KSMul:
    case KSAbc:
        if (count == 0)
            return code != KSAbc;
        // Marks the whole group for new measuring, since a change in the size of one row can move
        // the others.
        rows.InvalidateRows(EntryOrNewest(), *this);
        OnEntryKey(code, EntryOrNewest());
        return true;
    case KSMinus:
        if (count > 0)
            OnEntryKey(code, EntryOrNewest());
        return true;
    case KEnter:
        if (OnEntryKey(code, EntryOrNewest()))
            return true;
        if (selection >= 0)
            CopyEntryToEntryLine();
        else
            EvaluateFromHome(true);
        return true;
    default:
        if (OnEntryKey(code, EntryOrNewest()))
            return true;
        return Cwindow::OnKey(event);
    }
}

bool CHomeList::OnPointer(TEvent *event, bool fromPopup)
{
    if (pointerHook && pointerHook(this, event, true))
        return true;
    const int px = event->x, py = event->y;
    // In a drag x and y are a step, not a place, so a drag to the left with x = -3 must not count
    // as a touch outside.
    if (popup && event->type != kEventDrag && (px < 0 || py < 0 || px >= width || py >= height)) {
        ClosePopup(false);
        return false;
    }
    switch (event->type) {
    case kEventFingerDown:
        dragAxis = 0;
        return true;
    case kEventDrag: {
        // A drag step: x and y carry the step, the tracker where the finger is.
        const int dx = event->x, dy = event->y;
        // The first step fixes the direction until the next finger down: 1 scrolls the list, 2 the
        // row. Equal steps count as horizontal.
        if (dragAxis == 0)
            dragAxis = std::abs(dy) > std::abs(dx) ? 1 : 2;
        if (dragAxis == 1) {
            const int next = scroll + dy;
            // contentAbove is what the last painting left above the area. At scroll 40 with 25
            // above, 0 to 65 is allowed; a step beyond is refused whole, not shortened.
            if (next < 0 || next > scroll + contentAbove)
                return false;
            scroll = next;
            return true;
        }
        const TTouchTracker *tracker = event->tracker;
        const int row = tracker ? RowAt(tracker->lastX, tracker->lastY) : -1;
        // A finger moving left by 5 gives dx = -5 and asks for 5 pixels more of the row's right
        // side.
        ScrollRowHorizontally(row >= 0 ? row : confirmedSelection, -dx);
        return true;
    }
    case kEventTap: {
        if (!popup && HitTitleBarButton(event, 0, 0, 0, 0, width))
            return true;
        const int row = RowAt(px, py);
        if (row < 0)
            return true;
        // A first tap selects; a tap on the row already selected acts on it.
        if (row != selection) {
            SetSelection(row, 1);
            if (g_desktop)
                g_desktop->SetFocus(this);
        } else if (popup) {
            ClosePopup(true);
        } else {
            CopyEntryToEntryLine();
            FocusEntryLine();
        }
        return true;
    }
    default:
        return Cwindow::OnPointer(event, fromPopup);
    }
}

} // namespace HomeScreen
