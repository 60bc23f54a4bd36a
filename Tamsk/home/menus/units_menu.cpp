/*
 * Builds the Tools, Units and Constants menus behind a shared soft-key row and works out the text
 * that a chosen unit or constant inserts. Each opener records its mark in g_system, fills a fresh
 * tree, finishes it and opens it; Open uses the marks to return to the last of the three. Units go
 * through InsertUnit, which looks at the character before the cursor, while constants carry their
 * finished text from the moment the menu is built. The value mode and the remembered root rows
 * also live in g_system, and without it the menus start from defaults.
 */
#include "Tamsk/home/menus/units_menu.h"

#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/unit_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <vector>

namespace Units {

namespace {

using toolmenu::Ui;

constexpr std::uint32_t kStringTools = 1774, kStringUnits = 858, kStringConst = 284, kStringValue = 215,
                        kStringValueOn = 216, kTitleConstants = 418, kGroupMath = 285;
// One more than the named categories: index 17 takes the fixed name "Amount". It also bounds the
// grids array in OpenUnits.
constexpr int kUnitCategoryCount = 18;
constexpr int kGridColumns = 4, kGridRows = 6, kCellWidth = 64, kCellHeight = 24;
constexpr int kConstantNameChars = 22;

// The unit categories' names, by category index of the unit table: "Length"
// .. "Radiation" are strings 866-882; the mole's category has no string.
constexpr std::uint32_t kFirstCategoryString = 866;
constexpr int kNamedCategories = 17;

std::u16string CategoryName(int c) { return c < kNamedCategories ? Ui(kFirstCategoryString + std::uint32_t(c)) : u"Amount"; }

// Values stay as text, so they are inserted digit for digit. A compound unit is in parentheses so
// that the "_" put before it covers the whole unit; an empty unit marks a plain number.
constexpr TConstDef kChemistry[] = {
    {u"NA", u"6.02214129E23", u"(1/mol)"},    {u"k", u"1.3806488E-23", u"(J/K)"},
    {u"Vm", u"2.2413968E1", u"(l/mol)"},      {u"R", u"8.3144621E0", u"(J/(mol*K))"},
    {u"StdT", u"2.7315E2", u"K"},             {u"StdP", u"1.01325E2", u"kPa"},
};
constexpr TConstDef kPhysics[] = {
    {u"σ", u"5.670373E-8", u"(W/(m^2*K^4))"}, {u"c", u"2.99792458E8", u"(m/s)"},
    {u"ε₀", u"8.85418781762E-12", u"(F/m)"},  {u"μ₀", u"1.25663706144E-6", u"(H/m)"},
    {u"g", u"9.80665E0", u"(m/(s^2))"},       {u"G", u"6.67384E-11", u"(m^3/(s^2*kg))"},
};
constexpr TConstDef kQuantum[] = {
    {u"h", u"6.62606957E-34", u"(J*s)"},      {u"ħ", u"1.054571726E-34", u"(J*s)"},
    {u"q", u"1.602176565E-19", u"C"},         {u"me", u"9.10938291E-31", u"kg"},
    {u"qme", u"1.758820088E11", u"(C/kg)"},   {u"mp", u"1.672621777E-27", u"kg"},
    {u"mpme", u"1.83615267245E3", u""},       {u"α", u"7.2973525698E-3", u""},
    {u"φ", u"2.067833758E-15", u"Wb"},        {u"F", u"9.64853365E4", u"(C/mol)"},
    {u"R∞", u"1.09737315685E7", u"(1/m)"},    {u"a₀", u"5.2917721092E-11", u"m"},
    {u"μB", u"9.27400968E-24", u"(J/T)"},     {u"μN", u"5.05078353E-27", u"(J/T)"},
    {u"λ₀", u"1.2398419292E-6", u"m"},        {u"f₀", u"2.41798934961E14", u"Hz"},
    {u"λc", u"2.4263102389E-12", u"m"},
};
// The order here is the order of the groups below Math in the constants menu.
constexpr TConstGroup kGroups[] = {{419, kChemistry}, {420, kPhysics}, {421, kQuantum}};

// Replaces the bits of kUnitsMarks and keeps the other menu marks; 0 clears them, which leads Open
// to the tools.
void Mark(std::uint32_t mark)
{
    if (g_system)
        g_system->menuMarks = (g_system->menuMarks & ~toolbox::kUnitsMarks) | mark;
}

// ---- soft keys ----

void ToolsKey(const TMenuKey *, int) { OpenTools(); }
void UnitsKey(const TMenuKey *, int) { OpenUnits(); }
void ConstKey(const TMenuKey *, int) { OpenConstants(); }
// The rows' texts are fixed when the menu is built, so a change of mode needs a new menu. The
// selection must be read and stored before OpenConstants, which closes the present box.
// OpenMenuBox gives the root, so the row kept is the group's even when a group's list is open.
void ValueKey(const TMenuKey *, int)
{
    SetValueMode(!ValueMode());
    CChoose2 *box = toolmenu::OpenMenuBox();
    const int row = box ? box->Selection() : 0;
    if (g_system)
        g_system->menuRows[toolbox::kRowConstants] = row;
    OpenConstants();
}

const char16_t *UnitsLabel(const TMenuKey *) { return UnitsAllowed() ? UiString(kStringUnits) : nullptr; }
const char16_t *ValueLabel(const TMenuKey *) { return UiString(ValueMode() ? kStringValueOn : kStringValue); }

// A key has either a fixed string id or a label function with id 0, used where the label depends
// on the exam state or the value mode.
const TMenuKey kToolsKey = {nullptr, kStringTools, {}, ToolsKey, nullptr};
const TMenuKey kUnitsKey = {UnitsLabel, 0, {}, UnitsKey, nullptr};
const TMenuKey kConstKey = {nullptr, kStringConst, {}, ConstKey, nullptr};
const TMenuKey kValueKey = {ValueLabel, 0, {}, ValueKey, nullptr};

// 0x17 sets bits 0, 1, 2 and 4: the places of Tools, Units, Const and Value. Moving a key in the
// rows below means changing this mask too.
constexpr std::uint32_t kLiveKeys = 0x17u << menu_mask::kLiveWithChooserShift;

const TMenuDef &UnitsSoftMenu()
{
    // Static because the tree code keeps a pointer to the row until the menu closes.
    static const TMenuDef menu = {{&kToolsKey, &kUnitsKey, &kConstKey, &BlankMenuKey(), &BlankMenuKey(),
                                   &BlankMenuKey()},
                                  kLiveKeys, nullptr};
    return menu;
}

const TMenuDef &ConstantsSoftMenu()
{
    static const TMenuDef menu = {{&kToolsKey, &kUnitsKey, &kConstKey, &BlankMenuKey(), &kValueKey,
                                   &BlankMenuKey()},
                                  kLiveKeys, nullptr};
    return menu;
}

bool IsPrefixLetter(char16_t c)
{
    for (int k = 0; k < UnitPrefixCount; ++k)
        if (UnitPrefixLetters[k] == c)
            return true;
    return false;
}

// A compound name shows the text between its parentheses.
std::u16string CellText(const char16_t *name)
{
    std::u16string text = name;
    // "(m/s)" is shown as "m/s"; the size test keeps a bare "()" from becoming empty.
    if (text.size() > 2 && text.front() == u'(' && text.back() == u')')
        return text.substr(1, text.size() - 2);
    return text;
}

// A constant's row: its name and ":", then its value, at least 21 pixels
// high. The name keeps the system font: the small one lacks the subscripts
// of ε₀, μ₀ and a₀.
constexpr int kConstantRowHeight = 21;

// Measures the two parts as DrawConstant draws them. The 6 pixels are its margins: 2 before the
// name, 2 between name and value, 2 at the end. Change both together.
bool MeasureConstant(CChoose2 *, const TChooseItem *entry, int &width, int &height, int, int)
{
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    if (!tree || !entry || int(entry->userWord) >= tree->Count())
        return false;
    const TMenuNode &node = tree->Node(int(entry->userWord));
    const std::size_t colon = node.title.find(u':');
    const int font = SystemTextSize();
    width = TextWidth(node.title.substr(0, colon + 1).c_str(), font) +
            TextWidth(node.insert.c_str(), font) + 6;
    // A font 16 pixels high gives 20, raised to 21; one of 20 gives 24.
    height = std::max(kConstantRowHeight, GetFontHeight(font) + 4);
    return true;
}

bool DrawConstant(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height, int drawFlags,
                  int)
{
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    if (!tree || !entry || int(entry->userWord) >= tree->Count())
        return false;
    const TMenuNode &node = tree->Node(int(entry->userWord));
    // The first colon ends the name, so a constant's name must not hold one. OpenConstants joins
    // the title in this form.
    const std::size_t colon = node.title.find(u':');
    if (colon == std::u16string::npos)
        return false;
    const bool selected = drawFlags & draw_flag::kSelected;
    const std::uint16_t back = ThemeColour(selected ? kThemeSelection : kThemePopupBackground);
    const std::uint16_t ink = ThemeColour(kThemeText);
    window->Rect(x, y, width, height, back, back);
    const int font = SystemTextSize();
    const std::u16string name = node.title.substr(0, colon + 1);
    const int top = y + (height - GetFontHeight(font)) / 2;
    // The returned end of the name places the value, so the values follow their names directly and
    // form no column. Both widths are held at 0 or more for narrow rows.
    const int end = window->DrawText(name.c_str(), x + 2, top, TextOptions(std::max(width - 4, 0), font, ink, back));
    window->DrawText(node.insert.c_str(), end + 2, top,
                     TextOptions(std::max(x + width - end - 4, 0), font, ink, back));
    return true;
}

const TChooseHandlers kConstantHandlers = {MeasureConstant, DrawConstant, nullptr, nullptr};

// The window below is known only once the cascade has closed, so the insertion is worked out here
// and not when the menu is built. The node can still be read then, since closing the boxes leaves
// the tree in place. A window other than the entry line gets the full "1_" form.
void InsertUnit(CChoose2 *box, const TMenuNode &node)
{
    Cwindow *below = box->CloseWithParents();
    auto *line = dynamic_cast<CCommandLine *>(below);
    const std::u16string text = UnitInsertion(node.insert.c_str(), line != nullptr, line ? line->CharBeforeCursor() : 0);
    toolmenu::SendText(below, text);
}

} // namespace

std::span<const TConstGroup> PhysicalConstants() { return kGroups; }

bool UnitsAllowed() { return !IsExamDisabled(kUnitsFeature); }

bool ValueMode() { return g_system && (g_system->menuMarks & toolbox::kValueMode); }

void SetValueMode(bool on)
{
    if (!g_system)
        return;
    if (on)
        g_system->menuMarks |= toolbox::kValueMode;
    else
        g_system->menuMarks &= ~toolbox::kValueMode;
}

// Adds what the unit needs to follow the text before it. For "m": at the start of the line "1_m",
// after "5" it is "_m" and gives 5_m, after "(", "*", "/" or "_" just "m". A prefix letter before
// the cursor also takes the bare name, so a prefix picked from the menu joins the unit picked
// next.
std::u16string UnitInsertion(const char16_t *name, bool entryLine, char16_t before)
{
    if (!entryLine || before == 0)
        return std::u16string(u"1_") + name;
    if (before == u'(' || before == u'*' || before == u'/' || before == u'_' || IsPrefixLetter(before))
        return name;
    return std::u16string(u"_") + name;
}

// For c this gives "2.99792458E8", or "2.99792458E8_(m/s)" in value mode. A constant without a
// unit, such as α, is the same in both modes.
std::u16string ConstantText(const TConstDef &constant, bool valueMode)
{
    std::u16string text = constant.value;
    if (valueMode && constant.unit[0])
        text += std::u16string(u"_") + constant.unit;
    return text;
}

CChoose2 *OpenTools()
{
    Mark(0);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kStringTools));
    tree.SetTitle(root, kStringTools);
    TMenuCategory tools{kStringTools, kCategoryHelpTopic, toolbox::kUnitToolsCategory, 0, 0, 0, 0, 0,
                        kSortByPosition};
    // The empty table means that no sub-categories follow the commands.
    for (std::uint16_t code : toolbox::CollectCategoryEntries(tools, {})) {
        const char16_t *name = toolbox::EntryName(code);
        // The -1 moves the cursor back between the parentheses.
        tree.AddEntry(root, name, std::u16string(name) + u"()", -1);
    }
    tree.Finish();
    return toolmenu::OpenMenuTree(root, 0, 0, &UnitsSoftMenu());
}

