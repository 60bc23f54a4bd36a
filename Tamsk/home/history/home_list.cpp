// The Home history window: construction as a view or a pop-up, the
// selection and scrolling, removing entries and evaluation from the Home.
#include "Tamsk/home/history/home_list.h"

#include "Tamsk/eqw/layout/eqw_cache.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace HomeScreen {

namespace {

constexpr int kHelpHome = 3;
constexpr int kRepeatStep = 15;

CCommandLine *EntryLine() { return g_system ? &g_system->commandLine : nullptr; }

// The entry line's text that a view switch during an evaluation kept for
// the next Home view, when it is the text evaluated: taken, to go where the
// entry line's text goes after an evaluation. Null otherwise.
char16_t *TakeKeptEntryText(const std::u16string &evaluated)
{
    // A reference to the system's pointer, so that clearing it below empties the slot and leaves
    // the caller as the text's only owner.
    char16_t *&kept = g_system->homeEntryText;
    if (!kept || evaluated != kept)
        return nullptr;
    char16_t *taken = kept;
    kept = nullptr;
    return taken;
}

// What Copy takes from the Home view or its entry line: the line's text, or
// the newest entry when the line is empty.
bool HomeCopyHook(Cwindow *, TTextBuffer &buffer)
{
    CCommandLine *line = EntryLine();
    if (line && !line->IsEmpty())
        return AppendToTextBuffer(line->Text(), buffer);
    CHomeList *home = CurrentHomeList();
    // GetEntry returns allocated text, which is freed below once it has been appended.
    char16_t *text = home && home->GetEntryCount() > 0 ? home->GetEntry(0, HomeTextPlain) : nullptr;
    const bool ok = text && AppendToTextBuffer(text, buffer);
    std::free(text);
    return ok;
}

} // namespace

// Null when no Home window is registered or there is no system.
CHomeList *CurrentHomeList() { return g_system ? dynamic_cast<CHomeList *>(g_system->homeListWindow) : nullptr; }

// Lets an evaluation update the rows of whichever view is on screen by then. It gives null when
// that view is of another kind, so rows of one history are not shifted for entries of the other.
CHomeRowCache *ShownHomeRows(THomeKind kind)
{
    CHomeList *home = CurrentHomeList();
    return home && !home->IsPopup() && home->HomeKind() == kind ? &home->rows : nullptr;
}

CHomeList::CHomeList(Cbitmap *parent, int px, int py, int w, int h) : Cwindow(parent, px, py, w, h)
{
    SetHelpTopic(kHelpHome);
    copyHook = HomeCopyHook;
    if (CCommandLine *line = EntryLine()) {
        line->SetHelpTopic(kHelpHome);
        line->copyHook = HomeCopyHook;
        // Text that the previous view's destructor kept goes back into the entry line, and the
        // kept copy is freed so that it is restored once only.
        if (g_system->homeEntryText) {
            line->SetText(g_system->homeEntryText);
            std::free(g_system->homeEntryText);
            g_system->homeEntryText = nullptr;
        }
    }
    if (g_desktop)
        g_desktop->SetFocus(this);
}

CHomeList::CHomeList(THistoryPopupKind kind) : Cwindow(g_desktop, PopupX, PopupY, PopupWidth, PopupHeight)
{
    popup = true;
    popupKind = kind;
    if (g_eventQueue)
        g_eventQueue->PushPopup(this);
    // Remembered before this window takes the focus, because the destructor hands the focus back
    // to it.
    focusBefore = g_desktop ? g_desktop->Focus() : nullptr;
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
    SaveBackground();
    if (g_desktop)
        g_desktop->SetFocus(this);
}

