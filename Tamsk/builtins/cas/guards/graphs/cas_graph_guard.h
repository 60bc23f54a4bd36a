// The graph guard of the CAS binding (giac_graph_guard.cpp): a graph
// command giac checks only by an assertion, which ends the whole program,
// is refused with giac's error for a bad argument value before it meets
// that assertion, and the polynomials of a graph start from an empty cache
// even after a computation the time limit stopped.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasGraphGuard();
