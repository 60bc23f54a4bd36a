// The Groebner guard of the CAS binding (giac_groebner_guard.cpp): giac's
// Groebner bases and their rational univariate representation run in a
// child process, which the time limit ends without harm to the program.
#pragma once

// Links the guard into the program and finds giac's own routines; false
// when they cannot be found.
bool InstallCasGroebnerGuard();
