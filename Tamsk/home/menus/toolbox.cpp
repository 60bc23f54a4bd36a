/*
 * Builds the cascading command menus and the flat palettes, and turns a choice in them into text
 * for the window below. OpenMath, OpenCas, OpenUser and OpenCatalog first record their mark in the
 * system's menu word, which Open reads to come back to the menu used last. Each then fills a new
 * tree, finishes it and hands it to the menu layer with the shared soft-key row. The nodes carry
 * the text, cursor offset, options and code that the choice callbacks read later, so a callback
 * must take what it needs before it closes the boxes. EntryInsertion alone decides what a command
 * code types.
 */
#include "Tamsk/home/menus/toolbox.h"

#include "Tamsk/home/menus/palette_cells.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <vector>

namespace toolbox {

namespace {

using toolmenu::Ui;

constexpr std::uint32_t kStringMath = 280, kStringCas = 218, kStringApp = 211, kStringUser = 203,
                        kStringCatalogKey = 1415;
constexpr std::uint32_t kTitleMath = 278, kTitleCas = 279, kTitleProgramFunctions = 205, kTitleCatalog = 1414;
constexpr int kGeometryApp = 15;
// Built-in rows up to this one are typed as infix operators, with a space on each side.
constexpr int kLastOperatorRow = 35;
// The Catalog adds "()" only to built-ins from this row on.
constexpr int kCatalogFunctionsFrom = 48;
// Limits only the title shown in the Catalog; the inserted text keeps the full name.
constexpr int kCatalogNameChars = 26;
constexpr int kKeyShiftBackspace = 70;
// The entry line's cursor context above which the cursor is outside an expression.
constexpr int kOutsideExpression = 3;

std::uint32_t Marks() { return g_system ? g_system->menuMarks : 0; }

// Clears the four toolbox bits before setting one, so a single menu is remembered, while the Units
// and Vars bits of the same word survive. For example, 0x142 marked with kMarkUser becomes 0x140 |
// 0x04 = 0x144.
void Mark(std::uint32_t mark)
{
    if (g_system)
        g_system->menuMarks = (g_system->menuMarks & ~kToolboxMarks) | mark;
}

// The UI hooks may be unset, so each is tested before the call; an unset one counts as "no".
bool CasViewActive() { return UiServices().casViewShown && UiServices().casViewShown(); }

bool RpnEntry() { return UiServices().rpnEntry && UiServices().rpnEntry(); }

bool GeometryViewShown()
{
    return g_system && g_system->currentApp && g_system->currentApp->Number() == kGeometryApp &&
           UiServices().currentAppView && UiServices().currentAppView() >= 0;
}

// ---- soft keys ----

void MathKey(const TMenuKey *, int) { OpenMath(); }
void CasKey(const TMenuKey *, int) { OpenCas(); }
void AppKey(const TMenuKey *, int) { varsMenu::OpenAppFunctions(); }
void UserKey(const TMenuKey *, int) { OpenUser(); }
void CatalogKey(const TMenuKey *, int) { OpenCatalog(); }

// Uses the same test as OpenUser, so the key has a label exactly when the menu can open.
const char16_t *UserLabel(const TMenuKey *) { return UserFunctionsExist() ? UiString(kStringUser) : nullptr; }

// The position of a key in ToolboxSoftMenu must match the soft-key number its menu passes when it
// opens: Math 0, CAS 1, User 3, Catalog 4.
const TMenuKey kMathKey = {nullptr, kStringMath, {}, MathKey, nullptr};
const TMenuKey kCasKey = {nullptr, kStringCas, {}, CasKey, nullptr};
const TMenuKey kAppKey = {nullptr, kStringApp, {}, AppKey, nullptr};
const TMenuKey kUserKey = {UserLabel, 0, {}, UserKey, nullptr};
const TMenuKey kCatalogKey = {nullptr, kStringCatalogKey, {}, CatalogKey, nullptr};

// Keys 0-4 stay live over the open menu; On or Esc closes the menu box,
// and the row goes with it.
constexpr std::uint32_t kLiveKeys = 0x1F << menu_mask::kLiveWithChooserShift;

// ---- category menus ----

struct TCategoryBuild {
    // Sub-category codes are indexes into this same table.
    std::span<const TMenuCategory> table;
    // Drops the "CAS." prefix from inserted CAS commands.
    bool casMenu;
};

// Adds the list row of table[k] and fills it, calling itself for nested categories. The depth test
// comes after the row is added, so a branch at depth 5 ends as an empty list instead of recursing
// without end.
void AddCategory(CMenuTree &tree, int parent, const TCategoryBuild &build, std::size_t k, int depth)
{
    const TMenuCategory &category = build.table[k];
    const int list = tree.AddList(parent, Ui(category.nameId), category.helpTopic);
    if (depth > 4)
        return;   // the tables nest two deep; a bad table stops here
    for (std::uint16_t code : CollectCategoryEntries(category, build.table)) {
        // Tested first, because the low bits of such a code are a category index and not a command
        // row.
        if (code & kEntrySubCategory) {
            AddCategory(tree, list, build, code & kEntryIndexMask, depth + 1);
            continue;
        }
        const TInsertion insertion = EntryInsertion(code, build.casMenu, false);
        const int node = tree.AddEntry(list, EntryName(code), insertion.text, insertion.cursor, EntryDisabled(code));
        tree.Node(node).options = insertion.options;
        tree.Node(node).code = code;
        tree.SetHelpTopic(node, EntryHelpTopic(code));
    }
}

// Judged by the maximum, so a built-in whose arguments are all optional counts too.
bool TakesArguments(const TBuiltinDesc *d) { return d && d->maxArgs > 0; }

// ---- program functions ----

bool IsUserFunction(const TVexaObj *value) { return IsObjectOfType(value, ObjUserFunction); }

// A program's entries are numbered with its variables first: with 3 variables, function 1 is entry
// 4.
int FunctionEntry(const CProgram &program, int f) { return int(program.VarCount()) + f; }

// The node's code is the index into userVars that OpenUser stored. It is checked against the
// present count and read before CloseMenu, because the node goes with the tree. The menu is built
// anew after the deletion, as the old tree still lists the deleted function and holds the old
// indexes.
void DeleteUserFunction(CChoose2 *box, const TMenuNode &node)
{
    (void)box;
    if (!g_system || node.code < 0 || node.code >= g_system->userVarCount) {
        FlashForbidden();
        return;
    }
    g_system->DeleteUserVar(node.code);
    toolmenu::CloseMenu();
    if (UserFunctionsExist())
        OpenUser();
}

// Handles Backspace in the User menu and passes events other than keys to TreeChoice. Other keys
// return 1 with nothing done; Backspace returns 0 whether it deleted a function or was refused.
int UserChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventKey) {
        // For a key event the argument is a pointer to the event.
        const auto *event = reinterpret_cast<const TEvent *>(argument);
        const int key = event ? event->KeyCode() : 0;
        if (key != kKeyBackspace && key != kKeyShiftBackspace)
            return 1;
        CMenuTree *tree = toolmenu::CurrentMenuTree();
        const TMenuNode *node = tree ? tree->SelectedNode(box) : nullptr;
        // Only the user functions go; a program's function stays.
        if (node && !node->item.IsList() && node->options == 1)
            DeleteUserFunction(box, *node);
        else
            FlashForbidden();
        return 0;
    }
    return toolmenu::TreeChoice(box, code, argument);
}

} // namespace

