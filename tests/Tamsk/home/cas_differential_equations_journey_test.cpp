// Differential equations solved in the CAS view of a calculator started as
// the desktop starts one: every way of writing the equation and its
// unknown gives the general solution, its constants named c_0, c_1, ...,
// from the first entry on (no constant typed before), and initial
// conditions fix them.
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class CasDifferentialEquations : public KeyedStartedCalculator {
protected:
    // What the CAS view shows as the answer to the text typed and entered;
    // what it printed on the way is closed as a user closes it.
    std::string Answer(const std::string &typed)
    {
        const int before = CasHistoryCount(System());
        const std::u16string text = Utf8ToUtf16(typed);
        Type(text.c_str());
        Press(KeyEnter);
        for (int i = 0; i < 4 && dynamic_cast<CTerminal *>(m_context->Desktop()->Focus()); ++i)
            Press(KeyEsc);
        if (dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()))
            return "<message>";
        if (CasHistoryCount(System()) != before + 2)
            return "<no entry>";
        char16_t *shown = CasServices().casValueToText(CasHistoryEntry(System(), 0)->value);
        const std::string out = shown ? Narrow(shown) : "<null>";
        std::free(shown);
        return out;
    }
};

struct TEquationCase {
    const char *typed;
    const char *answer;
};

const TEquationCase kEquationCases[] = {
    {"desolve(y'=2*y,y)", "c_0*e^(2*x)"},
    {"desolve(y'=2*y,y(x))", "c_0*e^(2*x)"},
    {"desolve(diff(y(x),x)=2*y(x),y(x))", "c_0*e^(2*x)"},
    {"desolve(y'=2*y,x,y)", "c_0*e^(2*x)"},
    {"desolve(y'=y+x,y)", "c_0*e^x-x-1"},
    {"desolve(y''+y=0,y)", "c_0*cos(x)+c_1*sin(x)"},
    {"desolve([y'=2*y,y(0)=1],y)", "e^(2*x)"},
};

// The constants' names are new to giac at the first equation of order one
// and at the first of order two.
TEST_F(CasDifferentialEquations, EveryFormGivesTheGeneralSolution)
{
    Press(KeyCas);
    ASSERT_TRUE(System().settings.casMode);
    for (const TEquationCase &c : kEquationCases)
        EXPECT_EQ(Answer(c.typed), c.answer) << c.typed;
}

} // namespace
