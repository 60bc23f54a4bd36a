// The list-length guard of the CAS binding (giac_list_length_guard.cpp):
// lists that giac fills in one loop which never looks at its interruption
// are refused before that loop starts when they are long enough to outlast
// a moment of the time limit.
#pragma once

// The most items of such a list: range(10^7) takes 0.4 seconds,
// randperm(10^7) one, newList(10^7) one, range(10^9) 37 seconds and
// randperm(10^9) more than a minute; makemat(0,10^5,10^5) takes all the
// memory there is.
inline constexpr double kCasListLength = 10000000;

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasListLengthGuard();
