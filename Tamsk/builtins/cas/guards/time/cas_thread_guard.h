// The thread guard of the CAS binding (giac_thread_guard.cpp): giac does
// all its work on the thread that evaluates, where the binding catches its
// errors and the time limit stops it.
#pragma once

// Links the guard into the program and keeps giac's parallel work on the
// calling thread.
void InstallCasThreadGuard();

namespace casbind {

// Brings giac's thread counts back to one, should anything have raised
// them; called as a computation starts.
void KeepGiacOnCallingThread();

} // namespace casbind
