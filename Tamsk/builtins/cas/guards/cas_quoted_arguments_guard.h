// The quoted-arguments guard of the CAS binding
// (giac_quoted_arguments_guard.cpp): a command that evaluates its own
// arguments (diff, limit, product, the sequence and recurrence solvers,
// plots) answers a refusal met while evaluating one of them, rather than
// going on with that argument as it was written.
#pragma once

// Links the guard into the program and finds giac's own routine; false
// when it cannot be found.
bool InstallCasQuotedArgumentsGuard();
