// The entry line's typed text, keys, pointer and escape.
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string_view>

namespace {

// Key codes the line handles besides the named ones.
enum : int {
    kKeyShiftedEsc = 55,
    kKeyShiftedLeft = 58,
    kKeyShiftedRight = 59,
    kKeyShiftedView = 60,
    kKeyShiftedBackspace = 70,
    kKeyAlphaLeft = 109,
    kKeyAlphaRight = 110,
};

// Insertion options of a text event the tree form reads.
constexpr std::uint32_t kOptionNoAns = 1u << 2;
constexpr std::uint32_t kOptionRpnEnter = 1u << 3;
constexpr std::uint32_t kOptionRpnScratch = 1u << 5;

// Alpha Left and Right move this many characters.
constexpr int kPageCharacters = 22;

// Texts before which an empty line first gets "Ans".
bool IsLeadingOperator(const char16_t *text)
{
    static constexpr std::u16string_view kOperators[] = {
        u"+", u"-", u"*", u"/", u"^", u"\u00B2", u"\u25B6", u"\uE004", u"^2",
    };
    if (!text)
        return false;
    // The whole text must match: "+" and "^2" count as leading operators, "+1" does not.
    const std::u16string_view typed(text);
    return std::find(std::begin(kOperators), std::end(kOperators), typed) != std::end(kOperators);
}

bool SystemMenuIsTemporary()
{
    Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary);
}

bool IsRpnEntry() { return UiServices().rpnEntry && UiServices().rpnEntry(); }

// Repeat arguments: a cursor step, Backspace, or the tree's key.
constexpr int kRepeatBackspace = 0;
// Distinct from the cursor steps -1 and 1 that share the same argument.
constexpr int kRepeatTreeKey = 2;

// Does one step of a held key and returns 1 if it had an effect, else 0. The special arguments are
// tested first, since whatever is left is added to the cursor.
int RepeatKey(Cwindow *focus, int argument, int code)
{
    auto *line = dynamic_cast<CCommandLine *>(focus);
    if (!line)
        return 0;
    if (argument == kRepeatTreeKey) {
        if (!line->tree)
            return 0;
        // Only the key code reaches this function, so the event for the tree is built anew.
        TEvent key;
        key.type = kEventKey;
        key.key = code;
        const bool taken = EntryTreeHooks().keyEvent(line->tree, key, line);
        if (taken) {
            line->flags |= kEntryCursorShown;
            line->Relayout();
        }
        return taken ? 1 : 0;
    }
    if (argument == kRepeatBackspace) {
        const int before = line->GetCursor();
        line->Backspace();
        // Backspace returns whether text remains, not whether it deleted, so the effect is read
        // from the cursor.
        return before > 0 && line->GetCursor() < before ? 1 : 0;
    }
    const int before = line->GetCursor();
    line->SetCursor(before + argument);
    return line->GetCursor() != before ? 1 : 0;
}

} // namespace

// ---- typed text --------------------------------------------------------------------

bool CCommandLine::OnText(TEvent *event)
{
    if (textHook && textHook(this, event, true))
        return true;
    // In the plain form "+" typed on an empty line becomes "Ans+" in a single insertion.
    if (!tree)
        return InsertText(IsEmpty() && IsLeadingOperator(event->text), event->text, event->cursor);
    const bool rpn = IsRpnEntry();
    // In RPN entry the text is also handed to the scratch service, but only when the cursor
    // directly follows a character other than a blank.
    if (rpn && (event->options & kOptionRpnScratch)) {
        const char16_t before = CharBeforeCursor();
        if (before && before != u' ' && UiServices().setEntryScratch)
            UiServices().setEntryScratch(event->text);
    }
    // "Ans" goes in as a text event of its own, so the operator that follows finds it already in
    // the tree. RPN entry and kOptionNoAns suppress it.
    if (EntryTreeHooks().isEmpty(tree) && !rpn && !(event->options & kOptionNoAns) && IsLeadingOperator(event->text)) {
        TEvent ans;
        ans.type = kEventText;
        ans.text = u"Ans";
        EntryTreeHooks().textEvent(tree, ans, this);
    }
    if (!EntryTreeHooks().textEvent(tree, *event, this))
        return false;
    flags |= kEntryCursorShown;
    Relayout();
    // In RPN entry such a text is followed by an Enter of its own, unless the cursor context is 0,
    // 1 or 3. It goes through OnKey so that the key hook sees it like a typed Enter.
    if (rpn && (event->options & kOptionRpnEnter)) {
        const int context = EntryTreeHooks().cursorContext(tree);
        if (context != 0 && context != 1 && context != 3) {
            TEvent enter;
            enter.type = kEventKey;
            enter.key = kKeyEnter;
            OnKey(&enter);
        }
    }
    return true;
}

// ---- keys --------------------------------------------------------------------------

bool CCommandLine::OnKey(TEvent *event)
{
    // The order matters: a borrower's hook can take a key such as Enter or Esc before the line
    // acts on it, and the base class gets only what the hook, the line and the help lookup leave.
    if (keyHook && keyHook(this, event, true))
        return true;
    if (HandleOwnKey(event))
        return true;
    if (event->KeyCode() == kKeyHelp && UiServices().helpTopicForWord) {
        const int topic = UiServices().helpTopicForWord(Text(), GetCursor());
        // Without a positive topic for the word at the cursor, the Help key goes on to the base
        // class.
        if (topic > 0) {
            if (UiServices().openHelp)
                UiServices().openHelp(topic);
            return true;
        }
    }
    return Cwindow::OnKey(event);
}

