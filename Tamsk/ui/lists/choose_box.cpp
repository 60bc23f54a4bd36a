/*
 * Runs popup choice boxes over a TChooseItem list or grid: opening, measuring, placing, scrolling,
 * event dispatch and closing. Build drives the set-up in a fixed order: Open takes focus and menu,
 * Init calls Measure to fill m_state, Place fits the size to the screen, and the opened event goes
 * out last. User actions pass through SendEvent, which asks the item's handler, then the owner's
 * callback, then DefaultHandler, and stops at the first 0. Handlers may delete the box, so a guard
 * is checked between those steps. Cascaded boxes are linked through previousFocus and counted by
 * m_depth, and the destructor undoes what Open and Init changed.
 */
#include "Tamsk/ui/lists/choose_box.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The shift of 5 matches the index of kChooseOkKey in BoxMenu; moving the key there means changing
// both.
constexpr int kOwnMenuMask = 0x80 << 5;   // the OK key stays live over the box
constexpr int kListShortcutRows = 24;
constexpr int kGridShortcutCells = 16;

// Works on whichever window has the focus when the key is pressed, so with cascaded boxes the
// innermost focused one gets the event. A focused window of another type makes the cast null and
// the key does nothing.
void OkKeyAction(const TMenuKey *, int)
{
    auto *box = g_desktop ? dynamic_cast<CChoose2 *>(g_desktop->Focus()) : nullptr;
    if (box)
        box->SendEvent(kChooseEventChoose, box->Selection());
}

const TMenuKey kChooseOkKey = {nullptr, 6, {}, OkKeyAction, nullptr};

const TMenuDef &BoxMenu()
{
    // Function statics are built on the first call, so BlankMenuKey is not run during static
    // initialisation of this unit.
    static const TMenuKey &blank = BlankMenuKey();
    static const TMenuDef menu = {{&blank, &blank, &blank, &blank, &blank, &kChooseOkKey},
                                  std::uint32_t(kOwnMenuMask), nullptr};
    return menu;
}

int SoftMenuRowHeight() { return Cmenu::kRowHeight; }

// The address alone does not identify a box, because a new one can be allocated where a deleted
// one lay. The serial, taken from a counter that goes up with each construction, tells them apart.
struct TLiveBox {
    const CChoose2 *box;
    std::uint64_t serial;
};
std::vector<TLiveBox> g_liveBoxes;
std::uint64_t g_nextSerial = 1;

} // namespace

// ---- construction ---------------------------------------------------------------

CChoose2::CChoose2(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                   void *userData, int px, int py, int w, int h)
    : Cwindow(parentWindow, px, py, w, h), m_callback(callback), m_items(items)
{
    // The modifiers are saved here, before Init can force alpha lock, so that the destructor can
    // put them back. Nothing is measured or shown until Build runs.
    ownedBuffer = userData;
    m_savedModifiers = KeyboardModifiers();
    m_serial = g_nextSerial++;
    g_liveBoxes.push_back({this, m_serial});
}

// Compares the pointer without dereferencing it, so it can be asked about a box that has already
// been deleted.
bool CChoose2::IsLive(const CChoose2 *box, std::uint64_t serial)
{
    for (const TLiveBox &live : g_liveBoxes)
        if (live.box == box && live.serial == serial)
            return true;
    return false;
}

