// TEqwEditContext keeps positions valid while an edit changes texts and
// removes nodes: an edit registers the positions it must keep (the tree's
// cursor first), calls Begin, reports each change, and calls End, which
// normalizes the positions once. Between Begin and End no registered
// position normalizes. Built on the stack for one operation.
#pragma once

#include "Tamsk/eqw/nodes/eqw_position.h"

#include <cstdint>

class CEqw5Node;
struct TEqwSelection;

// A registered selection is held from Begin to End (its ends frozen too):
// its ends follow the changes like positions, and it rebuilds what it
// covers once, at End.
struct TEqwEditContext {
    std::int32_t positionCount = 0;
    TEqwPosition *positions[2] = {};
    std::int32_t selectionCount = 0;
    TEqwSelection *selections[1] = {};

    // One registered position (none when null) and zero or one selection.
    void Init(TEqwPosition *position, TEqwSelection *selection = nullptr);
    // A second position; false when there is no room.
    bool Add(TEqwPosition *position);
    void Begin();
    void End();
    // Every position in node or inside its subtree becomes target.
    void NodeRemoved(const CEqw5Node *node, const TEqwPosition &target);
    // Positions in textNode past position (strict) or at or past it move by
    // delta and, when newNode is given, into newNode.
    void TextChanged(const CEqw5NodeText *textNode, std::uint32_t position, bool strict, int delta,
                     CEqw5NodeText *newNode);
    // Positions equal to before become after.
    void PositionReplaced(const TEqwPosition &before, const TEqwPosition &after);
    // Positions between a and b (in either order) become target.
    void RangeReplaced(const TEqwPosition &a, const TEqwPosition &b, bool exclusive, const TEqwPosition &target);
};
