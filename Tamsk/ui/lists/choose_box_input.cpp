// Keys, typed text, taps and drags of a choose box, and the default list
// and grid handlers that answer its events.
#include "Tamsk/ui/lists/choose_box.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Turns what the user does to an open choose box into event codes and selection changes, and
// carries out the standard reaction to those codes. Keys and taps go out through SendEvent, while
// typed text moves the selection directly by a prefix search. ListHandler and GridHandler answer 0
// for a code they have dealt with and return the code itself for one they leave. Choosing an entry
// or closing a box can delete the object whose method is running, so code that sends an event
// either returns at once or asks a TAliveGuard before it touches a member again.
constexpr std::uint64_t kPrefixPauseMs = 2500;
// One less than the size of TPrefixState::prefix, which leaves room for the closing zero.
constexpr int kPrefixLength = 7;
// The runs below reach rows 0 to 23, so a list with 25 entries or more gets no shortcuts at all.
constexpr int kListShortcutLimit = 25;

// Shortcut keys of lists: key code -> row.
struct TShortcutRun {
    int firstKey, lastKey, firstRow;
};
// The row is firstRow plus the distance from firstKey: key 38 lies in the second run and gives 3 +
// 38 - 37 = row 4.
constexpr TShortcutRun kListShortcuts[] = {
    {42, 44, 0}, {37, 39, 3}, {32, 34, 6}, {14, 18, 9}, {20, 29, 14},
};
// Grid keypad rows: the first key of each row of 7, 4, 1, 0.
constexpr int kGridRowKeys[] = {32, 37, 42, 47};

// Key events of arrows and page keys, repeated while the key is held.
struct TRepeatKey {
    int key, code;
    bool withSelection;
};
constexpr TRepeatKey kRepeatKeys[] = {
    {kKeyUp, kChooseEventUp, true},       {kKeyDown, kChooseEventDown, true},
    {kKeyLeft, kChooseEventLeft, true},   {kKeyRight, kChooseEventRight, true},
    {104, kChooseEventPageUp, false},     {114, kChooseEventPageDown, false},
};
constexpr int kShiftUp = 53, kShiftDown = 63;

// Looks the box up again from the focus window on each call, since an earlier event may have
// closed it or opened a sub-box. Gives 0 when the focus is no choose box or the event deleted the
// box, otherwise 1.
int RepeatEvent(Cwindow *focus, int code, int)
{
    auto *box = dynamic_cast<CChoose2 *>(focus);
    if (!box)
        return 0;
    bool withSelection = code >= kChooseEventLeft && code <= kChooseEventDown;
    TAliveGuard guard(box);
    box->SendEvent(code, withSelection ? box->Selection() : 0);
    return guard.Dead() ? 0 : 1;
}

// Null becomes an empty string, so the result can be used without a check.
std::u16string OwnCopy(const char16_t *text) { return text ? std::u16string(text) : std::u16string(); }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// Adds typed text to a prefix state (a new prefix after a pause).
void UpdatePrefix(TPrefixState &state, const char16_t *text)
{
    // The pause counts from lastTyped, which the callers set after their search. Within 2500 ms
    // new text extends the old prefix, so s followed by i searches for si.
    std::u16string prefix = GetTicks() - state.lastTyped > kPrefixPauseMs ? u"" : state.prefix;
    // Once seven characters are held, further ones are dropped and the old prefix stays in use.
    for (int i = 0; text && text[i] && i < kPrefixLength; ++i)
        if (prefix.size() < std::size_t(kPrefixLength))
            prefix.push_back(text[i]);
    // Clearing the whole array first is what ends the copied prefix with a zero.
    std::fill(std::begin(state.prefix), std::end(state.prefix), 0);
    std::copy(prefix.begin(), prefix.end(), state.prefix);
}

// The first of count rows from start on (wrapping) whose text starts with the prefix; -1: none.
template <class TTextAt>
int SearchRows(int start, int count, const char16_t *prefix, TTextAt &&textAt)
{
    if (count <= 0)
        return -1;
    if (start < 0 || start >= count)
        start = 0;
    // The start row itself is tried first: with start 3 and count 5 the order is 3, 4, 0, 1, 2.
    for (int k = 0; k < count; ++k) {
        int row = (start + k) % count;
        if (MatchPrefixNoCase(textAt(row), prefix))
            return row;
    }
    return -1;
}

} // namespace

