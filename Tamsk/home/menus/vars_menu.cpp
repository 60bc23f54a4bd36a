/*
 * Builds the tree menus that offer variable names from Home, the CAS, the apps and the user, plus
 * the toolbox's list of app functions. Each opener records its list in g_system->menuMarks, fills
 * a fresh menu tree, calls Finish on it and then opens it; Reopen later reads those marks to pick
 * the list again. Events from the open menus come back to VarsChoice or straight to TreeChoice,
 * and the action of a chosen variable's node inserts its name or its value according to
 * Units::ValueMode(). CAS data comes through g_casHooks, app data through the app class's hook16
 * or its own groups, and from the app's program.
 */
#include "Tamsk/home/menus/vars_menu.h"

#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_variable_help.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace varsMenu {

namespace {

using toolmenu::Ui;
using namespace toolbox;

constexpr std::uint32_t kStringHome = 210, kStringCas = 218, kStringApp = 211, kStringUser = 203,
                        kStringValue = 215, kStringValueOn = 216;
constexpr std::uint32_t kTitleHomeVars = 208, kTitleAppVars = 242, kTitleAppFunctions = 430, kTitleProgram = 202,
                        kTitleCasVars = 217;
constexpr int kHelpHomeVars = 1130, kHelpAppVars = 1150, kHelpAppFunctions = 750;
constexpr int kKeyShiftBackspace = 70;
// A user variable's entry (Backspace deletes it); a CAS variable's entry.
constexpr std::int32_t kUserVariableEntry = 1, kCasVariableEntry = 2;

// What the App Vars and App Functions menus ask an app through its
// menu-query hook, each menu with its own codes. An app that does not
// answer (a negative answer) is listed from its class's variable or
// function groups.
struct TAppMenuQueries {
    int groupCount;    // the number of groups
    int groups;        // the groups (a const TAppVarGroup * written to the argument)
    int done;          // the menu closed: the app may free its groups
    int text;          // the text an entry inserts (a const char16_t * the app may replace)
    int unqualified;   // a byte: nonzero when the entries go in without the app's name; -1 never asked
};
// With -1 GroupsOf skips the last query, so the variables of an app other than the current one
// keep the app's prefix.
constexpr TAppMenuQueries kAppVarsQueries = {0, 1, 2, 3, -1};
constexpr TAppMenuQueries kAppFunctionsQueries = {5, 6, 7, 8, 9};
// Bounds on what an app's hook hands over.
constexpr std::intptr_t kMostAppGroups = 64;
constexpr std::uint32_t kMostGroupEntries = 1024;

// The pointers stay null until SetCasVariableHooks runs, so each use here tests its pointer before
// the call.
TCasVariableHooks g_casHooks;

// Replaces the bits of kVarsMarks and keeps the other menus' marks. A mark of 0 leaves none set,
// which Reopen takes as Home.
void Mark(std::uint32_t mark)
{
    if (g_system)
        g_system->menuMarks = (g_system->menuMarks & ~kVarsMarks) | mark;
}

// A reference, so the same call reads the remembered row when a menu opens and stores it in
// VarsChoice. Without a system all slots share one scratch value.
int &Row(int slot)
{
    static int scratch = 0;
    return g_system ? g_system->menuRows[slot] : scratch;
}

// ---- soft keys ----

void HomeKey(const TMenuKey *, int) { OpenHome(); }
void CasKey(const TMenuKey *, int) { OpenCas(); }
void AppKey(const TMenuKey *, int) { OpenApp(); }
void UserKey(const TMenuKey *, int) { OpenUser(); }
void Reopen();
void ValueKey(const TMenuKey *, int)
{
    // Goes through Reopen and not Open, since Open would switch value mode off again at once.
    Units::SetValueMode(!Units::ValueMode());
    Reopen();
}

// The CAS and User labels are null under the same conditions that make OpenCas and OpenUser
// refuse, so a key without a list behind it has no label.
const char16_t *CasLabel(const TMenuKey *) { return CasVariableNames().empty() ? nullptr : UiString(kStringCas); }
const char16_t *UserLabel(const TMenuKey *) { return UserListHasEntries() ? UiString(kStringUser) : nullptr; }
const char16_t *ValueLabel(const TMenuKey *) { return UiString(Units::ValueMode() ? kStringValueOn : kStringValue); }

const TMenuKey kHomeKey = {nullptr, kStringHome, {}, HomeKey, nullptr};
const TMenuKey kCasKey = {CasLabel, 0, {}, CasKey, nullptr};
const TMenuKey kAppKey = {nullptr, kStringApp, {}, AppKey, nullptr};
const TMenuKey kUserKey = {UserLabel, 0, {}, UserKey, nullptr};
const TMenuKey kValueKey = {ValueLabel, 0, {}, ValueKey, nullptr};

const TMenuDef &VarsSoftMenu()
{
    // 0x1F has five bits set, as many as there are keys before the blank one. A sixth key would
    // need a wider mask.
    static const TMenuDef menu = {{&kHomeKey, &kCasKey, &kAppKey, &kUserKey, &kValueKey, &BlankMenuKey()},
                                  0x1Fu << menu_mask::kLiveWithChooserShift, nullptr};
    return menu;
}

// ---- choices ----

// Inserts the entry's text, or in value mode the text of its value.
void InsertNameOrValue(CChoose2 *box, const TMenuNode &node)
{
    // The value is worked out when the entry is chosen, not when the menu is built, so it reflects
    // the variable at that moment.
    toolmenu::InsertBelow(box, Units::ValueMode() ? ValueOf(node.insert) : node.insert, 0);
}

void InsertCasNameOrValue(CChoose2 *box, const TMenuNode &node)
{
    std::u16string text = node.insert;
    // CAS names are evaluated by the CAS hook and not by ValueOf. Without the hook, or when it
    // returns an empty text, the name itself goes in.
    if (Units::ValueMode() && g_casHooks.valueText) {
        const std::u16string value = g_casHooks.valueText(node.insert);
        if (!value.empty())
            text = value;
    }
    toolmenu::InsertBelow(box, text, 0);
}

int RowOfBox(CChoose2 *box) { return box ? box->Selection() : 0; }

// Remembers the top row and passes Backspace on user and CAS variables.
int VarsChoice(CChoose2 *box, int code, std::intptr_t argument, int slot)
{
    // Only a choice at the top level is remembered. A choice inside a sublist has another depth
    // and leaves the stored row alone.
    if (code == kChooseEventChoose && box->Depth() == 0)
        Row(slot) = RowOfBox(box);
    // Everything but a key press is left to the shared tree handling; from here on the argument is
    // read as a TEvent pointer.
    if (code != kChooseEventKey)
        return toolmenu::TreeChoice(box, code, argument);
    const auto *event = reinterpret_cast<const TEvent *>(argument);
    const int key = event ? event->KeyCode() : 0;
    // Keys other than plain or shifted Backspace return 1; the Backspace paths below all return 0.
    if (key != kKeyBackspace && key != kKeyShiftBackspace)
        return 1;
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    const TMenuNode *node = tree ? tree->SelectedNode(box) : nullptr;
    // A list cannot be deleted, nor can an empty selection. Only the User menu flashes for it; the
    // Home, CAS and App menus ignore the key silently.
    if (!node || node->item.IsList()) {
        if (slot == kRowUserVars)
            FlashForbidden();
        return 0;
    }
    if (node->options == kUserVariableEntry && g_system) {
        // The tree keeps only the name, so the index is looked up at the moment of deletion. A
        // name no longer found deletes nothing, but the menu is still rebuilt.
        const int index = g_system->FindUserVar(node->insert.c_str());
        if (index >= 0)
            g_system->DeleteUserVar(index);
        // The tree was filled before the deletion and still lists the variable, so the menu is
        // closed and built anew. node is not used after this point. When the last entry has gone
        // the menu stays closed, and the test avoids the flash OpenUser gives for an empty list.
        toolmenu::CloseMenu();
        if (UserListHasEntries())
            OpenUser();
        return 0;
    }
    if (node->options == kCasVariableEntry) {
        // The name is read from the node before the menu closes. The rebuild follows the same
        // pattern as for user variables, and both the All and the Program entry of a purged
        // program are gone afterwards.
        PurgeCasVariable(node->insert);
        toolmenu::CloseMenu();
        if (!CasVariableNames().empty())
            OpenCas();
        return 0;
    }
    // Reached by entries that carry neither tag, such as a program's exported variables in the
    // User menu, which cannot be deleted from here.
    if (slot == kRowUserVars)
        FlashForbidden();
    return 0;
}

// ---- lists ----

void AddNamed(CMenuTree &tree, int list, const std::u16string &name, TMenuNodeAction action = InsertNameOrValue)
{
    // The name serves as both the title and the inserted text. No options tag is set here, unlike
    // for the entries in OpenUser that Backspace may delete.
    const int node = tree.AddEntry(list, name, name);
    tree.Node(node).action = action;
}

// One sublist of the Home menu. Zero columns means a plain list instead of a grid, and names is
// called each time the menu is built.
struct THomeCategory {
    std::uint32_t nameId;
    int help;
    int columns, rows;
    std::vector<std::u16string> (*names)();
};

// Gives ten names in the order of a number pad's rows: for u'Z' that is Z7, Z8, Z9, Z4, Z5, Z6,
// Z1, Z2, Z3, Z0. In a grid of 3 columns the digits keep their keypad places, with 0 alone in the
// fourth row.
std::vector<std::u16string> KeypadNames(char16_t letter)
{
    std::vector<std::u16string> out;
    for (int d : {7, 8, 9, 4, 5, 6, 1, 2, 3, 0})
        out.push_back(std::u16string{letter, char16_t(u'0' + d)});
    return out;
}

// The grids must hold their names: the first has 26 letters and θ, 27 names in 5 x 6 = 30 cells,
// and the digit grids have 10 names in 3 x 4 = 12 cells.
const THomeCategory kHomeCategories[] = {
    {207, 1131, 5, 6, [] {
         std::vector<std::u16string> out;
         for (char16_t c = u'A'; c <= u'Z'; ++c)
             out.push_back(std::u16string(1, c));
         out.push_back(u"θ");
         return out;
     }},
    {196, 1132, 3, 4, [] { return KeypadNames(u'Z'); }},
    {198, 1133, 3, 4, [] { return KeypadNames(u'L'); }},
    {199, 1134, 3, 4, [] { return KeypadNames(u'M'); }},
    {609, 1135, 3, 4, [] { return KeypadNames(u'G'); }},
    {200, 1136, 0, 0, [] {
         return std::vector<std::u16string>{u"HAngle", u"HFormat", u"HSeparator", u"HDigits", u"HComplex",
                                            u"Date",   u"Time",    u"Entry",      u"Language"};
     }},
};
constexpr int kHomeCell = 30;

// The item groups an app lists in the App Vars or App Functions menu, and
// whether its group entries go in without its name in front.
struct TAppGroups {
    std::uint32_t count = 0;
    const TAppVarGroup *groups = nullptr;
    bool unqualified = false;
};

const TAppMenuQueries &QueriesOf(bool functions) { return functions ? kAppFunctionsQueries : kAppVarsQueries; }

// The menu asks the app's hook first; the class's groups otherwise.
TAppGroups GroupsOf(CApp &app, bool functions)
{
    const TAppClass &appClass = app.Class();
    const TAppMenuQueries &query = QueriesOf(functions);
    TAppGroups out;
    out.count = functions ? appClass.functionGroupCount : appClass.varGroupCount;
    out.groups = functions ? appClass.functionGroups : appClass.varGroups;
    if (!appClass.hook16)
        return out;
    // A negative count means the hook does not answer, and the class's groups stand. A count of 0
    // is an answer: the app then lists no groups.
    const std::intptr_t count = appClass.hook16(&app, query.groupCount, nullptr);
    if (count < 0)
        return out;
    const TAppVarGroup *groups = nullptr;
    const std::intptr_t answer = appClass.hook16(&app, query.groups, &groups);
    // The smallest of the two answers and the bound wins: a count of 5 with an answer of 3 gives 3
    // groups, and 100 with 100 gives 64. Once the count was answered, a negative answer or a null
    // pointer here gives no groups rather than the class's own.
    out.count = answer < 0 || !groups ? 0 : std::uint32_t(std::min({count, answer, kMostAppGroups}));
    out.groups = out.count ? groups : nullptr;
    std::uint8_t unqualified = 0;
    // The app's name is left out only if the query exists, the hook answers it and the byte it
    // wrote is not 0. The order matters, as a query code of -1 must not reach the hook.
    out.unqualified = query.unqualified >= 0 && appClass.hook16(&app, query.unqualified, &unqualified) >= 0 &&
                      unqualified != 0;
    return out;
}

// The menu closed: every app that answers the menu's queries is told.
void NotifyAppMenuDone(bool functions)
{
    const int count = g_system && g_system->apps ? int(g_system->settings.appCount) : 0;
    // The code sent depends on the menu that closed, 2 for the variables and 7 for the functions,
    // so an app can tell which of its groups are no longer in use.
    for (int a = 0; a < count; ++a)
        if (CApp *app = g_system->apps[a]; app && app->Class().hook16)
            app->Class().hook16(app, QueriesOf(functions).done, nullptr);
}

int AppFunctionsChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    // A closing event with a nonzero argument does not notify the apps. This menu goes straight to
    // TreeChoice, so it remembers no row and has no Backspace handling.
    if (code == kChooseEventClosing && argument == 0)
        NotifyAppMenuDone(true);
    return toolmenu::TreeChoice(box, code, argument);
}

int AppVarsChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventClosing && argument == 0)
        NotifyAppMenuDone(false);
    return VarsChoice(box, code, argument, kRowAppVars);
}

// Whether the menus show their entries' descriptive names (the Home
// setting "Menu Display") instead of the names they insert.
bool DescriptiveMenus() { return g_system && (g_system->settings.homeFlags & HomeFlagDescriptiveMenus) != 0; }

// What an entry of an app's group shows: its descriptive name when the
// setting asks for it and the entry has one, else its name.
std::u16string EntryTitle(const TBuiltinDesc &entry)
{
    // The low 16 bits hold the string id and the rest is masked off: 0x000300D2 gives 0xD2, which
    // is 210. An id of 0 means there is no descriptive name.
    const std::uint32_t description = entry.menuEntry & 0xFFFFu;
    if (description != 0 && DescriptiveMenus())
        if (const char16_t *text = UiString(description); text && *text)
            return text;
    return entry.name;
}

// The name an entry of an app's group inserts: its own, unless the app
// gives another through its hook.
std::u16string EntryText(CApp &app, const TBuiltinDesc &entry, bool functions)
{
    // The entry's own name is put in first, so a hook that writes nothing leaves it in place. A
    // negative answer restores it even if the hook did write, and a null pointer falls back to it
    // as well.
    const char16_t *text = entry.name;
    if (const TAppExtraHook hook = app.Class().hook16; hook && hook(&app, QueriesOf(functions).text, &text) < 0)
        text = entry.name;
    return text ? text : entry.name;
}

