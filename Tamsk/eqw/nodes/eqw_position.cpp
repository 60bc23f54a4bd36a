/*
 * Keeps a text position valid as it is set, moved, frozen and released, and orders two positions
 * in the tree. Every change of offset ends in Normalize, which holds back while a freeze is
 * pending.
 */
#include "Tamsk/eqw/nodes/eqw_position.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"

void TEqwPosition::Normalize()
{
    if (freeze > 0)
        return;
    if (!node) {
        offset = 0;
        return;
    }
    if (offset < 0)
        offset = 0;
    if (offset > node->text.length)
        offset = node->text.length;
    // Two formatted runs with no space between them form one word, so their border has two names;
    // the end of the earlier run is the one kept.
    if (offset == 0 && node->GetKind() == EqwKindFormattedText && node->text.length > 0 && node->prev &&
        node->prev->GetKind() == EqwKindFormattedText) {
        auto *before = static_cast<CEqw5NodeFormattedText *>(node->prev);
        if (before->spaceAfter <= 0) {
            node = before;
            offset = before->text.length;
        }
    }
}

void TEqwPosition::Set(CEqw5NodeText *textNode, int newOffset)
{
    node = textNode;
    offset = newOffset == -1 && node ? node->text.length : newOffset;
    Normalize();
}

void TEqwPosition::SetOffset(int newOffset)
{
    if (newOffset < 0) {
        const int length = node ? node->text.length : 0;
        // For a text of length 5, -1 gives 5 and -3 gives 3.
        newOffset = length - (-newOffset - 1);
        if (newOffset < 0)
            newOffset = 0;
    }
    offset = newOffset;
    Normalize();
}

TEqwPosition TEqwPosition::Shifted(int n) const
{
    TEqwPosition shifted;
    shifted.node = node;
    // Clamped here because SetOffset would read a negative value as counting from the end.
    shifted.SetOffset(offset + n < 0 ? 0 : offset + n);
    return shifted;
}

void TEqwPosition::Release()
{
    if (freeze > 0)
        --freeze;
    Normalize();
}

static int DepthOf(const CEqw5Node *node)
{
    int depth = 0;
    for (; node->parent; node = node->parent)
        ++depth;
    return depth;
}

// Lifts the deeper node to the other's depth, then climbs both together until they share a parent;
// sibling order there decides.
int TEqwPosition::Compare(const TEqwPosition &a, const TEqwPosition &b)
{
    if (!a.node || !b.node)
        return a.node ? 1 : b.node ? -1 : 0;
    if (a.node == b.node)
        return a.offset < b.offset ? -1 : a.offset > b.offset ? 1 : 0;
    const CEqw5Node *x = a.node, *y = b.node;
    int dx = DepthOf(x), dy = DepthOf(y);
    for (; dx > dy; --dx)
        x = x->parent;
    for (; dy > dx; --dy)
        y = y->parent;
    if (x == y)  // one node lies inside the other: cannot happen for text runs
        return 0;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    if (!x->parent)
        return 2;
    return x->SiblingIndex() < y->SiblingIndex() ? -1 : 1;
}