bool CCommandLine::HandleOwnKeyCode(int code)
{
    TEvent event;
    event.type = kEventKey;
    event.key = code;
    return HandleOwnKey(&event);
}

namespace {

// The tree form's keys.
bool TreeKey(CCommandLine *line, TEvent *event)
{
    const int code = event->KeyCode();
    switch (code) {
    case kKeyLeft:
    case kKeyRight:
    case kKeyBackspace:
    case kKeyShiftedBackspace:
        // These keys count as taken even when the tree has nothing to move or delete.
        FocusWithKeyRepeat(*event, line, RepeatKey, kRepeatTreeKey);
        return true;
    case kKeyShiftedView:
        // Selecting starts only while an entry line has the focus and no temporary menu is up;
        // otherwise the key is left to the caller.
        if (!dynamic_cast<CCommandLine *>(g_desktop ? g_desktop->Focus() : nullptr) || SystemMenuIsTemporary())
            return false;
        // Must come before the flags are set, because it clears them.
        line->ResetInputState();
        line->selecting = line->beginMarked = true;
        EntryTreeHooks().selection(line->tree, kEntryTreeBegin);
        PushSystemMenu(&EntrySelectionMenu());
        line->Relayout();
        return true;
    default: break;
    }
    if (!EntryTreeHooks().keyEvent(line->tree, *event, line))
        return false;
    line->flags |= kEntryCursorShown;
    line->Relayout();
    return true;
}

} // namespace

// Empties the line and ends any selection. The desktop's cursor is hidden only if this line has
// the focus, as it may otherwise belong to another window.
void CCommandLine::ClearForEscape()
{
    Clear();
    flags &= ~kEntryCursorShown;
    if (g_desktop && IsFocusWindow(this))
        g_desktop->HideCursor();
    ResetInputState();
}

bool CCommandLine::HandleOwnKey(TEvent *event)
{
    if (!event || event->type != kEventKey)
        return false;
    if (tree)
        return TreeKey(this, event);
    const int code = event->KeyCode();
    switch (code) {
    case kKeyEsc:
    case kKeyOn:
        // Under a temporary menu the key is left unhandled and the text stays, so OnKey passes it
        // on to the base class.
        if (SystemMenuIsTemporary())
            return false;
        ClearForEscape();
        return true;
    case kKeyLeft:
    case kKeyRight:
        FocusWithKeyRepeat(*event, this, RepeatKey, code == kKeyLeft ? -1 : 1);
        return true;
    case kKeyBackspace:
        // A marked selection is removed as a whole, once and without key repeat; otherwise single
        // characters go.
        if (HasMarkedSelection()) {
            CutSelectedText(false);
            ResetInputState();
        } else {
            FocusWithKeyRepeat(*event, this, RepeatKey, kRepeatBackspace);
        }
        return true;
    case kKeyShiftedEsc:
        // Under a temporary menu the system's entry line is emptied along with this one; the
        // comparison with this avoids clearing the same line twice.
        if (SystemMenuIsTemporary())
            if (CCommandLine *system = SystemCommandLine(); system && system != this)
                system->ClearForEscape();
        ClearForEscape();
        return true;
    case kKeyShiftedLeft: SetCursor(0); return true;
    case kKeyShiftedRight: SetCursor(Length()); return true;
    case kKeyShiftedView:
        if (!dynamic_cast<CCommandLine *>(g_desktop ? g_desktop->Focus() : nullptr) || SystemMenuIsTemporary())
            return false;
        ResetInputState();
        selecting = true;
        MarkSelectionEnd(true);
        PushSystemMenu(&EntrySelectionMenu());
        return true;
    case kKeyAlphaLeft: {
        const int at = GetCursor();
        // The first press goes to just after the first shown character, and a press from there
        // goes back 22. With firstShown 30 and the cursor at 45, the cursor moves to 31, then to
        // 9; SetCursor stops it at 0.
        SetCursor(at == firstShown + 1 ? at - kPageCharacters : firstShown + 1);
        return true;
    }
    case kKeyAlphaRight: SetCursor(GetCursor() + kPageCharacters); return true;
    default: return false;
    }
}

// ---- pointer and escape ------------------------------------------------------------

bool CCommandLine::OnPointer(TEvent *event, bool fromPopup)
{
    // The plain form leaves the pointer to the base class.
    if (tree) {
        const bool taken = EntryTreeHooks().mouseEvent(tree, *event, this);
        if (taken)
            Relayout();
        return taken;
    }
    return Cwindow::OnPointer(event, fromPopup);
}

// An escape hook replaces the default of ending the borrowed edit. CloseCommandLineEdit resets the
// hook, so it serves one edit only.
bool CCommandLine::OnEscape(Cwindow *window)
{
    if (escapeHook)
        escapeHook(window);
    else
        CloseCommandLineEdit(previousFocus);
    return true;
}
