// On a calculator started as the desktop starts one: counts of primes and
// the n-th prime, which giac finds with a sieve, answer up to the sieve's
// bound and are refused with giac's error past it. giac's sizing of the
// sieve overflowed past about 390 million, and nprimes(10^9) read past the
// sieve's end and ended the program.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasPrimeSieve : public CasLimitKeptCalculator {};

TEST_F(CasPrimeSieve, PrimeCountsAnswerOrAreRefused)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"nprimes(100)\")", "25"},
        {u"CAS(\"nprimes(10^8)\")", "5\uFE50761\uFE50455"},
        {u"CAS(\"ithprime(10^6)\")", "15\uFE50485\uFE50863"},
        // Past the bound the sieve was too small for its primes.
        {u"CAS(\"nprimes(10^9)\")", nullptr},
        {u"CAS(\"nprimes(5*10^8)\")", nullptr},
        {u"CAS(\"ithprime(5*10^7)\")", nullptr},
        {u"CAS(\"nprimes(3*10^9)\")", nullptr},
    };
    for (const auto &c : cases) {
        const std::string shown = Shown(c.text);
        if (c.shown)
            EXPECT_EQ(shown, c.shown) << Narrow(c.text);
        else
            EXPECT_NE(shown.find("Error:"), std::string::npos) << Narrow(c.text) << " shows " << shown;
    }
    // The CAS goes on as before.
    EXPECT_EQ(Shown(u"CAS(\"nprimes(1000)\")"), "168");
}

} // namespace
