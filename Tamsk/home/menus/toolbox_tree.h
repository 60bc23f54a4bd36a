// The item tree behind the command and variable menus: a cascade of choose
// boxes over nodes built when the menu opens (lists, grids and entries),
// each entry carrying what choosing it inserts or does. One tree exists at a
// time; opening another menu closes the cascade of the last one first.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CChoose2;
class Cwindow;
struct TMenuDef;

struct TMenuNode;
// An entry's own action; it runs instead of the insertion.
using TMenuNodeAction = void (*)(CChoose2 *box, const TMenuNode &node);

struct TMenuNode {
    std::u16string title;
    TChooseItem item;
    std::vector<int> children;
    std::vector<const TChooseItem *> childItems;
    std::u16string insert;          // the text a choice inserts
    int cursor = 0;                 // added to the cursor after the insertion
    std::uint32_t options = 0;      // text event options
    std::int32_t code = 0;          // the menu's own number for the entry
    TMenuNodeAction action = nullptr;
};

class CMenuTree {
public:
    // A list (columns 0) or a grid of columns x rows cells; -1: no parent.
    int AddList(int parent, std::u16string title, std::uint32_t helpTopic = choose_word::kHelpNone,
                int columns = 0, int rows = 0, int cellWidth = 0, int cellHeight = 0);
    int AddEntry(int parent, std::u16string title, std::u16string insert, int cursor = 0, bool disabled = false);
    // Gives a root list the title bar of a UI string.
    void SetTitle(int list, std::uint32_t titleId);
    // The page Help opens while the entry is highlighted (0: the list's).
    void SetHelpTopic(int entry, int topic);
    TMenuNode &Node(int i) { return m_nodes[std::size_t(i)]; }
    const TMenuNode &Node(int i) const { return m_nodes[std::size_t(i)]; }
    int Count() const { return int(m_nodes.size()); }
    // Links every list to its children once the tree is complete.
    void Finish();
    // The node of row `row` of the box's list, or null.
    const TMenuNode *RowNode(const CChoose2 *box, int row) const;
    const TMenuNode *ListNode(const CChoose2 *box) const;
    const TMenuNode *SelectedNode(const CChoose2 *box) const;

private:
    std::deque<TMenuNode> m_nodes;
};

namespace toolmenu {

// The tree of the menu about to open: the cascade of the last menu is
// closed and a fresh tree given.
CMenuTree &NewMenuTree();
CMenuTree *CurrentMenuTree();

// Opens the tree's node `list` above a soft key (0-5), with the soft-key row
// pushed as the system menu (it is popped when the cascade closes).
// `callback` null: the tree's own choice handling. Null when it could not open.
using TMenuCallback = int (*)(CChoose2 *box, int code, std::intptr_t argument);
CChoose2 *OpenMenuTree(int list, int softKey, int selection, const TMenuDef *softMenu,
                       TMenuCallback callback = nullptr);
// Opens the tree's node `list` (a grid) as a centred palette.
CChoose2 *OpenPalette(int list, TMenuCallback callback = nullptr);
// The choice handling of tree menus: a list opens, an entry with an action
// runs it, any other entry inserts its text.
int TreeChoice(CChoose2 *box, int code, std::intptr_t argument);

// Closes the cascade and sends the text to the window below it (the entry
// line, an editor or a form field), moving its cursor by `cursor` after.
void InsertBelow(CChoose2 *box, const std::u16string &text, int cursor = 0, std::uint32_t options = 0);
// Sends a text to a window as the menus do.
void SendText(Cwindow *window, const std::u16string &text, int cursor = 0, std::uint32_t options = 0);

// For a box opened elsewhere: PrepareMenu (its choice handling, and the
// soft-key row to push, or null) before opening it with MenuCallback as its
// callback, AdoptMenuBox after; AbandonMenu when it could not open.
void PrepareMenu(TMenuCallback callback, const TMenuDef *softMenu);
int MenuCallback(CChoose2 *box, int code, std::intptr_t argument);
void AdoptMenuBox(CChoose2 *box);
void AbandonMenu();
// The open menu's root box, or null.
CChoose2 *OpenMenuBox();
// Closes the open menu's cascade, if any.
void CloseMenu();

std::u16string Ui(std::uint32_t id);

} // namespace toolmenu
