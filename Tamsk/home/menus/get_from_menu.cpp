/*
 * Builds two popup menus on the shared toolmenu tree and carries out the choice made in them. The
 * Get-from menu keeps its row kinds, owner window and that window's callbacks in g_open, and its
 * choice callback maps the selected row back to a kind through them. The Views menu instead stores
 * an index and an action in each tree node and hands toolmenu::TreeChoice to PrepareMenu. Both
 * keep one order of calls: NewMenuTree, the entries, Finish, PrepareMenu, the box, then
 * AdoptMenuBox.
 */
#include "Tamsk/home/menus/get_from_menu.h"

#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/messages/chat_window.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <map>

namespace getFrom {

namespace {

using toolmenu::Ui;

constexpr std::uint32_t kStringGetFromHome = 1753, kStringGetFromCas = 1754, kStringMessages = 1755,
                        kStringCancel = 5, kStringOk = 6, kTitleViews = 729;
constexpr int kHelpViews = 24;
// Views 0 to 5 are left out of the Views menu; an app with 8 named views offers 6 and 7.
constexpr int kBuiltInViewLimit = 6;
constexpr int kDefaultPosition = 5;

TPollHooks g_pollHooks;
// Keyed by the window's address, so a window must be forgotten before it goes away, or a later
// window at the same address would inherit its callbacks.
std::map<Cwindow *, TWindowEntries> g_windows;

struct TOpenMenu {
    // One kind per row, in the order of the tree entries, so the box's selection indexes it
    // directly.
    std::vector<int> rows;
    Cwindow *owner = nullptr;
    TWindowEntries window;
};
TOpenMenu g_open;

bool PollViewShown() { return g_pollHooks.pollViewShown && g_pollHooks.pollViewShown(); }

// Without a system or a hook the title is empty, which OpenGetFromMenu takes as no held poll.
std::u16string PollTitle() { return g_system && g_pollHooks.pollTitle ? g_pollHooks.pollTitle() : std::u16string(); }

void CancelKey(const TMenuKey *, int) { toolmenu::CloseMenu(); }
void OkKey(const TMenuKey *, int)
{
    // Sends the same choose event that GetFromChoice answers, so the soft key needs no choice code
    // of its own.
    if (CChoose2 *box = toolmenu::OpenMenuBox())
        box->SendEvent(kChooseEventChoose, 0);
}

const TMenuKey kCancelKey = {nullptr, kStringCancel, {}, CancelKey, nullptr};
const TMenuKey kOkKey = {nullptr, kStringOk, {}, OkKey, nullptr};

const TMenuDef &GetFromSoftMenu()
{
    // 0x30 sets bits 4 and 5, the places of Cancel and OK among the six keys counted from 0.
    static const TMenuDef menu = {{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kCancelKey,
                                   &kOkKey},
                                  0x30u << menu_mask::kLiveWithChooserShift, nullptr};
    return menu;
}

void Choose(CChoose2 *box, int row)
{
    // A selection outside the rows, such as -1, does nothing and leaves the menu open.
    if (row < 0 || row >= int(g_open.rows.size()))
        return;
    const int kind = g_open.rows[std::size_t(row)];
    // A copy, because g_open is reset by the next OpenGetFromMenu, while the owner and callbacks
    // are still needed after the menu has closed.
    const TOpenMenu open = g_open;
    // Closing comes before the action, so that a popup the action opens is not caught up in the
    // closing.
    box->CloseWithParents();
    toolmenu::CloseMenu();
    switch (kind) {
    case kRowHome:
        HomeScreen::OpenHistoryPopup(HomeScreen::HistoryPopupHome);
        break;
    case kRowCas:
        HomeScreen::OpenCasHistoryPopup();
        break;
    case kRowMessages:
        CChat::Open();
        break;
    case kRowPoll:
        if (g_pollHooks.showPoll)
            g_pollHooks.showPoll();
        break;
    default:
        // The index counts all rows, not just the window's own: its first entry is row 4 when the
        // poll row shows and row 3 when it does not. GetFromRows still gives the kinds here, so a
        // callback can find its offset.
        if (open.window.chosen)
            open.window.chosen(open.owner, row);
        break;
    }
}

// The Views menu's entries: a view of the app's own, by its index, or a
// view function of the app's program, by its place among them.
void ShowBuiltInView(CChoose2 *box, const TMenuNode &chosen)
{
    // Read before closing, because chosen refers to a node of the menu's tree, which should not be
    // relied on afterwards.
    const int view = chosen.code;
    box->CloseWithParents();
    toolmenu::CloseMenu();
    if (g_system && g_system->currentApp)
        g_system->SetView(&g_system->currentApp->Class().views[view]);
}

void RunProgramView(CChoose2 *box, const TMenuNode &chosen)
{
    const int index = chosen.code;
    box->CloseWithParents();
    toolmenu::CloseMenu();
    if (!g_system || !g_system->currentApp)
        return;
    CProgram &program = g_system->currentApp->Program();
    TVexaObj *function = program.FunctionAt(index);
    if (!function) {
        FlashForbidden();
        return;
    }
    DropUnheld(CallFunctionByName(function, reinterpret_cast<TProgramHandle *>(&program), nullptr, 0, false));
}

// The title of view entry i of a program: its A text after the marker.
std::u16string ProgramViewTitle(const CProgram &program, int i)
{
    // Variables come first, then functions, then views, with two names to each entry: with 3
    // variables and 2 functions, view 0 is entry 5 and its title is name 10.
    const int entry = int(program.VarCount() + program.FunctionCount()) + i;
    const char16_t *text = program.GetExportName(2 * entry, 0);
    return text && text[0] ? text + 1 : u"";
}

// Returns 0 for an event dealt with here and 1 for the rest. The argument is read as a TEvent only
// under the key code.
int GetFromChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventKey) {
        // Enter typed as a character is swallowed.
        const auto *event = reinterpret_cast<const TEvent *>(argument);
        return event && event->type == kEventText && event->text && event->text[0] == u'\r' ? 0 : 1;
    }
    if (code != kChooseEventChoose)
        return 1;
    Choose(box, box->Selection());
    return 0;
}

} // namespace

