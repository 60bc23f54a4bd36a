// The local-name guard of the CAS binding (giac_local_name_guard.cpp): a
// routine of giac that stores under a name of its own and lets the name go
// while the store remains leaves the calculator's CAS variables keyed by
// freed memory; the guard keeps such a name's key alive for the routine and
// takes the store away after it.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasLocalNameGuard();
