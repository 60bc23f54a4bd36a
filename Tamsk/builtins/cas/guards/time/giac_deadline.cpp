// The time budget of giac computations: a watchdog thread interrupts giac
// once a computation has run for the calculator's CAS time limit, and goes
// on interrupting it until the computation returns.
//
// giac answers an interruption with an error value, and some of its loops
// compute on with that value: evaluating a user function that calls itself
// past giac's recursion depth steps through a loop of its own that grows
// without end. So, once the budget is spent, the routine with which giac
// makes its error values becomes a stop point too: the pause it takes
// there (it waits a millisecond before each error) throws instead, with an
// exception of the binding's own that giac's levels do not catch.
//
// giac's integer programming searches a tree in a loop that never looks
// at the interruption; the random number it draws at each step is a stop
// point too, and so is the distance it measures between two vertices of a
// hypercube graph it builds. giac joins a list of lists one list at a time,
// copying what it has joined so far at each: the join of two lists is a
// stop point too.
//
// A few of giac's walks over a value never look at the interruption. The
// walk that lists a value's names goes once down every path, and a value
// made of shared parts (a list substituted into itself, say) has far more
// paths than parts: giac's walk through a list passes through the
// program's entry of it, which is a stop point too once the budget is
// spent. giac's substitution rebuilds a value node by node and applies
// each node's function again as it goes, without looking at the
// interruption either: a function's application is a stop point too, so
// that no walk that evaluates as it goes outlasts the budget by more than
// one application.
//
// giac notes in the context the command it is evaluating and where that
// command's arguments are, for the text of its errors: a command that
// refuses its arguments names itself and shows them. An evaluation sets
// the note on its way in and gives the previous one back on its way out,
// but not when an exception leaves it. A computation stopped here, or an
// error that one of giac's levels catches, leaves the note pointing into
// the value that was being evaluated, freed soon after; the next error
// made with no evaluation around it (a built-in calling one of giac's
// commands directly with arguments outside its domain) would print from
// freed memory. The same holds for the note giac keeps for what it
// evaluates without a context, which the errors it makes without one print
// (a random list past its size, say). So a computation starts and ends with
// neither note, and one made while another lives gives both back as it
// found them.
//
// A computation asked for by a timed run of the calculator (a line on
// Home, a cell) is stopped at the run's deadline too, when that comes
// first: the run then ends with "Program interrupted", as a stop of its own
// steps does, rather than with the CAS's time-out.
//
// Showing an answer is part of the budget too: giac's printing of a value
// and of each of its parts, and the binding's own walks of a value as it
// converts or approximates it, are stop points once the budget is spent.
// giac prints by recursion, one level per part: its printing goes no
// deeper than kPrintDepth levels, far within the CAS stack, and a value
// deeper than that (one that holds itself, however made) is refused with
// the nesting error rather than printed past the stack's end.
//
// Some of giac's work is done by the big-number library, which nothing
// interrupts: a factorial, and the probable-prime test of a large integer
// (which giac's primality commands and its search for the next prime use).
// Past the size at which that work would outlast the budget by more than
// a moment, and which no calculator answer needs, it is refused before it
// starts, with giac's error for too many digits; so is a random integer
// below a bound of more than kRandomBits bits (a bound of ten million bits
// took 24 s).
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/language/interpreter/interpreter.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace casbind {

// Program evaluation pushes a level on the context's debugging stacks and
// pops it on the way out; a stopped computation leaves its levels there,
// and giac would count them against its recursion depth from then on.
struct TDebugMark {
    giac::debug_struct *debug = nullptr;
    std::size_t arguments = 0;
    std::size_t instructions = 0;
    std::size_t stepPoints = 0;
    int current = 0;
};

// The modes of a context that giac's routines switch for a while (solving
// over the complex numbers, approximating, expanding in increasing powers,
// computing to more digits) and switch back on their way out, but not when
// a stop leaves them: a later factor would factor over the complex numbers.
// A computation stopped at its limit leaves the modes as it found them.
struct TGiacModes {
    const giac::context *context = nullptr;
    bool complexMode = false;
    bool complexVariables = false;
    bool approximate = false;
    bool withSqrt = false;
    bool allTrigSolutions = false;
    bool increasingPowers = false;
    bool lnAbs = false;
    int angleMode = 0;
    int evalLevel = 0;
    int digits = 0;
    int xcasMode = 0;
    int calcMode = 0;
    double epsilon = 0;
};

namespace {

std::atomic<int> g_timeLimitMs{10000};

// The largest factorial computed (a number of five and a half million
// digits, about a second's work), and the most bits of an integer whose
// primality is tested (about 1,800 digits, half a second's work).
constexpr unsigned long kFactorialLimit = 1000000;
constexpr std::size_t kPrimeTestBits = 6000;
// The most bits of a bound below which a random integer is drawn (about a
// quarter of a second's work).
constexpr std::size_t kRandomBits = 1000000;

// The most levels of giac's printing (its print and add_print) open at
// once on one thread: the printing of a value as deep as the binding's walks
// go takes two levels per part and a few more per call.
constexpr int kPrintDepth = 8 * static_cast<int>(CasValueDepthLimit);

// giac lowers ctrl_c when it acts on it, and a level that catches the
// interruption computes on: once the budget is spent the watchdog raises
// the flags again this often, until the guarded computation returns.
constexpr std::chrono::milliseconds kRepeat{2};

// giac's flags are plain globals that its computation reads; the binding
// reads and writes them atomically.
void SetInterruption(bool on)
{
    __atomic_store_n(&giac::ctrl_c, on, __ATOMIC_RELAXED);
    __atomic_store_n(&giac::interrupted, on, __ATOMIC_RELAXED);
}

// Deadlines nest (giac calls the calculator, which may evaluate in the CAS
// again): the inner ones share the outermost one's budget. Deadlines live
// under the binding's lock; the mutex only orders the counts.
std::mutex g_nestingMutex;
int g_depth = 0;
// Whether the outermost deadline's budget ran out; kept after it ends,
// until the next one begins.
std::atomic<bool> g_timedOut{false};
// Whether a live deadline ran out: giac is then stopped at its errors.
std::atomic<bool> g_stopping{false};

// What stops a computation past its budget. giac's levels catch
// std::runtime_error and compute on; the binding's entry points catch
// std::exception.
struct TCasStopped : std::exception {
    const char *what() const noexcept override { return kCasTimeoutText; }
};

TDebugMark g_debugMark;

TGiacModes ModesOf(const giac::context *ctx)
{
    return {ctx,
            giac::complex_mode(ctx),
            giac::complex_variables(ctx),
            giac::approx_mode(ctx),
            giac::withsqrt(ctx),
            giac::all_trig_sol(ctx),
            giac::increasing_power(ctx),
            giac::do_lnabs(ctx),
            giac::angle_mode(ctx),
            giac::eval_level(ctx),
            giac::decimal_digits(ctx),
            giac::xcas_mode(ctx),
            giac::calc_mode(ctx),
            giac::epsilon(ctx)};
}

void GiveModesBack(const TGiacModes &modes)
{
    const giac::context *ctx = modes.context;
    giac::complex_mode(ctx) = modes.complexMode;
    giac::complex_variables(ctx) = modes.complexVariables;
    giac::approx_mode(ctx) = modes.approximate;
    giac::withsqrt(ctx) = modes.withSqrt;
    giac::all_trig_sol(ctx) = modes.allTrigSolutions;
    giac::increasing_power(ctx) = modes.increasingPowers;
    giac::do_lnabs(ctx) = modes.lnAbs;
    giac::angle_mode(ctx) = modes.angleMode;
    giac::eval_level(ctx) = modes.evalLevel;
    giac::decimal_digits(ctx) = modes.digits;
    giac::xcas_mode(ctx) = modes.xcasMode;
    giac::calc_mode(ctx) = modes.calcMode;
    giac::epsilon(ctx) = modes.epsilon;
}

// The modes of the outermost live computation's context as it began.
TGiacModes g_modes;

TDebugMark MarkOf(giac::debug_struct *debug)
{
    return {debug, debug->args_stack.size(), debug->current_instruction_stack.size(), debug->sst_at_stack.size(),
            debug->current_instruction};
}

void RewindTo(const TDebugMark &mark)
{
    giac::debug_struct *debug = mark.debug;
    if (debug->args_stack.size() > mark.arguments)
        debug->args_stack.resize(mark.arguments);
    if (debug->current_instruction_stack.size() > mark.instructions)
        debug->current_instruction_stack.resize(mark.instructions);
    if (debug->sst_at_stack.size() > mark.stepPoints)
        debug->sst_at_stack.resize(mark.stepPoints);
    debug->current_instruction = mark.current;
}

// The code of giac's routine that makes its error values, where the stop
// point is.
struct TCodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

TCodeRange ErrorMakerCode()
{
    static const TCodeRange range = [] {
        TCodeRange code;
        const auto maker = reinterpret_cast<giac::gen (*)(const std::string &)>(&giac::undeferr);
        void *address = reinterpret_cast<void *>(maker);
        Dl_info info{};
        ElfW(Sym) *symbol = nullptr;
        if (dladdr1(address, &info, reinterpret_cast<void **>(&symbol), RTLD_DL_SYMENT) && symbol &&
            info.dli_saddr == address) {
            code.begin = reinterpret_cast<std::uintptr_t>(address);
            code.end = code.begin + symbol->st_size;
        }
        return code;
    }();
    return range;
}

bool CalledFromErrorMaker(const void *returnAddress)
{
    const TCodeRange code = ErrorMakerCode();
    const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
    return at > code.begin && at < code.end;
}

using TUsleep = int (*)(useconds_t);
using TListNames = void (*)(const giac::gen &, giac::vecteur &, bool);
using TJoin = giac::vecteur (*)(const giac::vecteur &, const giac::vecteur &);
using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);
using TFactorial = giac::gen (*)(unsigned long);
using TPrimeTest = int (*)(const giac::gen &);

// How many TCasStopHold the calling thread holds.
thread_local int t_stopHolds = 0;

// How many levels of giac's printing are open on the calling thread.
thread_local int t_printDepth = 0;

// One level of giac's printing: refused past kPrintDepth.
class CPrintLevel {
public:
    CPrintLevel()
    {
        if (t_printDepth >= kPrintDepth)
            throw casbind::TCasRefusal(kCasNestingRefusal);
        ++t_printDepth;
    }
    ~CPrintLevel() { --t_printDepth; }
    CPrintLevel(const CPrintLevel &) = delete;
    CPrintLevel &operator=(const CPrintLevel &) = delete;
};

// Whether the calling thread runs a computation that is being stopped, at a
// point where it may be.
bool StopHere() { return g_stopping.load(std::memory_order_relaxed) && InsideCasBinding() && t_stopHolds == 0; }

TUsleep SystemUsleep()
{
    static const auto system = reinterpret_cast<TUsleep>(dlsym(RTLD_NEXT, "usleep"));
    return system;
}

} // namespace