CChoose2 *OpenUnits()
{
    // Tested before anything changes, so a refused call leaves the open menu and the marks alone.
    if (!UnitsAllowed()) {
        FlashForbidden();
        return nullptr;
    }
    Mark(toolbox::kMarkUnitsUnits);
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kStringUnits));
    tree.SetTitle(root, kStringUnits);
    const int prefixes = tree.AddList(root, u"Prefix", choose_word::kHelpNone, kGridColumns, kGridRows, kCellWidth,
                                      kCellHeight);
    // These entries have no action, so TreeChoice inserts the bare letter, which UnitInsertion
    // then recognises before a unit.
    for (int k = 0; k < UnitPrefixCount; ++k)
        tree.AddEntry(prefixes, std::u16string(1, UnitPrefixLetters[k]), std::u16string(1, UnitPrefixLetters[k]));
    // All grids are made before the units are read, so the table may list its categories in any
    // order. Prefix is row 0 and category c is row c + 1.
    int grids[kUnitCategoryCount];
    for (int c = 0; c < kUnitCategoryCount; ++c)
        grids[c] = tree.AddList(root, CategoryName(c), choose_word::kHelpNone, kGridColumns, kGridRows, kCellWidth,
                                kCellHeight);
    // Ends at the table's size or at the first row with a null or empty name, whichever comes
    // first.
    for (int u = 0; u < UnitTableCount && g_unitTable[u].name && g_unitTable[u].name[0]; ++u) {
        const int category = g_unitTable[u].category;
        if (category >= kUnitCategoryCount)
            continue;
        // The cell shows the name without its outer parentheses, but the insertion keeps them:
        // after "5", "(m/s)" must become 5_(m/s).
        const int node = tree.AddEntry(grids[category], CellText(g_unitTable[u].name), g_unitTable[u].name);
        tree.Node(node).action = InsertUnit;
        tree.Node(node).code = u;
    }
    tree.Finish();
    const int row = g_system ? g_system->menuRows[toolbox::kRowUnits] : 0;
    return toolmenu::OpenMenuTree(root, 1, row, &UnitsSoftMenu(), [](CChoose2 *box, int code, std::intptr_t argument) {
        // Remembers the root's row alone; a choice inside a grid has a greater depth and would
        // overwrite it with a cell number. OpenMenuTree clamps the row when it is used again.
        if (code == kChooseEventChoose && g_system && box->Depth() == 0)
            g_system->menuRows[toolbox::kRowUnits] = box->Selection();
        return toolmenu::TreeChoice(box, code, argument);
    });
}

