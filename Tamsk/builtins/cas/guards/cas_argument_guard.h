// The argument guard of the CAS binding (giac_argument_guard.cpp): a
// command whose arguments giac checks only by an assertion, which ends the
// whole program, is refused with giac's error for a bad argument value
// before it meets that assertion.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasArgumentGuard();
