// The input form's soft menus. Labels are asked of the form at each paint,
// so that one static table serves every form and every field.
#include "Tamsk/ui/forms/input_form_menu.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// Supplies the soft keys of a form and of an entry-line edit. The keys hold no form, so their
// label, draw and action callbacks find it through FocusedForm at the moment of use and do nothing
// when there is none. ShowFormMenu installs the form's keys or the page's own menu, while
// StartEditing hands the edit menu to the command line. Its Cancel and OK end the edit, whereas
// those of the form menu close the form itself.
constexpr std::uint32_t kStringPage = 10;
constexpr std::uint32_t kStringEdit = 13;
constexpr std::uint32_t kStringChoose = 14;
constexpr std::uint32_t kStringCheckKey = 15;

// An empty label stands for a key that doesn't apply to the current field; the key keeps its place
// in the menu.
const char16_t *EditLabel(const TMenuKey *)
{
    Cdialog *form = FocusedForm();
    return form && form->CurrentIsEditable() ? UiString(kStringEdit) : u"";
}

// One key serves both kinds. checkCount is tested because the current kind can be the check kind
// on a page without check boxes.
const char16_t *ChooseLabel(const TMenuKey *)
{
    Cdialog *form = FocusedForm();
    if (!form || !form->HasFields())
        return u"";
    if (form->state->currentKind == kDialogChoose)
        return UiString(kStringChoose);
    if (form->state->currentKind == kDialogCheck && form->page->checkCount)
        return UiString(kStringCheckKey);
    return u"";
}

const char16_t *CancelLabel(const TMenuKey *)
{
    Cdialog *form = FocusedForm();
    return form && form->IsModal() ? UiString(kStringCancel) : u"";
}

const char16_t *OkLabel(const TMenuKey *)
{
    Cdialog *form = FocusedForm();
    return form && form->IsModal() ? UiString(kStringOk) : u"";
}

void DrawTab(Cwindow *window, int x, int y, int width, int height)
{
    window->Rect(x, y, width, height, ThemeColour(kThemeSeparator), ThemeColour(kThemeBackground));
}

// With fewer than two pages it returns false before painting. On the first page, or where going
// back is barred, the tab is drawn without its arrow.
bool DrawPreviousKey(const TMenuKey *, int, Cwindow *window, int x, int y, int width, int height)
{
    Cdialog *form = FocusedForm();
    if (!form || form->PageCount() < 2)
        return false;
    DrawTab(window, x, y, width, height);
    if (form->page->previous && !(form->page->flags & dialog_page::kNoPrevious)) {
        const int cx = x + width / 2 - 3, cy = y + height / 2;
        // Five vertical lines of 1, 3, 5, 7 and 9 pixels form a triangle that points left;
        // DrawNextKey steps cx the other way to point right.
        for (int i = 0; i < 5; ++i)
            window->VLine(cx + i, cy - i, cy + i, ThemeColour(kThemeText), 255);
    }
    return true;
}

// Also writes the page count, as a raised number, a fraction slash and a lowered number.
bool DrawNextKey(const TMenuKey *, int, Cwindow *window, int x, int y, int width, int height)
{
    Cdialog *form = FocusedForm();
    if (!form || form->PageCount() < 2)
        return false;
    DrawTab(window, x, y, width, height);
    if (form->page->next) {
        const int cx = x + width - 11, cy = y + height / 2;
        for (int i = 0; i < 5; ++i)
            window->VLine(cx - i, cy - i, cy + i, ThemeColour(kThemeText), 255);
    }
    char16_t text[40] = {};
    char16_t *write = text;
    // The word stops at 24 characters, which leaves 16 of the 40 for the space, the two numbers,
    // the slash and the terminator.
    for (const char16_t *p = UiString(kStringPage); p && *p && write < text + 24; ++p)
        *write++ = *p;
    *write++ = u' ';
    // PageIndex counts from 0, so the first of three pages shows as 1 over 3.
    write = AppendSuperscript(form->PageIndex() + 1, write);
    *write++ = u'\u2044';
    write = AppendSubscript(form->PageCount(), write);
    *write = 0;
    // The text box starts 44 pixels left of this key and is 87 wide, so the count is centred
    // across the border with the previous-page tab.
    window->DrawText(text, x - 44, y + (height - GetFontHeight(3)) / 2,
                     TextOptions(87, 3, ThemeColour(kThemeText), 0, text_option::kCentre));
    return true;
}

void EditKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->EditAction();
}
void ChooseKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->ChooseOrToggle();
}
void PreviousKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->PreviousPage();
}
void NextKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->NextPage();
}
void CancelKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->Close(false);
}
void OkKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->Close(true);
}

// Drops the entry and leaves the form open, unlike CancelKey.
void EditCancelKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        CloseCommandLineEdit(form);
}
// The same path as Enter in FormEntryKeyHook, so both ways of accepting follow the same rules.
void EditOkKey(const TMenuKey *, int)
{
    if (Cdialog *form = FocusedForm())
        form->AcceptEntry();
}

const TMenuKey kEditKey{EditLabel, 0, {}, EditKey, nullptr};
const TMenuKey kChooseKey{ChooseLabel, 0, {}, ChooseKey, nullptr};
// The page tabs have a draw callback in place of a label, since their look depends on the page's
// neighbours.
const TMenuKey kPreviousKey{nullptr, 0, {}, PreviousKey, DrawPreviousKey};
const TMenuKey kNextKey{nullptr, 0, {}, NextKey, DrawNextKey};
const TMenuKey kCancelKey{CancelLabel, 0, {}, CancelKey, nullptr};
const TMenuKey kOkKey{OkLabel, 0, {}, OkKey, nullptr};
const TMenuDef kFormMenu{{&kEditKey, &kChooseKey, &kPreviousKey, &kNextKey, &kCancelKey, &kOkKey}, 0, nullptr};

// These labels don't depend on the form, so they are fixed string ids.
const TMenuKey kEditCancel{nullptr, kStringCancel, {}, EditCancelKey, nullptr};
const TMenuKey kEditOk{nullptr, kStringOk, {}, EditOkKey, nullptr};
// Four blank keys keep Cancel and OK in the fifth and sixth places, where the form menu has them
// too.
const TMenuDef kEditMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kEditCancel, &kEditOk},
                         0, nullptr};

} // namespace

// During an edit the focus is on the command line, so the form is taken from its previousFocus.
// The result is null if neither window leads to a form; callers must test it.
Cdialog *FocusedForm()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *form = dynamic_cast<Cdialog *>(focus))
        return form;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        return dynamic_cast<Cdialog *>(line->previousFocus);
    return nullptr;
}

const TMenuDef &FormMenu() { return kFormMenu; }

const TMenuDef &FormEditMenu()
{
    return kEditMenu;
}

void Cdialog::ShowFormMenu()
{
    SetSystemMenu(page && page->menu ? page->menu : &kFormMenu);
    // Marked for repaint even when the same table is set again, because its labels follow the
    // current field and page.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}
