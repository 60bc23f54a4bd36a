/*
 * Links, moves, copies and destroys the nodes of the tree. Attach, InsertBefore and InsertAfter
 * first take the node out of its old place with Unlink, so it never sits in two lists. Siblings
 * are linked both ways, and the parent's firstChild must be the one whose prev is null, which
 * Unlink relies on. No tail pointer is kept, so finding the last child walks the list.
 */
#include "Tamsk/eqw/nodes/eqw_node.h"

#include "Tamsk/eqw/nodes/eqw_string.h"

#include <new>

CEqw5Node::~CEqw5Node()
{
    Unlink();
    // Descend to a leaf, destroy it, go back up: no recursion, however deep.
    CEqw5Node *current = firstChild;
    while (current) {
        while (current->firstChild)
            current = current->firstChild;
        CEqw5Node *up = current->parent;
        delete current;
        // Deleting a leaf runs this destructor for it, and its Unlink makes up->firstChild the
        // next sibling. The walk resumes with that sibling, or with up itself once it has no
        // children left.
        current = up == this ? firstChild : up;
    }
}

TEqwSlotMark CEqw5Node::GetEmptySlotMark(const CEqw5Node *) const { return EqwSlotRequired; }

bool CEqw5Node::UpdateAfterEdit(TEqwEditContext &) { return false; }

void CEqw5Node::Unlink()
{
    if (prev)
        prev->next = next;
    else if (parent)
        parent->firstChild = next;
    if (next)
        next->prev = prev;
    parent = prev = next = nullptr;
}

CEqw5Node *CEqw5Node::Attach(CEqw5Node *node, CEqw5Node *newParent, int index)
{
    if (!node)
        return nullptr;
    // Unlink clears next, so it is read first; a caller can use it to go on through the old list.
    CEqw5Node *formerNext = node->next;
    node->Unlink();
    // With no parent, or with itself as parent, node stays detached.
    if (!newParent || newParent == node)
        return formerNext;
    node->parent = newParent;
    CEqw5Node *first = newParent->firstChild;
    if (!first) {
        newParent->firstChild = node;
        return formerNext;
    }
    if (index >= 0) {
        CEqw5Node *at = first;
        // The count leaves out node, which is already unlinked: with children A, B, C, moving A to
        // index 1 gives B, A, C.
        for (int i = 0; i < index && at; ++i)
            at = at->next;
        if (at) {  // before at
            node->prev = at->prev;
            node->next = at;
            if (at->prev)
                at->prev->next = node;
            else
                newParent->firstChild = node;
            at->prev = node;
            return formerNext;
        }
        CEqw5Node *last = newParent->LastChild();
        last->next = node;
        node->prev = last;
        return formerNext;
    }
    CEqw5Node *at = newParent->LastChild();
    // Index -1 puts node after the last child and -2 just before it; with two children, -3 runs
    // off the front and leaves at null.
    for (int i = -1; i > index && at; --i)
        at = at->prev;
    if (at) {  // after at
        node->prev = at;
        node->next = at->next;
        if (at->next)
            at->next->prev = node;
        at->next = node;
        return formerNext;
    }
    node->next = first;
    first->prev = node;
    newParent->firstChild = node;
    return formerNext;
}

void CEqw5Node::InsertBefore(CEqw5Node *reference)
{
    if (!reference || reference == this)
        return;
    // Unlinking comes before reference->prev is read, since this node may be that very neighbour.
    Unlink();
    parent = reference->parent;
    prev = reference->prev;
    next = reference;
    if (reference->prev)
        reference->prev->next = this;
    else if (parent)
        parent->firstChild = this;
    reference->prev = this;
}

void CEqw5Node::InsertAfter(CEqw5Node *reference)
{
    if (!reference || reference == this)
        return;
    Unlink();
    parent = reference->parent;
    prev = reference;
    next = reference->next;
    if (reference->next)
        reference->next->prev = this;
    reference->next = this;
}

CEqw5Node *CEqw5Node::ChildAt(int index) const
{
    if (index >= 0) {
        CEqw5Node *at = firstChild;
        for (int i = 0; i < index && at; ++i)
            at = at->next;
        return at;
    }
    CEqw5Node *at = LastChild();
    for (int i = -1; i > index && at; --i)
        at = at->prev;
    return at;
}

CEqw5Node *CEqw5Node::LastChild() const
{
    CEqw5Node *at = firstChild;
    while (at && at->next)
        at = at->next;
    return at;
}

int CEqw5Node::ChildCount() const
{
    int n = 0;
    for (const CEqw5Node *c = firstChild; c; c = c->next)
        ++n;
    return n;
}

int CEqw5Node::SiblingIndex() const
{
    int n = 0;
    for (const CEqw5Node *c = prev; c; c = c->prev)
        ++n;
    return n;
}

static CEqw5Node *CloneLevel(const CEqw5Node *node, int depth)
{
    // One node at level 513 makes the whole clone fail: every level above deletes its partial copy
    // and passes null up.
    if (depth > kEqwMaxDepth)
        return nullptr;
    CEqw5Node *copy = node->CopyWithoutChildren();
    if (!copy)
        return nullptr;
    CEqw5Node *last = nullptr;  // appending behind it keeps wide nodes linear
    for (const CEqw5Node *child = node->firstChild; child; child = child->next) {
        CEqw5Node *childCopy = CloneLevel(child, depth + 1);
        if (!childCopy) {
            delete copy;
            return nullptr;
        }
        copy->AppendAfter(childCopy, last);
    }
    return copy;
}

CEqw5Node *CEqw5Node::CloneTree() const { return CloneLevel(this, 1); }

bool CEqw5Node::IsEmptyText() const
{
    TEqwString text;
    // The whole subtree is written to a local string, so the cost grows with its size.
    WriteText(text, nullptr, 1);
    return text.length == 0;
}

void CEqw5Node::GetAbsolutePosition(int *outX, int *outY) const
{
    int sx = 0, sy = 0;
    // Asked of a root, the loop adds nothing and the answer is 0, 0.
    for (const CEqw5Node *n = this; n && n->parent; n = n->parent) {
        sx += n->x;
        sy += n->y;
    }
    if (outX)
        *outX = sx;
    if (outY)
        *outY = sy;
}

bool CEqw5Node::IsTextClass() const
{
    const TEqwKind kind = GetKind();
    return kind == EqwKindText || kind == EqwKindMatrixEditing || kind == EqwKindFormattedText;
}

int EqwTreeDepth(const CEqw5Node *node, int limit)
{
    if (!node)
        return 0;
    int deepest = 1, depth = 1;
    const CEqw5Node *current = node;
    for (;;) {
        // The descent ends at depth limit + 1: with limit 2, a chain of five nodes is followed to
        // depth 3, and 3 is the answer.
        if (current->firstChild && depth <= limit) {
            current = current->firstChild;
            ++depth;
        } else {
            // Climbs until there is a next sibling; stopping at node keeps the walk out of node's
            // own siblings.
            while (current != node && !current->next) {
                current = current->parent;
                --depth;
            }
            if (current == node)
                break;
            current = current->next;
        }
        if (depth > deepest)
            deepest = depth;
    }
    return deepest > limit ? limit + 1 : deepest;
}