void CChoose2::Build(const TPlan &plan)
{
    using namespace choose_flag;
    // The flags must be merged first: Open, Init and Place all branch on them.
    flags |= plan.flags;
    // Open can refuse only at its first step, before focus or menu change. m_failed then tells the
    // destructor that there is nothing to undo beyond the registry entry.
    if (!Open(plan.popup)) {
        m_failed = true;
        return;
    }
    if (!plan.fullScreen && !(flags & kCascaded) && previousFocus &&
        previousFocus->background == ThemeColour(kThemePopupBackground))
        flags |= kOnBackground;
    if (plan.grid && m_items) {
        m_gridColumns = std::max<int>(m_items->columns, 1);
        m_gridRows = m_items->rows;
        m_cellWidth = m_items->cellWidth;
        m_cellHeight = m_items->cellHeight;
        // A full-screen grid ignores the item's cell size and divides the screen instead: 4 rows
        // give cells 199 / 4 = 49 high.
        if (plan.fullScreen) {
            m_cellWidth = kScreenWidth / m_gridColumns;
            m_cellHeight = 199 / std::max(m_gridRows, 1);
        }
    }
    // Init creates m_state, which the lines below dereference. It also settles the margins and the
    // shortcut flag that the width depends on.
    Init(plan.selection);
    int cw = m_state->contentWidth, ch = m_state->contentHeight;
    if (plan.grid) {
        cw = m_gridColumns * m_cellWidth;
        // A drop-down grid asks for the height of all its declared rows; other grids keep the
        // height Measure found for the rows their items fill.
        if (plan.gridDropDown)
            ch = m_gridRows * m_cellHeight;
        m_state->contentWidth = cw;
        m_state->contentHeight = ch;
    }
    int w = std::max(cw + m_left + m_right, plan.minWidth + m_left + m_right);
    int h = ch + m_top + m_bottom;
    int px = plan.x, py = plan.y;
    Cbitmap *p = parent;
    int parentWidth = p ? p->width : kScreenWidth, parentHeight = p ? p->height : kScreenHeight;
    if (plan.centred) {
        px = parentWidth / 2 - w / 2;
        py = std::max((parentHeight - SoftMenuRowHeight() - h) / 2, 30);
    } else if (plan.centredGrid) {
        px = 160 - w / 2;
        py = 120 - h / 2;
    }
    // Position and size go in by reference and come back adjusted, so the window is moved only
    // afterwards.
    Place(plan.anchor, px, py, w, h);
    if (!plan.fullScreen) {
        MoveTo(w, h, px, py);
        // The saved background must take in 5 extra rows below a soft-key box. The window is
        // enlarged just for the save, and the destructor enlarges it by the same 5 before it goes.
        if (flags & kFromSoftKey) {
            Resize(w, h + 5);
            SaveBackground();
            Resize(w, h);
        } else
            SaveBackground();
    }
    if (flags & kGrid)
        ScrollGridToSelection();
    else
        ScrollToSelection();
    // Sent last, so handlers see the final selection, position and scroll.
    SendEvent(kChooseEventOpened, 0);
}

bool CChoose2::Open(bool popup)
{
    using namespace choose_flag;
    m_prefix = TPrefixState();
    // This comes before any other lasting change, so a refused push leaves focus, menu and window
    // order as they were.
    if (popup && g_eventQueue && !g_eventQueue->PushPopup(this))
        return false;
    if (!(flags & kPersistent)) {
        // Only the outermost box saves the previous menu; cascaded ones replace the keys without a
        // push, which matches the destructor popping at depth 0.
        if (!(flags & kCascaded) && (flags & kOwnMenu))
            if (Cmenu *menu = SystemMenu())
                menu->PushMenu();
        // Must be read before SetFocus below, or the box would record itself as the window to
        // return to.
        previousFocus = g_desktop ? g_desktop->Focus() : nullptr;
        if (parent)
            if (Cwindow *up = parent->AsWindow())
                up->MoveChild(this, 0);
    }
    if (flags & kOwnMenu)
        if (Cmenu *menu = SystemMenu())
            menu->SetMenu(&BoxMenu(), false);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    return true;
}

void CChoose2::Init(int selection)
{
    using namespace choose_flag;
    // Handlers hear of the creation before Measure asks for counts and texts, so what they set up
    // in the items is included in the layout.
    SendEvent(kChooseEventCreated, 0);
    if (flags & kAlphaLock) {
        TKeyboardModifiers modifiers = KeyboardModifiers();
        modifiers.alpha = modifiers.alphaLock = true;
        SetKeyboardModifiers(modifiers);
    }
    // Full screen has no margins. Otherwise the item's handler may supply them, and a missing
    // handler or a false result gives the default frame of 1 and 2 pixels.
    if (flags & kFullScreen)
        m_left = m_right = m_top = m_bottom = 0;
    else if (!(m_items && m_items->handlers && m_items->handlers->margins &&
               m_items->handlers->margins(m_items, m_left, m_right, m_top, m_bottom))) {
        m_left = 1;
        m_right = 2;
        m_top = 1;
        m_bottom = 2;
    }
    Measure();
    int count = m_state->count;
    // An index outside the list is pulled to its nearest end; an empty list has no valid index and
    // gets kNoSelection, with the marked row at 0.
    int s = count > 0 ? std::clamp(selection, 0, count - 1) : kNoSelection;
    m_state->selection = s;
    m_state->markedRow = s == kNoSelection ? 0 : s;
    // A list of 24 rows keeps its shortcuts and one of 25 loses them; for a grid the limit is 16
    // cells. Place reads the flag to decide on the shortcut column, so it has to be set before
    // that.
    if (count > ((flags & kGrid) ? kGridShortcutCells : kListShortcutRows))
        flags |= kNoShortcuts;
}