// The cases are tried in order and the first match returns. A cursor of -1 puts the cursor one
// character back from the end of the text, between the parentheses: outside the CAS menu the
// command factor gives "CAS.factor()" with the cursor before ")".
TInsertion EntryInsertion(std::uint16_t code, bool casMenu, bool catalog)
{
    TInsertion out;
    const char16_t *name = EntryName(code);
    const int index = code & kEntryIndexMask;
    if (code & kEntryCas) {
        const TCasCommand &command = CasCommands()[std::size_t(index)];
        out.text = casMenu ? name : std::u16string(u"CAS.") + name;
        if (command.takesArguments) {
            out.text += u"()";
            out.cursor = -1;
        }
        return out;
    }
    const TBuiltinDesc *d = EntryBuiltin(code);
    // A code without a built-in inserts an empty text.
    if (!d)
        return out;
    // The language reads negation only from a leading minus: outside RPN
    // the menu types the minus that the negation key types.
    if (index == RowNeg && !RpnEntry()) {
        out.text = u"\u2212";
        return out;
    }
    // The spaces keep the operator's name apart from the text on either side.
    if (index <= kLastOperatorRow) {
        out.text = std::u16string(u" ") + name + u" ";
        return out;
    }
    out.text = name;
    // In RPN entry a command of a fixed argument count takes them from the
    // stack: it runs at once, without parentheses.
    if (RpnEntry() && d->minArgs == d->maxArgs) {
        out.options |= kInsertRpnEnter;
        return out;
    }
    // Rows 36 to 47 get parentheses in the category menus but not in the Catalog.
    if (TakesArguments(d) && (!catalog || index >= kCatalogFunctionsFrom)) {
        out.text += u"()";
        out.cursor = -1;
    }
    return out;
}

