// An app's function named without arguments inside a command that builds
// from an expression stands for its definition: MAKEMAT(F3,2,2) with
// F3(X)=I*10+J makes the matrix of I*10+J, not the text of the definition.
// Typed on a calculator started as the desktop starts one.
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

using AppFunctionArguments = StartedCalculator;

TEST_F(AppFunctionArguments, NamedFunctionsStandForTheirDefinitions)
{
    const struct {
        const char16_t *definition;
        const char16_t *text;
        const char16_t *shown;
    } cases[] = {
        {u"F3:=\"I*10+J\"", u"MAKEMAT(F3,2,2)", u"[[11, 12],[21, 22]]"},
        {u"F1:=\"I-J\"", u"MAKEMAT(F1,2,3)", u"[[0, \u22121, \u22122],[1, 0, \u22121]]"},
        // X is 0 on Home: the definition is evaluated there.
        {u"F2:=\"X^2+I\"", u"MAKEMAT(F2,2,1)", u"[[1],[2]]"},
        // Called with arguments, a function is still a call.
        {u"F4:=\"X+1\"", u"MAKEMAT(F4(I),1,2)", u"[[2, 2]]"},
    };
    for (const auto &c : cases) {
        m_context->evaluateToText(c.definition);
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), Narrow(c.shown)) << Narrow(c.text);
    }
}

} // namespace