// Fills a fresh state and swaps it in at the end, so item callbacks made meanwhile still see the
// old one. Selection, scroll and check marks are not carried over; Relayout restores the selection
// itself.
void CChoose2::Measure()
{
    using namespace choose_flag;
    auto state = std::make_unique<TChooseListState>();
    m_hasSubLists = false;
    if (m_items && m_items->HasTitle()) {
        flags |= kTitle;
        state->titleHeight = kTitleBarHeight;
        // The title's width is scaled by 128 / 110, so a text 100 wide counts as 116.
        state->contentWidth = TextWidth(m_items->GetText(this, 0), 3) * 128 / 110;
    }
    int count = m_items ? std::max(m_items->GetCount(this), 0) : 0;
    state->count = count;
    // Holds the running bottom edge of each row rather than its height, which lets scrolling find
    // a row without summing.
    state->rowEnds.assign(std::size_t(count), 0);
    int size = SystemTextSize();
    bool grid = flags & kGrid;
    int end = 0, widest = 0;
    for (int i = 0; i < count; ++i) {
        const TChooseItem *entry = m_items->GetSubItem(this, i);
        if (entry && entry->IsList())
            m_hasSubLists = true;
        int w = 0, h = 0;
        MeasureItem(this, entry, w, h, i);
        if (grid) {
            // Cells of one grid row share the same bottom edge. With 4 columns and cells 20 high,
            // item 9 is in row 9 / 4 = 2 and ends at 60.
            state->rowEnds[std::size_t(i)] = (i / std::max(m_gridColumns, 1) + 1) * m_cellHeight;
        } else {
            end += h;
            state->rowEnds[std::size_t(i)] = end;
            widest = std::max(widest, w);
        }
    }
    if (!grid) {
        int w = std::max(state->contentWidth, widest) + 4;
        if (flags & (kCheckColumn | kMultiSelect))
            w += TextWidth(UiString(kStringCheckMark), size);
        // Narrow lists are widened to 52: a widest row of 30 gives 34 with the padding, then 52.
        state->contentWidth = std::max(w, 52);
    }
    state->contentHeight = count > 0 ? state->rowEnds.back() : 0;
    // The extra word keeps the vector non-empty even for an empty list, so the row check methods
    // can take an empty vector to mean that the box has no check marks.
    if (flags & kMultiSelect)
        state->checkBits.assign(std::size_t(count / 32 + 1), 0);
    m_state = std::move(state);
}

// Hands the pixels left over by equal cells out one at a time from the last column leftwards,
// wrapping round. With w = 98, margins 1 and 2, no scroll bar and 3 columns of 30, the surplus is
// 5 and the widths become 31, 32, 32. With no surplus the columns keep m_cellWidth.
void CChoose2::DistributeColumns(int w)
{
    using namespace choose_flag;
    int n = std::max(m_gridColumns, 1);
    m_columnWidths.assign(std::size_t(n), m_cellWidth);
    int surplus = std::min(w, kScreenWidth) - ((flags & kScrollBar) ? 5 : 0) - m_left - m_right -
                  n * m_cellWidth;
    for (int i = n - 1; surplus > 0; i = i > 0 ? i - 1 : n - 1, --surplus)
        ++m_columnWidths[std::size_t(i)];
}

