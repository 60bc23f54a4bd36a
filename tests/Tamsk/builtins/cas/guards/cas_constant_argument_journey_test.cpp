// On a calculator started as the desktop starts one: giac calls a function
// without a calculation's context when it multiplies by it (to see whether
// it is a polynomial one), and then gives its arguments' names their
// values in the names themselves. giac's fixed names (pi, infinity,
// undef...) live in read-only memory: a function of one of them, or of an
// argument giac could not read (it puts undef in its place), crashed the
// calculator there. Such a text is now refused, and functions of those
// names called as usual answer as before.
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasConstantArguments : public StartedCalculator {
protected:
    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }
};

TEST_F(CasConstantArguments, AProductWithAFunctionOfAFixedNameIsRefused)
{
    const char16_t *const cases[] = {
        u"CAS(\"2((pi->1)@@3)\")",
        u"CAS(\"2*((infinity->1)@@3)\")",
        u"CAS(\"2((unsigned_inf->1)@@3)\")",
        u"CAS(\"2*((euler_gamma->1)@@2)\")",
        u"CAS(\"2((undef->1)@@3)\")",
        // Two names where one is read: the argument giac cannot read
        // becomes undef.
        u"CAS(\"2((k k->k)@@3)\")",
        u"CAS(\"epsilon:=0.001((k\u0010->[k])@@3000)(1)\")",
    };
    for (const char16_t *text : cases) {
        // Refused as a text that does not read, or with giac's error.
        TVexaObj *result = m_context->evaluate(text, false, false);
        const bool error = IsErrorObject(result);
        DropObjectRef(result);
        EXPECT_TRUE(error || Shown(text).find("Invalid argument name") != std::string::npos) << Narrow(text);
    }
    // The calculator goes on.
    EXPECT_EQ(Shown(u"CAS(\"1+1\")"), "2");
}

TEST_F(CasConstantArguments, FunctionsOfFixedAndOrdinaryNamesAnswerWhenCalled)
{
    const struct {
        const char16_t *text;
        const char *answer;
    } cases[] = {
        // Called in the calculation's context, a fixed name takes a value.
        {u"CAS(\"(infinity->infinity+1)(2)\")", "3"},
        {u"CAS(\"(undef->[undef])(4)\")", "[4]"},
        {u"CAS(\"((x->x^2)@@2)(3)\")", "81"},
        {u"CAS(\"((a,b)->a*b)(6,7)\")", "42"},
        {u"CAS(\"((k->k+1)@@3)(1)\")", "4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.answer) << Narrow(c.text);
}

} // namespace
