/*
 * Moves the cursor through an equation tree by direction, finds the caret nearest to a point and
 * maps an offset in the linear text to a run. A move recurses between Leave, which climbs out of a
 * node, and Enter, which goes down into one; both pick a rule by node kind, and the point x, y is
 * shifted into the coordinates of the node at hand. In a move only EnterText sets the cursor, so a
 * failed move leaves it as it was. Hit testing carries a result and its best squared distance
 * through the tree.
 */
#include "Tamsk/eqw/editing/eqw_cursor.h"

#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"

#include <vector>

namespace {

// A move goes up and down the tree once per level and passes over a node
// at a time; this bounds the calls of one move whatever the tree holds.
constexpr int kMoveBudget = 8 * kEqwMaxDepth;

// One object serves a whole move, so Leave and Enter draw on the same budget.
struct TMove {
    TEqwPosition &cursor;
    int budget = kMoveBudget;
    bool Spend() { return --budget >= 0; }
};

// Climbs out of node in direction d, coming from child, or from node itself when child is null; x,
// y are in node's coordinates.
bool Leave(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m);
// Goes into node. d is the direction of travel, so EqwLeft comes in from the right; x, y are in
// node's coordinates.
bool Enter(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m);

// An unchecked cast: the caller must know from the kind or IsTextClass that n is a text node.
CEqw5NodeText *AsText(CEqw5Node *n) { return static_cast<CEqw5NodeText *>(n); }

// Distance from v to the span, 0 inside and on both ends. For start 10 and size 5, 7 gives 3, 15
// gives 0 and 18 gives 3.
int Gap(int v, int start, int size)
{
    if (v < start)
        return start - v;
    if (v > start + size)
        return v - start - size;
    return 0;
}

int HorizontalDistance(const CEqw5Node *n, int x) { return Gap(x, n->x, n->width); }
int VerticalDistance(const CEqw5Node *n, int y) { return Gap(y, n->y, n->height); }
int DistanceTo(const CEqw5Node *n, int x, int y) { return EqwBoxDistance(x, y, n->x, n->y, n->width, n->height); }

// The child nearest by horizontal distance, the last of equals when asked.
CEqw5Node *NearestByX(CEqw5Node *node, int x, bool lastWins, unsigned exclude = 0)
{
    CEqw5Node *best = nullptr;
    int bestDistance = INT_MAX, i = 0;
    for (CEqw5Node *c = node->firstChild; c; c = c->next, ++i) {
        // Bit i of exclude skips child i, so 1u << 3 skips the fourth child; children from the
        // 33rd on cannot be skipped.
        if (i < 32 && (exclude >> i) & 1u)
            continue;
        const int d = HorizontalDistance(c, x);
        if (!best || d < bestDistance || (lastWins && d == bestDistance)) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// Of equally near children the first one wins.
CEqw5Node *NearestByY(CEqw5Node *node, int y)
{
    CEqw5Node *best = nullptr;
    int bestDistance = INT_MAX;
    for (CEqw5Node *c = node->firstChild; c; c = c->next) {
        const int d = VerticalDistance(c, y);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

CEqw5Node *NearestByBox(CEqw5Node *node, int x, int y, unsigned exclude = 0)
{
    CEqw5Node *best = nullptr;
    int bestDistance = INT_MAX, i = 0;
    for (CEqw5Node *c = node->firstChild; c; c = c->next, ++i) {
        if (i < 32 && (exclude >> i) & 1u)
            continue;
        const int d = DistanceTo(c, x, y);
        // A box distance can saturate at INT_MAX, which is not below the starting value; the !best
        // test still takes the first candidate.
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// The nearer of two nodes by box distance; b only when strictly nearer.
CEqw5Node *Nearer(CEqw5Node *a, CEqw5Node *b, int x, int y)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return DistanceTo(b, x, y) < DistanceTo(a, x, y) ? b : a;
}

// Enters child (a child of the node whose coordinates x, y are in).
bool EnterChild(CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // A null child makes the move fail here, so callers may pass an empty slot.
    return child && Enter(child, d, x - child->x, y - child->y, m);
}

// The node itself is left in direction d: its parent takes the move.
bool LeaveToParent(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    return node->parent && Leave(node->parent, node, d, x + node->x, y + node->y, m);
}

// The base rules.
bool BaseLeave(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Sideways moves step to the sibling; without one, and for up and down, the parent decides.
    if (child && d == EqwLeft && child->prev)
        return EnterChild(child->prev, EqwLeft, x, y, m);
    if (child && d == EqwRight && child->next)
        return EnterChild(child->next, EqwRight, x, y, m);
    return LeaveToParent(node, d, x, y, m);
}

bool BaseEnter(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    // A node without children is passed through: it is left at once in the same direction.
    if (!node->firstChild)
        return Leave(node, nullptr, d, x, y, m);
    // On a shared edge a leftward move takes the later child, other moves the earlier: with
    // children at 0..10 and 10..20, x = 10 is at distance 0 from both.
    return EnterChild(NearestByX(node, x, d == EqwLeft), d, x, y, m);
}

CEqw5Node *Child(CEqw5Node *node, int i) { return node->ChildAt(i); }

// Text runs ------------------------------------------------------------------

int CountRightEdgesAtOrLeftOf(const CEqw5NodeText *t, int x)
{
    int n = 0;
    for (int sum = 0; n < t->text.length; ++n) {
        sum = EqwCaretX(t, n + 1);
        if (sum > x)
            break;
    }
    return n;
}

// Caret offset for a rightward arrival. With advances 5, 5, 5 the left edges are 0, 5 and 10, so x
// = 7 gives 1; an x left of the run gives 0.
int LastLeftEdgeAtOrLeftOf(const CEqw5NodeText *t, int x)
{
    int index = 0;
    for (int i = 0; i < t->text.length; ++i)
        if (EqwCaretX(t, i) <= x)
            index = i;
    return index;
}

// Caret offset for vertical moves and hit tests. With advances 5, 5, 5 the midpoints are 3, 8 and
// 13: x = 7 gives 1, and x = 14 gives 3, the end of the run.
int FirstMidpointAtOrRightOf(const CEqw5NodeText *t, int x)
{
    for (int i = 0; i < t->text.length; ++i) {
        const int left = EqwCaretX(t, i);
        const int w = EqwCaretX(t, i + 1) - left;
        if (left + (w + 1) / 2 >= x)
            return i;
    }
    return t->text.length;
}

// True when the previous formatted run has no space after it, so its end and this run's start
// count as one caret place.
bool ContinuesWord(const CEqw5NodeText *t)
{
    return t->GetKind() == EqwKindFormattedText && t->prev && t->prev->GetKind() == EqwKindFormattedText &&
           static_cast<const CEqw5NodeFormattedText *>(t->prev)->spaceAfter <= 0;
}

bool EnterText(CEqw5NodeText *t, TEqwDirection d, int x, int y, TMove &m)
{
    TEqwPosition &c = m.cursor;
    // A cursor already in this run steps by one character; one arriving from elsewhere is placed
    // by the point.
    const bool here = c.node == t;
    switch (d) {
    case EqwLeft:
        if (here && c.offset > 0) {
            c.Set(t, c.offset - 1);
            return true;
        }
        // At the run's start, or with the point already left of it, the run is passed over and the
        // parent takes the move.
        if (here || x < 0)
            return LeaveToParent(t, EqwLeft, x, y, m);
        c.Set(t, CountRightEdgesAtOrLeftOf(t, x));
        return true;
    case EqwRight:
        if (here && c.offset < t->text.length) {
            c.Set(t, c.offset + 1);
            return true;
        }
        if (here || x > t->width)
            return LeaveToParent(t, EqwRight, x, y, m);
        {
            int at = LastLeftEdgeAtOrLeftOf(t, x);
            // Offset 0 would repeat the caret place at the previous run's end, so the move goes
            // past the first character. An empty run has no offset 1 and keeps 0.
            if (at == 0 && ContinuesWord(t) && t->text.length > 0)
                at = 1;
            c.Set(t, at);
        }
        return true;
    default:
        // A vertical move that comes back to the run it started from ends as failed.
        if (here)
            return false;
        c.Set(t, FirstMidpointAtOrRightOf(t, x));
        return true;
    }
}

// Kinds with their own rules ------------------------------------------------------

bool LeaveLine(CEqw5Node *line, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Only a caret directly in a run of this line looks for a box beside it: the next sibling at
    // the run's end, the previous at its start. With "x" followed by a power, Up from offset 1
    // enters the power.
    if ((d == EqwDown || d == EqwUp) && child && m.cursor.node == child) {
        const TEqwKind beside = d == EqwDown ? EqwKindWhere : EqwKindPower;
        const TEqwDirection enter = d;
        const CEqw5NodeText *t = m.cursor.node;
        if (m.cursor.offset == t->text.length && child->next && child->next->GetKind() == beside)
            return EnterChild(child->next, enter, x, y, m);
        if (m.cursor.offset == 0 && child->prev && child->prev->GetKind() == beside)
            return EnterChild(child->prev, enter, x, y, m);
    }
    return BaseLeave(line, child, d, x, y, m);
}

// Fraction and derivative: [top, bottom].
bool LeaveStacked(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Without a child the index is -1, which matches no slot, so the parent takes the move. The
    // other Leave rules use the same convention.
    const int i = child ? child->SiblingIndex() : -1;
    if (d == EqwDown && i == 0 && child->next)
        return EnterChild(child->next, EqwDown, x, y, m);
    if (d == EqwUp && i == 1)
        return EnterChild(child->prev, EqwUp, x, y, m);
    // Left and Right from either part leave the whole node instead of crossing to the other part.
    return LeaveToParent(node, d, x, y, m);
}

bool LeaveRoot(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    if (d == EqwLeft && i == 1)
        return EnterChild(child->prev, EqwLeft, x, y, m);
    if (d == EqwRight && i == 0 && child->next)
        return EnterChild(child->next, EqwRight, x, y, m);
    if (d == EqwLeft || d == EqwRight)
        return LeaveToParent(node, d, x, y, m);
    return BaseLeave(node, child, d, x, y, m);
}

// Slot 1 comes to the left of slot 0 here, so sideways moves run against the sibling order that
// BaseLeave would follow.
bool LeaveLogb(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    if (d == EqwLeft && i == 0)
        return EnterChild(Child(node, 1), EqwLeft, x, y, m);
    if (d == EqwRight && i == 1)
        return EnterChild(Child(node, 0), EqwRight, x, y, m);
    if (d == EqwLeft || d == EqwRight)
        return LeaveToParent(node, d, x, y, m);
    return BaseLeave(node, child, d, x, y, m);
}

// Integral: [integrand, variable, lower, upper].
bool LeaveIntegral(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    CEqw5Node *integrand = Child(node, 0), *variable = Child(node, 1), *lower = Child(node, 2),
              *upper = Child(node, 3);
    switch (d) {
    case EqwLeft:
        // Sideways the order is limits, integrand, variable. Going left from the integrand takes
        // the limit nearer to the point, the lower one on a tie.
        if (i == 0)
            return EnterChild(Nearer(lower, upper, x, y), EqwLeft, x, y, m);
        if (i == 1)
            return EnterChild(integrand, EqwLeft, x, y, m);
        break;
    case EqwRight:
        if (i == 0 && variable)
            return EnterChild(variable, EqwRight, x, y, m);
        if (i == 2 || i == 3)
            return EnterChild(integrand, EqwRight, x, y, m);
        break;
    case EqwDown:
        if (i == 3 && lower)
            return EnterChild(lower, EqwDown, x, y, m);
        break;
    case EqwUp:
        if (i == 2 && upper)
            return EnterChild(upper, EqwUp, x, y, m);
        break;
    }
    return LeaveToParent(node, d, x, y, m);
}

bool EnterIntegral(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    if (d == EqwLeft || d == EqwRight || !node->firstChild)
        return BaseEnter(node, d, x, y, m);
    CEqw5Node *target = NearestByX(node, x, false);
    const int i = target->SiblingIndex();
    // A vertical move meets the far limit first: coming down, a nearest lower limit is swapped for
    // the upper one, and coming up the reverse.
    if (d == EqwDown && i == 2 && Child(node, 3))
        target = Child(node, 3);
    else if (d == EqwUp && i == 3 && Child(node, 2))
        target = Child(node, 2);
    return EnterChild(target, d, x, y, m);
}

// Sigma: [expression, variable, start, end].
bool LeaveSigma(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    CEqw5Node *expression = Child(node, 0), *variable = Child(node, 1), *start = Child(node, 2),
              *end = Child(node, 3);
    switch (d) {
    case EqwLeft:
        // Mask 1u hides the expression being left, so the nearest of the other slots is taken.
        if (i == 0)
            return EnterChild(NearestByBox(node, x, y, 1u), EqwLeft, x, y, m);
        if (i == 2)
            return EnterChild(variable, EqwLeft, x, y, m);
        break;
    case EqwRight:
        if (i == 1 && start)
            return EnterChild(start, EqwRight, x, y, m);
        if (i == 2 || i == 3)
            return EnterChild(expression, EqwRight, x, y, m);
        break;
    case EqwDown:
        if (i == 0 && start)
            return EnterChild(start, EqwDown, x, y, m);
        // The end slot is masked because it could otherwise be found again as the nearest.
        if (i == 3)
            return EnterChild(NearestByX(node, x, false, 1u << 3), EqwDown, x, y, m);
        break;
    case EqwUp:
        if ((i == 0 || i == 1) && end)
            return EnterChild(end, EqwUp, x, y, m);
        if (i == 2) {
            // Up from the start slot can lead to the expression or the end slot; the horizontally
            // nearer wins, the expression on a tie.
            const bool expressionNearer = HorizontalDistance(expression, x) <= HorizontalDistance(end, x);
            return EnterChild(expressionNearer ? expression : end, EqwUp, x, y, m);
        }
        break;
    }
    return LeaveToParent(node, d, x, y, m);
}

bool EnterSigma(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    // The rules below address slots 0 to 3, so a node with fewer children uses the base rule.
    if (!node->firstChild || node->ChildCount() < 4)
        return BaseEnter(node, d, x, y, m);
    CEqw5Node *target = nullptr;
    switch (d) {
    case EqwLeft: target = Child(node, 0); break;
    case EqwRight: target = NearestByBox(node, x, y); break;
    case EqwDown: {
        target = NearestByX(node, x, false);
        const int i = target->SiblingIndex();
        // From above, the end slot comes before the variable and the start, so it is entered when
        // either of those is nearest.
        if (i == 1 || i == 2)
            target = Child(node, 3);
        break;
    }
    case EqwUp: target = NearestByX(node, x, false, 1u << 3); break;
    }
    return EnterChild(target, d, x, y, m);
}

// Limit: [expression, variable, value, direction].
bool LeaveLimit(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    // Left to right the slots run 1, 2, 3, 0. The value -1 marks an outer side, so Left from slot
    // 1 and Right from slot 0 go to the parent.
    static constexpr int kLeftOf[] = {3, -1, 1, 2};   // the slot left of each slot
    static constexpr int kRightOf[] = {-1, 2, 3, 0};  // the slot right of each slot
    if (d == EqwLeft || d == EqwRight) {
        const int to = i >= 0 && i < 4 ? (d == EqwLeft ? kLeftOf[i] : kRightOf[i]) : -1;
        if (to >= 0 && Child(node, to))
            return EnterChild(Child(node, to), d, x, y, m);
        return LeaveToParent(node, d, x, y, m);
    }
    return BaseLeave(node, child, d, x, y, m);
}

// Piecewise: [value, condition] per row.
bool LeavePiecewise(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    const int i = child ? child->SiblingIndex() : -1;
    CEqw5Node *to = nullptr;
    // A row is two slots, the value even and the condition odd: from slot 3, Left goes to 2 and Up
    // to 1. Left from a value and Right from a condition leave the node.
    if (i >= 0) {
        switch (d) {
        case EqwLeft: to = i % 2 == 1 ? Child(node, i - 1) : nullptr; break;
        case EqwRight: to = i % 2 == 0 ? child->next : nullptr; break;
        case EqwDown: to = Child(node, i + 2); break;
        case EqwUp: to = i >= 2 ? Child(node, i - 2) : nullptr; break;
        }
    }
    if (to)
        return EnterChild(to, d, x, y, m);
    return LeaveToParent(node, d, x, y, m);
}

bool EnterNearest(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    if (!node->firstChild)
        return BaseEnter(node, d, x, y, m);
    return EnterChild(NearestByBox(node, x, y), d, x, y, m);
}

bool LeaveMatrix(CEqw5NodeMatrix *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Controls add one column and one row of children. With 2 rows, 3 columns and controls the
    // stride is 4: slot 5 has slot 1 above it and slot 9 below.
    const int stride = node->controls ? node->columns + 1 : node->columns;
    const int i = child ? child->SiblingIndex() : -1;
    const int rowsShown = (node->rows == 0 ? 1 : node->rows) + (node->controls ? 1 : 0);
    CEqw5Node *to = nullptr;
    if (i >= 0 && stride > 0) {
        switch (d) {
        // The modulo tests stop a sideways move at the row's edge; without them it would run on
        // into the neighbouring row.
        case EqwLeft: to = i % stride != 0 ? Child(node, i - 1) : nullptr; break;
        case EqwRight: to = (i + 1) % stride != 0 ? child->next : nullptr; break;
        case EqwDown: to = rowsShown > 1 ? Child(node, i + stride) : nullptr; break;
        case EqwUp: to = rowsShown > 1 && i >= stride ? Child(node, i - stride) : nullptr; break;
        }
    }
    if (to)
        return EnterChild(to, d, x, y, m);
    return LeaveToParent(node, d, x, y, m);
}

bool LeaveDocument(CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Moves end at the document: past its first or last child they fail and are not handed to a
    // parent.
    if (!child)
        return false;
    switch (d) {
    // Left enters the previous child at its right edge and Right the next one at its left edge, so
    // the old x is replaced; Up and Down keep it. Enter is called directly because this x is
    // already in the child's coordinates.
    case EqwLeft: return child->prev && Enter(child->prev, EqwLeft, child->prev->width, y - child->prev->y, m);
    case EqwRight: return child->next && Enter(child->next, EqwRight, 0, y - child->next->y, m);
    case EqwDown: return child->next && EnterChild(child->next, EqwDown, x, y, m);
    case EqwUp: return child->prev && EnterChild(child->prev, EqwUp, x, y, m);
    }
    return false;
}

bool LeaveParagraph(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    if (child) {
        // Lines follow the scheme of LeaveDocument, but past the first or last line the move goes
        // on to the parent.
        if (d == EqwLeft && child->prev)
            return Enter(child->prev, EqwLeft, child->prev->width, y - child->prev->y, m);
        if (d == EqwRight && child->next)
            return Enter(child->next, EqwRight, 0, y - child->next->y, m);
        if (d == EqwDown && child->next)
            return EnterChild(child->next, EqwDown, x, y, m);
        if (d == EqwUp && child->prev)
            return EnterChild(child->prev, EqwUp, x, y, m);
    }
    return LeaveToParent(node, d, x, y, m);
}

bool EnterParagraph(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    if (!node->firstChild)
        return BaseEnter(node, d, x, y, m);
    // From above the first line is entered and from below the last, whatever y is; sideways moves
    // take the line nearest to y.
    CEqw5Node *line = d == EqwDown ? node->firstChild : d == EqwUp ? node->LastChild() : NearestByY(node, y);
    return EnterChild(line, d, x, y, m);
}

// Brackets and pictures: vertical moves go on into the neighbour on the
// side of the point.
bool EnterLeaf(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    if (d == EqwLeft || d == EqwRight)
        return Leave(node, nullptr, d, x, y, m);
    // Either neighbour may be missing at the end of a line; the one on the other side then serves.
    CEqw5Node *preferred = x <= node->width / 2 ? node->prev : node->next;
    CEqw5Node *other = preferred == node->prev ? node->next : node->prev;
    CEqw5Node *to = preferred ? preferred : other;
    if (!to)
        return LeaveToParent(node, d, x, y, m);
    return EnterChild(to, d, x + node->x, y + node->y, m);
}

// A raised or lowered neighbour continues the move into the nearer of its
// siblings (the previous only when strictly nearer).
bool IntoNearerSibling(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    // Siblings are placed in the parent's coordinates, so the point is shifted there before
    // distances are taken.
    const int px = x + node->x, py = y + node->y;
    CEqw5Node *to = nullptr;
    if (node->prev && node->next)
        to = DistanceTo(node->prev, px, py) < DistanceTo(node->next, px, py) ? node->prev : node->next;
    else
        to = node->prev ? node->prev : node->next;
    if (!to)
        return LeaveToParent(node, d, x, y, m);
    return EnterChild(to, d, px, py, m);
}

bool Leave(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TMove &m)
{
    // Each call costs one unit; when the budget is spent the move fails with the cursor unchanged.
    if (!node || !m.Spend())
        return false;
    switch (node->GetKind()) {
    case EqwKindParser: return false;
    case EqwKindText:
    case EqwKindMatrixEditing:
    case EqwKindFormattedText:
        // A null child means the caret itself moves: EnterText steps one character, or hands the
        // move to the parent at the run's edge.
        if (!child && (d == EqwLeft || d == EqwRight))
            return EnterText(AsText(node), d, x, y, m);
        return LeaveToParent(node, d, x, y, m);
    case EqwKindLine: return LeaveLine(node, child, d, x, y, m);
    case EqwKindFraction:
    case EqwKindDerivative: return LeaveStacked(node, child, d, x, y, m);
    case EqwKindRoot: return LeaveRoot(node, child, d, x, y, m);
    case EqwKindLogb: return LeaveLogb(node, child, d, x, y, m);
    case EqwKindIntegral: return LeaveIntegral(node, child, d, x, y, m);
    case EqwKindSigma: return LeaveSigma(node, child, d, x, y, m);
    case EqwKindLimit: return LeaveLimit(node, child, d, x, y, m);
    case EqwKindPiecewise: return LeavePiecewise(node, child, d, x, y, m);
    case EqwKindMatrix: return LeaveMatrix(static_cast<CEqw5NodeMatrix *>(node), child, d, x, y, m);
    case EqwKindDocument: return LeaveDocument(child, d, x, y, m);
    case EqwKindParagraph: return LeaveParagraph(node, child, d, x, y, m);
    case EqwKindPower:
        // Down out of this box returns to a sibling beside it, while Up goes on to the parent.
        // EqwKindWhere mirrors this.
        if (child && d == EqwDown)
            return IntoNearerSibling(node, EqwDown, x, y, m);
        if (child && (d == EqwLeft || d == EqwRight))
            return BaseLeave(node, child, d, x, y, m);
        return LeaveToParent(node, d, x, y, m);
    case EqwKindWhere:
        if (child && d == EqwUp)
            return IntoNearerSibling(node, EqwUp, x, y, m);
        if (child && (d == EqwLeft || d == EqwRight))
            return BaseLeave(node, child, d, x, y, m);
        return LeaveToParent(node, d, x, y, m);
    default: return BaseLeave(node, child, d, x, y, m);
    }
}

bool Enter(CEqw5Node *node, TEqwDirection d, int x, int y, TMove &m)
{
    if (!node || !m.Spend())
        return false;
    switch (node->GetKind()) {
    case EqwKindParser: return false;
    case EqwKindText:
    case EqwKindMatrixEditing:
    case EqwKindFormattedText: return EnterText(AsText(node), d, x, y, m);
    case EqwKindFraction:
    case EqwKindDerivative:
        if (!node->firstChild)
            return BaseEnter(node, d, x, y, m);
        // Height alone decides which part is entered, even for sideways moves.
        return EnterChild(NearestByY(node, y), d, x, y, m);
    case EqwKindIntegral: return EnterIntegral(node, d, x, y, m);
    case EqwKindSigma: return EnterSigma(node, d, x, y, m);
    case EqwKindPiecewise:
    case EqwKindMatrix:
    case EqwKindDocument: return EnterNearest(node, d, x, y, m);
    case EqwKindParagraph: return EnterParagraph(node, d, x, y, m);
    case EqwKindBracket:
    case EqwKindBitmap: return EnterLeaf(node, d, x, y, m);
    case EqwKindPowerText:
        // No caret is placed in this kind: sideways moves pass over it and vertical ones go on
        // into a sibling.
        if (d == EqwLeft || d == EqwRight)
            return Leave(node, nullptr, d, x, y, m);
        return IntoNearerSibling(node, d, x, y, m);
    default: return BaseEnter(node, d, x, y, m);
    }
}

// Hit testing ---------------------------------------------------------------

void HitText(CEqw5NodeText *t, int x, int y, TEqwPosition &result, int &best)
{
    const int i = FirstMidpointAtOrRightOf(t, x);
    const int caret = EqwCaretX(t, i);
    // The caret counts as a box of width 1 over the run's height. Only a strictly nearer one
    // replaces the result, so the first tested wins a tie.
    const int d = EqwBoxDistance(x, y, caret, 0, 1, t->height);
    if (d < best) {
        best = d;
        result.Set(t, i);
    }
}

void HitDocument(CEqw5Node *document, int x, int y, TEqwPosition &result, int &best)
{
    CEqw5Node *chosen = nullptr, *chosenParagraph = nullptr;
    int nearest = INT_MAX;
    bool stop = false;
    for (CEqw5Node *p = document->firstChild; p && !stop; p = p->next)
        for (CEqw5Node *line = p->firstChild; line; line = line->next) {
            const int d = Gap(y, p->y + line->y, line->height);
            // The search relies on lines running from top to bottom and ends once the gap stops
            // shrinking: gaps of 12, 0, 5 choose the second line.
            if (chosen && d >= nearest) {
                stop = true;
                break;
            }
            chosen = line;
            chosenParagraph = p;
            nearest = d;
        }
    if (!chosen)
        return;
    // From here only runs of the chosen line compete, so a point beside a short line stays with it
    // even if a caret on another line is nearer.
    const int lx = x - chosenParagraph->x - chosen->x, ly = y - chosenParagraph->y - chosen->y;
    for (CEqw5Node *run = chosen->firstChild; run; run = run->next)
        EqwHitTest(run, lx - run->x, ly - run->y, result, best);
}

} // namespace

// Squared distance from a point to a box, 0 inside it and at most INT_MAX. A point 3 to the left
// and 4 above gives 25.
int EqwBoxDistance(int px, int py, int x0, int y0, int w, int h)
{
    const long long dx = Gap(px, x0, w), dy = Gap(py, y0, h);
    // 46341 squared is 2147488281, just above INT_MAX, while 46340 squared still fits.
    const long long sx = dx >= 46341 ? INT_MAX : dx * dx;
    const long long sy = dy >= 46341 ? INT_MAX : dy * dy;
    const long long sum = sx + sy;
    return sum >= INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int EqwCaretX(const CEqw5NodeText *node, int offset)
{
    if (!node)
        return 0;
    // An empty run has one caret place: the middle of its width when it carries a mark, else its
    // left edge.
    if (node->text.length == 0)
        return node->mark != 0 ? node->width / 2 : 0;
    if (offset <= 0)
        return 0;
    // Without advances only the two ends are known; offsets between them give 0. With advances 5,
    // 7, offset 1 gives 5 and offset 2 gives 12.
    if (offset >= node->text.length && !node->advances)
        return node->width;
    int x = 0;
    for (int i = 0; node->advances && i < offset && i < node->text.length; ++i)
        x += node->advances[i];
    return x;
}

// Children are pushed last to first, so the first one is popped first and the answer is the first
// run in tree order. Nodes deeper than kEqwMaxDepth levels are not searched.
CEqw5NodeText *FirstTextNode(CEqw5Node *node)
{
    std::vector<std::pair<CEqw5Node *, int>> stack;
    if (node)
        stack.push_back({node, 1});
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (n->IsTextClass())
            return AsText(n);
        if (depth < kEqwMaxDepth)
            for (CEqw5Node *c = n->LastChild(); c; c = c->prev)
                stack.push_back({c, depth + 1});
    }
    return nullptr;
}

// Mirrors FirstTextNode: pushing the children in forward order brings the last one off the stack
// first.
CEqw5NodeText *LastTextNode(CEqw5Node *node)
{
    std::vector<std::pair<CEqw5Node *, int>> stack;
    if (node)
        stack.push_back({node, 1});
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (n->IsTextClass())
            return AsText(n);
        if (depth < kEqwMaxDepth)
            for (CEqw5Node *c = n->firstChild; c; c = c->next)
                stack.push_back({c, depth + 1});
    }
    return nullptr;
}

// Improves result and best in place, so one search can span several nodes, as in HitDocument. best
// must start at INT_MAX for a fresh search; x, y are in node's coordinates.
void EqwHitTest(CEqw5Node *node, int x, int y, TEqwPosition &result, int &best)
{
    // Depth first with an explicit stack; each entry carries its point.
    struct TItem {
        CEqw5Node *node;
        int x, y, depth;
    };
    std::vector<TItem> stack;
    if (node)
        stack.push_back({node, x, y, 1});
    while (!stack.empty()) {
        const TItem item = stack.back();
        stack.pop_back();
        CEqw5Node *n = item.node;
        const TEqwKind kind = n->GetKind();
        if (n->IsTextClass()) {
            HitText(AsText(n), item.x, item.y, result, best);
            continue;
        }
        if (kind == EqwKindParser)
            continue;
        // A box no nearer than the best caret so far is skipped with everything below it, which
        // relies on carets lying inside their ancestors' boxes.
        if (EqwBoxDistance(item.x, item.y, 0, 0, n->width, n->height) >= best)
            continue;
        if (kind == EqwKindDocument) {
            HitDocument(n, item.x, item.y, result, best);
            continue;
        }
        if (item.depth >= kEqwMaxDepth)
            continue;
        // The reverse push tests the first child first, so it wins when two carets are equally
        // near.
        for (CEqw5Node *c = n->LastChild(); c; c = c->prev)
            stack.push_back({c, item.x - c->x, item.y - c->y, item.depth + 1});
    }
}

// Takes x, y in the coordinates node is placed in, unlike EqwHitTest. Without a reachable run the
// result stays as default-built.
TEqwPosition PositionAt(CEqw5Node *node, int x, int y)
{
    TEqwPosition result;
    int best = INT_MAX;
    if (node)
        EqwHitTest(node, x - node->x, y - node->y, result, best);
    return result;
}

namespace {

// A move starts here with a fresh step budget.
bool StartLeave(CEqw5Node *node, CEqw5Node *child, TEqwDirection d, int x, int y, TEqwPosition &cursor)
{
    TMove move{cursor};
    return Leave(node, child, d, x, y, move);
}

bool StartEnter(CEqw5Node *node, TEqwDirection d, int x, int y, TEqwPosition &cursor)
{
    TMove move{cursor};
    return Enter(node, d, x, y, move);
}

} // namespace

bool LeaveLeft(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor)
{
    return StartLeave(node, child, EqwLeft, x, y, cursor);
}

bool LeaveRight(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor)
{
    return StartLeave(node, child, EqwRight, x, y, cursor);
}

bool LeaveDown(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor)
{
    return StartLeave(node, child, EqwDown, x, y, cursor);
}

bool LeaveUp(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor)
{
    return StartLeave(node, child, EqwUp, x, y, cursor);
}

// Coming from the right means travelling left, so side and direction are opposites in these four
// entry points.
bool EnterFromRight(CEqw5Node *node, int x, int y, TEqwPosition &cursor)
{
    return StartEnter(node, EqwLeft, x, y, cursor);
}

bool EnterFromLeft(CEqw5Node *node, int x, int y, TEqwPosition &cursor)
{
    return StartEnter(node, EqwRight, x, y, cursor);
}

bool EnterFromAbove(CEqw5Node *node, int x, int y, TEqwPosition &cursor)
{
    return StartEnter(node, EqwDown, x, y, cursor);
}

bool EnterFromBelow(CEqw5Node *node, int x, int y, TEqwPosition &cursor)
{
    return StartEnter(node, EqwUp, x, y, cursor);
}

// Maps target to a run and an offset in it. With runs at 0 of length 3 and at 5 of length 2,
// target 3 is the end of the first, 4 the start of the second and 6 its offset 1.
bool FindTextPosition(const CEqw5Node *root, std::uint32_t target, TEqwPosition &result)
{
    TEqwString text;
    TEqwRunStarts starts;
    TEqwLocator locator;
    // Must be set before the call below, which records through it where each run starts in the
    // linear text.
    locator.starts = &starts;
    if (!root || !EqwLinearText(root, text, &locator) || starts.failed)
        return false;
    for (const TEqwRunStart &run : starts.runs) {
        if (run.run->GetKind() == EqwKindMatrixEditing)
            continue;
        auto *t = const_cast<CEqw5NodeText *>(static_cast<const CEqw5NodeText *>(run.run));
        const auto c = static_cast<std::uint32_t>(run.start);
        const auto length = static_cast<std::uint32_t>(t->text.length);
        if (target <= c) {
            result.Set(t, 0);
            return true;
        }
        if (target <= c + length) {
            result.Set(t, static_cast<int>(target - c));
            return true;
        }
        // Remembers the end of the last run passed: a target beyond all runs returns false, yet
        // result holds that position.
        result.Set(t, t->text.length);
    }
    return false;
}