// Settles the scroll bar, the size limits and the position, in that order, since the bar changes
// the width that the position depends on. It writes to m_state only if one exists.
void CChoose2::Place(int anchor, int &px, int &py, int &w, int &h)
{
    using namespace choose_flag;
    px = std::max(px, 0);
    py = std::max(py, 0);
    // The wanted position is kept before the screen limits shift it, so Relayout can start again
    // from it when the size changes.
    m_requestedX = px;
    m_requestedY = py;
    int titleHeight = m_state ? m_state->titleHeight : 0;
    if (flags & kGrid) {
        int gridHeight = m_gridRows * m_cellHeight + m_top + m_bottom;
        // Content taller than the declared grid rows needs the bar. The height is cut to those
        // rows below, and the title is added after that so it does not count as content.
        if (h > gridHeight) {
            flags |= kScrollBar;
            w += 5;
        } else
            flags &= ~kScrollBar;
        h = std::min(h, gridHeight);
        if (flags & kTitle)
            h += kTitleBarHeight;
        // Each column gives up 5 / columns rounded up, which makes room for the 5-pixel bar: 4
        // columns lose 2 each, 8 lose 1 each. DistributeColumns reads the reduced width, so this
        // goes first.
        if ((flags & kFullScreen) && (flags & kScrollBar))
            m_cellWidth -= (m_gridColumns + 4) / std::max(m_gridColumns, 1);
        DistributeColumns(w);
        if (flags & kFromSoftKey) {
            h = std::min(h, 192);
            w = std::min(w, kScreenWidth);
            if (px + w > kScreenWidth)
                px = std::max(kScreenWidth - w, 0);
            // A soft-key grid that would pass 214 flips to end at py, while the other kind below
            // slides up to end at 214. For py = 180 and h = 60 that gives 120 here and 154 there.
            if (py + h > 214)
                py = std::max(py - h, 0);
        } else {
            h = std::min(h, 214);
            w = std::min(w, kScreenWidth);
            if (px + w > kScreenWidth)
                px = std::max(kScreenWidth - w, 0);
            if (py + h > 214)
                py = std::max(214 - h, 0);
        }
    } else {
        if (flags & kTitle)
            h += kTitleBarHeight;
        int limit = m_top + m_bottom + ((flags & kFullScreen) ? kFullScreenHeight : 192);
        // The test needs the uncut height, so h is limited to 192 only after it. A drop-down gets
        // the bar without growing wider.
        if (h > limit) {
            flags |= kScrollBar;
            if (!(flags & kDropDown))
                w += 5;
        } else
            flags &= ~kScrollBar;
        if (!(flags & kNoShortcuts))
            w = std::min(w + ((flags & kDropDown) ? 0 : kShortcutColumn), kScreenWidth);
        h = std::min(h, 192);
        if (flags & kFromSoftKey) {
            w = std::min(w, kScreenWidth);
            int k = m_softKey;
            // The outermost box is aligned by its right edge to its soft key, whatever its width;
            // a cascaded one keeps the position it was given.
            if (m_depth == 0)
                px = std::max(Cmenu::kKeyPitch * k + 51 + m_right - w + (k == 5 ? 3 : 0), 0);
            if (px + w > kScreenWidth && k != 5)
                px = std::max(px - w - anchor, 0);
            if (py + h > kFullScreenHeight)
                py = std::max(py - h, 0);
        } else {
            // The width limit comes from the window under the whole cascade, not from the box
            // directly below, which may be narrow.
            CChoose2 *root = GetRootChooser();
            Cwindow *under = root ? root->previousFocus : nullptr;
            int limitWidth = under ? under->width : kScreenWidth;
            if (limitWidth <= 0)
                limitWidth = kScreenWidth;
            w = std::min(w, limitWidth);
            // On overflow the box goes to the left of its anchor if that starts right of 160, else
            // it is pushed against the right limit. With a limit of 320, w = 100 and px = 250, an
            // anchor of 60 gives 90 and an anchor of 100 gives 220.
            if (px + w > limitWidth)
                px = px - anchor > 160 ? std::max(px - w - anchor, 0) : std::max(limitWidth - w, 0);
            if (py + h > 214)
                py = std::max(214 - h, 0);
        }
        if (m_state) {
            m_state->innerHeight = h - titleHeight - m_bottom - m_top;
            m_state->innerWidth = w - m_left - m_right;
        }
    }
    if (m_state) {
        bool full = flags & kFullScreen;
        m_state->visibleHeight = full ? kFullScreenHeight : h;
        m_state->visibleWidth = full ? kScreenWidth : w;
    }
}

