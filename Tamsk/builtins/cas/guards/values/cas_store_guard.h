// The store guard of the CAS binding (giac_store_guard.cpp): a write in
// place (giac's =<, the assignments that combine such as +=, heappush, a
// list's append) that would make a vector or table hold itself is refused
// before anything is written.
#pragma once

// Links the guard into the program and finds giac's own store; false when
// it cannot be found.
bool InstallCasStoreGuard();
