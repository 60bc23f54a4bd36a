/*
 * Builds the two six-key menus of the spreadsheet grid, one for moving about the cells and one for
 * the entry line. The keys are constant tables that pair a fixed label or a label callback with an
 * action callback. Callbacks hold no state: they look up the current view, sheet or entry line
 * when called, so labels follow the cursor, the selection and the modes. Where a key's use depends
 * on the cell or selection, its action tests the condition again and flashes a refusal if it does
 * not hold.
 */
#include "Tamsk/apps/spreadsheet/sheet_grid_menus.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/apps/spreadsheet/sheet_sort.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <string>
#include <vector>

namespace spreadsheet {

namespace {

// Null when no grid view is open, and possibly with one open, so callers test the sheet itself.
TSheetAppData *MenuViewSheet()
{
    CSpreadsheet *view = CurrentGridView();
    return view ? view->Sheet() : nullptr;
}

bool CursorHasContent()
{
    TSheetAppData *sheet = MenuViewSheet();
    const TSheetCell *cell = sheet ? sheet->GetRecord(sheet->cursorRow, sheet->cursorColumn, false) : nullptr;
    return cell && cell->HasContent();
}

// Row 0 and column 0 are the headers, so a selection that takes in whole rows, whole columns or
// the entire sheet is not offered for sorting.
bool SortOffered()
{
    TSheetAppData *sheet = MenuViewSheet();
    if (!sheet || !sheet->selectionActive)
        return false;
    const TSheetRect r = SelectionRect(*sheet);
    return r.row1 > 0 && r.column1 > 0;
}

// Evaluates the cursor cell to learn whether it has a value, so asking for the sixth key's label
// can run a formula.
bool ShowOffered()
{
    TSheetAppData *sheet = MenuViewSheet();
    if (!sheet || sheet->selectionActive)
        return false;
    TVexaObj *value = EvaluateCell(sheet->cursorRow, sheet->cursorColumn);
    const bool shown = !IsEmptyValue(value);
    // The evaluated object is held by this function, so its reference is dropped once the
    // emptiness test is done.
    DropObjectRef(value);
    return shown;
}

// ---- The grid's keys ----

const char16_t *EditText(const TMenuKey *) { return CursorHasContent() ? u"Edit" : nullptr; }
const char16_t *FormatText(const TMenuKey *) { return u"Format"; }
const char16_t *GoToText(const TMenuKey *) { return u"Go To"; }
// The bullet marks that selecting is switched on; the key toggles it.
const char16_t *SelectText(const TMenuKey *)
{
    TSheetAppData *sheet = MenuViewSheet();
    return sheet && sheet->selectionActive ? u"Sel\u2022" : u"Select";
}
// The arrow shows the direction now set in the sheet's modes, down or right.
const char16_t *GoText(const TMenuKey *)
{
    TSheetAppData *sheet = MenuViewSheet();
    return sheet && (sheet->modes & SheetModeGoDown) ? u"Go \u2193" : u"Go \u2192";
}
// The sixth key has two uses that exclude each other: Sort while a selection is active, Show
// without one. Null is given when the one in question does not apply.
const char16_t *SixthText(const TMenuKey *)
{
    TSheetAppData *sheet = MenuViewSheet();
    if (sheet && sheet->selectionActive)
        return SortOffered() ? u"Sort" : nullptr;
    return ShowOffered() ? u"Show" : nullptr;
}

void EditAction(const TMenuKey *, int)
{
    if (CSpreadsheet *view = CurrentGridView(); view && CursorHasContent())
        view->EditCursorCell();
    else
        FlashForbidden();
}
// A key's action on the grid view (none when it is closed).
template <void (CSpreadsheet::*Action)()>
void OnGridView(const TMenuKey *, int)
{
    // The method is a template argument, so each instance is a plain function that fits a key's
    // action pointer and needs no data of its own.
    if (CSpreadsheet *view = CurrentGridView())
        (view->*Action)();
}

void FormatAction(const TMenuKey *, int) { OpenFormatMenu(); }
void GoToAction(const TMenuKey *, int) { OpenGoTo(); }
// Follows the same split as SixthText, so the action matches the label. It needs the same tests to
// stay in step if either is changed.
void SixthAction(const TMenuKey *, int)
{
    TSheetAppData *sheet = MenuViewSheet();
    CSpreadsheet *view = CurrentGridView();
    if (sheet && view && sheet->selectionActive && SortOffered())
        OpenSortMenu();
    else if (sheet && view && !sheet->selectionActive && ShowOffered())
        view->ShowValue();
    else
        FlashForbidden();
}

// Grid keys leave the fixed label empty and supply a callback, which is asked for the text
// instead.
const TMenuKey kEditKey = {EditText, 0, {}, EditAction, nullptr};
const TMenuKey kFormatKey = {FormatText, 0, {}, FormatAction, nullptr};
const TMenuKey kGoToKey = {GoToText, 0, {}, GoToAction, nullptr};
const TMenuKey kSelectKey = {SelectText, 0, {}, OnGridView<&CSpreadsheet::ToggleSelection>, nullptr};
const TMenuKey kGoKey = {GoText, 0, {}, OnGridView<&CSpreadsheet::ToggleGoDown>, nullptr};
const TMenuKey kSixthKey = {SixthText, 0, {}, SixthAction, nullptr};

// ---- The entry line's keys ----

const char16_t *CasText(const TMenuKey *)
{
    CSpreadsheet *view = CurrentGridView();
    return view && view->casEntry ? u"CAS\u2022" : u"CAS";
}

void CasAction(const TMenuKey *, int)
{
    if (CSpreadsheet *view = CurrentGridView())
        view->casEntry = !view->casEntry;
    // CasText reads the flag just switched, so the menu has to be painted again for the bullet to
    // appear or go.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}
void DollarAction(const TMenuKey *, int)
{
    if (CCommandLine *line = SystemCommandLine())
        line->InsertText(false, u"$", 0);
}

// Keys with a fixed label have no text callback; CAS needs one for its bullet. The menus below
// store the addresses of these objects, which therefore have to last as long as the program.
const TMenuKey kNameKey = {nullptr, 0, u"Name", OnGridView<&CSpreadsheet::NameFromLine>, nullptr};
const TMenuKey kCasKey = {CasText, 0, {}, CasAction, nullptr};
const TMenuKey kDollarKey = {nullptr, 0, u"$", DollarAction, nullptr};
const TMenuKey kCancelKey = {nullptr, 0, u"Cancel", OnGridView<&CSpreadsheet::CancelEdit>, nullptr};
const TMenuKey kOkKey = {nullptr, 0, u"OK", OnGridView<&CSpreadsheet::Commit>, nullptr};

} // namespace

// Built on the first call and kept, so the reference handed out stays valid.
const TMenuDef &GridMenu()
{
    static const TMenuDef menu = {{&kEditKey, &kFormatKey, &kGoToKey, &kSelectKey, &kGoKey, &kSixthKey}, 0, nullptr};
    return menu;
}

// Without a name key its place is taken by a blank one, so CAS, $, Cancel and OK keep their
// positions in both menus.
const TMenuDef &EntryMenu(bool withName)
{
    static const TMenuDef named = {{&kNameKey, &kCasKey, &kDollarKey, &BlankMenuKey(), &kCancelKey, &kOkKey}, 0,
                                   nullptr};
    static const TMenuDef plain = {{&BlankMenuKey(), &kCasKey, &kDollarKey, &BlankMenuKey(), &kCancelKey, &kOkKey},
                                   0, nullptr};
    return withName ? named : plain;
}

} // namespace spreadsheet