struct TCasDeadline::TState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // The budget runs out at the deadline; while paused, it is not spent.
    std::chrono::steady_clock::time_point deadline;
    bool paused = false;
    std::chrono::steady_clock::time_point pausedAt;
    bool fired = false;
    std::thread watchdog;
};

namespace {

TEvaluationNotes NotesOf(const giac::context *context)
{
    return {context, giac::last_evaled_function_name(context), giac::last_evaled_argptr(context),
            giac::last_evaled_function_name(nullptr), giac::last_evaled_argptr(nullptr)};
}

void GiveNotesBack(const TEvaluationNotes &notes)
{
    giac::last_evaled_function_name(notes.context) = notes.command;
    giac::last_evaled_argptr(notes.context) = notes.arguments;
    giac::last_evaled_function_name(nullptr) = notes.sharedCommand;
    giac::last_evaled_argptr(nullptr) = notes.sharedArguments;
}

// The state of the outermost live deadline's watchdog (null without one or
// without a limit), under g_nestingMutex.
TCasDeadline::TState *g_live = nullptr;

} // namespace

TCasDeadline::TCasDeadline()
{
    const giac::context *context = CurrentGiac();
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    if (g_depth++ > 0) {
        m_notes = NotesOf(context);
        return;
    }
    m_notes = TEvaluationNotes{context};
    GiveNotesBack(m_notes);
    g_timedOut.store(false);
    g_stopping.store(false);
    SetInterruption(false);
    g_debugMark = MarkOf(giac::debug_ptr(context));
    g_modes = ModesOf(context);
    const int limit = g_timeLimitMs.load();
    std::chrono::steady_clock::time_point runDeadline;
    const bool runTimed = ActiveRunDeadline(&runDeadline);
    if (limit <= 0 && !runTimed)
        return;
    m_state = new TState;
    m_state->deadline =
        limit > 0 ? std::chrono::steady_clock::now() + std::chrono::milliseconds(limit) : runDeadline;
    if (runTimed && runDeadline < m_state->deadline)
        m_state->deadline = runDeadline;
    g_live = m_state;
    TState *state = m_state;
    m_state->watchdog = std::thread([state] {
        const auto finished = [state] { return state->finished; };
        std::unique_lock<std::mutex> lock(state->mutex);
        for (;;) {
            if (state->finished)
                return;
            if (state->paused)
                state->done.wait(lock);
            else if (std::chrono::steady_clock::now() >= state->deadline)
                break;
            else
                state->done.wait_until(lock, state->deadline);
        }
        state->fired = true;
        g_timedOut.store(true);
        g_stopping.store(true);
        do
            SetInterruption(true);
        while (!state->done.wait_for(lock, kRepeat, finished));
    });
}

