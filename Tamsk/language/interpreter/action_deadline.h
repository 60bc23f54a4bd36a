// One deadline for everything one action of the user starts: while a
// CActionDeadline lives, every run that starts outside another is timed by
// the earlier of its own time limit and the action's, so that an entry into
// a selection of cells, or a repaint of the cells of a grid, ends within one
// limit however many evaluations it makes. Once the action's time is spent,
// each further run ends at its first step with "Program interrupted".
#pragma once

#include <chrono>
#include <cstdint>

class CActionDeadline {
public:
    // milliseconds from now; 0: no deadline of its own. A scope made inside
    // another keeps the outer deadline when that is earlier.
    explicit CActionDeadline(std::uint32_t milliseconds);
    // An action that goes on after an earlier part (the repaint that follows
    // an entry) and shares its deadline.
    explicit CActionDeadline(std::chrono::steady_clock::time_point deadline);
    ~CActionDeadline();
    CActionDeadline(const CActionDeadline &) = delete;
    CActionDeadline &operator=(const CActionDeadline &) = delete;

private:
    bool m_hadOuter;
    std::chrono::steady_clock::time_point m_outer;
};

// The deadline of the action in progress into *deadline; false without one.
bool CurrentActionDeadline(std::chrono::steady_clock::time_point *deadline);
// The deadline of an action of that many milliseconds starting now.
std::chrono::steady_clock::time_point ActionDeadlineFromNow(std::uint32_t milliseconds);