CChoose2::~CChoose2()
{
    // A box whose Open failed changed no focus, menu or popup stack, so running the rest would
    // undo things it never did.
    if (m_failed) {
        std::erase_if(g_liveBoxes, [this](const TLiveBox &live) { return live.box == this; });
        return;
    }
    using namespace choose_flag;
    if (g_eventQueue && g_eventQueue->TopPopup() == this)
        g_eventQueue->PopPopup(this);
    // Sent while the list state still exists and IsLive still finds the box, so handlers can read
    // the final selection.
    SendEvent(kChooseEventClosing, m_depth);
    std::erase_if(g_liveBoxes, [this](const TLiveBox &live) { return live.box == this; });
    // Inner boxes leave the modifiers alone, because the outermost one is still open and holds the
    // values from before the cascade.
    if (m_depth == 0) {
        SetKeyboardModifiers(m_savedModifiers);
        if (flags & kFromSoftKey) {
            Resize(width, height + 5);
            // The key is released only if it still belongs to this box; another chooser may have
            // taken it over by now.
            if (OpenChooserKey() == m_softKey)
                SetOpenChooserKey(-1);
        }
    }
    if (previousFocus && !(flags & kPersistent) && g_desktop) {
        g_desktop->HideCursor();
        // If a handler has already moved the focus elsewhere, it stays there.
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
        if (m_depth == 0 && (flags & kOwnMenu))
            if (Cmenu *menu = SystemMenu())
                menu->PopMenu(true);
    }
    m_state.reset();
    m_columnWidths.clear();
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// ---- events ---------------------------------------------------------------------------

int CChoose2::SendEvent(int code, std::intptr_t argument)
{
    m_lastEvent = code;
    if (code == kChooseEventChoose) {
        int s = Selection();
        const TChooseItem *entry = s == kNoSelection ? nullptr : m_items->GetSubItem(this, s);
        if (s == kNoSelection || (entry && entry->IsDisabled())) {
            FlashForbidden();
            return 0;
        }
    }
    // Must be created before the first handler runs. After each call that lets the event continue,
    // Dead is asked before any member is read, since the handler may have deleted the box.
    TAliveGuard guard(this);
    const TChooseHandlers *handlers = m_items ? m_items->handlers : nullptr;
    if (handlers && handlers->event && handlers->event(this, m_items, code, argument) == 0)
        return 0;
    if (guard.Dead())
        return 0;
    if (m_callback && m_callback(this, code, argument) == 0)
        return 0;
    if (guard.Dead() || m_failed)
        return 0;
    return DefaultHandler(code, argument);
}

int CChoose2::DefaultHandler(int code, std::intptr_t argument)
{
    if (!m_items || (m_items->Kind() != kChooseList && m_items->Kind() != kChooseGrid))
        return 0;
    const TChooseHandlers *handlers = m_items->handlers;
    if (handlers && handlers->event) {
        TAliveGuard guard(this);
        // The handler's result replaces the code, so it can turn one event into another for
        // ListHandler or GridHandler; 0 ends the event.
        code = handlers->event(this, m_items, code, argument);
        if (code == 0 || guard.Dead())
            return 0;
    }
    return m_items->Kind() == kChooseList ? ListHandler(code, argument)
                                          : GridHandler(code, argument);
}

// Follows previousFocus m_depth times, so a box of depth 2 takes two steps. If a window on the way
// is not a chooser, the box itself is returned, never null.
CChoose2 *CChoose2::GetRootChooser()
{
    CChoose2 *box = this;
    for (int i = 0; i < m_depth && box; ++i)
        box = dynamic_cast<CChoose2 *>(box->previousFocus);
    return box ? box : this;
}

void *CChoose2::RootUserData() { return GetRootChooser()->UserData(); }

// Deletes this box and its parents up to depth 0, and returns the window that remains. A box of
// depth -1 stops the walk and is returned undeleted. The caller must not use this box afterwards
// unless it is the one returned.
Cwindow *CChoose2::CloseWithParents()
{
    CChoose2 *box = this;
    for (;;) {
        if (box->m_depth == -1)
            return box;
        // Owner and depth have to be copied out before the delete.
        Cwindow *owner = box->previousFocus;
        int depth = box->m_depth;
        delete box;
        if (depth <= 0)
            return owner;
        box = dynamic_cast<CChoose2 *>(owner);
        if (!box)
            return owner;
    }
}

const TChooseItem *CChoose2::GetCurrentItem()
{
    int s = Selection();
    return s == kNoSelection || !m_items ? nullptr : m_items->GetSubItem(this, s);
}

const char16_t *CChoose2::GetEntryText(int i)
{
    if (!m_items || !m_items->IsList())
        return UiString(0);
    const TChooseItem *entry = m_items->GetSubItem(this, i);
    return entry ? entry->GetText(this, i) : UiString(0);
}

void CChoose2::SetSelection(int i)
{
    if (!m_state || m_state->count == 0)
        return;
    m_state->selection = std::clamp(i, 0, m_state->count - 1);
    if (flags & choose_flag::kGrid)
        ScrollGridToSelection();
    else
        ScrollToSelection();
}

void CChoose2::SetSelectionAndMark(int i)
{
    SetSelection(i);
    if (m_state && m_state->selection != kNoSelection)
        m_state->markedRow = m_state->selection;
}

void CChoose2::SetMarkedRow(int i)
{
    if (m_state && m_state->count > 0)
        m_state->markedRow = std::clamp(i, 0, m_state->count - 1);
}

bool CChoose2::ChooseRow(int i)
{
    if (!m_state || i < 0 || i >= m_state->count) {
        FlashForbidden();
        return false;
    }
    // The selection is moved first because SendEvent checks the selected entry. Its handlers may
    // delete the box, so no member is read after the call.
    SetSelection(i);
    return SendEvent(kChooseEventChoose, i) == 0;
}

// Moves the view as little as possible: a row above it goes to the top edge, one below it to the
// bottom edge, and a visible one changes nothing. With height 63, margins 1 and 2 and no title, 60
// pixels show; a row ending at 100 sets the scroll to 100 + 3 - 63 = 40.
void CChoose2::ScrollToSelection()
{
    if (!m_state || m_state->selection == kNoSelection || m_state->selection >= m_state->count)
        return;
    int s = m_state->selection;
    int end = m_state->rowEnds[std::size_t(s)];
    int h = GetRowHeight(s);
    int room = height - m_state->titleHeight - m_bottom - m_top;
    if (end - h < m_state->scroll)
        m_state->scroll = end - h;
    else if (end - m_state->scroll > room)
        m_state->scroll = end + m_state->titleHeight + m_bottom + m_top - height;
}

// Uses m_cellHeight instead of GetRowHeight, which yields 0 for every cell but the first in a grid
// row because their bottom edges are equal.
void CChoose2::ScrollGridToSelection()
{
    if (!m_state || m_state->selection == kNoSelection || m_state->selection >= m_state->count)
        return;
    int end = m_state->rowEnds[std::size_t(m_state->selection)];
    int room = height - m_state->titleHeight - m_bottom - m_top;
    if (end - m_cellHeight < m_state->scroll)
        m_state->scroll = end - m_cellHeight;
    else if (end - m_state->scroll > room)
        m_state->scroll = end + m_state->titleHeight + m_bottom + m_top - height;
}

void CChoose2::Relayout()
{
    using namespace choose_flag;
    // Read before Measure, which replaces the state holding it.
    int kept = Selection();
    Measure();
    bool grid = flags & kGrid;
    if (grid)
        m_state->contentWidth = m_gridColumns * m_cellWidth;
    int w = m_state->contentWidth + m_left + m_right;
    int h = m_state->contentHeight + m_top + m_bottom;
    int px = m_requestedX, py = m_requestedY;
    if (flags & kFullScreen) {
        m_cellHeight = m_gridRows > 0 ? 199 / m_gridRows : 199;
        w = kScreenWidth;
        Place(0, px, py, w, h);
    } else {
        // A centred box is centred again for its new size; others start from the position first
        // asked for.
        if ((flags & kCentred) && g_desktop) {
            py = (g_desktop->height - SoftMenuRowHeight() - h) / 2;
            px = g_desktop->width / 2 - w / 2;
        }
        Place(0, px, py, w, h);
        MoveTo(w, h, px, py);
    }
    int count = m_state->count;
    // The old index is kept where it still exists: 7 in a list shrunk to 5 items becomes 4. A box
    // that had no selection gets row 0 once there are items.
    m_state->selection = count == 0 ? kNoSelection
                                    : std::clamp(kept == kNoSelection ? 0 : kept, 0, count - 1);
    if (grid)
        ScrollGridToSelection();
    else
        ScrollToSelection();
}

int CChoose2::GetRowHeight(int i) const
{
    if (!m_state || i < 0 || i >= m_state->count)
        return 0;
    // Rows ending at 12, 24 and 40 make row 2 16 high; row 0 is measured from 0.
    return m_state->rowEnds[std::size_t(i)] - (i > 0 ? m_state->rowEnds[std::size_t(i - 1)] : 0);
}

int CChoose2::GetRowEnd(int i) const
{
    if (!m_state || i < 0 || i >= m_state->count)
        return 0;
    return m_state->rowEnds[std::size_t(i)];
}

bool CChoose2::IsRowChecked(int i) const
{
    if (!m_state || m_state->checkBits.empty() || i < 0 || i >= m_state->count)
        return false;
    // Row 37 is bit 5 of word 1.
    return (m_state->checkBits[std::size_t(i / 32)] >> (i % 32)) & 1;
}

void CChoose2::CheckRow(int i)
{
    if (m_state && !m_state->checkBits.empty() && i >= 0 && i < m_state->count)
        m_state->checkBits[std::size_t(i / 32)] |= 1u << (i % 32);
}

void CChoose2::UncheckRow(int i)
{
    if (m_state && !m_state->checkBits.empty() && i >= 0 && i < m_state->count)
        m_state->checkBits[std::size_t(i / 32)] &= ~(1u << (i % 32));
}

// Returns the state from before the toggle.
bool CChoose2::ToggleRowCheck(int i)
{
    bool old = IsRowChecked(i);
    if (old)
        UncheckRow(i);
    else
        CheckRow(i);
    return old;
}

// Scroll and selection travel as 16-bit values in this order, which saved data depends on. On
// reading, the selection is limited to the present list, so a saved 9 with 6 items becomes 5, and
// the scroll is then corrected to show it. A failed read leaves the box unchanged.
void CChoose2::SaveLoadState(TStateSerializer &serializer)
{
    if (!m_state)
        return;
    auto scroll = std::uint16_t(m_state->scroll), selection = std::uint16_t(m_state->selection);
    serializer.TransferU16(scroll);
    serializer.TransferU16(selection);
    if (serializer.IsReading() && !serializer.Failed()) {
        m_state->scroll = scroll;
        m_state->selection = selection == kNoSelection || m_state->count == 0
                                 ? kNoSelection
                                 : std::min<int>(selection, m_state->count - 1);
        if (flags & choose_flag::kGrid)
            ScrollGridToSelection();
        else
            ScrollToSelection();
    }
}

void CChoose2::GetShortcutLabel(int i, char16_t (&out)[2]) const
{
    ShortcutLabel(i, m_items && m_items->Kind() != kChooseList, m_gridColumns, out);
}

bool CChoose2::Copy(TTextBuffer &buffer)
{
    if (Selection() != kNoSelection)
        AppendToTextBuffer(GetEntryText(Selection()), buffer);
    return true;
}

// The selected entry's own topic wins. A cascaded box then asks the window it was opened from, and
// only a box without such a parent falls back to its list's topic.
int CChoose2::GetHelpTopic()
{
    if (const TChooseItem *entry = GetCurrentItem())
        if (entry->HelpTopic() != kHelpInherit)
            return entry->HelpTopic();
    if (m_depth > 0 && previousFocus)
        return previousFocus->GetHelpTopic();
    if (m_items && m_items->HelpTopic() != kHelpInherit)
        return m_items->HelpTopic();
    return kHelpInherit;
}

// ---- opening helpers ------------------------------------------------------------------

CChoose2 *OpenChooseBox(const TChooseItem *items, int mode, CChoose2::TCallback callback,
                        int selection, void *userData, std::uint32_t flags)
{
    if (!g_desktop)
        return nullptr;
    // The mode has two uses: one value picks the centred box, and any other is passed on to
    // CChoose2MenuSelection.
    if (mode == kCentredBoxMode)
        return NewChooseBox<CChoose2Centered>(g_desktop, items, callback, selection, userData, flags);
    return NewChooseBox<CChoose2MenuSelection>(g_desktop, items, callback, mode, selection,
                                               userData, flags);
}

CChoose2 *OpenGridDropdown(const TChooseItem *items, int px, int py,
                           CChoose2::TCallback callback, int selection)
{
    if (!g_desktop)
        return nullptr;
    return NewChooseBox<CChoose2GridDropdown>(g_desktop, items, callback, px, py, 0, selection,
                                              nullptr, 0u);
}