// One app's entries, as the App Vars or App Functions menu lists them.
void AddAppEntries(CMenuTree &tree, int list, CApp &app, bool functions)
{
    const TAppGroups found = GroupsOf(app, functions);
    const std::uint32_t groupCount = found.count;
    const TAppVarGroup *groups = found.groups;
    // Group entries of the app now running need no prefix. For other apps they get one, unless the
    // app asked for unqualified names.
    const bool current = g_system && g_system->currentApp == &app;
    const std::u16string prefix = current ? std::u16string() : AppPrefix(app.GetName());
    const std::u16string groupPrefix = found.unqualified ? std::u16string() : prefix;
    // The extra entries: the app program's exported names.
    std::vector<std::u16string> extra;
    {
        const CProgram &program = app.Program();
        // Exports are numbered with the variables first and the functions after them, and each
        // takes two indices, of which the odd one is read here. With 3 variables the first
        // function is export 3, at index 2 * 3 + 1 = 7.
        const int first = functions ? int(program.VarCount()) : 0;
        const int count = int(functions ? program.FunctionCount() : program.VarCount());
        for (int e = 0; e < count; ++e)
            if (const char16_t *name = program.GetExportName(2 * (first + e) + 1, 0); name && *name)
                extra.push_back(name);
    }
    for (std::uint32_t g = 0; groups && g < groupCount; ++g) {
        // A single group adds its entries directly to the app's list, which spares the user a
        // level with one choice.
        const int target = groupCount == 1 ? list : tree.AddList(list, Ui(groups[g].groupId));
        // The entry bound applies to the class's own groups as well as to those from a hook.
        for (std::uint32_t e = 0; groups[g].entries && e < std::min(groups[g].count, kMostGroupEntries); ++e) {
            const TBuiltinDesc &entry = groups[g].entries[e];
            // EntryTitle and EntryText both fall back on this name to build a string, so it must
            // not be null when they are called.
            if (!entry.name)
                continue;
            std::u16string text = groupPrefix + EntryText(app, entry, functions);
            int cursor = 0;
            // A function that takes arguments goes in with its parentheses and a cursor value of
            // -1; one with maxArgs 0 goes in as the bare name with 0.
            if (functions && entry.maxArgs > 0) {
                text += u"()";
                cursor = -1;
            }
            const int node = tree.AddEntry(target, EntryTitle(entry), text, cursor);
            // The entry's own topic comes first. Only variables are then looked up by name, and a
            // result of 0 sets no topic.
            if (entry.flags & AppEntryHasHelp)
                tree.SetHelpTopic(node, int(entry.topic));
            else if (const int topic = functions ? 0 : AppVariableHelpTopic(entry.name))
                tree.SetHelpTopic(node, topic);
            // Only variables can be replaced by their value, so functions keep the node's default
            // action in value mode too.
            if (!functions)
                tree.Node(node).action = InsertNameOrValue;
        }
    }
    // The program's names get a sublist of their own only next to several group lists. With no
    // group or one, they follow in the app's list.
    const int target = extra.empty() || groupCount <= 1 ? list : tree.AddList(list, Ui(kTitleProgram));
    for (const std::u16string &name : extra) {
        // These names carry the app's prefix in every case, even for the current app or one that
        // asked for unqualified names.
        const int node = tree.AddEntry(target, name, AppPrefix(app.GetName()) + name);
        if (!functions)
            tree.Node(node).action = InsertNameOrValue;
    }
}

