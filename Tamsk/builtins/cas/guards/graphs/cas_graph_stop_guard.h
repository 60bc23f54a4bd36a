// The stop points of giac's graph code (giac_graph_stop_guard.cpp): the
// routines giac's graph commands call at each step of loops that never look
// at the interruption end the computation there once its budget is spent.
#pragma once

// Links the stop points into the program and finds giac's own routines;
// false when they cannot be found.
bool InstallCasGraphStopGuard();
