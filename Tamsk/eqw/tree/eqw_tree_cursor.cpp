// The cursor of a tree: its place in the linear text, where it stands (the
// context typing and the entry line ask for) and one step in a direction.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/tree/eqw_tree.h"

namespace {

// Ancestors from which a line is shown flattened to one dimension.
constexpr int kFlattenedAncestors = 18;

} // namespace

int CEqw5Tree::GetCursorOffset() const
{
    // A tree without a root or a cursor node has no offset, so the answer is -1 rather than 0,
    // which would mean the start of the text.
    if (!root || !cursor.node)
        return -1;
    // The text built here is thrown away; the run is made for the locator, which carries the
    // cursor's node and offset in and the matching place in the linear text out.
    TEqwString text;
    TEqwLocator locator;
    locator.node = cursor.node;
    locator.offset = cursor.offset;
    if (!EqwLinearText(root, text, &locator))
        return -1;
    return locator.result;
}

bool CEqw5Tree::SetCursorOffset(int position)
{
    // The test must precede the cast below: -1 would turn into 4294967295.
    if (position < 0)
        return false;
    // The search fills a local position, so a failed one leaves the cursor as it was.
    TEqwPosition result;
    if (!FindTextPosition(root, static_cast<std::uint32_t>(position), result))
        return false;
    cursor.Set(result.node, result.offset);
    return true;
}

unsigned CEqw5Tree::GetCursorContext() const
{
    const unsigned fallback = IsLinearEntry() ? 4 : 0;
    const CEqw5NodeText *node = cursor.node;
    if (!node)
        return fallback;
    switch (node->GetKind()) {
    case EqwKindMatrixEditing: return 3;
    case EqwKindFormattedText: return 5;
    case EqwKindText: break;
    default: return fallback;
    }
    const CEqw5Node *line = node->parent;
    if (!line || line->GetKind() != EqwKindLine)
        return fallback;
    // Only the root line answers 4; a line nested in a structure goes on to the tests below even
    // in linear entry.
    if (!line->parent && IsLinearEntry())
        return 4;
    if (line->parent && line->parent->GetKind() == EqwKindString)
        return 2;
    // The count starts at the run's line, so a run directly in the root line has 1 ancestor; 17
    // still answer 0 and 18 answer 1.
    int ancestors = 0;
    for (const CEqw5Node *n = node->parent; n; n = n->parent)
        ++ancestors;
    return ancestors >= kFlattenedAncestors ? 1 : 0;
}

void CEqw5Tree::EnsureCursor()
{
    // The climb reads the cursor's node, so a node that is destroyed must have been replaced in
    // the cursor before this is called.
    const CEqw5Node *top = cursor.node;
    while (top && top->parent)
        top = top->parent;
    if (cursor.node && top == root)
        return;
    CEqw5NodeText *last = LastTextNode(root);
    cursor.Set(last, last ? last->text.length : 0);
}

bool CEqw5Tree::MoveCursor(int direction)
{
    CEqw5NodeText *t = cursor.node;
    if (!t)
        return false;
    int ax = 0, ay = 0;
    t->GetAbsolutePosition(&ax, &ay);
    const int caret = EqwCaretX(t, cursor.offset);
    const auto d = static_cast<TEqwDirection>(direction);
    if (d == EqwLeft || d == EqwRight) {
        // The height is taken only on the first of a series of horizontal moves. With a baseline
        // of 10 in a run at 30 it is 40; a later step from a run at 36 aims at 40 - 36 = 4 within
        // that run, so passing through an exponent does not make the path drift.
        if (motionKind != 1) {
            motionCoordinate = t->baseline + ay;
            motionKind = 1;
        }
        const int caretY = motionCoordinate - ay;
        return d == EqwLeft ? LeaveLeft(t, nullptr, caret, caretY, cursor)
                            : LeaveRight(t, nullptr, caret, caretY, cursor);
    }
    if (motionKind != 2) {
        motionCoordinate = caret + ax;
        motionKind = 2;
    }
    const int caretX = motionCoordinate - ax;
    return d == EqwDown ? LeaveDown(t, nullptr, caretX, t->baseline, cursor)
                        : LeaveUp(t, nullptr, caretX, t->baseline, cursor);
}
