/*
 * Connects the key handling to the desktop, the entry line and the system views by filling a table
 * of callbacks. InstallKeypadHooks must run once those callbacks are wanted; they then look up
 * g_system and g_desktop afresh on each call, so they hold no state and answer with a neutral
 * value while either is still null. Queries about typed text go to the entry line and its tree,
 * queries about the target go to the focused window. ShowFormPage and EntryContext also serve the
 * UI services table.
 */
#include "Tamsk/home/keypad_hooks.h"

#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/menus/clipboard_popup.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// The system view each view key opens.
struct TViewKey {
    int code;
    int view;
};

constexpr TViewKey kViewKeys[] = {
    {0, SystemViewAppLibrary},   // Apps
    {51, SystemViewAppInfo},     // Shift+Apps
    {56, SystemViewHomeSettings}, // Shift+Home
    {61, SystemViewCasSettings}, // Shift+CAS
    {66, SystemViewMemory},      // Shift+Math
    {83, SystemViewLists},       // Shift+7
    {88, SystemViewMatrices},    // Shift+4
    {93, SystemViewPrograms},    // Shift+1
    {98, SystemViewNotes},       // Shift+0
};

void ShowSystemView(int code)
{
    if (!g_system)
        return;
    // A code that is not in the table falls through and leaves the current view alone.
    for (const TViewKey &key : kViewKeys)
        if (key.code == code) {
            g_system->SetView(SystemViewEntry(key.view));
            return;
        }
}

Cwindow *Focus() { return g_desktop ? g_desktop->Focus() : nullptr; }

CCommandLine *EntryLine() { return g_system ? &g_system->commandLine : nullptr; }

int EntryContext()
{
    CCommandLine *line = EntryLine();
    // The cursor context needs a line, its tree and the installed tree hook; missing one of them
    // gives EntryContextNone, which the UI service below turns into 0.
    if (!line || !line->tree || !EntryTreeHooks().cursorContext)
        return EntryContextNone;
    return EntryTreeHooks().cursorContext(line->tree);
}

bool EntryEmpty()
{
    CCommandLine *line = EntryLine();
    return !line || line->IsEmpty();
}

char16_t CharBeforeCursor()
{
    CCommandLine *line = EntryLine();
    return line ? line->CharBeforeCursor() : 0;
}

bool FocusIsEquationEditor() { return dynamic_cast<CEqw5 *>(Focus()) != nullptr; }

bool FocusTakesSpaces()
{
    Cwindow *focus = Focus();
    return focus && (focus->flags & HomeScreen::WindowRpnEntry);
}

// The Home history view counts as taking text: what is typed there goes on
// in the entry line.
bool FocusTakesText()
{
    Cwindow *focus = Focus();
    return focus && (!(focus->flags & kFlagNoText) || focus == HomeScreen::CurrentHomeList());
}

void ShowTerminal()
{
    if (g_system)
        g_system->terminal.Show();
}

bool ShowFormPage(int page)
{
    Cwindow *focus = Focus();
    // A form that came back with a value half typed: the page asked for
    // shows, the edit ends unfinished.
    if (auto *line = dynamic_cast<CCommandLine *>(focus); line && dynamic_cast<Cdialog *>(line->previousFocus)) {
        // The form behind the entry line takes the place of the focus before the edit closes, so
        // the cast below finds the form and not the line.
        focus = line->previousFocus;
        CloseCommandLineEdit(focus);
    }
    auto *form = dynamic_cast<Cdialog *>(focus);
    if (!form)
        return false;
    form->GoToPage(page);
    return true;
}

} // namespace

void InstallKeypadHooks()
{
    // Starts from the hooks already set, so a member that is not assigned here keeps its value
    // when the table is written back.
    TSystemKeyHooks keys = SystemKeyHooks();
    keys.showSystemView = ShowSystemView;
    keys.showTerminal = ShowTerminal;
    keys.showFormPage = ShowFormPage;
    keys.entryContext = EntryContext;
    keys.entryEmpty = EntryEmpty;
    keys.charBeforeCursor = CharBeforeCursor;
    keys.focusIsEquationEditor = FocusIsEquationEditor;
    keys.focusTakesSpaces = FocusTakesSpaces;
    keys.focusTakesText = FocusTakesText;
    SetSystemKeyHooks(keys);

    UiServices().showFormPage = ShowFormPage;
    // Without a tree the entry line counts as a plain (two-dimensional) place.
    UiServices().entryCursorContext = [] {
        const int context = EntryContext();
        return context == EntryContextNone ? 0 : context;
    };
    clipboardPopup::InstallClipboardPopup();
}