TCasDeadline::~TCasDeadline()
{
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    GiveNotesBack(m_notes);
    if (--g_depth > 0)
        return;
    if (m_state) {
        g_live = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->finished = true;
        }
        m_state->done.notify_one();
        m_state->watchdog.join();
        // Stopped at the run's deadline: the run ends interrupted.
        if (m_state->fired)
            NoteActiveRunDeadline();
        delete m_state;
    }
    if (g_stopping.exchange(false)) {
        RewindTo(g_debugMark);
        GiveModesBack(g_modes);
    }
    SetInterruption(false);
}

bool TCasDeadline::TimedOut() { return g_timedOut.load(); }

struct TCasDeadlinePause::TSaved {
    TCasDeadline::TState *live;
    int depth;
    bool timedOut;
    bool stopping;
    TDebugMark debugMark;
    TGiacModes modes;
    TEvaluationNotes notes;
};

TCasDeadlinePause::TCasDeadlinePause()
{
    const giac::context *context = CurrentGiac();
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    m_saved = new TSaved{g_live,
                         g_depth,
                         g_timedOut.load(),
                         g_stopping.load(),
                         g_debugMark,
                         g_modes,
                         NotesOf(context)};
    if (TCasDeadline::TState *live = m_saved->live) {
        std::lock_guard<std::mutex> lock(live->mutex);
        if (!live->fired) {
            live->paused = true;
            live->pausedAt = std::chrono::steady_clock::now();
        }
    }
    // What is computed meanwhile is a computation of its own, with a budget
    // of its own.
    g_depth = 0;
    g_live = nullptr;
}

