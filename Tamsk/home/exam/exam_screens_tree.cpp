// The "Exam Mode Configuration" tree: which features a configuration
// disables, as a tree of check boxes (checked: disabled) over the built-in
// apps and their functions, the fixed features and the Math menu's
// categories with their commands.
#include "Tamsk/home/exam/exam_screens.h"

#include "Tamsk/home/menus/math_categories.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/tree_control.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ExamUi {
namespace {

// AddApps tries slots 0 to 17 of the app table; a slot without a descriptor or an app class gets
// no node.
constexpr int kAppCount = 18;
constexpr std::uint32_t kStringCheck = 15;
constexpr std::uint32_t kStringCancel = 5;
constexpr std::uint32_t kTreeStringOk = 6;
constexpr int kMenuTop = 219;

// A feature that belongs to no app and to no Math category. A row's parent must stand before it in
// kFixed, because AddFixed looks the parent up among the nodes already made: bits 11 and 12 find
// the node of bit 8 that way. A row placed ahead of its parent would get a null parent and hang
// outside the tree.
struct TFixedFeature {
    std::uint32_t nameId;
    int bit;
    int parentBit;   // -1: under the root
};
constexpr TFixedFeature kFixed[] = {
    {438, 1, -1},  {420, 2, -1},  {437, 3, -1}, {862, 4, -1},  {607, 5, -1},  {196, 6, -1},
    {218, 7, -1},  {2853, 8, -1}, {2847, 11, 8}, {2848, 12, 8}, {440, 9, -1}, {441, 10, -1},
};

// The open tree, or null. The soft keys reach the control through it, and OpenFeatureTree refuses
// to open a second one while it is set.
CTreeControl *g_tree = nullptr;

// The value NoFeature makes ApplyFeatureTree pass the node over; its state 0 is a placeholder
// until ComputeContainers runs.
TTreeNode *Container(const char16_t *text, TTreeNode *parent) { return new TTreeNode(text, parent, NoFeature, 0); }

TTreeNode *Feature(const char16_t *text, TTreeNode *parent, int bit, const ExamConfig &config)
{
    return new TTreeNode(text, parent, bit, config.IsDisabled(bit) ? 1 : 0);
}

// Appends a name to a shared node's text, as long as it fits.
void AppendName(TTreeNode *node, const char16_t *separator, const char16_t *name)
{
    // The joined text is built aside, so a name that does not fit leaves the node as it was. A
    // length equal to the capacity is refused too, because the NUL needs a place.
    std::u16string text = node->text;
    text += separator;
    text += name;
    if (text.size() >= std::size_t(TTreeNode::kTextCapacity))
        return;
    std::copy(text.begin(), text.end(), node->text);
    node->text[text.size()] = 0;
}

void SetState(TTreeNode *node, int state)
{
    // The check state sits in the flags from bit 1 upwards, so state 1 is stored as 2; the flag
    // bits outside the mask are kept.
    node->flags = std::uint8_t((node->flags & ~kTreeNodeCheckMask) | (state << 1));
}

// Every container takes the common state of its children, else mixed;
// deepest first, without recursion.
void ComputeContainers(TTreeNode *root)
{
    // A node enters this list before its children, so reading the list backwards meets every child
    // with its final state before the parent that depends on it.
    std::vector<TTreeNode *> order;
    std::vector<TTreeNode *> stack{root};
    while (!stack.empty()) {
        TTreeNode *node = stack.back();
        stack.pop_back();
        order.push_back(node);
        for (TTreeNode *c = node->firstChild; c; c = c->nextSibling)
            stack.push_back(c);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TTreeNode *node = *it;
        if (!node->firstChild)
            continue;
        // -1 means that no child has been seen yet. Children 1, 1 give 1; children 1, 0 give
        // mixed, and mixed then stays whatever follows.
        int common = -1;
        for (TTreeNode *c = node->firstChild; c; c = c->nextSibling) {
            const int state = c->CheckState();
            common = common < 0 ? state : (common == state ? common : kTreeCheckMixed);
        }
        SetState(node, common < 0 ? kTreeCheckClear : common);
    }
}

// Makes one node per app and, under it, one per feature bit. Functions that share a bit can only
// be disabled together, so their names are joined in one node; the map starts empty for each app.
void AddApps(TTreeNode *root, const ExamConfig &config)
{
    TTreeNode *apps = Container(UiString(439), root);
    for (int n = 0; n < kAppCount; ++n) {
        const TAppDescriptor *app = AppTableEntry(n);
        if (!app || !app->appClass)
            continue;
        const TAppClass &cls = *app->appClass;
        TTreeNode *appNode = Feature(AppEnglishName(n), apps, cls.examBit, config);
        std::map<int, TTreeNode *> byBit;
        for (std::uint32_t g = 0; g < cls.functionGroupCount; ++g) {
            const TAppVarGroup &group = cls.functionGroups[g];
            for (std::uint32_t k = 0; group.entries && k < group.count; ++k) {
                const TBuiltinDesc &d = group.entries[k];
                const int bit = FeatureNumber(&d);
                // Separators and functions with feature number 0 cannot be disabled, so they get
                // no node.
                if (IsSeparatorDesc(&d) || bit == 0)
                    continue;
                if (auto found = byBit.find(bit); found != byBit.end())
                    AppendName(found->second, u" ", d.name);
                else
                    byBit[bit] = Feature(d.name, appNode, bit, config);
            }
        }
    }
}

void AddFixed(TTreeNode *root, const ExamConfig &config)
{
    std::map<int, TTreeNode *> byBit;
    for (const TFixedFeature &f : kFixed) {
        TTreeNode *parent = f.parentBit < 0 ? root : byBit[f.parentBit];
        byBit[f.bit] = Feature(UiString(f.nameId), parent, f.bit, config);
    }
}

// Works in three passes: containers for all categories, then the commands, then the removal of
// empty categories. The containers must all exist first, because a command is hung under its
// category by id.
void AddMathematics(TTreeNode *root, const ExamConfig &config)
{
    TTreeNode *math = Container(UiString(444), root);
    std::map<int, TTreeNode *> categories;
    for (const TMenuCategory &c : MathCategories()) {
        TTreeNode *parent = c.parent == 0 ? math : categories[c.parent];
        // Falls back to the Mathematics node when the parent category has no node yet, so that the
        // category stays in the tree.
        categories[c.id] = Container(UiString(c.nameId), parent ? parent : math);
    }
    for (const TMenuCategory &c : MathCategories()) {
        std::map<int, TTreeNode *> byBit;
        for (int row = 0; row < BuiltinTableSize; ++row) {
            const TBuiltinDesc &d = g_builtinTable[row];
            const int bit = FeatureNumber(&d);
            // A command that is listed in several categories is shown in its first one only.
            if (IsSeparatorDesc(&d) || bit == 0 || FirstCategory(toolbox::BuiltinCategories(row)) != c.id)
                continue;
            if (auto found = byBit.find(bit); found != byBit.end())
                AppendName(found->second, u" ", d.name);
            else
                byBit[bit] = Feature(d.name, categories[c.id], bit, config);
        }
    }
    // Categories left without commands (and without sub-categories that
    // kept some) go, innermost first: the table lists parents first.
    const auto table = MathCategories();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        TTreeNode *node = categories[it->id];
        // Unlinking takes the node out of its parent's children, so the parent, met later in this
        // backward walk, can be found empty in its turn.
        if (node && !node->firstChild) {
            node->Unlink();
            delete node;
        }
    }
}

