/*
 * Keeps a tree of nodes and shows it as a scrolling list of rows with expanders, check boxes and
 * connecting lines. The control owns the root and remembers a current node, the first shown node
 * and a pixel offset for that first row. LayoutRows turns the last two into the row table that
 * painting and hit testing read, so it must run again after the tree, the first node or the offset
 * changes. Most key moves go through Select, while drags and collapsing go through
 * NormaliseScroll. Enter, a tap on a check box or a tap on the row that is already current calls
 * the action.
 */
#include "Tamsk/ui/lists/tree_control.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int kKeyShiftUp = 53;
constexpr int kKeyShiftDown = 63;
constexpr int kKeyAlphaUp = 104;
constexpr int kKeyAlphaDown = 114;
constexpr char16_t kCheckMark = u'\u2713';

// Cuts the text to the node's buffer, leaving room for the end mark; a null text becomes an empty
// one.
void CopyNodeText(char16_t *out, const char16_t *text)
{
    int n = 0;
    for (; text && text[n] && n < TTreeNode::kTextCapacity - 1; ++n)
        out[n] = text[n];
    out[n] = 0;
}

// The path from the root down to a node.
std::vector<const TTreeNode *> PathOf(const TTreeNode *node)
{
    std::vector<const TTreeNode *> path;
    for (; node; node = node->parent)
        path.push_back(node);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

// ---- nodes ----------------------------------------------------------------------------

TTreeNode::TTreeNode(const char16_t *text, TTreeNode *parentNode, int nodeValue, int check)
{
    CopyNodeText(this->text, text);
    value = std::int16_t(nodeValue);
    // A negative check means no box, 0 a clear box and a positive value a set one. The state sits
    // in bits 1 and 2, hence the shift.
    if (check >= 0)
        flags |= std::uint8_t(kTreeNodeHasCheck | (check ? kTreeCheckSet << 1 : 0));
    if (parentNode)
        Attach(parentNode);
}

// Here check only tells whether there is a box: nonzero gives a clear one, 0 none. The text
// constructor reads the same argument differently, so -1 would add a box here.
TTreeNode::TTreeNode(std::uint32_t stringId, TTreeNode *parentNode, int nodeValue, int check)
    : TTreeNode(UiString(stringId), parentNode, nodeValue, check ? 0 : -1)
{
}

// Frees the subtree but leaves the links of the parent and siblings alone, so a node still in a
// tree needs Unlink before it is deleted.
TTreeNode::~TTreeNode() { DeleteDescendants(); }

// Appends this node as the last child. Only its own depth is set, not that of children it already
// has, so build a tree from the root down. The node must not be linked elsewhere, since its old
// sibling links are not cleared.
void TTreeNode::Attach(TTreeNode *to)
{
    parent = to;
    depth = std::uint8_t(std::min(to->depth + 1, 255));
    if (!to->firstChild) {
        to->firstChild = this;
        return;
    }
    TTreeNode *last = to->firstChild;
    while (last->nextSibling)
        last = last->nextSibling;
    last->nextSibling = this;
    previousSibling = last;
}

// Leaves first, left to right, without recursion: trees may be deep.
void TTreeNode::DeleteDescendants()
{
    TTreeNode *n = this;
    for (;;) {
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        if (n == this)
            break;
        // The leaf is taken out of its parent's list before it is deleted, so the walk can resume
        // at the parent with the next child in front. For a root with A (a1, a2) and B the order
        // is a1, a2, A, B; the starting node itself survives.
        TTreeNode *up = n->parent;
        up->firstChild = n->nextSibling;
        if (up->firstChild)
            up->firstChild->previousSibling = nullptr;
        n->parent = n->nextSibling = nullptr;
        delete n;
        n = up;
    }
}

// Takes the node out of its tree and frees its descendants. The node itself is not deleted and
// stays with the caller.
void TTreeNode::Unlink()
{
    if (parent && parent->firstChild == this)
        parent->firstChild = nextSibling;
    if (previousSibling)
        previousSibling->nextSibling = nextSibling;
    if (nextSibling)
        nextSibling->previousSibling = previousSibling;
    parent = previousSibling = nextSibling = nullptr;
    DeleteDescendants();
}

void TTreeNode::SetCollapsed(bool collapsed)
{
    flags = std::uint8_t(collapsed ? flags | kTreeNodeCollapsed : flags & ~kTreeNodeCollapsed);
}

void TTreeNode::SetOwnCheck(int state)
{
    flags = std::uint8_t((flags & ~kTreeNodeCheckMask) | ((state & 3) << 1));
}

// Sets this node and carries the state to descendants and ancestors. A negative state toggles, and
// a mixed box then becomes set. Nodes without a box are left unchanged.
void TTreeNode::SetCheck(int state, TStopHook stop)
{
    if (!HasCheck())
        return;
    if (state < 0)
        state = CheckState() == kTreeCheckSet ? kTreeCheckClear : kTreeCheckSet;
    SetOwnCheck(state);
    // Down through the descendants that have check boxes.
    for (TTreeNode *n = firstChild; n;) {
        // A node without a box is passed over together with its whole subtree, even if boxes lie
        // deeper.
        bool enter = n->HasCheck();
        if (enter)
            n->SetOwnCheck(state);
        if (enter && n->firstChild) {
            n = n->firstChild;
            continue;
        }
        // Climb to the nearest node with a next sibling, but not beyond this node, whose own
        // siblings are not part of the change.
        while (n != this && !n->nextSibling)
            n = n->parent;
        if (n == this)
            break;
        n = n->nextSibling;
    }
    // Up while the parents change.
    for (TTreeNode *p = parent; p; p = p->parent) {
        // The hook is asked before the parent changes; when it returns true, that parent and those
        // above it keep their state.
        if (stop && stop(p))
            break;
        if (!p->HasCheck())
            break;
        // Children set, clear, set give set, then mixed, and mixed stays to the end. The value
        // remains -1 if no child has a box.
        int common = -1;
        for (TTreeNode *c = p->firstChild; c; c = c->nextSibling) {
            if (!c->HasCheck())
                continue;
            if (common < 0)
                common = c->CheckState();
            else if (common != c->CheckState())
                common = kTreeCheckMixed;
        }
        // An unchanged parent ends the climb, because the states above depend only on their direct
        // children.
        if (common < 0 || p->CheckState() == common)
            break;
        p->SetOwnCheck(common);
    }
}

// Searches this node and its subtree in display order, collapsed branches included. With duplicate
// values the first one wins; null means none.
TTreeNode *TTreeNode::FindByValue(int wanted)
{
    TTreeNode *n = this;
    for (;;) {
        if (n->value == wanted)
            return n;
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        while (n != this && !n->nextSibling)
            n = n->parent;
        if (n == this)
            return nullptr;
        n = n->nextSibling;
    }
}

// True for descendants at any depth, but not for the node itself or for null.
bool TTreeNode::Contains(const TTreeNode *node) const
{
    for (const TTreeNode *p = node ? node->parent : nullptr; p; p = p->parent)
        if (p == this)
            return true;
    return false;
}

bool TTreeNode::Precedes(const TTreeNode *node) const
{
    if (!node || node == this)
        return false;
    // Both paths start at the root, so i ends at the first difference, where the entries are
    // siblings. For root/A/x and root/B, i is 1 and the question becomes whether B follows A.
    std::vector<const TTreeNode *> mine = PathOf(this), theirs = PathOf(node);
    std::size_t i = 0;
    while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i])
        ++i;
    if (i == mine.size())
        return true;    // this node is an ancestor of the other
    if (i == theirs.size() || i == 0)
        return false;   // the other is an ancestor, or another tree
    for (const TTreeNode *s = mine[i]->nextSibling; s; s = s->nextSibling)
        if (s == theirs[i])
            return true;
    return false;
}