bool MatchPrefixNoCase(const char16_t *text, const char16_t *prefix)
{
    if (!text || !prefix)
        return false;
    // Text that ends before the prefix does is no match.
    for (int i = 0; prefix[i]; ++i)
        if (!text[i] || Upper(text[i]) != Upper(prefix[i]))
            return false;
    return true;
}

// Without a match the start value comes back unchanged, even one outside the list. A null list
// counts as empty.
int FindItemByPrefix(const TChooseItem *list, int start, TPrefixState &state, const char16_t *text)
{
    UpdatePrefix(state, text);
    int count = list ? list->GetListCount() : 0;
    int found = SearchRows(start, count, state.prefix,
                           [&](int row) { return list->GetEntryText(row); });
    state.lastTyped = GetTicks();
    return found < 0 ? start : found;
}

// The search begins at the selected row, so the selection stays put while the growing prefix still
// fits it. Without a match the selection is kept, but the new characters remain in the prefix
// until the pause has passed.
void CChoose2::TypeToSearch(const char16_t *text)
{
    UpdatePrefix(m_prefix, text);
    int found = SearchRows(Selection(), Count(), m_prefix.prefix,
                           [&](int row) { return GetEntryText(row); });
    m_prefix.lastTyped = GetTicks();
    if (found >= 0)
        SetSelection(found);
}

bool CChoose2::OnText(TEvent *event)
{
    if (event && event->text)
        TypeToSearch(event->text);
    return true;
}

// ---- keys -----------------------------------------------------------------------------

bool CChoose2::HandleShortcutKey(int code)
{
    if (!m_state)
        return false;
    int row = -1;
    if (flags & choose_flag::kGrid) {
        int columns = std::max(m_gridColumns, 1);
        // Each keypad row offers at most four columns, fewer in a narrow grid. With 5 columns key
        // 38 is column 1 of row 1 and gives cell 1 * 5 + 1 = 6.
        for (int r = 0; r < 4; ++r) {
            int column = code - kGridRowKeys[r];
            if (column >= 0 && column < std::min(columns, 4))
                row = r * columns + column;
        }
    } else {
        if (m_state->count >= kListShortcutLimit)
            return false;
        for (const TShortcutRun &run : kListShortcuts)
            if (code >= run.firstKey && code <= run.lastKey)
                row = run.firstRow + code - run.firstKey;
    }
    if (row < 0)
        return false;
    // The key counts as handled whatever ChooseRow answers, also when the row lies past the last
    // entry.
    ChooseRow(row);
    return true;
}

bool CChoose2::OnKey(TEvent *event)
{
    using namespace choose_flag;
    TAliveGuard guard(this);
    // The callback sees the key before the shortcuts do. It can claim the key by returning 0, and
    // it may delete the box, which the guard detects.
    if (SendEvent(kChooseEventKey, reinterpret_cast<std::intptr_t>(event)) == 0 || guard.Dead())
        return true;
    int code = event->KeyCode();
    if (!(flags & kNoShortcuts) && HandleShortcutKey(code))
        return true;
    for (const TRepeatKey &repeat : kRepeatKeys)
        if (repeat.key == code) {
            FocusWithKeyRepeat(*event, this, RepeatEvent, repeat.code);
            return true;
        }
    switch (code) {
    case kShiftUp:
        SendEvent(kChooseEventFirst, 0);
        return true;
    case kShiftDown:
        SendEvent(kChooseEventLast, 0);
        return true;
    case kKeyEnter:
        SendEvent(kChooseEventChoose, Selection());
        return true;
    case kKeyOn: {
        Cmenu *menu = SystemMenu();
        // With a temporary menu showing, the key is left to the code after the switch instead of
        // closing the box. A persistent box swallows it without closing.
        if (!menu || !(menu->current.mask & menu_mask::kTemporary)) {
            if (!(flags & kPersistent))
                delete this;
            return true;
        }
        break;
    }
    default:
        break;
    }
    if ((flags & kPersistent) || !IsViewSwitchKey(code))
        return Cwindow::OnKey(event);
    // The root decides, because sub-boxes do not carry this flag from OpenSubBox. The cascade is
    // closed before the key is replayed, and from then on only the local code may be used.
    if (GetRootChooser()->flags & kFromSoftKey) {
        CloseWithParents();
        if (UiServices().simulateKey)
            UiServices().simulateKey(code);
    } else
        FlashForbidden();
    return true;
}

