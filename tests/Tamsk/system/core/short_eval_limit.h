// For the tests of the limit on what Home and the system evaluate: a member
// of the test's fixture that sets a short limit for the test's time and puts
// back the limit it found (the test programs' ample one) after. Such a test
// asserts what the stop says, never when it came.
#pragma once

#include "tests/support/eval_time_limit_scope.h"

#include <cstdint>

class ShortEvalLimit : public TEvalTimeLimitScope {
public:
    static constexpr std::uint32_t kMilliseconds = 300;

    ShortEvalLimit() : TEvalTimeLimitScope(kMilliseconds) {}
};