TTreeNode *TTreeNode::NextVisible() const
{
    if (firstChild && !Collapsed())
        return firstChild;
    // With no open children, the next node is the next sibling of this node or of the closest
    // ancestor that has one. The climb runs to the very top, and null marks the end of the tree.
    const TTreeNode *n = this;
    while (n && !n->nextSibling)
        n = n->parent;
    return n ? n->nextSibling : nullptr;
}

// Follows the last child through open nodes; a collapsed node or a leaf is its own result.
TTreeNode *TTreeNode::LastVisible()
{
    TTreeNode *n = this;
    while (n->firstChild && !n->Collapsed()) {
        n = n->firstChild;
        while (n->nextSibling)
            n = n->nextSibling;
    }
    return n;
}

// The reverse of NextVisible: the last shown node under the previous sibling or, for a first
// child, the parent.
TTreeNode *TTreeNode::PreviousVisible() const
{
    return previousSibling ? previousSibling->LastVisible() : parent;
}

// ---- the control -----------------------------------------------------------------------

CTreeControl::CTreeControl(Cwindow *parentWindow, const char16_t *title, TAction action,
                           TTreeNode *root, bool showRoot)
    : Cwindow(parentWindow, 0, 0, parentWindow ? parentWindow->width : kScreenWidth,
              parentWindow ? parentWindow->height : kScreenHeight),
      m_showRoot(showRoot), m_action(action), m_root(root)
{
    int n = 0;
    for (; title && title[n] && n < kTitleCapacity - 1; ++n)
        m_title[n] = title[n];
    m_rowHeight = GetFontHeight(4) + 1;
    // Has to be read before the focus moves here, as the destructor gives the focus back to this
    // window.
    if (g_desktop)
        previousFocus = g_desktop->Focus();
    if (parentWindow)
        parentWindow->MoveChild(this, 0);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    // A hidden root shows no expander to open it. If it stayed collapsed, LastVisible would return
    // the root itself, which Select refuses.
    if (m_root && !m_showRoot)
        m_root->SetCollapsed(false);
    m_current = m_first = FirstNode();
    // The row height is the font height plus 1, so this rounds up: height 200 with rows of 15
    // gives 214 / 15 = 14 rows.
    m_rowCount = std::max((height + GetFontHeight(4)) / m_rowHeight, 1);
    m_rows = new (std::nothrow) TRow[std::size_t(m_rowCount)];
    // With a count of 0 the loops over the rows do nothing, so a failed allocation leaves an empty
    // list.
    if (!m_rows)
        m_rowCount = 0;
    LayoutRows();
}