TCasDeadlinePause::~TCasDeadlinePause()
{
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    const TSaved &saved = *m_saved;
    g_depth = saved.depth;
    g_live = saved.live;
    g_timedOut.store(saved.timedOut);
    g_stopping.store(saved.stopping);
    g_debugMark = saved.debugMark;
    g_modes = saved.modes;
    GiveNotesBack(saved.notes);
    SetInterruption(saved.stopping);
    if (TCasDeadline::TState *live = saved.live) {
        {
            std::lock_guard<std::mutex> lock(live->mutex);
            if (live->paused) {
                live->deadline += std::chrono::steady_clock::now() - live->pausedAt;
                live->paused = false;
            }
        }
        live->done.notify_one();
    }
    delete m_saved;
}

TCasStopHold::TCasStopHold() { ++t_stopHolds; }

TCasStopHold::~TCasStopHold() { --t_stopHolds; }

bool TCasDeadline::Stopping() { return g_stopping.load(); }

void TCasDeadline::Stop() { throw TCasStopped(); }

void TCasDeadline::StopPoint()
{
    if (StopHere())
        Stop();
}

giac::gen CasTimeoutValue()
{
    giac::gen error = giac::string2gen(kCasTimeoutText, false);
    error.subtype = -1;
    return error;
}

giac::gen CasTimedResult(const giac::gen &value) { return TCasDeadline::TimedOut() ? CasTimeoutValue() : value; }

} // namespace casbind

void SetCasTimeLimit(int milliseconds) { casbind::g_timeLimitMs.store(milliseconds); }

int CasTimeLimit() { return casbind::g_timeLimitMs.load(); }

// The program's usleep: the system's, except for giac's pause before an
// error on the thread whose computation ran out of time, which throws. The
// exception leaves only through giac's C++ code: the pause is taken there
// by a call that may throw, and nothing else pauses inside a computation.
extern "C" int usleep(useconds_t microseconds)
{
    if (casbind::StopHere() && casbind::CalledFromErrorMaker(__builtin_return_address(0)))
        casbind::TCasDeadline::Stop();
    const casbind::TUsleep system = casbind::SystemUsleep();
    return system ? system(microseconds) : 0;
}

