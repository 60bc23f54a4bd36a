// The time budget of giac computations: a watchdog thread interrupts giac
// once a computation has run for the calculator's CAS time limit, and goes
// on interrupting it until the computation returns.
#include "Tamsk/builtins/cas/giac_lib.h"

#include "Tamsk/builtins/cas/cas_binding.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace casbind {

namespace {

std::atomic<int> g_timeLimitMs{10000};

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

} // namespace

struct TCasDeadline::TState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog;
};

TCasDeadline::TCasDeadline()
{
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    if (g_depth++ > 0)
        return;
    g_timedOut.store(false);
    SetInterruption(false);
    const int limit = g_timeLimitMs.load();
    if (limit <= 0)
        return;
    m_state = new TState;
    TState *state = m_state;
    m_state->watchdog = std::thread([state, limit] {
        const auto finished = [state] { return state->finished; };
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->done.wait_for(lock, std::chrono::milliseconds(limit), finished))
            return;
        g_timedOut.store(true);
        do
            SetInterruption(true);
        while (!state->done.wait_for(lock, kRepeat, finished));
    });
}

TCasDeadline::~TCasDeadline()
{
    std::lock_guard<std::mutex> nesting(g_nestingMutex);
    if (--g_depth > 0)
        return;
    if (m_state) {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->finished = true;
        }
        m_state->done.notify_one();
        m_state->watchdog.join();
        delete m_state;
    }
    SetInterruption(false);
}

bool TCasDeadline::TimedOut() { return g_timedOut.load(); }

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
