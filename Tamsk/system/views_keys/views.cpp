// View switching of the system object: the system views' table, SetView
// with its exam check and leave/enter hooks, going Home or to the CAS,
// closing the popups above a view, and the way back to the Home screen.
#include "Tamsk/system/views_keys/views.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/char_chooser.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/title_popups.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <typeinfo>

namespace {

TViewHooks g_viewHooks;
TAppViewEntry g_systemViews[SystemViewCount];

// Closing stops after this many windows, in case one will not go.
constexpr int kMaxClosings = 64;
constexpr int kReturnHomeTries = 20;

bool g_tableReady = false;

// Fills the table on first use and returns at once afterwards, so hooks installed later are not
// wiped. Both table accessors call it first, whichever runs earliest.
void PrepareTable()
{
    if (g_tableReady)
        return;
    for (int i = 0; i < SystemViewCount; ++i) {
        g_systemViews[i] = TAppViewEntry{};
        g_systemViews[i].app = -1;
        g_systemViews[i].view = i;
    }
    g_tableReady = true;
}

const TAppViewEntry *HomeView() { return SystemViewEntry(SystemViewHome); }

// typeid matches the exact dynamic type, so a class derived from CMessageBox is not taken for one,
// as it would be with dynamic_cast.
bool IsExactMessageBox(const Cwindow *window) { return window && typeid(*window) == typeid(CMessageBox); }

// Closes the focused window when it is one of the popups a view switch
// closes; false when it is none of them.
bool CloseFocusedPopup(Cwindow *focus)
{
    if (IsExactMessageBox(focus)) {
        static_cast<CMessageBox *>(focus)->Close(0);
        return true;
    }
    if (auto *box = dynamic_cast<CChoose2 *>(focus)) {
        // A full-screen list counts as a screen, not a popup: false ends the closing loop with the
        // box still open.
        if (box->flags & choose_flag::kFullScreen)
            return false;
        delete box;
        return true;
    }
    if (dynamic_cast<CCharChooser *>(focus) || dynamic_cast<CTitleDetailArea *>(focus)) {
        focus->OnEscape(focus);
        return true;
    }
    // A null focus also gets here, since the tests above all fail on null; the hook then decides
    // alone.
    return g_viewHooks.closeChat && g_viewHooks.closeChat();
}

// Every message box of exactly that class among the desktop's children,
// removed without its callback.
void RemoveMessageBoxes()
{
    if (!g_desktop)
        return;
    // Deleting a child changes the list being walked, so the scan starts over after each removal
    // and ends with a pass that finds nothing.
    for (bool removed = true; removed;) {
        removed = false;
        for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling) {
            Cwindow *window = child->AsWindow();
            if (IsExactMessageBox(window)) {
                delete window;
                removed = true;
                break;
            }
        }
    }
}

bool CloseHelp() { return g_viewHooks.closeHelp && g_viewHooks.closeHelp(); }

bool CloseTerminal(CSystem &system)
{
    if (system.terminal.IsHidden())
        return false;
    system.terminal.Hide();
    return true;
}

bool ViewSwitcher(const TAppViewEntry *entry) { return g_system && g_system->SetView(entry); }

} // namespace

// The pointers go into a static array, so an entry keeps its address when its hooks are replaced,
// and SetView can compare entries by address.
const TAppViewEntry *SystemViewEntry(int index)
{
    PrepareTable();
    return index >= 0 && index < SystemViewCount ? &g_systemViews[index] : nullptr;
}

bool InstallSystemView(int index, const TAppViewEntry &entry)
{
    PrepareTable();
    if (index < 0 || index >= SystemViewCount)
        return false;
    TAppViewEntry &slot = g_systemViews[index];
    slot = entry;
    // Set after the copy, because IsSystemView relies on them: an entry with app 3 and view 0
    // installed at index 9 is stored as app -1, view 9.
    slot.app = -1;
    slot.view = index;
    return true;
}

void ResetSystemViews()
{
    g_tableReady = false;
    PrepareTable();
}

const TAppViewEntry *GetCurrentView() { return g_system ? g_system->currentView : nullptr; }

void RefreshHomeView()
{
    if (g_system && g_system->IsSystemView(SystemViewHome) && g_system->homeListWindow)
        g_system->homeListWindow->PaintTree();
}

void SetViewHooks(const TViewHooks &hooks) { g_viewHooks = hooks; }

const TViewHooks &ViewHooks() { return g_viewHooks; }