// Draws a line through the text of a disabled feature at half the row's height: a row at 40 that
// is 16 high gets it at 48. Mixed and clear nodes stay plain.
void Strike(CTreeControl *control, TTreeNode *node, int, int, int, int textX, int rowY, int rowHeight)
{
    if (node->CheckState() != kTreeCheckSet)
        return;
    int width = 0;
    MeasureText(node->text, &width, nullptr, SystemTextSize(), 1 << 20, 1 << 20, false, false, false);
    control->HLine(textX, textX + width, rowY + rowHeight / 2, ThemeColour(kThemeText), 255);
}

// The common way out for OK, Cancel and Escape; only OK stores the marks.
void CloseTree(bool store)
{
    CTreeControl *tree = g_tree;
    if (!tree)
        return;
    // Cleared before the control is deleted, so a key action or a second call finds no tree to
    // work on.
    g_tree = nullptr;
    if (store) {
        if (ExamConfig *config = Selected()) {
            // The marks must be read before the delete below, as they live in the control's nodes.
            ApplyFeatureTree(tree->Root(), *config);
            if (g_system)
                g_system->SaveExamModes();
        }
    }
    delete tree;
    // Takes away the menu that OpenFeatureTree pushed.
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

void ToggleKey(const TMenuKey *, int)
{
    if (g_tree && g_tree->Current()) {
        g_tree->Current()->SetCheck(-1);
        g_tree->flags |= kFlagNeedsRepaint;
    }
}
void CancelKey(const TMenuKey *, int) { CloseTree(false); }
void OkKey(const TMenuKey *, int) { CloseTree(true); }

const TMenuKey kToggle{nullptr, kStringCheck, {}, ToggleKey, nullptr};
const TMenuKey kCancel{nullptr, kStringCancel, {}, CancelKey, nullptr};
const TMenuKey kOk{nullptr, kTreeStringOk, {}, OkKey, nullptr};
const TMenuDef kTreeMenu{{&kToggle, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kCancel, &kOk}, 0, nullptr};

bool TreeEscape(Cwindow *)
{
    CloseTree(false);
    return true;
}

} // namespace

TTreeNode *BuildFeatureTree(const ExamConfig &config)
{
    auto *root = new TTreeNode(u"", nullptr, NoFeature, 0);
    AddApps(root, config);
    AddFixed(root, config);
    AddMathematics(root, config);
    // Has to come last: the containers' states are derived from the finished set of children.
    ComputeContainers(root);
    return root;
}

void ApplyFeatureTree(const TTreeNode *root, ExamConfig &config)
{
    std::vector<const TTreeNode *> stack{root};
    while (!stack.empty()) {
        const TTreeNode *node = stack.back();
        stack.pop_back();
        // Containers carry no bit to write. A mixed node matches neither case below, so its bit
        // stays as the configuration has it.
        if (node->value != NoFeature && node->HasCheck()) {
            const int state = node->CheckState();
            if (state == kTreeCheckSet)
                config.SetDisabled(node->value, true);
            else if (state == kTreeCheckClear)
                config.SetDisabled(node->value, false);
        }
        for (const TTreeNode *c = node->firstChild; c; c = c->nextSibling)
            stack.push_back(c);
    }
}

void OpenFeatureTree()
{
    const ExamConfig *config = Selected();
    // Needs a selected configuration, a desktop and no tree already open; otherwise it only
    // flashes.
    if (!config || !g_desktop || g_tree) {
        FlashForbidden();
        return;
    }
    TTreeNode *root = BuildFeatureTree(*config);
    auto *tree = new CTreeControl(g_desktop, UiString(kStringExamConfiguration), nullptr, root, false);
    tree->MoveTo(kScreenWidth, kMenuTop, 0, 0);
    tree->LayoutRows();
    tree->rowHook = Strike;
    tree->escapeHook = TreeEscape;
    // Set before the menu goes up, since the menu's keys act on g_tree.
    g_tree = tree;
    PushSystemMenu(&kTreeMenu);
}

} // namespace ExamUi