// Looks in the same two places that OpenUser lists, the user variables and the programs. Program
// slots may be null and are skipped.
bool UserFunctionsExist()
{
    if (!g_system)
        return false;
    for (int i = 0; i < g_system->userVarCount; ++i)
        if (IsUserFunction(g_system->userVars[i].value))
            return true;
    for (int p = 0; p < g_system->programCount; ++p)
        if (g_system->programs[p] && g_system->programs[p]->FunctionCount() > 0)
            return true;
    return false;
}

// The static object outlives every menu, so the pointer handed to OpenMenuTree stays valid.
const TMenuDef &ToolboxSoftMenu()
{
    static const TMenuDef menu = {{&kMathKey, &kCasKey, &kAppKey, &kUserKey, &kCatalogKey, &BlankMenuKey()},
                                  kLiveKeys,
                                  nullptr};
    return menu;
}

CChoose2 *OpenCategoryMenu(std::uint32_t titleId, int helpTopic, std::span<const TMenuCategory> table, int softKey,
                           int casFlag)
{
    // A negative flag lets the view decide: in the CAS view the Math menu inserts "factor()",
    // elsewhere "CAS.factor()".
    const bool casMenu = casFlag < 0 ? CasViewActive() || GeometryViewShown() : casFlag > 0;
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(titleId), std::uint32_t(helpTopic));
    tree.SetTitle(root, titleId);
    const TCategoryBuild build{table, casMenu};
    // Only categories with parent 0 start here; AddCategory reaches the nested ones through their
    // parents.
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].parent == 0)
            AddCategory(tree, root, build, k, 0);
    tree.Finish();
    return toolmenu::OpenMenuTree(root, softKey, 0, &ToolboxSoftMenu());
}

CChoose2 *OpenMath()
{
    // Math has no bit of its own: with all toolbox marks clear, Open falls through to it.
    Mark(0);
    return OpenCategoryMenu(kTitleMath, kCategoryHelpTopic, MathCategories(), 0, -1);
}

CChoose2 *OpenCas()
{
    Mark(kMarkCas);
    return OpenCategoryMenu(kTitleCas, kCategoryHelpTopic, CasCategories(), 1, 1);
}

