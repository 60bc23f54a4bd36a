// On a calculator started as the desktop starts one: integer work that a
// big-number library does in one call, which nothing interrupts, is refused
// before it starts past the sizes at which it would outlast a moment of the
// calculator's CAS time limit, and answers up to them. Unguarded, most of
// the refused cases run from a quarter of a minute to hours, and the
// limit's verdict is then "Error: Timeout" at best.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char *const kTooManyDigits = "\"Too many digits\"";

class CasBigIntegers : public CasLimitKeptCalculator {};

TEST_F(CasBigIntegers, WorkPastTheBoundsIsRefusedWithinTheLimit)
{
    const char16_t *const cases[] = {
        // Modular powers: the exponent's size times the square of the
        // modulus's. Unguarded, the first ran for a minute and the second
        // for more than ten.
        u"CAS(\"powmod(3,2^100000+7,2^100000+1)>0\")",
        u"CAS(\"powmod(3,2^200000+7,2^200000+1)>0\")",
        u"CAS(\"powmod(3,2^(10^7),2^100+1)>0\")",
        // A modular value raised by ^ is the same power.
        u"CAS(\"(3 mod (2^100000+1))^(2^100000+7)\")",
        // Integer powers: the result's size, past giac's own bound on its
        // integers (80 million bits). The first ran for minutes.
        u"CAS(\"(2^(10^7)+1)^100>0\")",
        u"CAS(\"(2^(10^7)+1)^9>0\")",
        u"CAS(\"(10^(10^6)+1)^25>0\")",
        // gcd, extended gcd, lcm, modular inverse and the simplification
        // of a fraction, of two integers of tens of millions of bits: each
        // ran for half a minute.
        u"CAS(\"gcd(3^(2*10^7)+1,7^(10^7)+2)\")",
        u"CAS(\"iegcd(3^(2*10^7)+1,7^(10^7)+2)\")",
        u"CAS(\"lcm(3^(2*10^7)+1,7^(10^7)+2)>0\")",
        u"CAS(\"inv((7^(10^7)+2) mod (3^(2*10^7)+1))\")",
        u"CAS(\"(7^(10^7)+2)/(3^(2*10^7)+1)>0\")",
        // A quotient and a divisor both of millions of bits (of 40 million
        // bits each, seconds of work).
        u"CAS(\"iquo(3^(5*10^6),3^(25*10^5)+1)>0\")",
        // The root of an integer: giac takes its logarithm to as many bits
        // as it has. The first ran for 18 seconds, the second for minutes.
        u"CAS(\"sqrt((7^(10^6)+2)^3)>0\")",
        u"CAS(\"sqrt((7^(3*10^6)+2)^3)>0\")",
        // A fraction reconstructed from its value modulo an integer: steps
        // quadratic in the modulus's size. This one ran for 16 seconds.
        u"CAS(\"fracmod(3^(10^6)+5,7^(6*10^5)+2)>0\")",
        // A polynomial factored over the integers goes whole to the
        // number-theory library, which converts and factors it without
        // looking at the interruption; a cube root of an integer that is
        // no cube is found by factoring x^3 minus it. Unguarded, the first
        // ran for a minute and a quarter past a 2-second limit, the
        // second for 19 seconds past it.
        u"CAS(\"surd(3^(4*10^6)+1,3)>0\")",
        u"CAS(\"root(3,(3^(10^6)+1)^2)>0\")",
        u"CAS(\"factor(x^3-(3^(10^6)+1))\")",
        // Coefficients each within the bound, 6 million bits in all.
        u"CAS(\"size(factor(poly2symb(seq(3^126000+k^2,k,0,30),x)))\")",
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const char16_t *text : cases)
        EXPECT_EQ(Shown(text), kTooManyDigits) << Narrow(text);
    // The CAS goes on as before.
    EXPECT_EQ(Shown(u"CAS(\"powmod(3,10,7)\")"), "4");
    EXPECT_EQ(Shown(u"CAS(\"gcd(12,18)\")"), "6");
    EXPECT_EQ(Shown(u"CAS(\"2^100\")"), "1.26765060023\u1D0730");
}

// A value the calculator takes beyond the doubles is evaluated to a number
// of bits through the digits every computation shares; one refused there
// (the sine of two million bits) left those digits at 20, and giac then
// raised an integer by a road of its own that answered its own overflow
// error in place of the power's refusal.
TEST_F(CasBigIntegers, ARefusedApproximationLeavesThePowersRefused)
{
    const char16_t *const earlier[] = {
        u"CAS(\"sin(2^(2*10^6))\")",
        u"CAS(\"cos(2^(3*10^6))+1\")",
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const char16_t *text : earlier) {
        EXPECT_EQ(Shown(text), kTooManyDigits) << Narrow(text);
        EXPECT_EQ(Shown(u"CAS(\"(2^(10^7)+1)^100>0\")"), kTooManyDigits) << "after " << Narrow(text);
        EXPECT_EQ(Shown(u"CAS(\"(10^(10^6)+1)^25>0\")"), kTooManyDigits) << "after " << Narrow(text);
        EXPECT_EQ(Shown(u"CAS(\"evalf(1/3)\")"), "0.333333333333") << "after " << Narrow(text);
    }
}

// Work up to the bounds is not refused. (Each takes well under a second;
// the test program's ample limit keeps a busy machine from turning an
// answer into a time-out.)
TEST_F(CasBigIntegers, WorkUpToTheBoundsAnswers)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // 2^e is 2^(e mod 10000) modulo 2^10000-1, here with an exponent
        // of 9985 bits.
        {u"CAS(\"powmod(2,3^6300,2^10000-1)-2^irem(3^6300,10000)\")", "0"},
        {u"CAS(\"powmod(3,2^(10^6),2^100+1)>0\")", "1"},
        // 3^4 is 1 modulo 10: a power of 79 million bits.
        {u"CAS(\"irem(3^(5*10^7),10)\")", "1"},
        // A million bits for the smaller operand of a gcd.
        {u"CAS(\"gcd(3^600000*5,7^300000*5)\")", "5"},
        {u"CAS(\"iegcd(3^600000,7^300000)[3]\")", "1"},
        {u"CAS(\"gcd(3^(2*10^7)+1,2^100+1)\")", "1"},
        // A short quotient, or a short divisor.
        {u"CAS(\"iquo(3^(5*10^7),3^(5*10^7-10))\")", "59\uFE50049"},
        {u"CAS(\"irem(iquo(3^(5*10^7),7),10)\")", "7"},
        {u"CAS(\"sqrt(9^(10^5))-3^(10^5)\")", "0"},
        {u"CAS(\"sqrt((7^(4*10^4)+2)^3)>0\")", "1"},
        {u"CAS(\"fracmod(3^126000+5,7^71000+2)>0\")", "0"},
        {u"CAS(\"fracmod(1430,10007)\")", "3/7"},
        // A coefficient of 200,000 bits; 21 coefficients of 40,000 bits.
        {u"CAS(\"normal(factor(x^3-(3^126000+1))-(x^3-3^126000-1))\")", "0"},
        {u"CAS(\"size(factor(poly2symb(seq(3^25000+k^2,k,0,20),x)))\")", "21"},
        {u"CAS(\"surd(3^126000+1,3)^3-(3^126000+1)\")", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
