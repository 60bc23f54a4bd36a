// The size as a tree of the values giac keeps while it computes, measured
// without recursion where their depth is measured (giac_kept_depth.h): what
// a store writes, and what the routines that put one value in place of the
// parts of another answer. A value built of shared parts (a list doubled
// by substitution) is small in memory and shallow, yet giac's walks that
// never look at the time limit (differentiating, expanding, simplifying,
// comparing, listing names, freeing) go once down each of its paths, which
// number its size as a tree. None larger than CasKeptTreeSizeLimit is kept.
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

// giac's error text of the refusal.
inline constexpr const char *kCasTreeSizeRefusal = "calculation size limit exceeded";

namespace casbind {

// How many values value holds counted once per path (value itself
// included: a call, a list or another container counts one plus the sizes
// of its parts, a value that holds none counts one); more than bound for
// one larger than bound, or that holds itself. The walk goes through each
// shared part once, so it costs the value's parts, not its paths. During an
// evaluation on the CAS stack the sizes of the last large values measured
// are remembered, as their depths are (giac_kept_depth.h), and forgotten
// with them.
std::size_t CasTreeSize(const giac::gen &value, std::size_t bound);

// Throws the size refusal for a value larger as a tree than
// CasKeptTreeSizeLimit; a stop point of the computation once its budget is
// spent.
void RefuseTooLargeToKeep(const giac::gen &value);

// Forgets the remembered sizes (ForgetKeptDepths calls it).
void ForgetKeptTreeSizes();

} // namespace casbind
