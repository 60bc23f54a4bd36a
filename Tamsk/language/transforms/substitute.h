// Substitution of one sub-expression by another, and the tree queries and
// edits that go with it. Trees are never changed in place (the flag toggles
// excepted): a changed result is a new object (count 0) sharing every part
// that did not change, an unchanged one is the tree itself. Walkers refuse
// trees nested deeper than the printer's limit with error 38.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// The tree with every sub-object equal to pattern (by value) replaced by
// value. In element-wise mode, with pattern and value lists of one non-zero
// size, a sub-object equal to pattern item i becomes value item i. A
// binding X = v of ∂ or | that binds the pattern itself keeps its first
// argument: only v is substituted. User functions, the interpreter's
// records and CAS values inside a changed part: error 24. Parts shared by
// several parents are substituted once and stay shared.
TVexaObj *SubstituteObject(TVexaObj *tree, const TVexaObj *pattern, TVexaObj *value, bool elementWise);

// Both are call nodes that name the same variable: one descriptor and no
// arguments on either side, or leading names spelt the same.
bool SameVariable(const TVexaObj *node, const TVexaObj *variable);
// Some call node of the tree (through lists, programs, arguments and unit
// values) is SameVariable with the variable. A tree too deep to walk counts
// as depending on it, with *status (when given) 38.
bool DependsOnVariable(const TVexaObj *tree, const TVexaObj *variable, int *status = nullptr);
// The first assignment (:= with its target first, ▶ with it second) whose
// target is no call node, or a call of a descriptor without store handler;
// through lists, programs, arguments, unit values and user-function bodies.
// Null when there is none; the static error 38 for a tree too deep to walk.
const TVexaObj *FindInvalidStore(const TVexaObj *tree);

// The last error item of the list (scanning from the end), the list then
// released; the list itself when it holds no error.
TVexaObj *ListFirstError(TVexaObj *list);
// Stores value (a copy when value contains the list) in slot i, retained;
// the old item is released.
void ListSetElement(TVexaObj *list, int i, TVexaObj *value);

// Toggle flag 0x20 (reals, complex numbers, matrices) or 0x40 (complex
// numbers, matrices) on every heap number of the tree: when any has it, it
// is cleared on all and the answer is true; otherwise set on all, false.
// A tree too deep to walk is left as it is (answer false, *status 38 when
// given). Parts shared by several parents are visited once.
bool ToggleTreeFlag20(TVexaObj *tree, int *status = nullptr);
bool ToggleTreeFlag40(TVexaObj *tree, int *status = nullptr);
