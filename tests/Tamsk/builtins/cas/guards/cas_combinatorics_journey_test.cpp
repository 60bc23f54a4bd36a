// On a calculator started as the desktop starts one: numbers and
// polynomials of combinatorics that giac computes in one call which nothing
// interrupts are refused past the sizes at which that call would outlast a
// moment of the CAS time limit, and answer up to them. Unguarded, the
// refused cases run from eleven seconds to minutes. The refusal comes
// before the work, so an ample limit changes no verdict of the guard; it
// keeps a busy machine from turning an answer into a time-out.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

class CasCombinatorics : public CasLimitKeptCalculator {};

TEST_F(CasCombinatorics, SizesPastTheBoundsAreRefusedOrAnswered)
{
    const char *const tooManyDigits = "\"Too many digits\"";
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // Bernoulli numbers, PARI's work: the first ran for 25 seconds.
        {u"CAS(\"bernoulli(300000)<0\")", tooManyDigits},
        {u"CAS(\"bernoulli(50002)<0\")", tooManyDigits},
        {u"CAS(\"bernoulli(50000)<0\")", "1"},
        {u"CAS(\"bernoulli(10)*66\")", "5"},
        // The exact value of Zeta at an even integer is made from one.
        {u"CAS(\"Zeta(300000)>0\")", tooManyDigits},
        {u"CAS(\"normal(Zeta(4)*90/pi^4)\")", "1"},
        // Arrangements, a product made factor after factor: the first ran
        // for 18 seconds, the second for minutes.
        {u"CAS(\"perm(10^7,3*10^5)>0\")", tooManyDigits},
        {u"CAS(\"perm(10^6,10^6)>0\")", tooManyDigits},
        {u"CAS(\"perm(10^7,5*10^4)>0\")", "1"},
        {u"CAS(\"perm(10,3)\")", "720"},
        // Combinations, made the same way unless k is a large part of n:
        // the first ran for a minute, the second for twenty seconds.
        {u"CAS(\"comb(10^8,10^6)>0\")", tooManyDigits},
        {u"CAS(\"comb(10^7,6*10^5)>0\")", tooManyDigits},
        {u"CAS(\"comb(10^8,10^8-10^6)>0\")", tooManyDigits},
        {u"CAS(\"comb(10^8,4*10^4)>0\")", "1"},
        {u"CAS(\"comb(10^7,10^6)>0\")", "1"},
        {u"CAS(\"comb(2*10^7,2*10^6)>0\")", "1"},
        {u"CAS(\"comb(10,3)\")", "120"},
        // Cyclotomic polynomials: the first ran for 11 seconds, the second
        // for minutes.
        {u"CAS(\"cyclotomic(2*3*5*7*11*13*17*19)\")", tooManyDigits},
        {u"CAS(\"cyclotomic(2*3*5*7*11*13*17*19*23)\")", tooManyDigits},
        {u"CAS(\"size(cyclotomic(999983))\")", "999\uFE50983"},
        {u"CAS(\"cyclotomic(12)\")", "[1, 0, \u22121, 0, 1]"},
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
