// On a calculator started as the desktop starts one: giac's inverse Laplace
// transform stores an assumption under a name of its own and lets the name
// go while the store remains. The session's variables must stay readable
// after it, each later look-up answering (the sanitizer build reports the
// freed name otherwise).
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasLocalNames : public StartedCalculator {
protected:
    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }
};

TEST_F(CasLocalNames, TheInverseLaplaceTransformLeavesTheVariablesReadable)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"ilaplace(1/(x-1),x,t)\")", "e^(t)"},
        {u"CAS(\"invlaplace(1/(x^2+1),x,t)\")", "SIN(t)"},
        // Variables stored and read after it, then the transform of a
        // transform's answer.
        {u"CAS(\"ilapvar:=5;ilapvar+1\")", "[5, 6]"},
        {u"CAS(\"ilaplace(ilaplace(1/(x-1),x,t),t,x)\")", "Dirac(x+1)"},
        {u"CAS(\"ilapvar*2\")", "10"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
    }
    Shown(u"CAS(\"purge(ilapvar)\")");
}

} // namespace
