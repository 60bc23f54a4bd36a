// The firmware's tree view: a full-window list of expandable TTreeNode rows
// under a title bar, with connecting lines, plus/minus expanders, optional
// tri-state check boxes and a selection, moved by keys and scrolled by
// dragging. The control owns the node tree it is given; its owner hears of
// activations and check-box taps through one callback and may draw over
// each row through a row hook.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CTreeControl;

// Node flags.
constexpr std::uint8_t kTreeNodeHasCheck = 0x01;
constexpr std::uint8_t kTreeNodeCheckMask = 0x06;   // 0 clear, 1 set, 2 mixed (bits 1-2)
constexpr std::uint8_t kTreeNodeCollapsed = 0x08;

enum TTreeCheck : int { kTreeCheckClear = 0, kTreeCheckSet = 1, kTreeCheckMixed = 2 };

struct TTreeNode {
    static constexpr int kTextCapacity = 40;   // 39 characters and a terminator
    // Asked for each parent while a check state spreads up; true stops there.
    using TStopHook = bool (*)(TTreeNode *parent);

    // Appended as the last child of the parent (when given); check -1: no
    // check box, 0 or 1: a check box in that state. Nodes start collapsed.
    TTreeNode(const char16_t *text, TTreeNode *parent, int value, int check);
    // The text of a UI string; a non-zero check gives a clear check box.
    TTreeNode(std::uint32_t stringId, TTreeNode *parent, int value, int check);
    // Deletes every descendant (a tree of any depth).
    ~TTreeNode();
    TTreeNode(const TTreeNode &) = delete;
    TTreeNode &operator=(const TTreeNode &) = delete;

    // Detaches the node from its parent and siblings and deletes its descendants.
    void Unlink();
    // State -1 toggles. Spreads down through check boxes and up to the parents.
    void SetCheck(int state, TStopHook stop = nullptr);
    int CheckState() const { return (flags & kTreeNodeCheckMask) >> 1; }
    bool HasCheck() const { return flags & kTreeNodeHasCheck; }
    bool Collapsed() const { return flags & kTreeNodeCollapsed; }
    void SetCollapsed(bool collapsed);

    TTreeNode *FindByValue(int wanted);
    bool Contains(const TTreeNode *node) const;
    bool Precedes(const TTreeNode *node) const;
    TTreeNode *NextVisible() const;
    TTreeNode *PreviousVisible() const;
    // The last node of the subtree in visible order.
    TTreeNode *LastVisible();

    TTreeNode *parent = nullptr;
    TTreeNode *firstChild = nullptr;
    TTreeNode *nextSibling = nullptr;
    TTreeNode *previousSibling = nullptr;
    char16_t text[kTextCapacity] = {};
    std::int16_t value = 0;
    std::uint8_t flags = kTreeNodeCollapsed;
    std::uint8_t depth = 0;

private:
    void Attach(TTreeNode *to);
    void DeleteDescendants();
    void SetOwnCheck(int state);
};

// UI strings of the tree's users.
constexpr std::uint32_t kStringHelpTopics = 724;
constexpr std::uint32_t kStringExamConfiguration = 9;

class CTreeControl : public Cwindow {
public:
    // Codes of the action callback: 0 activated, 1 check box tapped.
    using TAction = void (*)(CTreeControl *control, TTreeNode *node, int code);
    using TRowHook = void (*)(CTreeControl *control, TTreeNode *node, int phase, int indentX,
                              int checkX, int textX, int rowY, int rowHeight);

    struct TRow {
        int y = -1;          // -1: not in use
        int expanderX = -1;  // -1: none
        int checkX = -1;     // -1: none
        int textX = 0;
        TTreeNode *node = nullptr;
    };

    static constexpr int kTitleHeight = 20;
    static constexpr int kTitleCapacity = 64;

    CTreeControl(Cwindow *parentWindow, const char16_t *title, TAction action, TTreeNode *root,
                 bool showRoot);
    ~CTreeControl() override;

    // Makes a node current and visible; false for null, a hidden root and
    // a node of another tree.
    bool Select(TTreeNode *node);

    bool Copy(TTextBuffer &buffer) override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    void Refresh() override;

    TTreeNode *Root() const { return m_root; }
    TTreeNode *Current() const { return m_current; }
    TTreeNode *FirstVisible() const { return m_first; }
    int Offset() const { return m_offset; }
    int RowHeight() const { return m_rowHeight; }
    int RowCount() const { return m_rowCount; }
    const TRow &RowAt(int i) const { return m_rows[i]; }
    // The used row that shows a node, -1 when none.
    int RowOf(const TTreeNode *node) const;
    void LayoutRows();

    TRowHook rowHook = nullptr;

private:
    static int RepeatStep(Cwindow *focus, int argument, int key);
    void Step(int key);
    TTreeNode *Previous(const TTreeNode *node) const;
    TTreeNode *FirstNode() const;
    void NormaliseScroll();
    int LastUsedRow() const;
    void PaintRow(const TRow &row);

    int m_rowHeight = 0;
    bool m_showRoot = false;
    TTreeNode *m_current = nullptr;
    TTreeNode *m_first = nullptr;
    char16_t m_title[kTitleCapacity] = {};
    TAction m_action = nullptr;
    int m_offset = 0;
    TRow *m_rows = nullptr;
    int m_rowCount = 0;
    TTreeNode *m_root = nullptr;
};
