// The linear text of equation-writer nodes: the calculator text that the
// language reads back into the same expression, which the entry line
// evaluates and notes and the clipboard carry. Each node kind writes itself
// (CEqw5Node::WriteText); a locator receives the text position of a cursor.
#pragma once

class CEqw5Node;
struct TEqwLocator;
struct TEqwString;

// Appends the linear text of node to out; locator may be null. False when
// memory ran out or the tree is deeper than kEqwMaxDepth (the text is then
// incomplete and must not be used).
bool EqwLinearText(const CEqw5Node *node, TEqwString &out, TEqwLocator *locator = nullptr);
