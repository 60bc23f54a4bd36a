// The kept-depth guard of the CAS binding (giac_kept_depth_guard.cpp): no
// value nested deeper than CasKeptDepthLimit, or larger as a tree than
// CasKeptTreeSizeLimit (giac_kept_measure.h), is stored, or comes out of
// the routines through which a computation doubles a value's depth or its
// paths, so no value built by a loop, a recursion or a composition reaches
// a depth or a number of paths that one of giac's recursive walks cannot go
// through within the time limit.
#pragma once

#include <cstddef>

// The deepest value kept: four times as deep as an answer may be
// (CasValueDepthLimit; a value on its way to an answer is often deeper than
// the answer). giac evaluates a value at the top level in time that grows
// with the square of its depth: a value of 8192 levels takes a second and
// a half, one twice as deep (the most a routine that doubles a value's
// depth makes of a value kept) six seconds.
inline constexpr std::size_t CasKeptDepthLimit = 8192;

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasKeptDepthGuard();