CChoose2 *OpenAppList(bool functions)
{
    CMenuTree &tree = toolmenu::NewMenuTree();
    const std::uint32_t title = functions ? kTitleAppFunctions : kTitleAppVars;
    const int root = tree.AddList(-1, Ui(title), std::uint32_t(functions ? kHelpAppFunctions : kHelpAppVars));
    tree.SetTitle(root, title);
    const int count = g_system ? int(g_system->settings.appCount) : 0;
    for (int a = 0; a < count; ++a) {
        CApp *app = g_system->apps ? g_system->apps[a] : nullptr;
        if (!app)
            continue;
        // The app's list is added before its entries are known, so an app without any still
        // appears.
        AddAppEntries(tree, tree.AddList(root, app->GetName() ? app->GetName() : u""), *app, functions);
    }
    tree.Finish();
    // The functions menu opens at row 0 with the toolbox's soft keys; the variables menu returns
    // to its remembered row.
    CChoose2 *box = functions ? toolmenu::OpenMenuTree(root, 2, 0, &ToolboxSoftMenu(), AppFunctionsChoice)
                              : toolmenu::OpenMenuTree(root, 2, Row(kRowAppVars), &VarsSoftMenu(), AppVarsChoice);
    // A menu that did not open never closes: the apps are told now.
    if (!box)
        NotifyAppMenuDone(functions);
    return box;
}

