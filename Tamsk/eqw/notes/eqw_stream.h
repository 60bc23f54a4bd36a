// The structure stream of an equation-writer tree: 16-bit units in which
// every node writes its kind, its own fields and, for the kinds with a child
// list, its children each followed by a 0 unit. Notes keep it (escaped, with
// the tree's settings and cursor) beside their linear text, and the
// clipboard carries it for documents. Streams come from files and other
// programs: reading never passes the end, and a node whose children do not
// fit its kind, or that nests deeper than kEqwMaxDepth, is not made.
#pragma once

#include <cstdint>

class CEqw5Node;
struct TEqwString;

struct TEqwReadPosition {
    const char16_t *units = nullptr;
    std::int32_t length = 0;  // units readable from the start
    std::int32_t offset = 0;  // the next unit to read
};

// Appends the stream of node's subtree; false when memory runs out or the
// tree is deeper than kEqwMaxDepth (the stream is then unusable).
bool WriteStructure(const CEqw5Node *node, TEqwString &out);

// One node and its subtree, the position moved past it; null when the
// stream holds none there (a 0 unit or the end consume nothing) or what it
// holds is damaged (the position is then left somewhere inside it).
CEqw5Node *EqwReadNode(TEqwReadPosition *position);

// Units below 32 become "\" and a letter of "0123456789abcdefghijklmnopqrstuv",
// "\" becomes "\\"; unescaping turns "\" and an unknown letter into "?".
bool EqwEscapeText(const char16_t *units, int count, TEqwString &out);
bool EqwUnescapeText(const char16_t *text, int count, TEqwString &out);
