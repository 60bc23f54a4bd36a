/*
 * Carries cursor positions and selection ends through an edit of the tree. The context stores
 * pointers to positions that the caller owns, so these must stay alive until End has run. Each
 * report goes through ForEachPosition, which rewrites the positions concerned and then asks the
 * selection to rebuild. The reports move positions only; changing the nodes themselves is left to
 * the caller.
 */
#include "Tamsk/eqw/nodes/eqw_edit_context.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"

void TEqwEditContext::Init(TEqwPosition *position, TEqwSelection *selection)
{
    positionCount = 0;
    positions[0] = positions[1] = nullptr;
    if (position)
        positions[positionCount++] = position;
    selectionCount = selection ? 1 : 0;
    selections[0] = selection;
}

bool TEqwEditContext::Add(TEqwPosition *position)
{
    if (!position || positionCount >= 2)
        return false;
    positions[positionCount++] = position;
    return true;
}

void TEqwEditContext::Begin()
{
    for (int i = 0; i < positionCount; ++i)
        positions[i]->Freeze();
    for (int i = 0; i < selectionCount; ++i) {
        selections[i]->Hold();
        selections[i]->anchor.Freeze();
        selections[i]->end.Freeze();
    }
}

void TEqwEditContext::End()
{
    for (int i = 0; i < positionCount; ++i)
        positions[i]->Release();
    for (int i = 0; i < selectionCount; ++i) {
        // The ends are released before the selection, so that it rebuilds from ends that are
        // already normalized.
        selections[i]->anchor.Release();
        selections[i]->end.Release();
        selections[i]->Release();
    }
}

// Applies change to every registered position and selection end; a
// selection then rebuilds (deferred while held).
template <typename F> static void ForEachPosition(TEqwEditContext &c, F change)
{
    for (int i = 0; i < c.positionCount; ++i)
        change(*c.positions[i]);
    for (int i = 0; i < c.selectionCount; ++i) {
        change(c.selections[i]->anchor);
        change(c.selections[i]->end);
        c.selections[i]->Rebuild();
    }
}

// A node counts as inside itself, so NodeRemoved also catches positions in the removed node.
static bool IsInside(const CEqw5Node *node, const CEqw5Node *subtree)
{
    for (; node; node = node->parent) {
        if (node == subtree)
            return true;
    }
    return false;
}

void TEqwEditContext::NodeRemoved(const CEqw5Node *node, const TEqwPosition &target)
{
    // Membership is found by climbing the parent links from each position, so the subtree must
    // still exist when this is called, and target should lie outside it.
    ForEachPosition(*this, [&](TEqwPosition &p) {
        if (p.node && IsInside(p.node, node)) {
            p.node = target.node;
            p.offset = target.offset;
            p.Normalize();
        }
    });
}

void TEqwEditContext::TextChanged(const CEqw5NodeText *textNode, std::uint32_t position, bool strict, int delta,
                                  CEqw5NodeText *newNode)
{
    ForEachPosition(*this, [&](TEqwPosition &p) {
        if (p.node != textNode)
            return;
        const auto offset = static_cast<std::uint32_t>(p.offset);
        // With position 3 and delta 2, offset 3 stays when strict and becomes 5 otherwise. For a
        // split at 3, delta -3 with newNode turns offset 5 into offset 2 of the new node.
        if (strict ? offset > position : offset >= position) {
            p.offset += delta;
            if (newNode)
                p.node = newNode;
            p.Normalize();
        }
    });
}

void TEqwEditContext::PositionReplaced(const TEqwPosition &before, const TEqwPosition &after)
{
    // Copies: before or after may be one of the registered positions.
    const TEqwPosition from = before, to = after;
    ForEachPosition(*this, [&](TEqwPosition &p) {
        if (p.SameAs(from)) {
            p.node = to.node;
            p.offset = to.offset;
            p.Normalize();
        }
    });
}

static const CEqw5Node *TopOf(const CEqw5Node *node)
{
    while (node && node->parent)
        node = node->parent;
    return node;
}

static bool InRange(const TEqwPosition &p, const TEqwPosition &a, const TEqwPosition &b, bool exclusive)
{
    // A position without a node, or in another tree than the bounds, is in no range.
    if (!p.node || !a.node || !b.node || TopOf(p.node) != TopOf(a.node) || TopOf(a.node) != TopOf(b.node))
        return false;
    if (a.node == b.node) {
        if (p.node != a.node)
            return false;
        return exclusive ? p.offset > a.offset && p.offset < b.offset : p.offset >= a.offset && p.offset <= b.offset;
    }
    // Between siblings p is either in a bound's own node, where the offset decides, or inside a
    // sibling that lies between the two. A position deeper inside a bound's node does not count.
    if (a.node->parent == b.node->parent) {
        if (p.node == a.node)
            return exclusive ? p.offset > a.offset : p.offset >= a.offset;
        if (p.node == b.node)
            return exclusive ? p.offset < b.offset : p.offset <= b.offset;
        // Walking next from a meets b only when a comes first, which is why RangeReplaced sorts
        // its bounds.
        for (const CEqw5Node *s = a.node->next; s && s != b.node; s = s->next) {
            if (IsInside(p.node, s))
                return true;
        }
        return false;
    }
    // A result of 2 is treated as no order, so such a position is left alone.
    const int fromA = TEqwPosition::Compare(p, a), toB = TEqwPosition::Compare(p, b);
    if (fromA == 2 || toB == 2)
        return false;
    return exclusive ? fromA > 0 && toB < 0 : fromA >= 0 && toB <= 0;
}

void TEqwEditContext::RangeReplaced(const TEqwPosition &a, const TEqwPosition &b, bool exclusive,
                                    const TEqwPosition &target)
{
    // Copies: the bounds and the target may be registered positions that
    // change on the way.
    const bool ordered = TEqwPosition::Compare(a, b) <= 0;
    TEqwPosition first, last, to;
    first.node = ordered ? a.node : b.node;
    first.offset = ordered ? a.offset : b.offset;
    last.node = ordered ? b.node : a.node;
    last.offset = ordered ? b.offset : a.offset;
    to.node = target.node;
    to.offset = target.offset;
    ForEachPosition(*this, [&](TEqwPosition &p) {
        if (InRange(p, first, last, exclusive)) {
            p.node = to.node;
            p.offset = to.offset;
            p.Normalize();
        }
    });
}
