// For the tests of the limit on what Home and the system evaluate: a member
// of the test's fixture that sets a short limit for the test's time and puts
// back the limit it found (the test programs' ample one) after. Such a test
// asserts what the stop says, never when it came.
#pragma once

#include "Tamsk/system/core/system_variables.h"

#include <cstdint>

class ShortEvalLimit {
public:
    static constexpr std::uint32_t kMilliseconds = 300;

    ShortEvalLimit() : m_saved(SystemEvalTimeLimit()) { SetSystemEvalTimeLimit(kMilliseconds); }
    ~ShortEvalLimit() { SetSystemEvalTimeLimit(m_saved); }
    ShortEvalLimit(const ShortEvalLimit &) = delete;
    ShortEvalLimit &operator=(const ShortEvalLimit &) = delete;

private:
    std::uint32_t m_saved;
};
