// The back half of the relation compiler: instruction words and registers
// for an expression tree. Identical subtrees share one register; chains of
// a commutative operator are emitted pairwise, the pairs that occur most
// often across the whole relation first, so that they are shared too.
#pragma once

#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/relation_nodes.h"

// Fills program's code, constants and the X, Y and result registers.
// False, with the program left empty, when the tree is too deep or the
// program would outgrow its 16-bit counts or hold an opcode above 66.
// The tree's nodes come from pool, which also supplies the flattened chains.
bool GenerateIntervalCode(TNodePool &pool, TInternalNode *root, TIntervalProgram &program);

// Trees deeper than this (after template expansion) are refused.
inline constexpr int CodeTreeDepthLimit = 1000;
