// Sets the system's evaluation time limit for as long as it lives and puts
// back the one it found: the tests of the limit make it short, so that work
// which never ends is stopped at once, and say what the stop says.
#pragma once

#include "Tamsk/language/interpreter/eval_time_limit.h"

#include <cstdint>

class TEvalTimeLimitScope {
public:
    // Short enough that work which never ends is stopped at once.
    static constexpr std::uint32_t Short = 50;

    explicit TEvalTimeLimitScope(std::uint32_t milliseconds) : m_saved(SystemEvalTimeLimit())
    {
        SetSystemEvalTimeLimit(milliseconds);
    }
    ~TEvalTimeLimitScope() { SetSystemEvalTimeLimit(m_saved); }
    TEvalTimeLimitScope(const TEvalTimeLimitScope &) = delete;
    TEvalTimeLimitScope &operator=(const TEvalTimeLimitScope &) = delete;

private:
    std::uint32_t m_saved;
};