// Lists the functions of each program under the program's name, then the user functions together
// in one group. Returns null after a flash when there are none.
CChoose2 *OpenUser()
{
    // This test also covers a null g_system, which the loops below use without a check. It stands
    // before Mark, so a refused opening leaves the remembered menu as it was.
    if (!UserFunctionsExist()) {
        FlashForbidden();
        return nullptr;
    }
    Mark(kMarkUser);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleProgramFunctions));
    tree.SetTitle(root, kTitleProgramFunctions);
    for (int p = 0; p < g_system->programCount; ++p) {
        CProgram *program = g_system->programs[p];
        if (!program || program->FunctionCount() == 0)
            continue;
        const int list = tree.AddList(root, program->GetName() ? program->GetName() : u"");
        for (int f = 0; f < int(program->FunctionCount()); ++f) {
            // Entry e is asked for at name index 2 * e + 1, so entry 4 is read at index 9.
            const char16_t *name = program->GetExportName(2 * FunctionEntry(*program, f) + 1, 0);
            if (!name || !*name)
                continue;
            // The function is looked up only to learn whether it has parameters; if it isn't
            // found, its bare name is inserted.
            const TVexaObj *function = program->FindFunction(name);
            const bool arguments = function && IsUserFunction(function) && UserFunctionParamCount(function) > 0;
            tree.AddEntry(list, name, arguments ? std::u16string(name) + u"()" : std::u16string(name),
                          arguments ? -1 : 0);
        }
    }
    // A first pass finds out whether the group is needed, so no empty list is added.
    bool any = false;
    for (int i = 0; i < g_system->userVarCount; ++i)
        any = any || IsUserFunction(g_system->userVars[i].value);
    if (any) {
        const int list = tree.AddList(root, Ui(kStringUser));
        for (int i = 0; i < g_system->userVarCount; ++i) {
            const TVexaObj *value = g_system->userVars[i].value;
            if (!IsUserFunction(value))
                continue;
            const std::u16string name = g_system->userVars[i].name;
            const bool arguments = UserFunctionParamCount(value) > 0;
            const int node = tree.AddEntry(list, name, arguments ? name + u"()" : name, arguments ? -1 : 0);
            // The index DeleteUserFunction needs; it holds only as long as userVars is unchanged.
            tree.Node(node).code = i;
            tree.Node(node).options = 1;   // a user function: Backspace deletes it
        }
    }
    tree.Finish();
    // The user functions' mark is no text option: take it off before inserting.
    for (int n = 0; n < tree.Count(); ++n)
        if (tree.Node(n).options == 1)
            tree.Node(n).action = [](CChoose2 *box, const TMenuNode &node) {
                // The node keeps its mark, which UserChoice tests on Backspace; only the options
                // sent with the text are 0.
                toolmenu::InsertBelow(box, node.insert, node.cursor, 0);
            };
    return toolmenu::OpenMenuTree(root, 3, 0, &ToolboxSoftMenu(), UserChoice);
}

// One flat list of the visible built-ins and all CAS commands, opened at the row chosen last.
CChoose2 *OpenCatalog()
{
    Mark(kMarkCatalog);
    std::vector<std::uint16_t> codes;
    for (int row = 0; row < BuiltinCount; ++row)
        if (!BuiltinHidden(row))
            codes.push_back(std::uint16_t(row));
    for (std::size_t c = 0; c < CasCommands().size(); ++c)
        codes.push_back(std::uint16_t(kEntryCas | c));
    // Names that compare equal keep their collected order, built-ins before CAS commands.
    std::stable_sort(codes.begin(), codes.end(), [](std::uint16_t x, std::uint16_t y) {
        return CompareMenuNames(EntryName(x), EntryName(y)) < 0;
    });
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleCatalog));
    tree.SetTitle(root, kTitleCatalog);
    const bool casMenu = CasViewActive();
    for (std::uint16_t code : codes) {
        const TInsertion insertion = EntryInsertion(code, casMenu, true);
        const int node = tree.AddEntry(root, std::u16string(EntryName(code)).substr(0, kCatalogNameChars),
                                       insertion.text, insertion.cursor, EntryDisabled(code));
        tree.Node(node).options = insertion.options;
        tree.Node(node).code = code;
        tree.SetHelpTopic(node, EntryHelpTopic(code));
    }
    tree.Finish();
    const int row = g_system ? g_system->menuRows[kRowCatalog] : 0;
    return toolmenu::OpenMenuTree(root, 4, row, &ToolboxSoftMenu(), [](CChoose2 *box, int code, std::intptr_t argument) {
        // The row is saved before TreeChoice gets the event, while the box is still open.
        if (code == kChooseEventChoose && g_system)
            g_system->menuRows[kRowCatalog] = box->Selection();
        return toolmenu::TreeChoice(box, code, argument);
    });
}

// The User mark can outlast the functions it stood for, so their existence is tested again; with
// only that mark set and no function left, Math opens.
void Open()
{
    const std::uint32_t marks = Marks();
    if (marks & kMarkApp)
        varsMenu::OpenAppFunctions();
    else if (marks & kMarkCas)
        OpenCas();
    else if ((marks & kMarkUser) && UserFunctionsExist())
        OpenUser();
    else if (marks & kMarkCatalog)
        OpenCatalog();
    else
        OpenMath();
}

// ---- palettes ----