bool CChoose2::OnEscape(Cwindow *window)
{
    if (escapeHook)
        return escapeHook(window);
    // The window may be this box, so nothing after the delete reads a member.
    delete window;
    if (g_desktop && !g_desktop->Focus() && UiServices().goHome)
        UiServices().goHome();
    return true;
}

// ---- pointer --------------------------------------------------------------------------

int CChoose2::AreaTop() const { return (m_state ? m_state->titleHeight : 0) + m_top; }

// Converts a point in the box to content coordinates and takes the first row that ends at or below
// it. With row ends 20, 40, 60, AreaTop 21 and scroll 10, py 35 gives 24 and so row 1.
int CChoose2::RowAt(int px, int py) const
{
    if (!m_state || m_state->count == 0)
        return -1;
    int contentY = py + m_state->scroll - AreaTop();
    // Stays the answer for a list when the point lies below the last row.
    int row = Selection();
    for (int i = 0; i < m_state->count; ++i)
        if (m_state->rowEnds[std::size_t(i)] >= contentY) {
            row = i;
            break;
        }
    if (!(flags & choose_flag::kGrid))
        return row;
    int columns = std::max(m_gridColumns, 1);
    // The loop above stops at the first cell of a grid row. With 4 columns, cell 8 means grid row
    // 2, and a hit in column 1 then gives cell 9. Places without a cell give -1.
    int gridRow = row / columns;
    int right = m_left;
    for (int c = 0; c < columns && c < int(m_columnWidths.size()); ++c) {
        right += m_columnWidths[std::size_t(c)];
        if (right >= px) {
            int cell = gridRow * columns + c;
            return cell < m_state->count ? cell : -1;
        }
    }
    return -1;
}

void CChoose2::CloseCascadeTo(Cwindow *tapped)
{
    // Each owner is read before its box is deleted, and the walk goes on with locals only. It
    // stops at the tapped window or at the first window that is no choose box.
    Cwindow *owner = previousFocus;
    delete this;
    while (owner && owner != tapped) {
        auto *box = dynamic_cast<CChoose2 *>(owner);
        if (!box)
            break;
        owner = box->previousFocus;
        delete box;
    }
}

// Handles a tap that landed on another window while the box has the focus. True means the tap is
// used up; false lets it go on, with the cascade either untouched or closed down to the tapped
// window.
bool CChoose2::OnPopupTap(TEvent *event)
{
    Cwindow *tapped = event->tracker ? event->tracker->window : nullptr;
    if (!tapped || tapped == this)
        return false;
    Cmenu *menu = SystemMenu();
    if (menu && tapped == menu) {
        int k = std::clamp(event->x / Cmenu::kKeyPitch, 0, Cmenu::kKeyCount - 1);
        // A second tap on the soft key the box belongs to only closes the cascade, without
        // pressing the key again.
        if (k == m_softKey) {
            CloseWithParents();
            return true;
        }
        // This mask bit marks a key that works while the box stays open.
        if (menu->current.mask & (1u << (menu_mask::kLiveWithChooserShift + k)))
            return false;
        const TMenuKey *key = menu->current.keys[k];
        TMenuKey copy{};
        bool press = key && key != &BlankMenuKey();
        // The key is copied and the repaint condition worked out before closing, because closing
        // deletes this box and may change the menu. The press comes last, so its action meets the
        // menu without the boxes.
        if (press)
            copy = *key;
        bool repaint = m_depth == 0 && (flags & choose_flag::kFromSoftKey);
        CloseWithParents();
        if (repaint)
            menu->flags |= kFlagNeedsRepaint;
        if (press)
            copy.Press(k);
        return true;
    }
    CloseCascadeTo(tapped);
    return false;
}

