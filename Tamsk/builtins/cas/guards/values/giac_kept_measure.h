// The depth and the size as a tree of the values giac keeps while it
// computes, measured in one walk without recursion: what a store writes,
// and what the routines that put one value in place of the parts of
// another (substituting, applying a function, evaluating again) answer.
// None nests deeper than CasKeptDepthLimit (cas_kept_depth_guard.h), a
// depth every recursive walk of giac's goes through within the CAS stack
// and within moments, and none is larger as a tree than
// CasKeptTreeSizeLimit: a value built of shared parts (a list doubled by
// substitution) is small in memory and shallow, yet giac's walks that never
// look at the time limit (differentiating, expanding, simplifying,
// comparing, listing names, freeing) go once down each of its paths, which
// number its size as a tree.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>

// The largest value kept, counted as a tree: every value that a list, a
// call or another container holds counts once per path to it. giac's
// slowest walks through a value of this size, a list of lists nested
// twenty levels deep whose two halves at each level are one shared list,
// take about six seconds of one core (`degree`: 3 microseconds a path),
// five (`simplify`) and two (`expand`, `evalf`, `diff`), and at most about
// 110 MiB: each stays within the CAS's default time limit of ten seconds,
// where one of 2^32 paths takes minutes and all the memory there is. A
// list of two million numbers, a matrix of 1400 rows of 1400 numbers or an
// expanded polynomial of 250,000 terms (seven parts a term) stays below
// it; lists and matrices of more items, which giac's list bounds let be
// made, are refused once kept.
inline constexpr std::size_t CasKeptTreeSizeLimit = std::size_t{1} << 21;

// giac's error text of the size refusal.
inline constexpr const char *kCasTreeSizeRefusal = "calculation size limit exceeded";

namespace casbind {

// What one walk finds of a value.
struct TKeptMeasure {
    // How many levels of containers (calls, vectors, tables and the other
    // values that hold values) its longest path passes; more than the
    // bound asked for one nested deeper, or that holds itself.
    std::size_t depth = 0;
    // How many values it holds counted once per path, itself included (a
    // container counts one plus the sizes of its parts, a value that holds
    // none counts one); past CasKeptTreeSizeLimit, the sizes add up no
    // further than one more.
    std::size_t size = 1;
};

// Measures value, each shared part once, so that the walk costs the
// value's parts, not its paths; it ends at once on a path longer than
// depthBound, and with a sizeBound below CasKeptTreeSizeLimit as soon as
// the value is larger than that (answering past both bounds). During an
// evaluation on the CAS stack the measures of the last large values are
// remembered, so that a value made of one of them and a little more is
// measured by that little more.
TKeptMeasure CasKeptMeasure(const giac::gen &value, std::size_t depthBound,
                            std::size_t sizeBound = CasKeptTreeSizeLimit);

// Throws giac's nesting error for a value that, written under that many
// levels of containers, would nest deeper than CasKeptDepthLimit, and the
// size refusal for one larger as a tree than CasKeptTreeSizeLimit; a stop
// point of the computation once its budget is spent.
void RefuseTooDeepToKeep(const giac::gen &value, std::size_t under = 0);

// Forgets the remembered measures: a write in place may have put a deeper
// or larger value inside one of them. The last evaluation on the CAS stack
// forgets them as it leaves it.
void ForgetKeptDepths();

} // namespace casbind
