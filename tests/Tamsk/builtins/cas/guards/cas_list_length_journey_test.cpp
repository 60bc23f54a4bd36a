// On a calculator started as the desktop starts one: lists whose length is
// a number given to the command, which giac fills in a loop that never looks
// at its interruption, are refused past the length at which that loop would
// outlast a moment of the CAS time limit, and answer up to it. Unguarded,
// the refused cases run from 14 seconds to minutes, and a matrix of 10^10
// items takes all the memory there is.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasListLengths : public CasLimitKeptCalculator {};

TEST_F(CasListLengths, ListsPastTheLengthAreRefused)
{
    const char16_t *const cases[] = {
        // Unguarded: 37 seconds.
        u"CAS(\"size(range(10^9))\")",
        u"CAS(\"size(range(0,10^9,2))\")",
        // 18 seconds.
        u"CAS(\"size(linspace(0,1,10^9))\")",
        // Ten seconds, and past a minute for 10^9.
        u"CAS(\"size(randperm(10^8))\")",
        // All the memory there is.
        u"CAS(\"size(makemat(0,10^5,10^5))\")",
        u"CAS(\"size(makemat(10^8,1))\")",
        // 14 seconds.
        u"CAS(\"size(seq(1,1000000000))\")",
        // 17 seconds, mostly to free it.
        u"CAS(\"size(newList(10^8))\")",
        // Eight seconds past the limit; the count is given as written.
        u"CAS(\"size(0$(10^8))\")",
        // A count written as a call, evaluated once.
        u"CAS(\"size(0$(abs(-10^8)))\")",
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const char16_t *text : cases)
        EXPECT_NE(Shown(text).find("Error: Invalid dimension"), std::string::npos) << Narrow(text);
}

TEST_F(CasListLengths, ListsUpToTheLengthAnswer)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"size(range(10^7))\")", "10\uFE50000\uFE50000"},
        {u"CAS(\"range(5)\")", "[0, 1, 2, 3, 4]"},
        {u"CAS(\"range(1,3,0.5)\")", "[1, 1.5, 2, 2.5]"},
        {u"CAS(\"size(linspace(0,1,1000))\")", "1\uFE50000"},
        {u"CAS(\"size(randperm(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"randperm([1,1,1])\")", "[1, 1, 1]"},
        {u"CAS(\"size(makemat(0,10^3,10^4))\")", "1\uFE50000"},
        {u"CAS(\"makemat(2,3)\")", "[[0, 0, 0],[0, 0, 0]]"},
        {u"CAS(\"seq(2,3)\")", "[2, 2, 2]"},
        {u"CAS(\"seq(k^2,k=1..3)\")", "[1, 4, 9]"},
        {u"CAS(\"size(newList(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"newList(3.0)\")", "[0, 0, 0]"},
        // The calculator leaves a count written as an integer as it is.
        {u"CAS(\"2$3\")", "2$3"},
        {u"CAS(\"(k^2)$(k=1..3)\")", "[1, 4, 9]"},
        {u"CAS(\"size(0$(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"0$(abs(-3))\")", "[0, 0, 0]"},
        // A count that stores is evaluated once, by giac alone (purge
        // answers the value it removes).
        {u"CAS(\"dollarcount:=0;0$(dollarcount:=dollarcount+1);purge(dollarcount)\")", "[0, 0, 1]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
