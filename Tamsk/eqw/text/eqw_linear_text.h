// The linear text of equation-writer nodes: the calculator text that the
// language reads back into the same expression, which the entry line
// evaluates and notes and the clipboard carry. Each node kind writes itself
// (CEqw5Node::WriteText); a locator receives the text position of a cursor.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node.h"

#include <vector>

struct TEqwString;

struct TEqwRunStarts {
    std::vector<TEqwRunStart> runs;
    bool failed = false;  // memory ran out: the list is incomplete

    void Add(const CEqw5Node *run, int start);
    // Every recorded start at or after position moves by delta.
    void Shift(int position, int delta);
};

// Appends the linear text of node to out; locator may be null. False when
// memory ran out or the tree is deeper than kEqwMaxDepth (the text is then
// incomplete and must not be used).
bool EqwLinearText(const CEqw5Node *node, TEqwString &out, TEqwLocator *locator = nullptr);
