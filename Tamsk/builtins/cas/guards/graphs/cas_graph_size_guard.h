// The size guard of giac's graphs (giac_graph_size_guard.cpp): a graph too
// large to be built within any time limit is refused before giac sets out
// to allocate it.
#pragma once

// Links the guard into the program and finds giac's own routines; false
// when they cannot be found.
bool InstallCasGraphSizeGuard();