CChoose2 *OpenConstants()
{
    Mark(toolbox::kMarkUnitsConst);
    const bool valueMode = ValueMode();
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, Ui(kTitleConstants));
    tree.SetTitle(root, kTitleConstants);
    const int math = tree.AddList(root, Ui(kGroupMath));
    std::vector<int> rows;
    // Compares the whole word, so a built-in must have this category and no second one: 0x0014
    // matches, 0x3A14 doesn't.
    for (int row = 0; row < BuiltinCount; ++row)
        if (toolbox::BuiltinCategories(row) == toolbox::kMathConstantsCategory)
            rows.push_back(row);
    // Stable, so names that compare equal keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
        return toolbox::CompareMenuNames(g_builtinTable[a].name, g_builtinTable[b].name) < 0;
    });
    for (int row : rows) {
        const std::u16string name = std::u16string(g_builtinTable[row].name).substr(0, kConstantNameChars);
        tree.AddEntry(math, name, name);
    }
    for (const TConstGroup &group : kGroups) {
        const int list = tree.AddList(root, Ui(group.nameId));
        for (const TConstDef &constant : group.constants) {
            const std::u16string text = ConstantText(constant, valueMode);
            // The title carries name and value for the row painter, while the insertion is the
            // value text alone, as for "c:2.99792458E8".
            const int node = tree.AddEntry(list, std::u16string(constant.name) + u":" + text, text);
            // Set on these rows only; the Math entries have no colon for DrawConstant to split at.
            tree.Node(node).item.handlers = &kConstantHandlers;
        }
    }
    tree.Finish();
    // ValueKey stores the row here just before reopening, so the highlight stays on the same
    // group.
    const int row = g_system ? g_system->menuRows[toolbox::kRowConstants] : 0;
    return toolmenu::OpenMenuTree(root, 2, row, &ConstantsSoftMenu(), [](CChoose2 *box, int code, std::intptr_t argument) {
        if (code == kChooseEventChoose && g_system && box->Depth() == 0)
            g_system->menuRows[toolbox::kRowConstants] = box->Selection();
        return toolmenu::TreeChoice(box, code, argument);
    });
}

// The constants mark wins over the units mark. Units that exam mode now forbids fall back to the
// tools, as does a missing g_system.
void Open()
{
    const std::uint32_t marks = g_system ? g_system->menuMarks : 0;
    if (marks & toolbox::kMarkUnitsConst)
        OpenConstants();
    else if ((marks & toolbox::kMarkUnitsUnits) && UnitsAllowed())
        OpenUnits();
    else
        OpenTools();
}

} // namespace Units