bool CChoose2::OnDrag(TEvent *event)
{
    if (!(flags & choose_flag::kScrollBar) || !m_state)
        return false;
    int dy = event->y;
    int titleAndMargins = m_state->titleHeight + m_top + m_bottom;
    if (dy == 0 || (dy > 0 && m_state->scroll == 0) ||
        (dy < 0 && m_state->scroll >= m_state->contentHeight - titleAndMargins))
        return false;
    // The scroll limit is the part of content, title and margins that exceeds the box. Content
    // 300, title and margins 23 and height 123 give 200; from scroll 190 a drag of -30 asks for
    // 220 and is held at 200.
    int most = std::max(m_state->contentHeight + titleAndMargins - height, 0);
    m_state->scroll = std::clamp(m_state->scroll - dy, 0, most);
    return true;
}

bool CChoose2::OnPointer(TEvent *event, bool fromPopup)
{
    using namespace choose_flag;
    if (!IsFocusWindow(this))
        return false;
    if (pointerHook && pointerHook(this, event, true))
        return true;
    if (fromPopup)
        return event->type == kEventTap && OnPopupTap(event);
    switch (event->type) {
    case kEventTap: {
        if ((flags & kFullScreen) && (flags & kTitle) &&
            HitTitleBarButton(event, x, y, 0, 0, width))
            return true;
        if (event->x < 0 || event->x > width || event->y < AreaTop() || event->y > height)
            return true;
        int row = RowAt(event->x, event->y);
        if (row < 0)
            return !(flags & kGrid) ? true : false;
        // The old selection has to be read before SetSelection replaces it. With kTapSelectsFirst
        // a tap on another row only selects it, and a tap on the selected row chooses it.
        int before = Selection();
        SetSelection(row);
        bool onlySelect = (flags & kTapSelectsFirst) && row != before;
        if (flags & kGrid) {
            if (!onlySelect)
                SendEvent(kChooseEventChoose, row);
        } else if (!(flags & kMultiSelect)) {
            if (!onlySelect)
                SendEvent(kChooseEventChoose, row);
        } else {
            TAliveGuard guard(this);
            // The callback can refuse the toggle by returning 0, or delete the box; in both cases
            // the check mark is left alone.
            if (SendEvent(kChooseEventToggleCheck, row) != 0 && !guard.Dead())
                ToggleRowCheck(row);
        }
        return true;
    }
    case kEventDrag:
        return OnDrag(event);
    case kEventLongPress: {
        int row = RowAt(event->x, event->y);
        if (row >= 0)
            SetSelection(row);
        return true;
    }
    default:
        return false;
    }
}

// ---- default handlers -----------------------------------------------------------------

void CChoose2::ChooseEntry(bool grid)
{
    int s = Selection();
    const TChooseItem *entry = m_items->GetSubItem(this, s);
    if (!entry)
        return;
    // Only lists open sub-boxes; in a grid a list entry is treated like a plain one.
    if (!grid && entry->IsList()) {
        OpenSubBox(entry, s);
        return;
    }
    // The text may belong to items that go away with the boxes, so it is copied before
    // CloseWithParents and stays valid for OnText.
    std::u16string text = OwnCopy(entry->GetText(this, s));
    Cwindow *below = CloseWithParents();
    if (below) {
        TEvent event;
        event.type = kEventText;
        event.text = text.c_str();
        below->OnText(&event);
    }
}

void CChoose2::OpenSubBox(const TChooseItem *entry, int row)
{
    struct TSubListBlock {
        TChooseItem list;
        void *rootUserData;
    };
    // The sub-box keeps using the copied entry after this call returns, so the copy lives on the
    // heap and passes to the box through kOwnsUserData. The storage is raw, so TChooseItem has to
    // remain plain data.
    auto *block = static_cast<TSubListBlock *>(std::malloc(sizeof(TSubListBlock)));
    if (!block) {
        FlashForbidden();
        return;
    }
    block->list = *entry;
    block->rootUserData = RootUserData();
    int rowTop = GetRowEnd(row) - GetRowHeight(row);
    // Puts the sub-box at the right edge, level with its row. With y 30, AreaTop 21, row top 40
    // and scroll 10, py is 81.
    int px = x + width, py = y + AreaTop() + rowTop - Scroll();
    std::uint32_t own = choose_flag::kOwnsUserData;
    CChoose2 *sub;
    if (entry->Kind() == kChooseGrid)
        sub = NewChooseBox<CChoose2GridSubmenu>(this->parent ? this->parent->AsWindow() : nullptr,
                                                &block->list, m_callback, m_depth + 1, px, py,
                                                static_cast<void *>(block), own);
    else
        sub = NewChooseBox<CChoose2Submenu>(this->parent ? this->parent->AsWindow() : nullptr,
                                            &block->list, m_callback, m_depth + 1, px, py, width,
                                            static_cast<void *>(block), own);
    if (!sub)
        return;   // the failed box freed the block
    // Lets a tap on the same soft key close the cascade from the sub-box too.
    sub->m_softKey = m_softKey;
    if (sub->Count() == 0) {
        delete sub;
        FlashForbidden();
    }
}