void SetPollHooks(const TPollHooks &hooks) { g_pollHooks = hooks; }
const TPollHooks &PollHooks() { return g_pollHooks; }

// Registering a window again replaces its earlier callbacks; the struct is copied, so the caller
// need not keep it.
void SetWindowEntries(Cwindow *window, const TWindowEntries &entries) { g_windows[window] = entries; }
void ForgetWindowEntries(Cwindow *window) { g_windows.erase(window); }

bool HomeHistoryEmpty()
{
    if (!g_system)
        return true;
    const bool rpn = g_system->IsRPNEntry();
    return HomeEntryCount(*g_system, rpn ? HomeStoreRpn : HomeStoreAlgebraic) == 0;
}

bool CasHistoryEmpty() { return !g_system || CasHistoryCount(*g_system) <= 0; }

std::vector<int> GetFromRows() { return g_open.rows; }

CChoose2 *OpenGetFromMenu()
{
    if (!g_desktop)
        return nullptr;
    Cwindow *focus = g_desktop->Focus();
    // An unregistered window gets a blank record whose callbacks are all null, which is why each
    // one is tested before it is called.
    const auto found = g_windows.find(focus);
    const TWindowEntries own = found != g_windows.end() ? found->second : TWindowEntries{};
    const bool editing = own.editing && own.editing(focus);

    CMenuTree &tree = toolmenu::NewMenuTree();
    g_open = TOpenMenu{};
    g_open.owner = focus;
    g_open.window = own;
    const int root = tree.AddList(-1, u"");
    // Every row must go through this helper: it adds the tree entry and its kind together, which
    // keeps g_open.rows in step with the box.
    auto add = [&](int kind, std::u16string text, bool disabled, bool checked) {
        const int node = tree.AddEntry(root, checked ? text + u" \u2713" : std::move(text), u"", 0, disabled);
        tree.Node(node).code = kind;
        g_open.rows.push_back(kind);
    };
    add(kRowHome, Ui(kStringGetFromHome), HomeHistoryEmpty(), editing);
    add(kRowCas, Ui(kStringGetFromCas), CasHistoryEmpty(), editing);
    add(kRowMessages, Ui(kStringMessages), false, CChat::IsOpen());
    if (const std::u16string title = PollTitle(); !title.empty() && !PollViewShown())
        add(kRowPoll, title, false, false);
    if (own.entries)
        for (std::u16string &text : own.entries(focus))
            add(kRowWindow, std::move(text), false, false);
    tree.Finish();

    int x = kDefaultPosition, y = kDefaultPosition;
    if (own.position)
        own.position(focus, x, y);
    toolmenu::PrepareMenu(GetFromChoice, &GetFromSoftMenu());
    CChoose2 *box = NewChooseBox<CChoose2Auto>(g_desktop, &tree.Node(root).item, toolmenu::MenuCallback, x, y,
                                               nullptr, 0u);
    // PrepareMenu has already run at this point, so a failed box needs AbandonMenu before
    // returning.
    if (!box) {
        toolmenu::AbandonMenu();
        return nullptr;
    }
    toolmenu::AdoptMenuBox(box);
    return box;
}

CChoose2 *OpenAppViewsMenu()
{
    CApp *app = g_system ? g_system->currentApp : nullptr;
    const TAppClass *appClass = app ? &app->Class() : nullptr;
    const int programViews = app ? int(app->Program().ViewCount()) : 0;
    // With 6 views and no program views the menu is refused; a seventh view or a single program
    // view lets it go on.
    if (!appClass || (int(appClass->viewCount) <= kBuiltInViewLimit && programViews == 0)) {
        FlashForbidden();
        return nullptr;
    }
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleViews), kHelpViews);
    tree.SetTitle(root, kTitleViews);
    int selection = 0;
    const int current = UiServices().currentAppView ? UiServices().currentAppView() : -1;
    // The app's program, when it defines views, offers them in place of the
    // app's own extra views.
    for (int v = kBuiltInViewLimit; programViews == 0 && v < int(appClass->viewCount); ++v) {
        const TAppViewEntry &entry = appClass->views[v];
        // A nameless last view is not offered. If it is also the only extra one, the tree stays
        // empty and the check after Finish refuses the menu.
        if (!entry.nameId && v == int(appClass->viewCount) - 1)
            break;
        const int node = tree.AddEntry(root, Ui(entry.nameId), u"");
        tree.Node(node).code = v;
        tree.Node(node).action = ShowBuiltInView;
        // Row 0 is view 6, so current view 8 preselects row 2. Program views leave the selection
        // at the first row.
        if (v == current)
            selection = v - kBuiltInViewLimit;
    }
    for (int i = 0; i < programViews; ++i) {
        const int node = tree.AddEntry(root, ProgramViewTitle(app->Program(), i), u"");
        tree.Node(node).code = i;
        tree.Node(node).action = RunProgramView;
    }
    tree.Finish();
    if (tree.Node(root).children.empty()) {
        FlashForbidden();
        return nullptr;
    }
    toolmenu::PrepareMenu(toolmenu::TreeChoice, nullptr);
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &tree.Node(root).item, toolmenu::MenuCallback,
                                                   selection, nullptr, 0u);
    if (box)
        toolmenu::AdoptMenuBox(box);
    return box;
}

} // namespace getFrom