void Reopen()
{
    // A marked User or CAS list that has become empty meanwhile falls through to Home, whose
    // opener then clears the mark.
    const std::uint32_t marks = g_system ? g_system->menuMarks : 0;
    if (marks & kMarkVarsApp)
        OpenApp();
    else if ((marks & kMarkVarsUser) && UserListHasEntries())
        OpenUser();
    else if ((marks & kMarkVarsCas) && !CasVariableNames().empty())
        OpenCas();
    else
        OpenHome();
}

} // namespace

// The whole set is copied, so a later call replaces every hook, including those left null in the
// new set.
void SetCasVariableHooks(const TCasVariableHooks &hooks) { g_casHooks = hooks; }
const TCasVariableHooks &CasVariableHooks() { return g_casHooks; }

std::vector<std::u16string> CasVariableNames(bool programsOnly)
{
    // Without the hook the list is empty, which also blanks the CAS soft key and makes OpenCas
    // refuse.
    return g_casHooks.names ? g_casHooks.names(programsOnly) : std::vector<std::u16string>{};
}

void PurgeCasVariable(const std::u16string &name)
{
    if (g_casHooks.purge)
        g_casHooks.purge(name);
}

std::u16string ValueOf(const std::u16string &text)
{
    const char16_t *errorAt = nullptr;
    // Each object is held before use and released once at the end, on every path, so an early
    // return added between would leave holds behind.
    TVexaObj *parsed = ParseText(text.c_str(), &errorAt);
    HoldObject(parsed);
    // A text that does not parse is never evaluated. The evaluation runs without interaction and
    // under the system time limit, since it happens in the middle of a menu choice.
    TVexaObj *result = !parsed || IsErrorObject(parsed)
                           ? nullptr
                           : EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
    HoldObject(result);
    // Starts as the given text, so a failed parse, an error result or a failed print all return
    // the name unchanged.
    std::u16string out = text;
    if (result && !IsErrorObject(result))
        if (char16_t *printed = ObjectToNewTextStd(result)) {
            // The printed text is a new allocation that belongs to this method, so it is copied
            // and then freed.
            out = printed;
            std::free(printed);
        }
    DropObjectRef(result);
    DropObjectRef(parsed);
    return out;
}

