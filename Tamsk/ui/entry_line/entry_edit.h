// The borrowed entry-line edit the numeric views and the column editor share:
// its key hook, its soft menu (Cancel, OK), its opening and its end with the
// editor. TEditor has AcceptEdit() and CancelEdit(); Focused returns the
// focused TEditor or null.
#pragma once

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

// Runs before the entry line's own handling while a value of a TEditor is edited:
// Enter accepts, On (or Esc on an empty line) cancels, view switches are refused.
template <class TEditor> bool EntryEditKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    auto *editor = line ? dynamic_cast<TEditor *>(line->previousFocus) : nullptr;
    if (!editor)
        return false;
    const int code = event->KeyCode();
    if (code == kKeyEnter) {
        editor->AcceptEdit();
        return true;
    }
    if (code == kKeyOn || (code == kKeyEsc && line->IsEmpty())) {
        editor->CancelEdit();
        return true;
    }
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return false;
}

template <class TEditor, TEditor *(*Focused)()> void EntryEditCancelKey(const TMenuKey *, int)
{
    if (TEditor *editor = Focused())
        editor->CancelEdit();
}

template <class TEditor, TEditor *(*Focused)()> void EntryEditOkKey(const TMenuKey *, int)
{
    if (TEditor *editor = Focused())
        editor->AcceptEdit();
}

// The soft menu of the edit: four blank keys, Cancel and OK.
template <class TEditor, TEditor *(*Focused)()> const TMenuDef &EntryEditMenu()
{
    static const TMenuKey cancel{nullptr, kStringCancel, {}, EntryEditCancelKey<TEditor, Focused>, nullptr};
    static const TMenuKey ok{nullptr, kStringOk, {}, EntryEditOkKey<TEditor, Focused>, nullptr};
    static const TMenuDef menu = {{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &cancel, &ok},
                                  0,
                                  nullptr};
    return menu;
}

// Ends an edit that still borrows the entry line for owner, from the owner's
// destructor: a view deleted while its edit is open (a switch of view made
// by other than its keys) leaves the line empty, as closing the edit does.
inline void EndEntryEditOf(Cwindow *owner)
{
    CCommandLine *line = SystemCommandLine();
    if (!line || line->previousFocus != owner)
        return;
    if (!line->IsHidden())
        CloseCommandLineEdit(owner);
    line->previousFocus = nullptr;
}

// Lends the entry line to the focused TEditor with firstText typed into it;
// the owner keeps ownerMinimumHeight. False when there is no entry line.
template <class TEditor, TEditor *(*Focused)()>
bool OpenEntryEdit(TEditor *owner, const char16_t *firstText, int ownerMinimumHeight)
{
    if (!SystemCommandLine())
        return false;
    TEvent event;
    event.type = kEventText;
    event.text = firstText ? firstText : u"";
    const bool rpn = UiServices().rpnEntry && UiServices().rpnEntry();
    EditInCommandLine(owner, &EntryEditMenu<TEditor, Focused>(), EntryEditKeyHook<TEditor>, &event, rpn,
                      ownerMinimumHeight, nullptr, false, false);
    return true;
}
