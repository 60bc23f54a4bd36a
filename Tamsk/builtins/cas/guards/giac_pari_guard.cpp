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
//   (the order of 3 modulo a 607-bit prime takes minutes). Integer
//   factoring and those calls run in a child process, which is ended when
//   the computation runs out of time.
#include "Tamsk/builtins/cas/guards/cas_pari_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include "Tamsk/builtins/cas/conversion/giac_archive.h"
#include "Tamsk/builtins/cas/guards/giac_child_process.h"
#include "Tamsk/language/objects/object_records.h"

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

using casbind::InChildProcess;
using casbind::Library;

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

// The longest answer a factoring child may give.
constexpr std::size_t kAnswerLimit = 1 << 20;
constexpr const char *kPariFailure = "PARI error";
constexpr const char *kPariCall = "_ZN4giac5_pariERKNS_3genEPKNS_7contextE";
// The first byte of a child's answer to a call by name: what its archive
// holds, the answer or the two integers of a residue.
constexpr char kValue = 'v';
constexpr char kResidue = 'm';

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
           PariChannel("pariErr") && Library<TPariCall>(kPariCall);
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
    static const auto library = Library<TIntegerFactors>("_ZN4giac12pari_ifactorB5cxx11ERKNS_3genE");
    if (!library)
        throw std::runtime_error("PARI error");
    return InChildProcess([&n] { return library(n); }, kAnswerLimit, kPariFailure);
}

// giac's own calls of PARI by name (the order of an element modulo n, a
// primitive root, a Bernoulli number): the answer comes back in the
// binding's archive, whose bounded reader takes the integers, fractions and
// lists that PARI answers exactly; a residue modulo n (a primitive root)
// comes back as its two integers.
gen _pari(const gen &args, const context *contextptr)
{
    static const auto library = Library<TPariCall>(kPariCall);
    if (!library)
        throw std::runtime_error(kPariFailure);
    const std::string archive = InChildProcess(
        [&] {
            const gen answer = library(args, contextptr);
            const bool residue = answer.type == _MOD;
            std::string bytes(1, residue ? kResidue : kValue);
            std::string value;
            if (!casbind::WriteCasArchive(residue ? gen(makevecteur(answer._MODptr[0], answer._MODptr[1])) : answer,
                                          &value, contextptr))
                throw std::runtime_error(kPariFailure);
            return bytes + value;
        },
        ObjectByteLimit + 1, kPariFailure);
    gen answer;
    if (archive.empty() || (archive[0] != kValue && archive[0] != kResidue) ||
        !casbind::ReadCasArchive(reinterpret_cast<const std::uint8_t *>(archive.data()) + 1, archive.size() - 1,
                                 &answer, contextptr))
        throw std::runtime_error(kPariFailure);
    if (archive[0] == kValue)
        return answer;
    if (answer.type != _VECT || answer._VECTptr->size() != 2 || !answer._VECTptr->front().is_integer() ||
        !answer._VECTptr->back().is_integer())
        throw std::runtime_error(kPariFailure);
    return makemodquoted(answer._VECTptr->front(), answer._VECTptr->back());
}

} // namespace giac
