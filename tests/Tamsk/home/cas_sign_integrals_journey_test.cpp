// Definite integrals of signs in the CAS view of a calculator started as
// the desktop starts one: the sign of a real is a step, integrated piece by
// piece, never a constant taken out of the integral; the sign of a vector or
// of a complex number is the CAS's own. An integral inside another, in the
// capital names of Home variables, keeps its variable apart from the outer
// one.
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct TSignIntegralCase {
    const char *name;
    const char *typed;
    const char *answer;
};

void PrintTo(const TSignIntegralCase &c, std::ostream *out) { *out << c.name; }

const TSignIntegralCase kSignIntegralCases[] = {
    {"Sign", "int(sign(x),x,-1,2)", "1"},
    {"SignByIntegralSign", "\xE2\x88\xAB(sign(x),x,-1,2)", "1"},
    {"Multiple", "int(3*sign(x-1),x,0,3)", "3"},
    {"TimesVariable", "int(x*sign(x),x,-1,2)", "5/2"},
    {"OfPolynomial", "int(sign(x^2-1),x,-2,2)", "0"},
    {"ConstantBounds", "int(sign(x),x,-pi,2*pi)", "\xCF\x80"},
    {"ToInfinity", "int(sign(x)*exp(-abs(x)),x,-1,inf)", "1/e"},
    // A bound that is a name keeps the antiderivative's sign.
    {"NamedBound", "int(sign(x),x,-1,a)", "a*sign(a)-1"},
    // The sign of each item of a vector, and of a complex number.
    {"OfVector", "int(sign([x,x-1]),x,0,2)", "[2,0]"},
    {"OfComplex", "int(sign(i*x),x,-1,1)", "0"},
};

std::string SignIntegralCaseName(const testing::TestParamInfo<TSignIntegralCase> &info) { return info.param.name; }

class CasSignIntegrals : public KeyedStartedCalculator, public testing::WithParamInterface<TSignIntegralCase> {
protected:
    // What the CAS view shows as the answer to the text typed and entered.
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

TEST_P(CasSignIntegrals, TheSignIsAStep)
{
    const TSignIntegralCase &c = GetParam();
    Press(KeyCas);
    ASSERT_TRUE(System().settings.casMode);
    EXPECT_EQ(Answer(c.typed), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cas, CasSignIntegrals, testing::ValuesIn(kSignIntegralCases), SignIntegralCaseName);

const TSignIntegralCase kNestedIntegralCases[] = {
    {"OfHomeNames", "int(int(X,X,0,Y),Y,0,1)", "1/6"},
    {"OfHomeNamesProduct", "int(int(X*Y,X,0,Y),Y,0,1)", "1/8"},
    {"OfHomeNamesInT", "int(int(T,T,0,Y),Y,0,1)", "1/6"},
    {"OfFreeNames", "int(int(x,x,0,y),y,0,1)", "1/6"},
};

class CasNestedIntegrals : public CasSignIntegrals {};

TEST_P(CasNestedIntegrals, TheInnerVariableIsItsOwn)
{
    const TSignIntegralCase &c = GetParam();
    Press(KeyCas);
    ASSERT_TRUE(System().settings.casMode);
    EXPECT_EQ(Answer(c.typed), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cas, CasNestedIntegrals, testing::ValuesIn(kNestedIntegralCases), SignIntegralCaseName);

} // namespace
