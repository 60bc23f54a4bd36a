/*
 * Keeps up to two registered positions valid while a tree is edited. Init and Add register them,
 * Begin freezes them and End releases them. In between, the edit reports what it did: a removed
 * subtree, shifted text, a replaced position or a replaced range. Each report scans the registered
 * positions, moves those it affects and normalizes them. The positions are borrowed pointers and
 * must outlive their use here.
 */
#include "Tamsk/eqw/eqw_edit_context.h"

#include "Tamsk/eqw/eqw_node_kinds.h"

void TEqwEditContext::Init(TEqwPosition *position)
{
    positionCount = 0;
    positions[0] = positions[1] = nullptr;
    if (position)
        positions[positionCount++] = position;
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
}

void TEqwEditContext::End()
{
    for (int i = 0; i < positionCount; ++i)
        positions[i]->Release();
}

static bool IsInside(const CEqw5Node *node, const CEqw5Node *subtree)
{
    for (; node; node = node->parent) {
        if (node == subtree)
            return true;
    }
    return false;
}

// The test climbs parent links from the position's run, so call this while the removed subtree is
// still alive and linked; node itself counts as inside.
void TEqwEditContext::NodeRemoved(const CEqw5Node *node, const TEqwPosition &target)
{
    for (int i = 0; i < positionCount; ++i) {
        TEqwPosition &p = *positions[i];
        if (p.node && IsInside(p.node, node)) {
            p.node = target.node;
            p.offset = target.offset;
            p.Normalize();
        }
    }
}

void TEqwEditContext::TextChanged(const CEqw5NodeText *textNode, std::uint32_t position, bool strict, int delta,
                                  CEqw5NodeText *newNode)
{
    for (int i = 0; i < positionCount; ++i) {
        TEqwPosition &p = *positions[i];
        if (p.node != textNode)
            continue;
        const auto offset = static_cast<std::uint32_t>(p.offset);
        // strict decides what happens to a position exactly at the edit. With position 3 and delta
        // 2, offset 3 stays when strict and becomes 5 otherwise. For text moved to newNode, a
        // split at 4 with delta -4 turns offset 6 into 2 there.
        if (strict ? offset > position : offset >= position) {
            p.offset += delta;
            if (newNode)
                p.node = newNode;
            p.Normalize();
        }
    }
}

void TEqwEditContext::PositionReplaced(const TEqwPosition &before, const TEqwPosition &after)
{
    for (int i = 0; i < positionCount; ++i) {
        TEqwPosition &p = *positions[i];
        if (p.SameAs(before)) {
            p.node = after.node;
            p.offset = after.offset;
            p.Normalize();
        }
    }
}

static const CEqw5Node *TopOf(const CEqw5Node *node)
{
    while (node && node->parent)
        node = node->parent;
    return node;
}

// Expects a not to lie after b. Positions in different trees are never in range.
static bool InRange(const TEqwPosition &p, const TEqwPosition &a, const TEqwPosition &b, bool exclusive)
{
    if (!p.node || !a.node || !b.node || TopOf(p.node) != TopOf(a.node) || TopOf(a.node) != TopOf(b.node))
        return false;
    if (a.node == b.node) {
        if (p.node != a.node)
            return false;
        return exclusive ? p.offset > a.offset && p.offset < b.offset : p.offset >= a.offset && p.offset <= b.offset;
    }
    // With sibling runs as ends, everything below the nodes between them counts as inside, found
    // by walking the next links.
    if (a.node->parent == b.node->parent) {
        if (p.node == a.node)
            return exclusive ? p.offset > a.offset : p.offset >= a.offset;
        if (p.node == b.node)
            return exclusive ? p.offset < b.offset : p.offset <= b.offset;
        for (const CEqw5Node *s = a.node->next; s && s != b.node; s = s->next) {
            if (IsInside(p.node, s))
                return true;
        }
        return false;
    }
    const int fromA = TEqwPosition::Compare(p, a), toB = TEqwPosition::Compare(p, b);
    // A result of 2 is treated as having no usable order, so the position stays where it is.
    if (fromA == 2 || toB == 2)
        return false;
    return exclusive ? fromA > 0 && toB < 0 : fromA >= 0 && toB <= 0;
}

void TEqwEditContext::RangeReplaced(const TEqwPosition &a, const TEqwPosition &b, bool exclusive,
                                    const TEqwPosition &target)
{
    const bool ordered = TEqwPosition::Compare(a, b) <= 0;
    // The ends may arrive in either order, but InRange needs the earlier one first.
    const TEqwPosition &first = ordered ? a : b;
    const TEqwPosition &last = ordered ? b : a;
    for (int i = 0; i < positionCount; ++i) {
        TEqwPosition &p = *positions[i];
        if (InRange(p, first, last, exclusive)) {
            p.node = target.node;
            p.offset = target.offset;
            p.Normalize();
        }
    }
}
