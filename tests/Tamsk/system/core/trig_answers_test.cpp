// Sines and cosines as a user reads them: typed as text on a calculator
// started as the desktop starts one, in each angle mode, single values,
// lists and complex exponentials. The answers must not depend on the
// compiler the program was built with.
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TrigAnswers = StartedCalculator;

TEST_F(TrigAnswers, SinesAndCosinesInEveryAngleMode)
{
    const struct {
        const char16_t *angle;  // HAngle first: 0 radians, 1 degrees
        const char16_t *text;
        const char16_t *shown;
    } cases[] = {
        {u"0", u"SIN(1)", u"0.841470984808"},
        {u"0", u"COS(1)", u"0.540302305868"},
        {u"0", u"SIN(\u03C0/6)", u"0.5"},
        {u"0", u"COS(\u03C0/3)", u"0.499999999997"},  // \u03C0/3 to 12 digits
        {u"0", u"SIN(-2.5)", u"\u22120.598472144104"},
        {u"0", u"TAN(1)", u"1.55740772465"},
        {u"0", u"SIN({1,2})", u"{0.841470984808, 0.909297426826}"},
        {u"0", u"COS({1,2})", u"{0.540302305868, \u22120.416146836547}"},
        {u"0", u"e^(i*\u03C0/3)", u"0.499999999997+0.866025403786*\uE003"},
        {u"0", u"SINH(1)", u"1.17520119364"},
        {u"1", u"SIN(90)", u"1"},
        {u"1", u"SIN(30)", u"0.5"},
        {u"1", u"COS(60)", u"0.5"},
        {u"1", u"COS(0)", u"1"},
        {u"1", u"SIN(1)", u"1.74524064373\u1D07\u22122"},
        {u"1", u"TAN(45)", u"1"},
        {u"1", u"SIN({30,90})", u"{0.5, 1}"},
    };
    for (const auto &c : cases) {
        m_context->evaluateToText(std::u16string(u"HAngle:=") + c.angle);
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), Narrow(c.shown))
            << Narrow(c.text) << " with HAngle " << Narrow(c.angle);
    }
}

} // namespace
