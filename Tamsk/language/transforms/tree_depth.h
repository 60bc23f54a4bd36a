// The nesting guard of the routines that walk a whole tree by recursion
// (substitution, differentiation, tree queries, flag toggles, name
// collection). Evaluation can build trees deeper than the parser allows, so
// each level entered is counted, together with the machine stack used since
// the outermost one; past either limit the walker refuses the tree with
// "Insufficient memory" instead of exhausting the stack. Walkers nest into
// each other (a derivative rule evaluates, the evaluation differentiates),
// so the count is shared.
#pragma once

#include <cstdint>

// The printer's limit: what cannot be printed is not walked either.
inline constexpr int TreeNestingLimit = 4096;
// Sanitizer builds spend far more stack per level than release builds.
inline constexpr std::uintptr_t TreeStackBudget = std::uintptr_t{1} << 20;

class TTreeDepth {
public:
    TTreeDepth();
    ~TTreeDepth();
    TTreeDepth(const TTreeDepth &) = delete;
    TTreeDepth &operator=(const TTreeDepth &) = delete;

    // The level just entered lies beyond the limits.
    bool Exceeded() const { return m_exceeded; }

private:
    bool m_exceeded;
};

// Levels entered and not yet left (for tests).
int TreeDepthNow();
