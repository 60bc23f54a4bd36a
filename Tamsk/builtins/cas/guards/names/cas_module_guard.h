// The loader guard of the CAS binding (cas_module_guard.cpp): while giac
// works for the calculator, nothing can load code into the process.
#pragma once

// Links the guard into the program and finds the system's loader; false
// when it cannot be found (every load then fails).
bool InstallCasModuleGuard();
