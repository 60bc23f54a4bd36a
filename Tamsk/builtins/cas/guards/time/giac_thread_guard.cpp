// giac spreads some of its work over threads of its own: Groebner bases
// and their rational univariate representation (which solve uses for
// systems of polynomial equations), products of large polynomials and
// matrices, random matrices. Nothing catches an error on those threads: one
// that the time limit's interruption raises there (or a system giac cannot
// separate) ends the whole program, and what they write reaches the
// console, since only the evaluating thread is silenced. With one thread,
// giac does the same work on the evaluating thread, where the binding
// catches its errors and its output goes nowhere.
//
// giac reads its thread counts from globals that a session's text may set
// (giac's `threads` setting is not among the calculator's CAS commands, and
// a store to that name makes a plain variable): each computation brings
// them back to one as it starts all the same.
#include "Tamsk/builtins/cas/guards/time/cas_thread_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"

namespace casbind {

void KeepGiacOnCallingThread()
{
    if (giac::threads != 1)
        giac::threads = 1;
    if (giac::rur_certify_maxthreads != 1)
        giac::rur_certify_maxthreads = 1;
}

} // namespace casbind

void InstallCasThreadGuard() { casbind::KeepGiacOnCallingThread(); }
