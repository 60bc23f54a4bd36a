// The entry line's text selection: its soft menu and commands.
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The line the selection keys act on: the focused entry line, else the system's.
CCommandLine *SelectionTarget()
{
    // A focus window of another type makes the cast null and falls through to the system line.
    if (g_desktop)
        if (auto *line = dynamic_cast<CCommandLine *>(g_desktop->Focus()))
            return line;
    return SystemCommandLine();
}

// Shared handler of all the keys below; index is the key's slot in kSelectionMenu, not its text
// number. Slot 2 is empty there, which is why no case 2 exists.
void SelectionKey(const TMenuKey *, int index)
{
    CCommandLine *line = SelectionTarget();
    if (!line)
        return;
    switch (index) {
    case 0: line->SelectionBegin(); break;
    case 1: line->SelectionEnd(); break;
    case 3: line->SelectionAll(); break;
    case 4: line->SelectionCut(); break;
    case 5: line->SelectionCopy(); break;
    default: break;
    }
}

const TMenuKey kBeginKey = {nullptr, 556, {}, SelectionKey, nullptr};
const TMenuKey kEndKey = {nullptr, 402, {}, SelectionKey, nullptr};
const TMenuKey kAllKey = {nullptr, 434, {}, SelectionKey, nullptr};
const TMenuKey kCutKey = {nullptr, 1408, {}, SelectionKey, nullptr};
const TMenuKey kCopyKey = {nullptr, 86, {}, SelectionKey, nullptr};
// The order here must match the cases in SelectionKey: moving a key to another slot changes the
// command it runs.
const TMenuDef kSelectionMenu = {{&kBeginKey, &kEndKey, nullptr, &kAllKey, &kCutKey, &kCopyKey},
                                 menu_mask::kTemporary, nullptr};

// Puts units [from, to) of text on the system clipboard.
void ToClipboard(const char16_t *text, int from, int to)
{
    if (!UiServices().setClipboardText || to <= from)
        return;
    // One extra unit is for the terminator: units 2 to 5 are 3 units, so 4 units or 8 bytes are
    // allocated.
    auto *part = static_cast<char16_t *>(std::malloc((std::size_t(to - from) + 1) * 2));
    if (!part)
        return;
    std::memcpy(part, text + from, std::size_t(to - from) * 2);
    part[to - from] = 0;
    // The copy lives only for the duration of this call and is freed right after it.
    UiServices().setClipboardText(part);
    std::free(part);
}

} // namespace

const TMenuDef &EntrySelectionMenu() { return kSelectionMenu; }

// ---- selection ---------------------------------------------------------------------

void CCommandLine::ResetInputState()
{
    selectionStart = selectionEnd = -1;
    selectedAll = beginMarked = endMarked = selectionDirection = selecting = false;
    lengthAtSelection = 0;
    flags |= kFlagNeedsRepaint;
}

// The first mark puts both ends at the cursor, so a single Begin or End already selects the unit
// there; a later mark moves just its own end. Begin at 5 and End at 2 leave the ends crossed and
// set selectionDirection; SelectedRange puts them in order.
void CCommandLine::MarkSelectionEnd(bool begin)
{
    const int at = GetCursor();
    if (!HasSelection()) {
        selectionStart = selectionEnd = at;
        lengthAtSelection = std::uint32_t(Length());
    }
    if (begin) {
        selectionStart = at;
        beginMarked = true;
    } else {
        selectionEnd = at;
        endMarked = true;
    }
    selectionDirection = selectionEnd < selectionStart;
    flags |= kFlagNeedsRepaint;
}

// Turns the inclusive, possibly crossed ends into a half-open range inside the text. Ends 5 and 2
// in a text of 8 units give from 2, to 6; ends 0 and 8 give 0 to 8. On false, from and to are left
// untouched.
bool CCommandLine::SelectedRange(int &from, int &to)
{
    const int length = Length();
    if (!HasSelection() || length == 0)
        return false;
    from = std::clamp(std::min(selectionStart, selectionEnd), 0, length - 1);
    to = std::clamp(std::max(selectionStart, selectionEnd), 0, length - 1) + 1;
    return true;
}

