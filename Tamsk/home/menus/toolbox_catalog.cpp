/*
 * Shows an app's own command table as a two-level menu, with the groups first and each group's
 * commands below. OpenToolboxCatalog builds the tree and keeps the app's callback in g_choice; a
 * confirmed command reaches it through ConfirmCommand, the action of its node. Without a callback
 * no action is set, and the node's "name()" text is used instead.
 */
#include "Tamsk/home/menus/toolbox_catalog.h"

#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"

namespace toolbox {

namespace {

// Marks the tree's command entries (the groups' rows have no mark).
constexpr std::int32_t kCommandEntry = 0x100;

// The choice of the open catalogue; one menu tree is open at a time.
TToolboxChoice g_choice = nullptr;

void ConfirmCommand(CChoose2 *box, const TMenuNode &node)
{
    const std::u16string name = node.title;   // the node goes with the tree
    // Taken before the close, so the callback that runs is the one this catalogue was opened with.
    const TToolboxChoice choice = g_choice;
    box->CloseWithParents();
    if (choice)
        choice(name);
}

} // namespace

CChoose2 *OpenToolboxCatalog(std::uint32_t titleId, std::span<const TToolboxGroup> groups,
                             std::span<const TToolboxCommand> commands, TToolboxChoice choice, int softKey)
{
    if (groups.empty())
        return nullptr;
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, toolmenu::Ui(titleId));
    tree.SetTitle(root, titleId);
    for (const TToolboxGroup &group : groups) {
        const int list = tree.AddList(root, toolmenu::Ui(group.nameId));
        for (const TToolboxCommand &command : commands) {
            if (command.key != group.key || !command.name)
                continue;
            const std::u16string name = command.name;
            const int node = tree.AddEntry(list, name, name + u"()", -1);
            // The key is 8 bits wide, so it can't touch the mark: key 3 gives 0x103.
            tree.Node(node).code = kCommandEntry | group.key;
            if (choice)
                tree.Node(node).action = ConfirmCommand;
        }
    }
    tree.Finish();
    g_choice = choice;
    if (softKey >= 0)
        return toolmenu::OpenMenuTree(root, softKey, 0, nullptr);
    if (!g_desktop)
        return nullptr;
    // The centred box is made here directly, so the menu layer must be prepared first and then
    // told to adopt the box or, if none was made, to abandon the menu.
    toolmenu::PrepareMenu(toolmenu::TreeChoice, nullptr);
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &tree.Node(root).item, toolmenu::MenuCallback, 0,
                                                   nullptr, 0u);
    if (box)
        toolmenu::AdoptMenuBox(box);
    else
        toolmenu::AbandonMenu();
    return box;
}

bool GetToolboxChoice(const CChoose2 *box, int row, std::u16string *name)
{
    const CMenuTree *tree = toolmenu::CurrentMenuTree();
    const TMenuNode *node = tree ? tree->RowNode(box, row) : nullptr;
    if (!node || node->item.IsList() || !(node->code & kCommandEntry))
        return false;
    // The name is optional, and is left untouched when the result is false.
    if (name)
        *name = node->title;
    return true;
}

} // namespace toolbox
