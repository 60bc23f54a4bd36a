/*
 * Keeps one process-wide deadline that scope objects tighten and put back. A constructor saves the
 * current state and lowers the deadline if its own comes sooner; the destructor restores what was
 * saved, so nested scopes must end in reverse order of their making.
 */
#include "Tamsk/language/interpreter/action_deadline.h"

namespace {

// The firmware evaluates on one thread at a time, as its runs do.
bool g_actionTimed = false;
std::chrono::steady_clock::time_point g_actionDeadline{};

} // namespace

CActionDeadline::CActionDeadline(std::uint32_t milliseconds)
    : m_hadOuter(g_actionTimed), m_outer(g_actionDeadline)
{
    // The outer state is already saved, so the destructor restores the same values.
    if (!milliseconds)
        return;
    const auto own = ActionDeadlineFromNow(milliseconds);
    // With 200 ms left outside, a scope of 500 ms keeps the 200.
    if (!g_actionTimed || own < g_actionDeadline)
        g_actionDeadline = own;
    g_actionTimed = true;
}

CActionDeadline::CActionDeadline(std::chrono::steady_clock::time_point deadline)
    : m_hadOuter(g_actionTimed), m_outer(g_actionDeadline)
{
    if (!g_actionTimed || deadline < g_actionDeadline)
        g_actionDeadline = deadline;
    g_actionTimed = true;
}

std::chrono::steady_clock::time_point ActionDeadlineFromNow(std::uint32_t milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

CActionDeadline::~CActionDeadline()
{
    g_actionTimed = m_hadOuter;
    g_actionDeadline = m_outer;
}

bool CurrentActionDeadline(std::chrono::steady_clock::time_point *deadline)
{
    if (g_actionTimed)
        *deadline = g_actionDeadline;
    return g_actionTimed;
}
