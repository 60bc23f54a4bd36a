// On a calculator started as the desktop starts one, a big integer that the
// CAS answers to Home comes back as a real of 12 digits rounded on the
// integer's exact value, and one past the calculator's range saturates.
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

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

// A function of an integer past the calculator's range is not that function
// of the largest real: it answers its own value, found in the CAS's
// extended floats (saturated past the range, as the integer itself is), or
// the CAS's refusal where that value would take too long to find.
TEST_F(CasBigIntegersOnHome, FunctionsOfIntegersPastTheRangeAnswerTheirOwnValue)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"sin(2^2000)\")", "−0.190334581272"},
        {u"CAS(\"sin(2^2000)+1\")", "0.809665418728"},
        {u"CAS(\"cos(10^600)\")", "−0.185869411683"},
        {u"CAS(\"ln(2^(2*10^6))\")", "1\uFE50386\uFE50294.36112"},
        {u"CAS(\"exp(2^(2*10^6))\")", "9.99999999999ᴇ499"},
        {u"CAS(\"-exp(2^(2*10^6))\")", "−9.99999999999ᴇ499"},
        {u"CAS(\"[ln(2^(2*10^6)),x]\")", "{1\uFE50386\uFE50294.36112, x}"},
        {u"CAS(\"[exp(2^(2*10^6)),x]\")", "{9.99999999999ᴇ499, x}"},
        {u"CAS(\"[sin(2^2000),x]\")", "{−0.190334581272, x}"},
        // The sine of an argument of two million bits is refused.
        {u"CAS(\"sin(2^(2*10^6))\")", "\"Too many digits\""},
        // Exact values within the range keep their form.
        {u"CAS(\"sin(2^20)\")", "SIN(1\uFE50048\uFE50576)"},
        {u"CAS(\"x+2^2000\")", "x+9.99999999999ᴇ499"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), c.shown) << Narrow(c.text);
}

// A quotient of integers past the range is its own value, not a quotient of
// two saturated reals: saturated or flushed to zero only where that value
// itself lies past the range.
TEST_F(CasBigIntegersOnHome, QuotientsOfIntegersPastTheRangeAnswerTheirOwnValue)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"2^2000/3^1300\")", "6.34395644163ᴇ−19"},
        {u"CAS(\"5*2^2000/(2^2000+1)\")", "5"},
        {u"CAS(\"1/2^2000+1\")", "1"},
        {u"CAS(\"3^1400/2^2000\")", "8.12391329408ᴇ65"},
        // Below the range of the CAS's doubles, within the calculator's.
        {u"CAS(\"7^250/2^1900\")", "2.07739098197ᴇ−361"},
        {u"CAS(\"1/2^2000\")", "0"},
        {u"CAS(\"2^(-2000)\")", "0"},
        {u"CAS(\"-1/10^600\")", "0"},
        {u"CAS(\"2^2000/3\")", "9.99999999999ᴇ499"},
        {u"CAS(\"-2^2000/3\")", "−9.99999999999ᴇ499"},
        {u"CAS(\"[2^2000/3^1300,1/2^2000]\")", "[6.34395644163ᴇ−19, 0]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), c.shown) << Narrow(c.text);
}

// The decimal digits of 2^n.
std::string PowerOfTwo(int n)
{
    std::string digits = "1";
    for (int i = 0; i < n; ++i) {
        int carry = 0;
        for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
            const int twice = 2 * (*d - '0') + carry;
            *d = static_cast<char>('0' + twice % 10);
            carry = twice / 10;
        }
        if (carry)
            digits.insert(digits.begin(), static_cast<char>('0' + carry));
    }
    return digits;
}

// An expression whose integer past the range would change its meaning if
// saturated (2^2000*x is no multiple of the largest real) is kept exact, as
// the CAS writes it; its numeric parts still answer their own values, and a
// term of a sum saturates as the sum does.
TEST_F(CasBigIntegersOnHome, ExpressionsHoldingIntegersPastTheRangeStayExact)
{
    const std::string big = PowerOfTwo(2000);
    const struct {
        const char16_t *text;
        std::string shown;
    } cases[] = {
        {u"CAS(\"2^2000*x\")", "\"" + big + "*x\""},
        {u"CAS(\"x/2^2000\")", "\"x/" + big + "\""},
        {u"CAS(\"sin(x+2^2000)\")", "\"sin(x+" + big + ")\""},
        {u"CAS(\"[2^2000*x,x]\")", "{\"" + big + "*x\", x}"},
        {u"CAS(\"[2^2000*x,sqrt(2)]\")", "{\"" + big + "*x\", 1.41421356237}"},
        {u"CAS(\"sin(2^2000)*x\")", "−0.190334581272*x"},
        {u"CAS(\"x+2^2000/3\")", "x+9.99999999999ᴇ499"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Narrow(m_context->evaluateToText(c.text).c_str()), c.shown) << Narrow(c.text);
    // One too long to write out answers an error, not a saturated product.
    TVexaObj *tooLong = m_context->evaluate(u"CAS(\"2^(2*10^6)*x\")", false, false);
    ASSERT_TRUE(IsErrorObject(tooLong));
    EXPECT_EQ(ErrorObjectCode(tooLong), ErrInvalidInput);
    DropObjectRef(tooLong);
}

} // namespace