// Works on the plain text buffer directly, so callers handle the tree form first. Without a
// selection it changes nothing.
void CCommandLine::CutSelectedText(bool copy)
{
    int from = 0, to = 0;
    if (!SelectedRange(from, to))
        return;
    if (copy)
        ToClipboard(text, from, to);
    const int length = Length();
    // Moves the tail with its terminator over the gap; the regions may overlap, hence memmove.
    // Cutting 2 to 4 from "abcdef" moves three units, "ef" and the terminator, leaving "abef".
    std::memmove(text + from, text + to, std::size_t(length - to + 1) * 2);
    cursor = from;
    firstShown = std::min(firstShown, from);
    // An emptied line is handed to SetTextPlainInput while the tree form is available, and returns
    // before the hook and layout calls below.
    if (IsEmpty() && EntryTreeAvailable()) {
        SetTextPlainInput(u"");
        return;
    }
    if (changeHook)
        changeHook(this);
    Relayout();
}

// With a tree, the tree keeps the selection and the line's own marks stay unused; the same split
// holds in the other selection commands.
void CCommandLine::SelectionBegin()
{
    if (IsEmpty())
        return FlashForbidden();
    if (tree) {
        EntryTreeHooks().selection(tree, kEntryTreeAnchor);
        Relayout();
        return;
    }
    MarkSelectionEnd(true);
}

void CCommandLine::SelectionEnd()
{
    if (IsEmpty())
        return FlashForbidden();
    if (tree) {
        EntryTreeHooks().selection(tree, kEntryTreeExtend);
        Relayout();
        return;
    }
    MarkSelectionEnd(false);
}

void CCommandLine::SelectionAll()
{
    if (IsEmpty())
        return FlashForbidden();
    if (tree) {
        EntryTreeHooks().selection(tree, kEntryTreeAll);
        Relayout();
        return;
    }
    // In plain text a second call drops the selection again; the tree branch above has no such
    // toggle.
    if (selectedAll) {
        ResetInputState();
        return;
    }
    const int length = Length();
    selectionStart = 0;
    // One past the last unit, unlike the marks MarkSelectionEnd sets; SelectedRange and Paint
    // clamp it.
    selectionEnd = length;
    lengthAtSelection = std::uint32_t(length);
    selectedAll = true;
    SetCursor(length);
}

namespace {

// Ends a tree cut or copy, so it must run after that operation, which still needs the selection.
// Only a menu marked temporary is popped, as kSelectionMenu is; another current menu stays.
void DropTreeSelection(CCommandLine *line)
{
    EntryTreeHooks().selection(line->tree, kEntryTreeDrop);
    line->ResetInputState();
    Cmenu *menu = SystemMenu();
    if (menu && (menu->current.mask & menu_mask::kTemporary))
        menu->PopMenu(true);
    line->Relayout();
}

} // namespace

void CCommandLine::SelectionCut()
{
    if (IsEmpty())
        return FlashForbidden();
    if (tree) {
        EntryTreeHooks().selection(tree, kEntryTreeCut);
        DropTreeSelection(this);
        return;
    }
    CutSelectedText(true);
    ResetInputState();
}

// Plain text keeps its selection after copying and does nothing when there is none, while the tree
// form drops its selection and flashes when it is empty.
void CCommandLine::SelectionCopy()
{
    if (IsEmpty())
        return FlashForbidden();
    if (tree) {
        if (EntryTreeHooks().isSelectionEmpty(tree))
            return FlashForbidden();
        EntryTreeHooks().selection(tree, kEntryTreeCopy);
        DropTreeSelection(this);
        return;
    }
    int from = 0, to = 0;
    if (SelectedRange(from, to))
        ToClipboard(Text(), from, to);
}