CTreeControl::~CTreeControl()
{
    // The control owns the whole tree, so the root must come from new and must not be deleted by
    // the caller as well.
    delete m_root;
    m_root = nullptr;
    delete[] m_rows;
    m_rows = nullptr;
    if (g_desktop) {
        g_desktop->HideCursor();
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
}

// A hidden root without children is still returned, so the result is null only when there is no
// root.
TTreeNode *CTreeControl::FirstNode() const
{
    if (!m_root || m_showRoot || !m_root->firstChild)
        return m_root;
    return m_root->firstChild;
}

// Limits the backward walk to this control: it ends at the root and does not return a root that is
// hidden.
TTreeNode *CTreeControl::Previous(const TTreeNode *node) const
{
    if (!node || node == m_root)
        return nullptr;
    TTreeNode *p = node->PreviousVisible();
    return p == m_root && !m_showRoot ? nullptr : p;
}

void CTreeControl::LayoutRows()
{
    int h = m_rowHeight, rowY = m_offset + kTitleHeight;
    TTreeNode *node = m_first;
    for (int i = 0; i < m_rowCount; ++i) {
        TRow &row = m_rows[i];
        if (!node || rowY >= height) {
            row = TRow{};
            continue;
        }
        int d = node->depth;
        row.y = rowY;
        row.node = node;
        // Columns are as wide as a row is high. With h = 15, a node of depth 1 with children and a
        // box has its expander at 15, box at 30 and text at 45; without a box the text starts at
        // 30.
        row.expanderX = node->firstChild ? d * h : -1;
        row.checkX = node->HasCheck() ? (d + 1) * h : -1;
        row.textX = (d + 1 + (node->HasCheck() ? 1 : 0)) * h;
        node = node->NextVisible();
        rowY += h;
    }
}

int CTreeControl::LastUsedRow() const
{
    int last = -1;
    for (int i = 0; i < m_rowCount && m_rows[i].y >= 0; ++i)
        last = i;
    return last;
}

int CTreeControl::RowOf(const TTreeNode *node) const
{
    for (int i = 0; i < m_rowCount && m_rows[i].y >= 0; ++i)
        if (m_rows[i].node == node)
            return i;
    return -1;
}

// Brings the offset back to more than -h and at most 0 by moving the first node, and closes a gap
// below the last node. Call it after changing the offset or collapsing a branch.
void CTreeControl::NormaliseScroll()
{
    int h = m_rowHeight;
    if (!m_first)
        return;
    // With h = 15, an offset of -40 moves the first node on by two and leaves -10.
    while (m_offset <= -h) {
        TTreeNode *next = m_first->NextVisible();
        if (!next) {
            m_offset = 0;
            break;
        }
        m_first = next;
        m_offset += h;
    }
    LayoutRows();
    int last = LastUsedRow();
    if (last >= 0) {
        int bottom = m_rows[last].y + h;
        // The tree ends above the window's bottom, so push it down by the gap. The next loop fills
        // the space with earlier nodes: a gap of 20 from offset 0 goes to 5, then -10.
        if (bottom < height && !m_rows[last].node->NextVisible())
            m_offset += height - bottom;
    }
    while (m_offset > 0) {
        TTreeNode *previous = Previous(m_first);
        if (!previous)
            break;
        m_first = previous;
        m_offset -= h;
    }
    // No earlier nodes are left, so a short tree rests directly under the title.
    if (m_offset > 0)
        m_offset = 0;
    LayoutRows();
}

// Makes a node current, opens its ancestors and scrolls no further than needed to show it. Null, a
// hidden root and nodes outside this tree are refused without any change, so callers may pass the
// result of a walk unchecked.
bool CTreeControl::Select(TTreeNode *node)
{
    if (!node || !m_root || (node == m_root && !m_showRoot) ||
        (node != m_root && !m_root->Contains(node)))
        return false;
    m_current = node;
    for (TTreeNode *a = node->parent; a; a = a->parent)
        a->SetCollapsed(false);
    int h = m_rowHeight;
    LayoutRows();
    int row = RowOf(node);
    if (node == m_first) {
        m_offset = 0;
    } else if (node->Precedes(m_first)) {
        m_first = node;
        m_offset = 0;
    } else if (row >= 0 && m_rows[row].y + h <= height) {
        // Fully shown already.
    } else if (row >= 0) {
        // The row is cut at the bottom, so scroll by just the overhang: y = 190 and h = 15 in a
        // height of 200 move it by 5.
        m_offset -= m_rows[row].y + h - height;
        NormaliseScroll();
    } else {
        // The node lies below the shown rows, so walk back from it until the space above is
        // filled. With height 205, a title of 20 and h = 15, remain starts at 170 and ends at -10
        // after 12 steps, which puts the node's lower edge exactly at 205.
        int remain = height - h - kTitleHeight;
        m_first = node;
        while (remain > 0) {
            TTreeNode *previous = Previous(m_first);
            if (!previous) {
                remain = 0;
                break;
            }
            m_first = previous;
            remain -= h;
        }
        m_offset = remain;
    }
    LayoutRows();
    flags |= kFlagNeedsRepaint;
    return true;
}

// ---- keys -------------------------------------------------------------------------------

int CTreeControl::RepeatStep(Cwindow *focus, int, int key)
{
    // The focus is checked on each call, so nothing is stepped when it is not a tree control.
    auto *control = dynamic_cast<CTreeControl *>(focus);
    if (!control)
        return 0;
    control->Step(key);
    return 1;
}

void CTreeControl::Step(int key)
{
    if (!m_current)
        return;
    // Number of whole rows that fit below the title, but at least one.
    int page = std::max((height - kTitleHeight) / m_rowHeight, 1);
    switch (key) {
    case kKeyUp:
        Select(Previous(m_current));
        break;
    case kKeyDown:
        Select(m_current->NextVisible());
        break;
    case kKeyAlphaUp: {
        // The first press goes to the top row shown; only from there does the next one go back a
        // page. Paging down mirrors this with the last row.
        if (m_current != m_first) {
            Select(m_first);
            break;
        }
        TTreeNode *n = m_current;
        for (int i = 0; i < page; ++i) {
            TTreeNode *previous = Previous(n);
            if (!previous)
                break;
            n = previous;
        }
        Select(n);
        break;
    }
    case kKeyAlphaDown: {
        LayoutRows();
        int last = LastUsedRow();
        if (last >= 0 && m_current != m_rows[last].node) {
            Select(m_rows[last].node);
            break;
        }
        TTreeNode *n = m_current;
        for (int i = 0; i < page; ++i) {
            TTreeNode *next = n->NextVisible();
            if (!next)
                break;
            n = next;
        }
        Select(n);
        break;
    }
    default:
        break;
    }
}

bool CTreeControl::OnKey(TEvent *event)
{
    int code = event->KeyCode();
    switch (code) {
    case kKeyUp:
    case kKeyDown:
    case kKeyAlphaUp:
    case kKeyAlphaDown:
        FocusWithKeyRepeat(*event, this, RepeatStep, 0);
        return true;
    case kKeyLeft:
        if (!m_current)
            return true;
        if (m_current->firstChild && !m_current->Collapsed()) {
            m_current->SetCollapsed(true);
            // Fewer rows may leave a gap at the bottom, which a plain layout would not close.
            NormaliseScroll();
        } else {
            Select(m_current->parent);
        }
        return true;
    case kKeyRight:
        if (m_current && m_current->firstChild) {
            // Opening only adds rows after the node, so the first node and offset remain valid and
            // a new layout is enough.
            m_current->SetCollapsed(false);
            LayoutRows();
        }
        return true;
    case kKeyEnter:
        if (m_current && m_action)
            m_action(this, m_current, 0);
        return true;
    case kKeyShiftUp:
        Select(FirstNode());
        return true;
    case kKeyShiftDown:
        if (m_root)
            Select(m_root->LastVisible());
        return true;
    default:
        if (IsViewSwitchKey(code))
            return true;
        return Cwindow::OnKey(event);
    }
}

// ---- pointer ----------------------------------------------------------------------------

bool CTreeControl::OnPointer(TEvent *event, bool fromPopup)
{
    if (fromPopup)
        return false;
    int h = m_rowHeight;
    if (event->type == kEventTap) {
        if (event->y < kTitleHeight)
            return HitTitleBarButton(event, x, y, 0, 0, width);
        LayoutRows();
        int hit = -1;
        // Rows follow each other without gaps from the top, so the first one ending below the
        // point is the one hit.
        for (int i = 0; i < m_rowCount && m_rows[i].y >= 0 && hit < 0; ++i)
            if (m_rows[i].y + h > event->y)
                hit = i;
        if (hit < 0)
            return true;
        TRow row = m_rows[hit];
        TTreeNode *node = row.node;
        int tx = event->x;
        if (row.expanderX >= 0 && tx >= row.expanderX && tx < row.expanderX + h) {
            node->SetCollapsed(!node->Collapsed());
            // The current node would vanish inside the closed branch, so the branch's own node
            // takes over.
            if (node->Collapsed() && node->Contains(m_current))
                m_current = node;
            NormaliseScroll();
        } else if (row.checkX >= 0 && tx >= row.checkX && tx < row.checkX + h) {
            // The control does not change the box itself; that is left to the action, which gets 1
            // here and 0 for Enter or a tap on the current row.
            if (m_action)
                m_action(this, node, 1);
        } else if (node != m_current) {
            m_current = node;
        } else if (m_action) {
            m_action(this, node, 0);
        }
        return true;
    }
    if (event->type == kEventDrag && event->y != 0) {
        LayoutRows();
        TTreeNode *firstRowNode = m_rowCount > 0 ? m_rows[0].node : nullptr;
        int before = m_offset;
        TTreeNode *firstBefore = m_first;
        m_offset += event->y;
        NormaliseScroll();
        TTreeNode *firstRowAfter = m_rowCount > 0 ? m_rows[0].node : nullptr;
        // The offset alone is not enough: a drag by exactly one row height ends at the same offset
        // with another first node.
        return m_offset != before || m_first != firstBefore || firstRowAfter != firstRowNode;
    }
    return false;
}

// ---- painting ---------------------------------------------------------------------------

void CTreeControl::PaintRow(const TRow &row)
{
    int h = m_rowHeight, top = row.y;
    TTreeNode *node = row.node;
    int d = node->depth;
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground);
    Rect(0, top, width, h, paper, paper);
    int indent = row.expanderX >= 0 ? row.expanderX : d * h;
    if (rowHook)
        rowHook(this, node, 1, indent, row.checkX, row.textX, top, h);

    if (node != m_root) {
        int mid = top + h / 2, lineX = d * h + h / 2;
        // The line runs on to the next row if a sibling follows; for a last child it stops at the
        // middle.
        VLine(lineX, top, node->nextSibling ? top + h - 1 : mid, ink, 255);
        HLine(lineX, d * h + h, mid, ink, 255);
        // An ancestor with later siblings needs its line carried through this row to reach them.
        for (TTreeNode *a = node->parent; a; a = a->parent)
            if (a->nextSibling && a != m_root)
                VLine(a->depth * h + h / 2, top, top + h - 1, ink, 255);
    }
    // Drawn after the lines, so that the box covers their crossing. The horizontal stroke is
    // always there, and a collapsed node gets the vertical one to make a plus.
    if (node->firstChild) {
        int ex = d * h;
        Rect(ex + 3, top + 3, h - 6, h - 6, ink, paper);
        HLine(ex + 5, ex + h - 6, top + h / 2, ink, 255);
        if (node->Collapsed())
            VLine(ex + h / 2, top + 5, top + h - 6, ink, 255);
    }
    int size = SystemTextSize(), lineHeight = GetFontHeight(size);
    if (row.checkX >= 0) {
        int markWidth = 0, markTop = 0;
        MeasureGlyph(kCheckMark, 3, false, false, false, markWidth, markTop);
        markWidth = std::max(markWidth, 6);
        int bx = row.checkX + (h - markWidth) / 2;
        Rect(bx, top + 1, markWidth, h - 2, ink, paper);
        int state = node->CheckState();
        if (state != kTreeCheckClear) {
            // A mixed box shows the same mark in grey.
            std::uint16_t colour = state == kTreeCheckSet ? ink : ThemeColour(kThemeGrey);
            const char16_t mark[2] = {kCheckMark, 0};
            DrawText(mark, bx, top + (h - lineHeight) / 2,
                     TextOptions(markWidth, size, colour, paper, text_option::kCentre));
        }
    }
    std::uint16_t behind = node == m_current ? ThemeColour(kThemeSelection) : paper;
    DrawText(node->text, row.textX, top + (h - lineHeight) / 2,
             TextOptions(0x1FF, size, ink, behind, text_option::kFillBackground));
    if (rowHook)
        rowHook(this, node, 1, indent, row.checkX, row.textX, top, h);
}

void CTreeControl::Paint()
{
    LayoutRows();
    int last = LastUsedRow();
    for (int i = last; i >= 0; --i)
        PaintRow(m_rows[i]);
    // Without rows, the area from the title down is cleared.
    int below = last >= 0 ? m_rows[last].y + m_rowHeight : kTitleHeight;
    below = std::max(below, kTitleHeight);
    if (below < height)
        Rect(0, below, width, height - below, ThemeColour(kThemeBackground),
             ThemeColour(kThemeBackground));
    // Drawn last because a negative offset lets the first row reach up under the title.
    DrawWindowTitle(this, m_title, nullptr, true);
}

// Adds the current node's text to the buffer; it returns true even when there is no current node.
bool CTreeControl::Copy(TTextBuffer &buffer)
{
    if (m_current)
        AppendToTextBuffer(m_current->text, buffer);
    return true;
}

void CTreeControl::Refresh() { DrawTitleStatus(this); }
