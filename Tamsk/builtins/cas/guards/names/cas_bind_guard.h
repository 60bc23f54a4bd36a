// The binding guard of the CAS binding (giac_bind_guard.cpp): a function
// whose argument is one of giac's constants (pi, infinity, undef...) is
// refused when giac calls it without a context, before giac gives the
// constant a value.
#pragma once

// Links the guard into the program and finds giac's own binding; false
// when it cannot be found.
bool InstallCasBindGuard();