namespace {

struct TPaletteEntry {
    // Serves as the cell's title and as the text it inserts.
    const char16_t *text;
    // Offset from the end of the text: "[[,],[,]]" has 9 characters, so -7 puts the cursor after
    // the second bracket, in the first slot.
    int cursor;
};

constexpr TPaletteEntry kRelations[] = {
    {u"<", 0},  {u"≤", 0},  {u">", 0},  {u"≥", 0},  {u"==", 0},
    {u"≠", 0}, {u" AND ", 0}, {u" OR ", 0}, {u" NOT ", 0}, {u" XOR ", 0},
};

constexpr const char16_t *kSymbols[] = {u"→", u"∞", u"°", u"′", u"″", u"&", u"Å", u"α",
                                        u"β", u"γ", u"Δ", u"δ", u"ε", u"θ", u"λ", u"μ",
                                        u"ρ", u"Σ", u"σ", u"τ", u"φ", u"χ", u"Ω"};

constexpr TPaletteEntry kTemplates[] = {
    {u"/", 0},        {u"^", 0},         {u"|", -1},       {u"∂()", -1},      {u"PIECEWISE()", -1},
    {u"[[,],[,]]", -7}, {u"√", 0},       {u" NTHROOT ", 0}, {u"limit()", -1},   {u"∫()", -1},
    {u"[[,]]", -3},   {u"[[],[]]", -5},  {u"ABS()", -1},    {u"+/", -1},       {u"Σ()", -1},
    {u"logb(,)", -2}, {u"°′″", -2},
};

constexpr int kPaletteCell = 30;

CChoose2 *OpenPaletteOf(std::span<const TPaletteEntry> entries, int columns, toolmenu::TMenuCallback callback)
{
    CMenuTree &tree = toolmenu::NewMenuTree();
    // Rounds up so that a partly filled last row counts: 17 templates in 6 columns give 22 / 6 = 3
    // rows. columns must not be 0.
    const int rows = (int(entries.size()) + columns - 1) / columns;
    const int root = tree.AddList(-1, u"", choose_word::kHelpNone, columns, rows, kPaletteCell, kPaletteCell);
    for (const TPaletteEntry &entry : entries)
        tree.Node(tree.AddEntry(root, entry.text, entry.text, entry.cursor)).item.handlers = &PaletteEntryHandlers;
    tree.Finish();
    return toolmenu::OpenPalette(root, callback);
}

// Sends a template itself instead of leaving it to TreeChoice, because RPN entry may need quotes
// around it. Without a selected node the event goes to TreeChoice.
int TemplateChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return 1;
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    const TMenuNode *node = tree ? tree->SelectedNode(box) : nullptr;
    if (!node)
        return toolmenu::TreeChoice(box, code, argument);
    // Text and cursor are copied because the node goes with the tree when the boxes close.
    const std::u16string text = node->insert;
    const int cursor = node->cursor;
    Cwindow *below = box->CloseWithParents();
    const int context = UiServices().entryCursorContext ? UiServices().entryCursorContext() : 0;
    // Outside an expression in RPN entry, a pair of quotes goes first with the cursor between
    // them, so "∫()" then lands as '∫()'. Without the context hook the context is 0 and no quotes
    // are sent.
    if (RpnEntry() && context > kOutsideExpression)
        toolmenu::SendText(below, u"''", -1);
    toolmenu::SendText(below, text, cursor);
    return 0;
}

} // namespace

CChoose2 *OpenRelationsPalette() { return OpenPaletteOf(kRelations, 5, nullptr); }

CChoose2 *OpenSymbolsPalette()
{
    // The local table may go after the call, since its texts are string literals.
    std::vector<TPaletteEntry> entries;
    for (const char16_t *symbol : kSymbols)
        entries.push_back({symbol, 0});
    return OpenPaletteOf(entries, 6, nullptr);
}

CChoose2 *OpenTemplatePalette() { return OpenPaletteOf(kTemplates, 6, TemplateChoice); }

void InstallMenuKeys()
{
    // The lambdas drop the returned box pointer, which the hooks have no use for.
    TUiServices &ui = UiServices();
    ui.openVarsMenu = varsMenu::Open;
    ui.openMathToolbox = Open;
    ui.openTemplatePalette = [] { OpenTemplatePalette(); };
    ui.openShiftedTemplMenu = [] { Units::Open(); };
    ui.openShifted9Palette = [] { OpenSymbolsPalette(); };
    ui.openRelationsPalette = [] { OpenRelationsPalette(); };
}

} // namespace toolbox
