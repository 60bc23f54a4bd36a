// On a calculator started as the desktop starts one, a big integer that the
// CAS answers to Home comes back as a real of 12 digits rounded on the
// integer's exact value, and one past the calculator's range saturates.
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CasBigIntegersOnHome = StartedCalculator;

TEST_F(CasBigIntegersOnHome, AnswersRoundOnTheirExactDigits)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"1234567890125000001\")", "1.23456789013ᴇ18"},
        {u"CAS(\"-1234567890134999999999\")", "−1.23456789013ᴇ21"},
        {u"CAS(\"1234567890135000000\")", "1.23456789014ᴇ18"},
        {u"CAS(\"comb(80,40)\")", "1.07507208733ᴇ23"},
        {u"CAS(\"2^2000\")", "9.99999999999ᴇ499"},
        {u"CAS(\"-(10^12345)\")", "−9.99999999999ᴇ499"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), c.shown) << Narrow(c.text);
}

} // namespace
