// The front half of the relation compiler: a checked relation object turned
// into an expression tree of interval operations, with the built-ins that
// have no opcode expanded into their templates, exact rational exponents
// and the degree conversion applied.
#pragma once

#include "Tamsk/plot/implicit/relation_nodes.h"
#include "Tamsk/toolboxes/object_header.h"

// Null when the tree cannot be built: a name that needs its definition, or
// the node cap reached. relation must have passed FindUnsupportedTerm.
TInternalNode *BuildRelationTree(TNodePool &pool, const TVexaObj *relation, bool degrees);

// The steps one by one (BuildRelationTree runs them in this order).
TInternalNode *ConvertRelation(TNodePool &pool, const TVexaObj *relation);
bool ExpandTemplates(TNodePool &pool, TInternalNode *root);
bool MakeExponentsExact(TNodePool &pool, TInternalNode *root);
bool ConvertToDegrees(TNodePool &pool, TInternalNode *root);