CHomeList::~CHomeList()
{
    // The row cache and the formula cache hold what was laid out for this window, so both are
    // emptied with it.
    rows.FreeAll();
    EqwCache().Clear();
    if (popup) {
        if (g_eventQueue && g_eventQueue->TopPopup() == this)
            g_eventQueue->PopPopup(this);
        if (g_desktop && focusBefore)
            g_desktop->SetFocus(focusBefore);
    } else if (CCommandLine *line = EntryLine()) {
        // The entry line outlives the view, so the hooks, the callback and the focus pointer that
        // lead back here are cleared; otherwise the line would call into a deleted window.
        line->keyHook = nullptr;
        line->copyHook = nullptr;
        line->escapeHook = nullptr;
        line->sizeCallback = nullptr;
        line->ownerMinimumHeight = 0;
        if (line->previousFocus == this)
            line->previousFocus = nullptr;
        line->SetHelpTopic(1310);
        line->flags &= ~WindowRpnTextTaken;
        char16_t *text = line->GetText(true);
        std::free(g_system->homeEntryText);
        // Non-empty text passes to the system for the next Home view; empty text is freed and null
        // is stored instead.
        g_system->homeEntryText = text && text[0] ? text : (std::free(text), nullptr);
        // The slot is cleared only if it still names this window, so a view registered since then
        // is kept.
        if (g_system->homeListWindow == this)
            g_system->homeListWindow = nullptr;
    }
    if (Cmenu *menu = SystemMenu(); menu && menu->Depth() > 0)
        menu->PopMenu(true);
}

// GetEntryFlags is not const because callers may write through its pointer; this wrapper hands out
// read-only access.
const std::uint32_t *CHomeList::RowEntryFlags(int i) const { return const_cast<CHomeList *>(this)->GetEntryFlags(i); }

// Null means that the row is drawn as plain text: textbook display is off, there is no text, or
// the cache gave no entry.
CEqw5Tree *CHomeList::RowTree(const THomeRow &row)
{
    if (!row.text || !g_system || !(g_system->settings.homeFlags & HomeFlagTextbook))
        return nullptr;
    TEqwCacheEntry *entry = EqwCache().Get(row.text, nullptr);
    return entry ? entry->tree : nullptr;
}

// Uses the size of the formula tree when there is one, otherwise the system font's height and the
// text's measured width. A row without text still gets a line's height, with width 0.
void CHomeList::MeasureRow(int i, THomeRow &row)
{
    row.text = GetEntry(i, HomeTextDisplay);
    if (CEqw5Tree *tree = RowTree(row)) {
        row.width = tree->GetWidth();
        row.height = tree->GetHeight();
        return;
    }
    const int size = SystemTextSize();
    row.height = GetFontHeight(size);
    int width = 0;
    if (row.text)
        MeasureText(row.text, &width, nullptr, size, 0x7FFFFFFF, 0x7FFFFFFF, false, false, false);
    row.width = width;
}

bool CHomeList::SetSelection(int i, int keep)
{
    // The view accepts -1 for no selection; a pop-up needs an entry selected.
    if (i < (popup ? 0 : -1) || i >= GetEntryCount())
        return false;
    selection = i;
    UpdateMenu(false);
    if (i == -1) {
        scroll = 0;
        return true;
    }
    // keep chooses the scrolling: a positive value only brings the row into view, a negative one
    // only handles rows at or below the lower edge, and 0 does both.
    if (keep >= 0)
        EnsureVisible(i);
    if (keep < 1 && (i < newestVisible || (i == newestVisible && newestCut)))
        ScrollRowIntoView(i);
    return true;
}

void CHomeList::UpdateMenu(bool push)
{
    Cmenu *menu = SystemMenu();
    if (!menu)
        return;
    // The selection alone picks the menu, so it has to be set before this is called.
    const TMenuDef *definition = selection < 0 ? GetIdleMenu() : GetSelectionMenu();
    menu->SetMenu(definition, push);
}

void CHomeList::FocusEntryLine()
{
    if (CCommandLine *line = EntryLine(); line && g_desktop)
        g_desktop->SetFocus(line);
    UpdateMenu(false);
}

// Lays out the groups from the newest entry up to the one holding i. Groups that are still valid
// are skipped, which keeps repeated calls cheap.
void CHomeList::LayoutThrough(int i)
{
    const int count = std::min(GetEntryCount(), HistoryCapacity);
    for (int first = 0; first < count && first <= i;) {
        if (!rows.GroupValid(first, *this))
            rows.LayoutGroup(first, *this, AreaWidth(), ShowsLevelNumbers());
        first = CHomeRowCache::GroupEnd(first, *this);
    }
}

// The distance from the bottom of the history up to the row's lower edge. Entry 0 is at the
// bottom, so the groups before i are summed with their gaps. Inside a group y counts from the top:
// a row at y = 0 of height 20 in a newest group of height 40 gives 0 + 40 - 0 - 20 = 20.
int CHomeList::RowBottom(int i)
{
    LayoutThrough(i);
    int offset = 0;
    for (int first = 0; first < GetEntryCount();) {
        const int end = CHomeRowCache::GroupEnd(first, *this);
        if (i < end) {
            const THomeRow &row = rows[i];
            return offset + row.groupHeight - row.y - row.height;
        }
        offset += rows[first].groupHeight + GroupGap;
        first = end;
    }
    return offset;
}

