// π is the constant on its own; followed by a subscript digit it starts the
// name of a variable (an app's π₀) where one of that name is known, and
// stays the constant followed by an unknown name elsewhere.
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TBuiltinDesc AppVariable(const char16_t *name, int value)
{
    TBuiltinDesc d{};
    d.name = name;
    d.handler = AppConstant;
    d.parameter = value;
    return d;
}

class PiNames : public EvalFixture {
protected:
    void SetUp() override
    {
        EvalFixture::SetUp();
        apps.push_back({u"Inference", true, 0, {AppVariable(u"\u03C0\u2080", 7), AppVariable(u"\u03C0\u2081x", 5)}});
    }
};

TEST_F(PiNames, PiWithASubscriptDigitReadsAKnownVariable)
{
    currentApp = 0;
    struct TCase {
        const char16_t *text;
        const char *value;
    };
    const TCase cases[] = {
        {u"\u03C0\u2080", "7"},
        {u"2*\u03C0\u2080", "14"},
        {u"\u03C0\u2080-\u03C0\u2080", "0"},
        {u"\u03C0\u2081x", "5"},                       // the whole name run
        {u"IP(\u03C0\u2080*\u03C0)", "21"},            // beside the constant
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Eval(c.text), c.value) << Narrow(c.text);
}

TEST_F(PiNames, ThePiConstantReadsAsBefore)
{
    for (int app : {-1, 0}) {
        currentApp = app;
        CheckParses({
            {u"\u03C0", "\u03C0"},
            {u"2\u03C0", "*(2,\u03C0)"},
            {u"\u03C0*2", "*(\u03C0,2)"},
            {u"\u03C0(2)", "error 22@2"},                // the constant takes no arguments
            {u"\u03C0\u03C0", "*(\u03C0,\u03C0)"},
        }, ParseMode::Expression);
    }
}

TEST_F(PiNames, WithoutAVariableOfThatNameTheSubscriptIsASyntaxError)
{
    // No app is current: its variables are not seen unqualified.
    for (const char16_t *text : {u"\u03C0\u2080", u"\u03C0\u2082", u"2\u03C0\u2089"}) {
        const std::string shown = ParseShown(text, ParseMode::Expression);
        EXPECT_EQ(shown.rfind("error 22", 0), 0u) << Narrow(text) << ": " << shown;
    }
    currentApp = 0;
    EXPECT_EQ(ParseShown(u"\u03C0\u2082", ParseMode::Expression).rfind("error 22", 0), 0u);
}

} // namespace