std::u16string AppPrefix(const char16_t *appName)
{
    // "My App" becomes "My_App.", as a name with a space could not be read as one word. A null
    // name gives just ".".
    std::u16string prefix = appName ? appName : u"";
    for (char16_t &c : prefix)
        if (c == u' ')
            c = u'_';
    return prefix + u".";
}

bool UserListHasEntries()
{
    if (!g_system)
        return false;
    // These tests must match the ones OpenUser filters by. If they drift apart, the User menu
    // could open empty or refuse although it has entries.
    for (int i = 0; i < g_system->userVarCount; ++i)
        if (!IsObjectOfType(g_system->userVars[i].value, ObjUserFunction))
            return true;
    for (int p = 0; p < g_system->programCount; ++p)
        if (g_system->programs[p] && g_system->programs[p]->CountExportedVars() > 0)
            return true;
    return false;
}

void Open()
{
    // Must come before Reopen, so that the menu it opens already reads value mode as off.
    Units::SetValueMode(false);
    Reopen();
}

CChoose2 *OpenHome()
{
    Mark(0);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleHomeVars), kHelpHomeVars);
    tree.SetTitle(root, kTitleHomeVars);
    for (const THomeCategory &category : kHomeCategories) {
        // Cell sizes are given only for a grid; a category with 0 columns passes 0 for both width
        // and height.
        const int list = tree.AddList(root, Ui(category.nameId), std::uint32_t(category.help), category.columns,
                                      category.rows, category.columns ? kHomeCell : 0,
                                      category.columns ? kHomeCell : 0);
        for (const std::u16string &name : category.names())
            AddNamed(tree, list, name);
        // This one category gets a further sublist after its own names, with the three integer
        // settings.
        if (category.nameId == 200) {
            const int integer = tree.AddList(list, Ui(271), 1136);
            for (const char16_t *name : {u"Base", u"Bits", u"Signed"})
                AddNamed(tree, integer, name);
        }
    }
    tree.Finish();
    // The lambda supplies the row slot, for which the three-argument callback has no room.
    return toolmenu::OpenMenuTree(root, 0, Row(kRowHomeVars), &VarsSoftMenu(),
                                  [](CChoose2 *box, int code, std::intptr_t argument) {
                                      return VarsChoice(box, code, argument, kRowHomeVars);
                                  });
}