// Scrolls by the least amount needed. With scroll 0 and an area 80 high, a row with bottom 100 and
// height 30 has its top at 130, so scroll becomes 50. A row taller than the area may end with its
// top edge showing and its lower part cut.
void CHomeList::EnsureVisible(int i)
{
    if (i < 0 || i >= GetEntryCount())
        return;
    const int bottom = RowBottom(i);
    const int top = bottom + rows[i].height;
    if (bottom < scroll)
        scroll = bottom;
    else if (top > scroll + AreaHeight())
        scroll = std::max(0, top - AreaHeight());
}

// Puts the row's lower edge on the lower edge of the area, whether or not the row was visible.
void CHomeList::ScrollRowIntoView(int i)
{
    if (i >= 0 && i < GetEntryCount())
        scroll = RowBottom(i);
}

bool CHomeList::RemoveEntry(int i)
{
    if (i < 0 || i >= GetEntryCount())
        return false;
    // The group's start is looked up before the deletion, while index i still names the entry
    // being removed.
    const int first = CHomeRowCache::GroupStart(i, *this);
    if (!DeleteEntry(i))
        return false;
    rows.RemoveRow(i);
    // The group that lost a row is measured and placed again.
    if (first < GetEntryCount())
        rows.InvalidateRows(first, *this);
    CCommandLine *line = EntryLine();
    // With no history left and nothing typed there is nothing to select, so the view goes back to
    // idle with the focus on the entry line.
    if (GetEntryCount() == 0 && (!line || line->IsEmpty())) {
        selection = -1;
        scroll = 0;
        FocusEntryLine();
    } else if (i >= GetEntryCount()) {
        // The oldest entry was removed, so the selection moves to the one that is now the oldest.
        if (i > 0)
            SetSelection(i - 1, 0);
        else
            scroll = 0;
    }
    return true;
}

// The index of the row under a point, or -1 between rows, in a gap or outside the history.
int CHomeList::RowAt(int px, int py)
{
    if (GetEntryCount() == 0 || py < AreaY())
        return -1;
    const int levels = ShowsLevelNumbers() ? LevelNumberWidth : 0;
    // Converts the point to a distance from the bottom of the history: with the area at 20, 100
    // high, unscrolled, py = 100 gives 20.
    const int fromBottom = AreaY() + AreaHeight() - py + scroll;
    int offset = 0;
    for (int first = 0; first < GetEntryCount();) {
        LayoutThrough(first);
        const int end = CHomeRowCache::GroupEnd(first, *this);
        const int groupHeight = rows[first].groupHeight;
        if (fromBottom >= offset && fromBottom < offset + groupHeight + GroupGap) {
            // Turned back into a distance from the group's top: 20 up in a group of height 40 is y
            // = 20. In the gap above a group the value is negative, so no row matches.
            const int yInGroup = groupHeight - (fromBottom - offset);
            for (int k = first; k < end; ++k) {
                const THomeRow &row = rows[k];
                // A row's own horizontal scroll moves it to the left, so its hit area has to move
                // along.
                const int left = AreaX() + levels + row.x - EntryScroll(*GetEntryFlags(k));
                if (px >= left && px < left + std::max(row.width, 1) && yInGroup >= row.y &&
                    yInGroup < row.y + row.height)
                    return k;
            }
            return -1;
        }
        offset += groupHeight + GroupGap;
        first = end;
    }
    return -1;
}

// Moves a row that is wider than the area by d and returns a nonzero step while it can go further
// either way. With 100 hidden, offset 50 and d = 15 give 65 and the step; offset 90 stops at 100
// and gives 0.
int CHomeList::ScrollRowHorizontally(int i, int d)
{
    if (i < 0)
        i = 0;
    std::uint32_t *flags = GetEntryFlags(i);
    if (!flags)
        return 0;
    LayoutThrough(i);
    const int limit = RowWidthLimit();
    const int widest = rows[i].width - limit;
    if (widest <= 0)
        return 0;
    const int offset = EntryScroll(*flags);
    // The offset must also fit the 16-bit scroll field of the flags, hence the second bound.
    const int next = std::clamp(offset + d, 0, std::min(widest, 0xFFFF));
    SetEntryScroll(*flags, next);
    return next != offset && next != 0 && next != widest ? kRepeatStep : 0;
}

