/*
 * Builds one menu's nodes, shows them as a cascade of choose boxes and sends the chosen text to
 * the window below. A caller takes a fresh tree from NewMenuTree, adds nodes, calls Finish, then
 * opens a list node with OpenMenuTree or OpenPalette. Each item's userWord holds its node index,
 * which leads from a box's list back to the node and its rows. Box events pass through
 * MenuCallback to the caller's callback or TreeChoice. The tree, root box and soft-key row are
 * shared state for one menu at a time.
 */
#include "Tamsk/home/menus/toolbox_tree.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <algorithm>
#include <memory>

namespace {

// Open boxes point at items inside this tree and RowText reads it, so the cascade must be closed
// before the tree is replaced.
std::unique_ptr<CMenuTree> g_tree;
CChoose2 *g_root = nullptr;
// Checked together with g_root, since the pointer alone can't show that the box still lives.
std::uint64_t g_rootSerial = 0;
// The open menu's own choice handling, and whether it pushed a soft-key row
// (popped when its root box closes).
toolmenu::TMenuCallback g_callback = nullptr;
bool g_softMenuPushed = false;
const TMenuDef *g_softMenu = nullptr;

const char16_t *RowText(CChoose2 *box, int index)
{
    const TMenuNode *node = g_tree ? g_tree->RowNode(box, index) : nullptr;
    return node ? node->title.c_str() : u"";
}

} // namespace

// The new node's index is the count before it is added. The parent must already exist. Column, row
// and cell sizes are stored in 8 bits, so they must stay within 0-255.
int CMenuTree::AddList(int parent, std::u16string title, std::uint32_t helpTopic, int columns, int rows,
                       int cellWidth, int cellHeight)
{
    const int index = int(m_nodes.size());
    TMenuNode &node = m_nodes.emplace_back();
    node.title = std::move(title);
    node.item.word = ChooseWord(columns > 0 ? kChooseGrid : kChooseList, 0, 0, int(helpTopic));
    node.item.userWord = std::uint32_t(index);
    node.item.columns = std::uint8_t(columns);
    node.item.rows = std::uint8_t(rows);
    node.item.cellWidth = std::uint8_t(cellWidth);
    node.item.cellHeight = std::uint8_t(cellHeight);
    if (parent >= 0)
        m_nodes[std::size_t(parent)].children.push_back(index);
    return index;
}

int CMenuTree::AddEntry(int parent, std::u16string title, std::u16string insert, int cursor, bool disabled)
{
    const int index = int(m_nodes.size());
    TMenuNode &node = m_nodes.emplace_back();
    node.title = std::move(title);
    node.insert = std::move(insert);
    node.cursor = cursor;
    // The parent's kind decides between a grid cell and a text row, so an entry can't be moved
    // between the two kinds by relinking it alone.
    const bool inGrid = parent >= 0 && m_nodes[std::size_t(parent)].item.Kind() == kChooseGrid;
    node.item.word = ChooseWord(inGrid ? kChooseGridCell : kChooseTextEntry, 0,
                                disabled ? choose_word::kDisabled : 0u);
    node.item.userWord = std::uint32_t(index);
    if (parent >= 0)
        m_nodes[std::size_t(parent)].children.push_back(index);
    return index;
}

// Keeps the item's kind and help topic but rebuilds the rest of the word. Call it before Finish,
// which gives untitled lists RowText as their own text.
void CMenuTree::SetTitle(int list, std::uint32_t titleId)
{
    TChooseItem &item = m_nodes[std::size_t(list)].item;
    item.word = ChooseWord(item.Kind(), titleId, choose_word::kTitle, item.HelpTopic());
}

void CMenuTree::SetHelpTopic(int entry, int topic)
{
    // A topic out of range leaves the word as it was; a valid one replaces the help bits alone.
    if (topic <= 0 || topic >= choose_word::kHelpNone)
        return;
    TChooseItem &item = m_nodes[std::size_t(entry)].item;
    item.word = (item.word & ~choose_word::kHelpMask) | (std::uint32_t(topic) << choose_word::kHelpShift);
}

// The item pointers hold because a deque doesn't move its elements when it grows at the end. A
// list's item array and count are taken here, though, so nodes added later need another Finish;
// clearing childItems first makes that repeatable.
void CMenuTree::Finish()
{
    for (TMenuNode &node : m_nodes) {
        if (node.item.IsList()) {
            node.childItems.clear();
            for (int child : node.children)
                node.childItems.push_back(&m_nodes[std::size_t(child)].item);
            node.item.sub.items = node.childItems.data();
            node.item.count = std::int32_t(node.childItems.size());
            if (!node.item.HasTitle())
                node.item.ownText = RowText;
        } else {
            node.item.sub.text = RowText;
        }
    }
}

const TMenuNode *CMenuTree::ListNode(const CChoose2 *box) const
{
    const TChooseItem *list = box ? box->Items() : nullptr;
    // An index beyond the current tree gives null instead of a wild node.
    if (!list || list->userWord >= m_nodes.size())
        return nullptr;
    return &m_nodes[list->userWord];
}

// Rows count within the list, nodes within the tree: with children {3, 7}, row 1 is node 7.
const TMenuNode *CMenuTree::RowNode(const CChoose2 *box, int row) const
{
    const TMenuNode *list = ListNode(box);
    if (!list || row < 0 || std::size_t(row) >= list->children.size())
        return nullptr;
    return &m_nodes[std::size_t(list->children[std::size_t(row)])];
}

const TMenuNode *CMenuTree::SelectedNode(const CChoose2 *box) const
{
    return box ? RowNode(box, box->Selection()) : nullptr;
}