// Null means Home. False comes back only when the popups could not be closed; a view refused by
// the exam check still gives true, with Home shown instead.
bool CSystem::SetView(const TAppViewEntry *entry)
{
    if (!entry)
        entry = HomeView();
    // Choosing the current view again returns before any popup is closed.
    if (entry == currentView)
        return true;
    bool terminalClosed = false;
    if (!CloseAllPopups(&terminalClosed))
        return false;
    if (entry->examBit != 0 && examState.IsDisabled(entry->examBit)) {
        FlashForbidden();
        entry = HomeView();
    }
    // Tested again because the exam check may have turned the request into Home while Home is
    // already showing; leave and enter are then skipped.
    if (entry != currentView) {
        LeaveView(entry);
        if (CCommandLine *line = SystemCommandLine())
            line->Hide();
        // Set after the old view's leave hook and before the new one's enter hook, so each hook
        // sees its own view as current.
        currentView = entry;
        if (entry->enter)
            entry->enter(entry);
        // The enter hook may itself switch views; this entry's record must not then be applied to
        // another view's screen.
        if (currentView == entry)
            GiveBackViewState(*this, entry);
    }
    if (terminalClosed)
        terminal.Show();
    return true;
}

void CSystem::LeaveView(const TAppViewEntry *next)
{
    if (!currentView)
        return;
    // Taken before the leave hook runs, while the focused list or form that the record describes
    // is still there.
    KeepViewState(*this, currentView);
    if (currentView->leave)
        currentView->leave(next);
}

void CSystem::GoHome()
{
    // Set first so that Home's enter hook already sees the mode. When Home is current, SetView
    // returns at once and only the mode changes.
    settings.casMode = 0;
    SetView(nullptr);
}

bool CSystem::GoCAS()
{
    // Checked before the mode is written, so a refusal leaves both mode and view as they were.
    if (examState.IsDisabled(ExamFeatureCas)) {
        FlashForbidden();
        return false;
    }
    settings.casMode = 1;
    return SetView(nullptr);
}

bool CSystem::IsSystemView(int index) const
{
    // The index alone is not enough, as an app's view can have the same one; app -1 marks the
    // system's own.
    return currentView && currentView->app == -1 && currentView->view == index;
}

bool CSystem::IsRPNEntry() const
{
    return settings.EntryMode() == 2 && !casViewShown && !IsSystemView(SystemViewProgramEditor) &&
           !IsSystemView(SystemViewNoteEditor);
}

bool CSystem::CloseAllPopups(bool *terminalClosed)
{
    // Inside a nested event loop nothing is closed and *terminalClosed is not written, so the
    // caller must initialise it.
    if (eventLoopDepth > 1)
        return false;
    if (terminalClosed)
        *terminalClosed = false;
    // The terminal first: it may show over help, whose closing would
    // otherwise hide it without a word.
    for (int closings = 0; closings < kMaxClosings; ++closings) {
        if (CloseTerminal(*this)) {
            if (terminalClosed)
                *terminalClosed = true;
            continue;
        }
        if (CloseHelp())
            continue;
        if (!g_desktop || !CloseFocusedPopup(g_desktop->Focus()))
            break;
    }
    // The loop above only reaches focused windows; message boxes without the focus are removed
    // here.
    RemoveMessageBoxes();
    return true;
}

bool CSystem::ReturnToHome()
{
    // Unlike CloseAllPopups, this hides the terminal and help even when a nested event loop then
    // makes it return false.
    CloseTerminal(*this);
    CloseHelp();
    if (eventLoopDepth > 1)
        return false;
    for (int i = 0; i < kReturnHomeTries; ++i) {
        // Read anew on each pass, since the escape sent below can close the window that had the
        // focus.
        Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
        // A Home list still being edited does not count as arrived; it gets an escape too, and is
        // checked again on the next pass.
        if (focus && focus == homeListWindow && !(g_viewHooks.homeListEditing && g_viewHooks.homeListEditing()))
            return true;
        if (focus)
            focus->OnEscape(focus);
    }
    return false;
}

void InstallViewServices()
{
    PrepareTable();
    SetViewSwitcher(ViewSwitcher);
    InstallEventLoopServices();

    TUiServices &ui = UiServices();
    // g_system is tested when the hook is called, so the services can be installed before a system
    // exists.
    ui.goHome = [] {
        if (g_system)
            g_system->GoHome();
    };
    ui.returnToHome = [] { return g_system && g_system->ReturnToHome(); };
    ui.simulateKey = [](int code) {
        if (g_system)
            g_system->SimulateKey(code);
    };
    ui.isSystemView = [](int view) { return g_system && g_system->IsSystemView(view); };
    ui.rpnEntry = [] { return g_system && g_system->IsRPNEntry(); };

    // Starts from the hooks already set, so those not assigned here are kept.
    TSystemKeyHooks keys = SystemKeyHooks();
    keys.goHome = ui.goHome;
    keys.goCas = [] {
        if (g_system)
            g_system->GoCAS();
    };
    keys.returnToHome = ui.returnToHome;
    keys.isSystemView = ui.isSystemView;
    keys.rpnEntry = ui.rpnEntry;
    SetSystemKeyHooks(keys);
}
