// A calculator started as the desktop starts one whose CAS time limit a
// test may change: the limit it had is restored after the test. Shown()
// is what an entered text shows.
#pragma once

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <string>

class CasLimitKeptCalculator : public StartedCalculator {
protected:
    void SetUp() override
    {
        StartedCalculator::SetUp();
        m_savedLimit = CasTimeLimit();
    }
    void TearDown() override
    {
        SetCasTimeLimit(m_savedLimit);
        StartedCalculator::TearDown();
    }

    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }

    // A limit that no computation meant to answer comes near, however busy
    // the machine: given to what must answer, and to what is refused before
    // its work, the limit decides nothing.
    static constexpr int kAmpleLimitMs = 600000;

    // The limit the calculator had before the test.
    int m_savedLimit = 0;
};
