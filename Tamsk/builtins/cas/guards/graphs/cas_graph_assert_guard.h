// The second graph guard of the CAS binding (giac_graph_assert_guard.cpp):
// graph commands that end the whole program, by one of giac's assertions or
// by reading past what they hold, for some kinds of argument (a weighted or
// directed graph, a graph without vertices, no argument, an argument of the
// wrong kind) are refused with giac's error for those arguments before they
// start, and go on answering the rest; a power of a graph above its number
// of vertices is computed as that power, the same graph, within the limit.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasGraphAssertGuard();
