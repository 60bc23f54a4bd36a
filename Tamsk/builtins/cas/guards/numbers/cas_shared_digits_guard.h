// The shared-digits guard of the CAS binding (giac_shared_digits_guard.cpp):
// giac's evaluation to a number of bits gives back the digits of the
// settings it shares with every computation, however it ends.
#pragma once

// Links the guard into the program and finds giac's own routine; false
// when it cannot be found.
bool InstallCasSharedDigitsGuard();
