// On a calculator started as the desktop starts one: long computations
// stopped by the CAS time limit at several points of their course, from a
// few milliseconds in, each end with the time-out or their answer, wherever
// the limit falls, and leave the CAS answering. giac's Groebner bases and
// their rational univariate representation, stopped in the middle, wrote
// and read outside their vectors (a crash, once in a few stops).
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where the limit falls: from the parsing of the text to well into the
// work.
constexpr int kStoppedAtMs[] = {5, 20, 80, 300};
const char *const kStoppedTimeout = "\"Error: Timeout\"";

class CasStoppedWork : public CasLimitKeptCalculator {
protected:
    // Each text, stopped at each point, shows the time-out or its answer;
    // the CAS answers right after.
    template <typename TCases>
    void CheckEachStop(const TCases &cases)
    {
        for (const int stopMs : kStoppedAtMs) {
            for (const auto &c : cases) {
                SetCasTimeLimit(stopMs);
                const std::string shown = Shown(c.text);
                EXPECT_TRUE(shown == kStoppedTimeout || shown == c.answer)
                    << Narrow(c.text) << " stopped at " << stopMs << " ms showed " << shown;
                SetCasTimeLimit(kAmpleLimitMs);
                EXPECT_EQ(Shown(u"CAS(\"factor(x^2-1)\")"), "(x-1)*(x+1)") << Narrow(c.text);
                // giac's error for a list past its size names what giac
                // evaluated last without a context, which a stop left
                // pointing into a value since freed.
                EXPECT_EQ(Shown(u"CAS(\"size(ranv(2*10^8))\")"), "\"calculation size limit exceeded\"")
                    << Narrow(c.text);
            }
        }
    }
};

struct TStoppedCase {
    const char16_t *text;
    const char *answer;
};

TEST_F(CasStoppedWork, PolynomialSystemsEndWithTheTimeoutOrTheirAnswer)
{
    const TStoppedCase cases[] = {
        {u"CAS(\"size(solve([x^3+y^3+z^3=1,x^5+y^2=2,z^4+x*y=3],[x,y,z]))\")", "4"},
        {u"CAS(\"size(gbasis([x^5+y^4+z^3-1,x^3+y^5+z^2-2,x^2+y^2+z^5-3],[x,y,z]))\")", "3"},
        {u"CAS(\"size(gbasis([x^4+y^3*z+z^2-1,y^4+x*z^3-2,z^4+x^2*y-3],[x,y,z],plex))\")", "3"},
        {u"CAS(\"degree(eliminate([x^3+y^3+z^3-1,x^5+y^2-2,z^4+x*y-3],[y,z])[0],x)\")", "60"},
        {u"CAS(\"size(csolve([x^3+y^3+z^3=1,x^5+y^2=2,z^4+x*y=3],[x,y,z]))\")", "60"},
        {u"CAS(\"size(fsolve([x^3+y^3+z^3=1,x^5+y^2=2,z^4+x*y=3],[x,y,z]))\")", "4"},
        {u"CAS(\"in_ideal(x^9,[x^5+y^4+z^3-1,x^3+y^5+z^2-2,x^2+y^2+z^5-3],[x,y,z])\")", "0"},
    };
    CheckEachStop(cases);
}

TEST_F(CasStoppedWork, OtherLongComputationsEndWithTheTimeoutOrTheirAnswer)
{
    const TStoppedCase cases[] = {
        {u"CAS(\"size(factor(x^120-y^120))\")", "19"},
        {u"CAS(\"degree(gcd((x+y+1)^40-1,(x-y+2)^40-1),x)\")", "0"},
        {u"CAS(\"degree(det(matrix(7,7,(j,k)->x^j+y^k+j*k)),x)\")", "0"},
        {u"CAS(\"size(expand((x+y+z+1)^40))\")", "12\uFE50341"},
        {u"CAS(\"degree(resultant(x^30+y^29+1,y^30+x^7*y+2,y),x)\")", "900"},
        {u"CAS(\"size(integrate(1/(x^9+x+1),x))>0\")", "1"},
        // Integrals over Home variables (which hold values) integrate over
        // names the CAS makes; a stopped one left its bounds' assumption
        // under a name whose text was then freed.
        {u"CAS(\"int(int(X*Y,X,0,Y),Y,0,1)\")", "1/8"},
        {u"CAS(\"int(int(X*Y,X,0,Y),Y,0,1)+int(X^2,X,0,1)\")", "11/24"},
        {u"CAS(\"size(series(tan(sin(x))-sin(tan(x)),x=0,60))\")", "28"},
        {u"CAS(\"nextprime(2^2000)>0\")", "1"},
        {u"CAS(\"size(proot(x^200-x-1))\")", "200"},
        {u"CAS(\"size(simplify((x^60-1)/(x^12-1)+(y^60-1)/(y^12-1)))\")", "9"},
        {u"CAS(\"size(ifactors(nextprime(2^90)*nextprime(2^91)))\")", "4"},
        {u"CAS(\"rank(ranm(120,120))\")", "120"},
        {u"CAS(\"size(charpoly(matrix(12,12,(j,k)->y^(j*k mod 5)+j-k)))\")", "13"},
        {u"CAS(\"size(greduce(x^40*y^40,[x^5+y^4+z^3-1,x^3+y^5+z^2-2],[x,y,z]))\")", "868"},
    };
    CheckEachStop(cases);
}

// giac factors over the complex numbers by switching its context to them
// for a while: stopped there, it left the switch on, and a later factor
// over the integers split each factor further.
TEST_F(CasStoppedWork, AStoppedComputationLeavesTheModesAsItFoundThem)
{
    for (const int stopMs : {20, 80, 300}) {
        SetCasTimeLimit(stopMs);
        const std::string shown = Shown(u"CAS(\"size(cfactor(x^360-y^360))\")");
        EXPECT_TRUE(shown == kStoppedTimeout || shown == "42") << "stopped at " << stopMs << " ms showed " << shown;
        SetCasTimeLimit(kAmpleLimitMs);
        EXPECT_EQ(Shown(u"CAS(\"size(factor(x^120-y^120))\")"), "19") << "after a stop at " << stopMs << " ms";
    }
}

} // namespace

