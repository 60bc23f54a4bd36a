// giac hands some computations to PARI, which is kept from touching the
// rest of the program:
// - Each time giac starts PARI, PARI installs signal handlers of its own
//   (SIGINT, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE), and when giac closes it they
//   are all set back to the system's defaults, whatever the program had
//   set: after one large factorisation a broken pipe would end the program.
//   PARI is started and closed here without its signal handling.
// - PARI writes its warnings (each time it enlarges its stack, say) and
//   the text of its errors to the process's standard error, and what it
//   prints to standard output. Once started, its two output channels are
//   ones that drop what they are given: giac reads PARI's answers, never
//   its printing.
// - PARI never looks at giac's interruption, and factoring a large integer
//   has no bound in time, nor has much of what giac asks of PARI by name
//   (the order of 3 modulo a 607-bit prime takes minutes), nor its zeta
//   function, nor its roots of a polynomial to many digits. Integer
//   factoring and those calls run in a child process, which is ended when
//   the computation runs out of time.
#include "Tamsk/builtins/cas/guards/time/cas_pari_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"
#include "Tamsk/language/objects/object_records.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

using casbind::InChildProcess;
using casbind::Library;
using casbind::Required;

namespace {

// PARI's start-up options: its own signal handling, and its error
// recovery and defaults.
constexpr unsigned long kPariSignals = 2;
constexpr unsigned long kPariJumpsAndDefaults = 1 | 4;

using TPariInit = void (*)(std::size_t, unsigned long, unsigned long);
// PARI's output channel (its PariOUT: a character, a text, the end of a
// message).
struct TPariOutput {
    void (*putChar)(char);
    void (*putText)(const char *);
    void (*flush)();
};
using TPariClose = void (*)(unsigned long);
using TIntegerFactors = std::string (*)(const giac::gen &);
using TPariCall = giac::gen (*)(const giac::gen &, const giac::context *);
using TPariFunction = giac::gen (*)(const giac::gen &);
using TPariRoots = bool (*)(const giac::vecteur &, giac::vecteur &, long, const giac::context *);

// The longest answer a factoring child may give.
constexpr std::size_t kAnswerLimit = 1 << 20;
constexpr const char *kPariFailure = "PARI error";
constexpr const char *kIntegerFactors = "_ZN4giac12pari_ifactorB5cxx11ERKNS_3genE";
constexpr const char *kPariCall = "_ZN4giac5_pariERKNS_3genEPKNS_7contextE";
constexpr const char *kPariZeta = "_ZN4giac9pari_zetaERKNS_3genE";
constexpr const char *kPariRoots = "_ZN4giac13pari_polrootsERKNS_15dbgprint_vectorINS_3genEEERS2_lPKNS_7contextE";

// What giac asks of PARI that runs in a child, each replaced below.
constexpr const char *kCallsInChild[] = {kIntegerFactors, kPariCall, kPariZeta, kPariRoots};

// PARI's channels for its printing and for its warnings and errors.
TPariOutput **PariChannel(const char *name) { return static_cast<TPariOutput **>(dlsym(RTLD_DEFAULT, name)); }

void DropPariOutput()
{
    static TPariOutput silent{[](char) {}, [](const char *) {}, [] {}};
    for (const char *name : {"pariOut", "pariErr"})
        if (TPariOutput **channel = PariChannel(name))
            *channel = &silent;
}

} // namespace

bool InstallCasPariGuard()
{
    return Library<TPariInit>("pari_init_opts") && Library<TPariClose>("pari_close_opts") && PariChannel("pariOut") &&
           PariChannel("pariErr") && casbind::AllFound(kCallsInChild);
}

extern "C" void pari_init_opts(std::size_t stackSize, unsigned long primeLimit, unsigned long options)
{
    static const auto library = Library<TPariInit>("pari_init_opts");
    if (!library)
        return;
    library(stackSize, primeLimit, options & ~kPariSignals);
    DropPariOutput();
}

extern "C" void pari_close()
{
    static const auto library = Library<TPariClose>("pari_close_opts");
    if (library)
        library(kPariJumpsAndDefaults);
}

namespace giac {

std::string pari_ifactor(const gen &n)
{
    static const auto library = Required<TIntegerFactors>(kIntegerFactors, kPariFailure);
    return InChildProcess([&n] { return library(n); }, kAnswerLimit, kPariFailure);
}

// giac's own calls of PARI by name (the order of an element modulo n, a
// primitive root, a Bernoulli number) and its zeta function of a complex
// number (minutes at a thousand digits far up the critical line): the
// answer comes back from the child exactly, whatever its kind.
gen _pari(const gen &args, const context *contextptr)
{
    static const auto library = Required<TPariCall>(kPariCall, kPariFailure);
    return casbind::ValueInChildProcess([&] { return library(args, contextptr); }, ObjectByteLimit, kPariFailure,
                                        contextptr);
}

gen pari_zeta(const gen &s)
{
    static const auto library = Required<TPariFunction>(kPariZeta, kPariFailure);
    return casbind::ValueInChildProcess([&] { return library(s); }, ObjectByteLimit, kPariFailure, context0);
}

// The roots of a polynomial to a given precision (proot with a number of
// digits): PARI's refinement of three hundred roots to a thousand digits
// takes minutes. Whether PARI found them, and the roots, come back together.
bool pari_polroots(const vecteur &p, vecteur &res, long precision, const context *contextptr)
{
    static const auto library = Required<TPariRoots>(kPariRoots, kPariFailure);
    const gen found = casbind::ValueInChildProcess(
        [&] {
            vecteur roots;
            const bool ok = library(p, roots, precision, contextptr);
            return gen(makevecteur(ok ? 1 : 0, gen(roots)));
        },
        ObjectByteLimit, kPariFailure, contextptr);
    if (found.type != _VECT || found._VECTptr->size() != 2 || found._VECTptr->back().type != _VECT)
        throw casbind::TCasRefusal(kPariFailure);
    res = *found._VECTptr->back()._VECTptr;
    return !is_zero(found._VECTptr->front());
}

} // namespace giac