CChoose2 *OpenApp()
{
    Mark(kMarkVarsApp);
    return OpenAppList(false);
}

CChoose2 *OpenAppFunctions()
{
    // Recorded among the toolbox's marks and not with Mark, because this menu belongs to the
    // toolbox and not to the Vars key.
    if (g_system)
        g_system->menuMarks = (g_system->menuMarks & ~kToolboxMarks) | kMarkApp;
    return OpenAppList(true);
}

CChoose2 *OpenCas()
{
    const std::vector<std::u16string> all = CasVariableNames();
    // Tested before Mark, so a refused opening leaves the marks on the list that was shown last.
    if (all.empty()) {
        FlashForbidden();
        return nullptr;
    }
    Mark(kMarkVarsCas);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleCasVars));
    tree.SetTitle(root, kTitleCasVars);
    // A CAS program is listed twice, under All and under Program, and both entries carry the tag
    // that lets Backspace purge it.
    auto addGroup = [&](const char16_t *title, const std::vector<std::u16string> &names) {
        const int list = tree.AddList(root, title);
        for (const std::u16string &name : names) {
            const int node = tree.AddEntry(list, name, name);
            tree.Node(node).action = InsertCasNameOrValue;
            tree.Node(node).options = kCasVariableEntry;
        }
    };
    addGroup(u"All", all);
    const std::vector<std::u16string> programs = CasVariableNames(true);
    if (!programs.empty())
        addGroup(u"Program", programs);
    tree.Finish();
    return toolmenu::OpenMenuTree(root, 1, Row(kRowCasVars), &VarsSoftMenu(),
                                  [](CChoose2 *box, int code, std::intptr_t argument) {
                                      return VarsChoice(box, code, argument, kRowCasVars);
                                  });
}

CChoose2 *OpenUser()
{
    // This test also covers a missing system, for which it is false, so the code below may use
    // g_system directly.
    if (!UserListHasEntries()) {
        FlashForbidden();
        return nullptr;
    }
    Mark(kMarkVarsUser);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kStringUser));
    tree.SetTitle(root, kStringUser);
    for (int i = 0; i < g_system->userVarCount; ++i) {
        if (IsObjectOfType(g_system->userVars[i].value, ObjUserFunction))
            continue;
        // User variables sit directly in the top list, which is why VarsChoice can remember their
        // row; each program's variables follow in a sublist.
        const int node = tree.AddEntry(root, g_system->userVars[i].name, g_system->userVars[i].name);
        tree.Node(node).action = InsertNameOrValue;
        tree.Node(node).options = kUserVariableEntry;
    }
    for (int p = 0; p < g_system->programCount; ++p) {
        CProgram *program = g_system->programs[p];
        if (!program || program->CountExportedVars() == 0)
            continue;
        const int list = tree.AddList(root, program->GetName() ? program->GetName() : u"");
        for (std::uint32_t v = 0; v < program->VarCount(); ++v) {
            // The even index of each pair holds the name behind a marker character, so variable 2
            // is at index 4. Only names marked as exported are listed, and a + 1 drops the marker.
            const char16_t *a = program->GetExportName(int(2 * v), 0);
            if (a && a[0] == ProgramVarExported)
                AddNamed(tree, list, a + 1);
        }
    }
    tree.Finish();
    return toolmenu::OpenMenuTree(root, 3, Row(kRowUserVars), &VarsSoftMenu(),
                                  [](CChoose2 *box, int code, std::intptr_t argument) {
                                      return VarsChoice(box, code, argument, kRowUserVars);
                                  });
}

} // namespace varsMenu