namespace giac {

// giac's walk listing the names of a value, stopped once the budget is spent.
void lidnt(const gen &value, vecteur &names, bool withAt)
{
    static const auto library =
        reinterpret_cast<casbind::TListNames>(dlsym(RTLD_NEXT, "_ZN4giac5lidntERKNS_3genERNS_15dbgprint_vectorIS0_EEb"));
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    library(value, names, withAt);
}

// Whether a bound of a random number is an integer of more than
// kRandomBits bits.
static bool TooManyRandomBits(const gen &bound)
{
    return bound.type == _ZINT && mpz_sizeinbase(*bound._ZINTptr, 2) > casbind::kRandomBits;
}

// giac's random numbers, a stop point once the budget is spent. Its integer
// programming (lpsolve with integer variables) draws one at each step of a
// branch and bound that never looks at the interruption, and that with the
// calculator's settings need not end.
gen _rand(const gen &args, const context *ctx)
{
    static const auto library =
        reinterpret_cast<casbind::TCommand>(dlsym(RTLD_NEXT, "_ZN4giac5_randERKNS_3genEPKNS_7contextE"));
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    bool tooManyBits = TooManyRandomBits(args);
    if (args.type == _VECT)
        for (const gen &bound : *args._VECTptr)
            tooManyBits = tooManyBits || TooManyRandomBits(bound);
    if (tooManyBits)
        throw casbind::TCasRefusal(kCasDigitsRefusal);
    return library(args, ctx);
}

// The join of two lists, a stop point once the budget is spent.
vecteur mergevecteur(const vecteur &first, const vecteur &second)
{
    static const auto library = casbind::Library<casbind::TJoin>(
        "_ZN4giac12mergevecteurERKNS_15dbgprint_vectorINS_3genEEES4_");
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    return library(first, second);
}

// The Hamming distance, a stop point once the budget is spent: giac builds
// a hypercube graph by measuring the distance between every two of its
// vertices, without looking at the interruption (the cube of dimension 12,
// 16 million distances, takes tens of seconds).
gen _hamdist(const gen &args, const context *ctx)
{
    static const auto library =
        reinterpret_cast<casbind::TCommand>(dlsym(RTLD_NEXT, "_ZN4giac8_hamdistERKNS_3genEPKNS_7contextE"));
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    return library(args, ctx);
}

// A function applied to its argument: a stop point once the budget is
// spent. giac's own makes the call and nothing else; this one makes it in
// its place, so that recursions through it take no more stack than before.
gen unary_function_ptr::operator()(const gen &argument, const context *ctx) const
{
    if (casbind::StopHere())
        casbind::TCasDeadline::Stop();
    return (*ptr())(argument, ctx);
}

// giac's printing of a value and of each of its parts, stop points once
// the budget is spent, and bounded in depth. Printing never looks at the interruption, and a
// value of shared parts (a list whose items are one list, nested) prints
// once per path through them: far more text than the value has parts.
std::string gen::print(const context *ctx) const
{
    using TPrint = std::string (*)(const gen *, const context *);
    static const auto library = casbind::Library<TPrint>("_ZNK4giac3gen5printB5cxx11EPKNS_7contextE");
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    const casbind::CPrintLevel level;
    return library(this, ctx);
}

std::string &add_print(std::string &text, const gen &value, const context *ctx)
{
    using TAddPrint = std::string &(*)(std::string &, const gen &, const context *);
    static const auto library = casbind::Library<TAddPrint>(
        "_ZN4giac9add_printERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_3genEPKNS_7contextE");
    if (casbind::StopHere() || !library)
        casbind::TCasDeadline::Stop();
    const casbind::CPrintLevel level;
    return library(text, value, ctx);
}

gen factorial(unsigned long n)
{
    static const auto library = casbind::Library<casbind::TFactorial>("_ZN4giac9factorialEm");
    if (n > casbind::kFactorialLimit || !library)
        throw casbind::TCasRefusal(kCasDigitsRefusal);
    return library(n);
}

// The probable-prime test, refused past its size and a stop point once the
// budget is spent (the search for the next prime tests one candidate after
// another).
int is_probab_prime_p(const gen &n)
{
    static const auto library = casbind::Library<casbind::TPrimeTest>("_ZN4giac17is_probab_prime_pERKNS_3genE");
    if (casbind::StopHere())
        casbind::TCasDeadline::Stop();
    if (!library || (n.type == _ZINT && mpz_sizeinbase(*n._ZINTptr, 2) > casbind::kPrimeTestBits))
        throw casbind::TCasRefusal(kCasDigitsRefusal);
    return library(n);
}

} // namespace giac
