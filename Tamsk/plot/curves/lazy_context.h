// TLazyEvalContext is the evaluation context of plots, tables and curve
// tools: set up on the first evaluation that needs the interpreter, reset
// for each later one, and closed by its owner. It never waits for the user:
// every run has the no-interaction and plot flags, and the context has the
// system's time limit (SystemEvalTimeLimit, the stand-in for the On key) for
// its whole life, from its first evaluation (resets do not renew it). An
// interrupted run (the break key, or the limit passed) marks the context
// failed and stopped, as does one out of memory; from then on every
// evaluation is undefined at once.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

struct TLazyEvalContext {
    TLazyEvalContext() = default;
    ~TLazyEvalContext() { Close(); }
    TLazyEvalContext(const TLazyEvalContext &) = delete;
    TLazyEvalContext &operator=(const TLazyEvalContext &) = delete;

    // Clears the context when it was opened; the failed mark stays.
    void Close();

    TEvalContext context;
    std::uint8_t opened = 0;
    std::uint8_t failed = 0;
    // Set with failed when a run was interrupted ("Program interrupted"):
    // what the context was evaluating for is not finished.
    std::uint8_t stopped = 0;
    // Set with failed when a run ran out of memory, or nested too deep (a
    // function that analyses itself comes back here once per level).
    std::uint8_t outOfMemory = 0;
};

// The real value of a compiled curve: call nodes, values with units and
// programs run in the context, anything else is its own value. Undefined
// (16 zero bytes) when the context has failed or the value is no real.
TBcdReal EvalToReal(TVexaObj *compiled, TLazyEvalContext &lazy);