bool CHomeList::EvaluateFromHome(bool fromHistory)
{
    (void)fromHistory;
    // Cleared before FocusEntryLine, which chooses the menu by the selection.
    selection = -1;
    scroll = 0;
    FocusEntryLine();
    CCommandLine *line = EntryLine();
    if (!g_system || !line)
        return false;
    // What runs may show another view, which deletes this window: all that
    // is needed of it is taken first. The evaluation keeps the rows of the
    // view shown in step with the store itself.
    std::u16string &last = g_system->lastHomeText[HomeKind()];
    const bool rpn = ShowsLevelNumbers();
    const bool rpnTextTaken = (line->flags & WindowRpnTextTaken) != 0;
    const bool noInput = line->IsEmpty();
    // An empty entry line evaluates the last text again. The text is copied, because the entry
    // line can change while it is evaluated.
    const std::u16string text = noInput ? last : std::u16string(line->Text());
    int errorPosition = 0;
    // From here on this window may be gone, so the code below uses locals and g_system and no
    // members. A failed evaluation leaves the text in the line, with the cursor at the error.
    if (!Evaluate(text.c_str(), &errorPosition, noInput, false)) {
        line->SetCursor(errorPosition);
        return false;
    }
    // In RPN the text leaves the line either way, but it enters the entry history only if the flag
    // was set before the evaluation; otherwise it is freed.
    if (rpn) {
        char16_t *kept = TakeKeptEntryText(text);
        char16_t *taken = kept ? kept : line->GetText(true);
        if (rpnTextTaken)
            g_system->PushEntryText(taken);
        else
            std::free(taken);
    } else if (!noInput) {
        last = text;
        // Text kept by a view switch is pushed directly, since the line it was typed in may no
        // longer hold it.
        if (char16_t *kept = TakeKeptEntryText(text))
            g_system->PushEntryText(kept);
        else
            g_system->PushCommandLineHistory();
        if (!line->IsEmpty())
            line->Clear();
    }
    // Home may have been left, or shown anew, meanwhile.
    CHomeList *home = CurrentHomeList();
    if (!home)
        return true;
    if (rpn)
        line->flags |= WindowRpnTextTaken;
    // A window that the program left in front (the terminal, a menu) keeps
    // the focus.
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    // Uses the window shown now, which need not be the one that started the evaluation.
    if (!focus || focus == home || focus == line)
        home->FocusEntryLine();
    return true;
}

void CHomeList::CopyEntryToEntryLine()
{
    if (selection < 0)
        return;
    // Read before the selection is cleared, as the selection is its index.
    char16_t *text = GetEntry(selection, HomeTextStandard);
    selection = -1;
    if (text) {
        TEvent event;
        event.type = kEventText;
        event.text = text;
        OnText(&event);
    }
    std::free(text);
    UpdateMenu(false);
}

void CHomeList::ClosePopup(bool paste)
{
    // The entry must be read while the window exists. Deleting it then returns the focus to the
    // window that had it before, and that window receives the text; no member may be used after
    // the delete.
    char16_t *text = paste && selection >= 0 ? GetEntry(selection, HomeTextStandard) : nullptr;
    delete this;
    if (text && g_desktop && g_desktop->Focus()) {
        TEvent event;
        event.type = kEventText;
        event.text = text;
        g_desktop->Focus()->OnText(&event);
    }
    std::free(text);
}

bool CHomeList::OnText(TEvent *event)
{
    // A pop-up does not take typed text; the view passes it on and moves the focus to the entry
    // line.
    CCommandLine *line = EntryLine();
    if (popup || !line)
        return false;
    if (g_desktop)
        g_desktop->SetFocus(line);
    return line->OnText(event);
}

bool CHomeList::OnEscape(Cwindow *)
{
    if (popup) {
        ClosePopup(false);
        return true;
    }
    // Without a selection the key is reported as not handled; with one, Escape only ends the
    // selection and returns to the newest entry.
    if (selection < 0)
        return false;
    selection = -1;
    scroll = 0;
    UpdateMenu(false);
    if (CCommandLine *line = EntryLine(); line && !line->IsEmpty())
        FocusEntryLine();
    return true;
}

void CHomeList::Refresh() {}

} // namespace HomeScreen
