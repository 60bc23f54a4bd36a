// Pointer events of a tree: a press places the cursor, a long press and a
// drag select, a drag alone scrolls (and leaves the cursor where it was),
// a tap places the cursor. A view-only tree only scrolls.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/window.h"

#include <vector>

namespace {

// Whether node is still part of the tree under root: positions kept from a
// press may have lost their node to an edit since.
bool Holds(const CEqw5Node *root, const CEqw5Node *node)
{
    // A cursor or press position that was never set carries a null node; it counts as not held.
    if (!root || !node)
        return false;
    // An explicit stack replaces recursion. The root has depth 1 and children are pushed only
    // while depth is below kEqwMaxDepth, so a node lying deeper is answered as not held. The node
    // asked about is only compared by address, never read, which lets callers ask about one that
    // an edit has already destroyed.
    std::vector<std::pair<const CEqw5Node *, int>> stack{{root, 1}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (n == node)
            return true;
        if (depth < kEqwMaxDepth)
            for (const CEqw5Node *c = n->firstChild; c; c = c->next)
                stack.push_back({c, depth + 1});
    }
    return false;
}

} // namespace

// pointerState carries the gesture from event to event: 0 idle, 1 pressed, 2 scrolling, 3 long
// press, 4 selecting, 5 scroll finished. In an editable tree a press, release and tap run 0, 1, 0,
// so the tap is taken; press, drag and release end in 5, where a tap is refused until a new press.
// The answer tells the caller whether to redraw.
bool CEqw5Tree::MouseEvent(const TEvent &event, Cwindow *window)
{
    if (!root)
        return false;
    if (!settings.editable) {
        switch (event.type) {
        case kEventFingerDown: pointerState = 1; return false;
        case kEventFingerUp: pointerState = 0; return false;
        case kEventDrag: {
            if (pointerState == 1)
                pointerState = 2;
            if (pointerState != 2)
                return false;
            // The position is compared after ScrollToCursor, so a drag which that call cancels out
            // reports no change.
            const int x = root->x, y = root->y;
            root->x += event.x;
            root->y += event.y;
            ScrollToCursor();
            return root->x != x || root->y != y;
        }
        default: return false;
        }
    }
    bool changed = false;
    auto scroll = [&](bool rule) {
        const int x = root->x, y = root->y;
        root->x += event.x;
        root->y += event.y;
        if (rule)
            ScrollToCursor();
        return root->x != x || root->y != y;
    };
    auto follow = [&] {
        // The point under the pointer now: the press point moved by the
        // displacement since the press.
        const TEqwPosition p = PositionAt(root, pressX + event.a, pressY + event.b);
        // The press position becomes the selection's anchor below, so nothing moves once its node
        // has left the tree.
        if (!p.node || p.SameAs(cursor) || !Holds(root, pressPosition.node))
            return false;
        cursor.Set(p.node, p.offset);
        if (selection)
            selection->SetBoth(pressPosition, cursor);
        return true;
    };
    switch (event.type) {
    case kEventFingerDown:
        if (pointerState != 0 && pointerState != 5)
            return false;
        // Saved before the press moves the cursor, since a drag that turns into a scroll puts this
        // position back.
        cursorAtPress.node = cursor.node;
        cursorAtPress.offset = cursor.offset;
        pressX = event.x;
        pressY = event.y;
        pressPosition = PositionAt(root, event.x, event.y);
        if (pressPosition.node && !pressPosition.SameAs(cursor)) {
            cursor.Set(pressPosition.node, pressPosition.offset);
            changed = true;
        }
        pointerState = 1;
        break;
    case kEventLongPress:
        if (pointerState != 1)
            return false;
        if (selection) {
            ClearSelection();
            changed = true;
        }
        motionKind = 0;
        pointerState = 3;
        break;
    case kEventDrag:
        switch (pointerState) {
        case 1:
            // The press turned out to be a scroll, so its cursor move is undone, unless the old
            // node is gone. ScrollToCursor is skipped this once: the restored cursor is laid out
            // only by the Layout at the end.
            if (Holds(root, cursorAtPress.node))
                cursor.Set(cursorAtPress.node, cursorAtPress.offset);
            pointerState = 2;
            scroll(false);
            changed = true;
            break;
        case 2: changed = scroll(true); break;
        case 3:
            if (!settings.selectionAllowed) {
                pointerState = 2;
                changed = scroll(true);
                break;
            }
            // The selection starts collapsed at the cursor, which the press has placed, and
            // follow() then stretches it to the pointer. Its answer is ignored because the new
            // selection needs a redraw anyway.
            ResetSelection();
            pointerState = 4;
            motionKind = 0;
            follow();
            changed = true;
            break;
        case 4: changed = follow(); break;
        default: return false;
        }
        break;
    case kEventFingerUp:
        // The cursor has moved out of the run that was pressed, so that run may go if it is empty.
        // Holds comes first because an edit may have destroyed the node.
        if (pressPosition.node && cursor.node != pressPosition.node && Holds(root, pressPosition.node))
            DropEmptyRun(pressPosition.node);
        if (pointerState == 1 || pointerState == 3 || pointerState == 4) {
            pointerState = 0;
            motionKind = 0;
            changed = true;
        } else if (pointerState == 2) {
            pointerState = 5;
            changed = true;
        } else {
            return false;
        }
        break;
    case kEventTap: {
        if (pointerState != 0)
            return false;
        const TEqwPosition p = PositionAt(root, event.x, event.y);
        if (p.node)
            cursor.Set(p.node, p.offset);
        changed = true;
        break;
    }
    default: return false;
    }
    // Layout runs before returning so that the cursor's place and the selection match the new
    // state when the window paints.
    if (changed)
        Layout(window);
    return changed;
}
