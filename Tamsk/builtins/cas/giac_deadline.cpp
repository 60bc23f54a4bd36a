// The time budget of giac computations: a watchdog thread interrupts giac
// once a computation has run for the calculator's CAS time limit.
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

} // namespace

struct TCasDeadline::TState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog;
};

TCasDeadline::TCasDeadline()
{
    const int limit = g_timeLimitMs.load();
    giac::ctrl_c = false;
    giac::interrupted = false;
    if (limit <= 0)
        return;
    m_state = new TState;
    TState *state = m_state;
    m_state->watchdog = std::thread([state, limit] {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->done.wait_for(lock, std::chrono::milliseconds(limit), [state] { return state->finished; }))
            giac::ctrl_c = true;
    });
}

TCasDeadline::~TCasDeadline()
{
    if (m_state) {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->finished = true;
        }
        m_state->done.notify_one();
        m_state->watchdog.join();
        delete m_state;
    }
    giac::ctrl_c = false;
    giac::interrupted = false;
}

} // namespace casbind

void SetCasTimeLimit(int milliseconds) { casbind::g_timeLimitMs.store(milliseconds); }

int CasTimeLimit() { return casbind::g_timeLimitMs.load(); }
