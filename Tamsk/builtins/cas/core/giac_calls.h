// Shared by the binding's entries that evaluate for the calculator: the
// nesting count of those evaluations and the terminal stream of one
// evaluation.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <ostream>
#include <streambuf>

namespace casbind {

// Fills giac's calculator hooks (names of the calculator read, called and
// stored while giac evaluates in the calculator's mode).
void InstallCalcHooks();

// The calculator's own name (a built-in, or what its name resolution
// finds) applied to the arguments (a sequence gives one argument per
// element): its answer as a CAS value, a calculator error converted; the
// bad-argument error when the name is unknown or the count does not fit.
giac::gen CallCalculatorName(const char *name, const giac::gen &args, const giac::context *ctx);

// While it lives, giac evaluates in the calculator's mode in the context:
// names it does not hold are asked of the calculator. Texts are read and
// values printed outside it, in the context's own mode (kCasContextMode).
class TCalculatorMode {
public:
    explicit TCalculatorMode(giac::context *ctx);
    ~TCalculatorMode();
    TCalculatorMode(const TCalculatorMode &) = delete;
    TCalculatorMode &operator=(const TCalculatorMode &) = delete;

private:
    giac::context *m_context;
    int m_saved;
};

// giac's protected evaluation of a value in the calculator's mode, the
// calculator's commands served in place of giac's own (giac_cas_commands.h),
// on the CAS stack: an answer nested deeper than CasValueDepthLimit is the
// nesting error (giac_stack.h).
giac::gen CasEvalProtected(const giac::gen &value, int level, giac::context *ctx);

// Whether the CAS evaluates what the user entered (CasEvalToTerminal: the
// CAS view, a spreadsheet cell): its dialogs may then wait for the user
// without a calculator run around them.
bool CasEvaluatesUserEntry();

// A CAS error value (a string of subtype -1) of the text.
giac::gen CasErrorValue(const char *text);

// Counts the CAS evaluations entered for the calculator and not yet left;
// Entered() is false once CasNestingLimit (cas_calls.h) would be passed,
// and the caller then evaluates nothing.
class TCasNesting {
public:
    TCasNesting();
    ~TCasNesting();
    TCasNesting(const TCasNesting &) = delete;
    TCasNesting &operator=(const TCasNesting &) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

// A stream buffer without a buffer: every byte goes at once to the
// terminal it was made for, UTF-8 decoded into UTF-16 units (a byte that
// is no part of a valid sequence gives U+FFFD); a form feed empties the
// terminal. A null terminal takes everything and shows nothing.
class TTerminalBuffer : public std::streambuf {
public:
    explicit TTerminalBuffer(void *terminal) : m_terminal(terminal) {}
    ~TTerminalBuffer() override;
    TTerminalBuffer(const TTerminalBuffer &) = delete;
    TTerminalBuffer &operator=(const TTerminalBuffer &) = delete;

protected:
    int overflow(int c) override;
    int sync() override { return 0; }

private:
    void PutByte(unsigned char byte);
    void PutCodePoint(char32_t c);
    void DropPending();

    void *m_terminal;
    char32_t m_code = 0;
    char32_t m_least = 0;   // the least code point the pending sequence may give
    int m_needed = 0;       // continuation bytes still expected
};

// While it lives, the CAS's messages of the context and of the global
// context go to the current calculator's terminal; the streams they had are
// put back when it ends, on every exit.
class TTerminalStream {
public:
    explicit TTerminalStream(giac::context *context);
    ~TTerminalStream();
    TTerminalStream(const TTerminalStream &) = delete;
    TTerminalStream &operator=(const TTerminalStream &) = delete;

private:
    TTerminalBuffer m_buffer;
    std::ostream m_stream;
    giac::context *m_context;
    std::ostream *m_savedContextStream;
    std::ostream *m_savedGlobalStream;
};

} // namespace casbind
