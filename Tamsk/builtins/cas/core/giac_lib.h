// The one header that brings in giac, the computer-algebra library, for the
// binding's own files (named giac_*.cpp, compiled as C++17 because giac 1.9's
// headers are not C++20). Nothing outside the binding (builtins/cas) includes it.
//
// giac keeps process-wide state (its symbol tables, default settings and
// message streams) that is not safe to use from two threads at once. Every
// entry into the binding takes TCasLock, a recursive lock, so that calls made
// from other threads wait and calls that giac makes back into the calculator
// inside an evaluation go on.
#pragma once

// Around giac's own headers: their warnings are not ours.
#if defined(__clang__)
#define GIAC_HEADERS_BEGIN _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Weverything\"")
#define GIAC_HEADERS_END _Pragma("clang diagnostic pop")
#elif defined(__GNUC__)
#define GIAC_HEADERS_BEGIN                                                                                            \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wall\"")                                        \
        _Pragma("GCC diagnostic ignored \"-Wextra\"")
#define GIAC_HEADERS_END _Pragma("GCC diagnostic pop")
#else
#define GIAC_HEADERS_BEGIN
#define GIAC_HEADERS_END
#endif

GIAC_HEADERS_BEGIN
#include <giac/config.h>
#include <giac/giac.h>
GIAC_HEADERS_END

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace casbind {

// giac's mode of a calculator's CAS context, in which it reads and prints
// text: its calculator configuration, CAS side.
inline constexpr int kCasContextMode = -38;

// While it lives, giac computes in its own mode (0) in the context, which a
// few of its commands need; the context's mode is put back afterwards.
class TGiacOwnMode {
public:
    explicit TGiacOwnMode(const giac::context *ctx) : m_context(ctx), m_saved(giac::calc_mode(ctx))
    {
        giac::calc_mode(0, ctx);
    }
    ~TGiacOwnMode() { giac::calc_mode(m_saved, m_context); }
    TGiacOwnMode(const TGiacOwnMode &) = delete;
    TGiacOwnMode &operator=(const TGiacOwnMode &) = delete;

private:
    const giac::context *m_context;
    int m_saved;
};

// A calculator's CAS context: giac's context and the calculator's CAS
// settings that giac 1.9 does not hold for a context.
struct TCasContext {
    giac::context giac;
    // Integral reals below 10^14 go to the CAS as exact integers.
    bool exactIntegers = true;
    // giac keeps these two limits for the whole process: they are the
    // calculator's own here, and put in place for giac whenever the binding
    // takes up this context (CurrentCasContext). giac's defaults.
    int recursionLimit = 100;
    int newtonIterations = 60;
};

// What a handle of a CAS-value object points to: a giac value, or the bytes
// of an archive that this binding does not read, kept to be written back
// unchanged.
struct TCasValue {
    giac::gen value;
    bool foreign = false;
    std::vector<std::uint8_t> bytes;
};

// What a handle of a CAS-value object points to.
inline const TCasValue *CasValueOf(const void *handle) { return static_cast<const TCasValue *>(handle); }

// The giac value a handle holds; null for a foreign archive's bytes.
inline const giac::gen *CasGenOf(const void *handle)
{
    const TCasValue *value = CasValueOf(handle);
    return value && !value->foreign ? &value->value : nullptr;
}

// Whether a value is giac's answer for an error: a string of subtype -1.
inline bool IsGiacError(const giac::gen &g) { return g.type == giac::_STRNG && g.subtype == -1; }

// The recursive lock every entry into the binding holds.
class TCasLock {
public:
    TCasLock();
    ~TCasLock();
    TCasLock(const TCasLock &) = delete;
    TCasLock &operator=(const TCasLock &) = delete;
};

// Whether the calling thread holds the binding's lock.
bool InsideCasBinding();

// A time budget for one giac computation: while it lives, giac is
// interrupted once the budget runs out, and again every few milliseconds
// until the computation returns (giac computes on after a level catches
// its interruption), so that no computation holds the calculator
// indefinitely. Past the budget, every error giac makes also throws an
// exception derived from std::exception that giac's own levels do not
// catch: the binding's entry points catch it and answer the time-out. The
// budget is CasTimeLimit() (cas_binding.h); 0 means none. Deadlines made
// while one lives (giac calling the calculator, which evaluates in the CAS
// again) share its budget. Each computation starts and ends with no note
// of a command that giac was evaluating, and one made while another lives
// gives the other back its note.
// giac's notes of the command it is evaluating, for the text of its errors:
// the one in a computation's context, and the one giac keeps for what it
// evaluates without a context (and prints in the errors it makes without
// one).
struct TEvaluationNotes {
    const giac::context *context = nullptr;
    const char *command = nullptr;
    const giac::gen *arguments = nullptr;
    const char *sharedCommand = nullptr;
    const giac::gen *sharedArguments = nullptr;
};

class TCasDeadline {
public:
    TCasDeadline();
    ~TCasDeadline();
    TCasDeadline(const TCasDeadline &) = delete;
    TCasDeadline &operator=(const TCasDeadline &) = delete;
    // Whether the budget ran out: the live deadline's, or once it ended,
    // that of the last one (until the next begins), for the caller's catch
    // blocks. A computation that ran out answers the time-out, whatever
    // giac made of its interruption.
    static bool TimedOut();
    // Whether a live deadline ran out: the computation is being stopped.
    static bool Stopping();
    // Ends the live computation that ran out of time, from a point where
    // giac's code may throw.
    [[noreturn]] static void Stop();
    // A stop point of the binding's own walks of a value (converting,
    // approximating, printing): ends the calling thread's computation there
    // once its budget is spent.
    static void StopPoint();

    // The watchdog's state (giac_deadline.cpp).
    struct TState;

private:
    TState *m_state = nullptr;
    // giac's notes of the command it is evaluating, as this deadline found
    // them (giac_deadline.cpp).
    TEvaluationNotes m_notes;
};

// While it lives, the calling thread's computation is not stopped inside
// giac, though its budget runs out: for giac's code that holds a lock of its
// own while it runs (its parser), which the stop's exception, thrown
// through it, would leave taken for good. Such code must end on its own, as
// the reading of a text that SafeToParse accepts does; the stop comes at
// the computation's next stop point after it.
class TCasStopHold {
public:
    TCasStopHold();
    ~TCasStopHold();
    TCasStopHold(const TCasStopHold &) = delete;
    TCasStopHold &operator=(const TCasStopHold &) = delete;
};

// While it lives, the live computation's budget is not spent: a dialog that
// giac opened waits for the user, which is no runaway computation. A CAS
// computation made meanwhile (a value typed into the dialog) has a budget of
// its own. Made by the operation giac calls, on the computation's thread.
class TCasDeadlinePause {
public:
    TCasDeadlinePause();
    ~TCasDeadlinePause();
    TCasDeadlinePause(const TCasDeadlinePause &) = delete;
    TCasDeadlinePause &operator=(const TCasDeadlinePause &) = delete;

private:
    struct TSaved;
    TSaved *m_saved;
};

// The CAS error value of a computation that ran out of time.
inline constexpr const char *kCasTimeoutText = "Error: Timeout";
giac::gen CasTimeoutValue();
// What a guarded computation answers: its value, or the time-out error
// once the budget ran out.
giac::gen CasTimedResult(const giac::gen &value);
// Runs a giac computation under a deadline: its value, or the time-out
// error once the budget ran out, whether giac answered its interruption or
// was stopped.
template <typename F>
giac::gen CasTimedEvaluation(F &&compute)
{
    try {
        TCasDeadline deadline;
        return CasTimedResult(compute());
    } catch (const std::exception &) {
        if (!TCasDeadline::TimedOut())
            throw;
        return CasTimeoutValue();
    }
}

// The current calculator's context, or the binding's own default context
// when no calculator is current; giac's process-wide limits are then that
// context's.
TCasContext *CurrentCasContext();
inline const giac::context *CurrentGiac() { return &CurrentCasContext()->giac; }

// giac's value of a command by name (in lower case, then as given: the
// calculator's SIN is giac's sin): a registered one, or one that giac's
// lexer reads by a rule of its own; false when the name is no command.
bool FindCasCommand(const char *utf8, giac::gen *out);
// The same for the name exactly as written (no operator signs, no case
// change).
bool FindCasCommandExact(const char *utf8, giac::gen *out);

// The CAS identifier of a name, kept in giac's table of symbols for the
// life of the process. giac's variable tables hold the text of the
// identifier a value was first stored through, so the identifiers that may
// reach a store are made here rather than as temporaries.
giac::gen CasIdentifier(const std::string &utf8);

// The imaginary unit 0 + 1i (giac's own constant is an alias that is not
// usable from outside the library in every build).
inline giac::gen ImaginaryUnit() { return giac::gen(giac::gen(0), giac::gen(1)); }

// giac's parser is not safe on outside text: deeply nested text overflows
// it. It is given only texts of a bounded length whose brackets nest at
// most this deep and whose operator chains are bounded
// (cas_operator_chain.h).
inline constexpr int ParseNestingLimit = 100;
inline constexpr std::size_t ParseLengthLimit = 65536;
bool SafeToParse(const std::string &text);

// Where a text failed to read: the byte offset into the text of the end of
// the offending token, and that token ("end of input" for a text that ends
// too early).
struct TCasParseError {
    int column = 0;
    std::string token;
};

// Reads text as CAS syntax in ctx, the one way calculator-side text reaches
// giac: false (with where it failed, when asked) for a text that does not
// read or that SafeToParse refuses. The value read names only the
// calculator's CAS commands (ConfineCasValue, giac_confine.h). Numbers are
// read in the calculator's conventions (cas_text_marks.h), with the
// decimal mark of the Home separator setting.
bool CasParseText(const std::string &text, const giac::context *ctx, giac::gen *out,
                  TCasParseError *error = nullptr);
// The same for text the binding wrote in giac's own conventions (a
// decimal point, "," between items), whatever the separator setting.
bool CasParseGiacText(const std::string &text, const giac::context *ctx, giac::gen *out,
                      TCasParseError *error = nullptr);

// A new handle holding value.
TCasValue *NewCasValue(const giac::gen &value);

} // namespace casbind
