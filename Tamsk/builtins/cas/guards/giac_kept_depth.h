// The depth of the values giac keeps while it computes, measured without
// recursion: what a store writes, and what the routines that put one value
// in place of the parts of another (substituting, applying a function,
// evaluating again) answer. None nests deeper than CasKeptDepthLimit
// (cas_kept_depth_guard.h), a depth every recursive walk of giac's goes
// through within the CAS stack and within moments.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>

namespace casbind {

// How many levels of containers (calls, vectors, tables and the other
// values that hold values) value's longest path passes; more than bound
// for one nested deeper than bound, or that holds itself. A part shared
// by several paths is measured once. During an evaluation on the CAS
// stack, the depths of the last large values measured are remembered, so
// that a value made of one of them and a little more is measured by that
// little more.
std::size_t CasKeptDepth(const giac::gen &value, std::size_t bound);

// Throws giac's nesting error for a value that, written under that many
// levels of containers, would nest deeper than CasKeptDepthLimit, and the
// size refusal for one larger as a tree than CasKeptTreeSizeLimit
// (giac_tree_size.h); a stop point of the computation once its budget is
// spent.
void RefuseTooDeepToKeep(const giac::gen &value, std::size_t under = 0);

// Forgets the remembered depths and sizes: a write in place may have put a
// deeper or larger value inside one of them. The last evaluation on the CAS stack forgets
// them as it leaves it.
void ForgetKeptDepths();

} // namespace casbind
