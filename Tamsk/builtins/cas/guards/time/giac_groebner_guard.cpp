// giac's Groebner bases and their rational univariate representation (the
// way solve, gbasis and eliminate take on systems of polynomial equations)
// do not survive an interruption at every point: stopped at the time limit
// in the middle of a representation, giac writes and reads outside its
// vectors. The routines that compute a basis are reached only through
// three of giac's: a system solved (by solve, csolve, fsolve and the
// commands built on them), a basis asked for by name (gbasis, in_ideal),
// and an elimination (eliminate, algsubs). Each runs in a child process,
// which the limit kills wherever it falls; its answer comes back exactly,
// and so does the text of an error giac raised there (a system it cannot
// separate, say).
#include "Tamsk/builtins/cas/guards/time/cas_groebner_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"
#include "Tamsk/language/objects/object_records.h"

#include <functional>
#include <stdexcept>
#include <string>

using casbind::Required;

namespace {

using TGiacCommand = giac::gen (*)(const giac::gen &, const giac::context *);
using TSystemSolve = giac::vecteur (*)(const giac::vecteur &, const giac::vecteur &, bool, int,
                                       const giac::context *);

constexpr const char *kGroebnerFailure = "Groebner basis error";
constexpr const char *kSystemSolve = "_ZN4giac6gsolveERKNS_15dbgprint_vectorINS_3genEEES4_biPKNS_7contextE";
constexpr const char *kBasis = "_ZN4giac7_gbasisERKNS_3genEPKNS_7contextE";
constexpr const char *kEliminate = "_ZN4giac10_eliminateERKNS_3genEPKNS_7contextE";

constexpr const char *kRoutinesInChild[] = {kSystemSolve, kBasis, kEliminate};

// What compute makes, made in a child: its value, or the text of the error
// giac raised making it, raised again here.
giac::gen InChild(const std::function<giac::gen()> &compute, const giac::context *contextptr)
{
    return casbind::ValueOrErrorInChildProcess(compute, ObjectByteLimit, kGroebnerFailure, contextptr);
}

giac::gen CommandInChild(const char *symbol, const giac::gen &args, const giac::context *contextptr)
{
    const auto library = Required<TGiacCommand>(symbol, kGroebnerFailure);
    return InChild([&] { return library(args, contextptr); }, contextptr);
}

} // namespace

bool InstallCasGroebnerGuard() { return casbind::AllFound(kRoutinesInChild); }

namespace giac {

vecteur gsolve(const vecteur &equations, const vecteur &variables, bool complexMode, int approximateAfter,
               const context *contextptr)
{
    static const auto library = Required<TSystemSolve>(kSystemSolve, kGroebnerFailure);
    const gen solutions = InChild(
        [&] { return gen(library(equations, variables, complexMode, approximateAfter, contextptr)); }, contextptr);
    if (solutions.type != _VECT)
        throw casbind::TCasRefusal(kGroebnerFailure);
    return *solutions._VECTptr;
}

gen _gbasis(const gen &args, const context *contextptr) { return CommandInChild(kBasis, args, contextptr); }

gen _eliminate(const gen &args, const context *contextptr) { return CommandInChild(kEliminate, args, contextptr); }

} // namespace giac
