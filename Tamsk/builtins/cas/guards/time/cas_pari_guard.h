// The PARI guard of the CAS binding (giac_pari_guard.cpp): PARI leaves the
// program's signal handling and its console alone, and integer factoring,
// which PARI does not bound in time, ends with the computation's time
// budget.
#pragma once

// Links the guard into the program and finds PARI's start and close; false
// when they cannot be found.
bool InstallCasPariGuard();