namespace toolmenu {

std::u16string Ui(std::uint32_t id)
{
    const char16_t *text = UiString(id);
    return text ? std::u16string(text) : std::u16string();
}

void AdoptMenuBox(CChoose2 *box)
{
    g_root = box;
    g_rootSerial = box ? box->Serial() : 0;
}

// Call before the box opens, so that its callback and soft-key row are in place from its first
// event.
void PrepareMenu(TMenuCallback callback, const TMenuDef *softMenu)
{
    g_callback = callback;
    g_softMenuPushed = softMenu != nullptr;
    g_softMenu = softMenu;
    if (softMenu)
        PushSystemMenu(softMenu);
}

void AbandonMenu()
{
    // Only while the row is still ours: On or Esc may have popped it.
    Cmenu *menu = SystemMenu();
    if (g_softMenuPushed && menu && g_softMenu && menu->current.keys[0] == g_softMenu->keys[0] &&
        menu->current.keys[5] == g_softMenu->keys[5])
        menu->PopMenu(true);
    // Cleared so that a second call pops nothing; CloseMenu relies on this when the closing event
    // has already come here.
    g_softMenuPushed = false;
    g_root = nullptr;
}

int MenuCallback(CChoose2 *box, int code, std::intptr_t argument)
{
    // The closing of a sub-box passes by, as the row belongs to the root. The callback is asked
    // first, while g_root is still set, and its answer is kept across the clean-up.
    if (code == kChooseEventClosing && argument == 0 && box == g_root) {
        const int answer = g_callback ? g_callback(box, code, argument) : 1;
        AbandonMenu();
        return answer;
    }
    return g_callback ? g_callback(box, code, argument) : TreeChoice(box, code, argument);
}

CChoose2 *OpenMenuBox()
{
    return g_root && CChoose2::IsLive(g_root, g_rootSerial) ? g_root : nullptr;
}

// The deepest open box of the root's cascade (its boxes are siblings). It
// need not have the focus: help, say, may have opened over it.
CChoose2 *DeepestBoxOf(CChoose2 *root)
{
    CChoose2 *deepest = root;
    // Without a parent or deeper boxes the root itself is the answer.
    for (Cbitmap *child = root->parent ? root->parent->firstChild : nullptr; child; child = child->nextSibling) {
        auto *box = dynamic_cast<CChoose2 *>(child);
        if (box && box->Depth() > deepest->Depth() && box->GetRootChooser() == root)
            deepest = box;
    }
    return deepest;
}

void CloseMenu()
{
    // The deepest open box closes the cascade whole: no box of it outlives
    // the tree its rows come from.
    if (CChoose2 *root = OpenMenuBox())
        DeepestBoxOf(root)->CloseWithParents();
    AbandonMenu();
}

CMenuTree &NewMenuTree()
{
    // Must come before the old tree is freed, as its open boxes still use its items.
    CloseMenu();
    g_tree = std::make_unique<CMenuTree>();
    return *g_tree;
}

CMenuTree *CurrentMenuTree() { return g_tree.get(); }

int TreeChoice(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose || !g_tree)
        return 1;
    const TMenuNode *node = g_tree->SelectedNode(box);
    // Returning 1 for a list leaves its opening to the box; 0 marks the choice as handled here.
    if (!node || node->item.IsList())
        return 1;
    if (node->action) {
        // The node isn't touched after the action, which may have opened another menu and so freed
        // the tree.
        node->action(box, *node);
        return 0;
    }
    InsertBelow(box, node->insert, node->cursor, node->options);
    return 0;
}

CChoose2 *OpenMenuTree(int list, int softKey, int selection, const TMenuDef *softMenu, TMenuCallback callback)
{
    if (!g_tree || list < 0 || list >= g_tree->Count() || !g_desktop)
        return nullptr;
    TMenuNode &root = g_tree->Node(list);
    PrepareMenu(callback ? callback : TreeChoice, softMenu);
    const int count = root.item.GetListCount();
    // A remembered row may no longer fit: with 5 rows, 9 becomes 4 and -2 becomes 0. The count is
    // the one Finish stored.
    const int start = count > 0 ? std::clamp(selection, 0, count - 1) : 0;
    CChoose2 *box = NewChooseBox<CChoose2MenuSelection>(g_desktop, &root.item, MenuCallback, softKey, start, nullptr,
                                                        0u);
    if (!box) {
        // Takes back the row that PrepareMenu has just pushed.
        AbandonMenu();
        return nullptr;
    }
    AdoptMenuBox(box);
    return box;
}

CChoose2 *OpenPalette(int list, TMenuCallback callback)
{
    if (!g_tree || list < 0 || list >= g_tree->Count() || !g_desktop)
        return nullptr;
    PrepareMenu(callback ? callback : TreeChoice, nullptr);
    CChoose2 *box = NewChooseBox<CChoose2Grid>(g_desktop, &g_tree->Node(list).item, MenuCallback, 0, nullptr, 0u);
    if (box)
        AdoptMenuBox(box);
    return box;
}

void SendText(Cwindow *window, const std::u16string &text, int cursor, std::uint32_t options)
{
    if (!window)
        return;
    TEvent event;
    event.type = kEventText;
    // Points into the caller's string, so the text is good only while that string lives.
    event.text = text.c_str();
    event.cursor = std::int16_t(cursor);
    event.options = options;
    window->OnText(&event);
}

void InsertBelow(CChoose2 *box, const std::u16string &text, int cursor, std::uint32_t options)
{
    const std::u16string copy = text;   // the node goes with the next tree
    Cwindow *below = box ? box->CloseWithParents() : nullptr;
    SendText(below, copy, cursor, options);
}

} // namespace toolmenu
