// The list size guard of the CAS binding (giac_list_size_guard.cpp): giac's
// commands that build a list, a matrix or a plot of a given size in one
// step that does not look at the time limit refuse sizes no calculator
// answer needs before they start.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasListSizeGuard();