void CChoose2::StepSelectable(int direction)
{
    int count = Count();
    int s = Selection();
    if (count == 0 || s == kNoSelection)
        return;
    int row = s;
    // Adding count keeps the index from going negative: from row 0 of 5, a step of -1 gives 4. The
    // last try is the starting row, and if no row is selectable the selection stays.
    for (int k = 0; k < count; ++k) {
        row = (row + direction + count) % count;
        const TChooseItem *entry = m_items->GetSubItem(this, row);
        if (entry && entry->IsSelectable()) {
            SetSelection(row);
            return;
        }
    }
}

int CChoose2::ListHandler(int code, std::intptr_t)
{
    using namespace choose_flag;
    switch (code) {
    case kChooseEventChoose:
        if (Selection() != kNoSelection)
            ChooseEntry(false);
        return 0;
    case kChooseEventLeft:
        // Left acts as a way back only where sub-lists are involved; a plain root list returns the
        // code as not handled.
        if (m_depth > 0 || m_hasSubLists) {
            if (!(flags & kPersistent))
                delete this;
            return 0;
        }
        return code;
    case kChooseEventRight:
        if (m_depth == 0 && !m_hasSubLists)
            return code;
        if (Selection() != kNoSelection)
            ChooseEntry(false);
        return 0;
    case kChooseEventUp:
        StepSelectable(-1);
        return 0;
    case kChooseEventDown:
        StepSelectable(1);
        return 0;
    case kChooseEventPageUp:
    case kChooseEventPageDown:
        return 0;
    case kChooseEventFirst:
        SetSelection(0);
        return 0;
    case kChooseEventLast:
        SetSelection(Count() - 1);
        return 0;
    default:
        return code;
    }
}

int CChoose2::GridHandler(int code, std::intptr_t)
{
    int count = Count();
    int columns = std::max(m_gridColumns, 1);
    int s = Selection();
    switch (code) {
    case kChooseEventChoose:
        if (s != kNoSelection)
            ChooseEntry(true);
        return 0;
    case kChooseEventLeft:
        // Left on the first cell of a sub-box goes back to the parent instead of wrapping to the
        // last cell.
        if (m_depth > 0 && s == 0) {
            delete this;
            return 0;
        }
        StepSelectable(-1);
        ScrollGridToSelection();
        return 0;
    case kChooseEventRight:
        StepSelectable(1);
        ScrollGridToSelection();
        return 0;
    case kChooseEventUp:
        if (s == kNoSelection)
            return 0;
        // From the top row, up wraps to the same column of the last row, or to the last cell if
        // that row is shorter. With 10 cells in 4 columns, cell 3 aims at 11 and lands on 9.
        if (s < columns)
            SetSelection(std::min(((count - 1) / columns) * columns + s % columns, count - 1));
        else
            SetSelection(s - columns);
        return 0;
    case kChooseEventDown:
        if (s == kNoSelection)
            return 0;
        // Down wraps to the top of the same column when no cell lies below: of 10 cells in 4
        // columns, cell 7 goes to 3.
        SetSelection(s + columns < count ? s + columns : s % columns);
        return 0;
    case kChooseEventPageUp:
    case kChooseEventPageDown:
        ScrollGridToSelection();
        return 0;
    case kChooseEventFirst:
    case kChooseEventLast:
        if (s != kNoSelection)
            SetSelection(s % columns);
        return 0;
    default:
        return code;
    }
}
