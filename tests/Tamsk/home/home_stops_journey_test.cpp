// Home's time limit passing wherever its work is, on a calculator started as
// the desktop starts one: in the calculator's integrator or root finder, in
// a function the CAS calls back, in a solver, in matrix arithmetic, the line
// shows "Program interrupted", never a mathematical answer made of the stop
// (an infinite result, a gap, bad guesses). The limit is short here; what is
// asserted is what the stop says, never when it came.
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TStopCase {
    const char *name;
    const char16_t *line;
};

void PrintTo(const TStopCase &c, std::ostream *out) { *out << c.name; }

// SPIN(x) never ends.
constexpr const char16_t *kSpin =
    u"EXPORT SPIN(x)\nBEGIN\n WHILE 1 DO END;\n RETURN x;\nEND;";

const TStopCase kStopCases[] = {
    {"IntegralThroughTheCas", u"\u222B(SPIN(X),X,0,1)"},
    {"IntegralOfARelation", u"\u222B(X>SPIN(0),X,-1,1)"},
    {"Root", u"FNROOT(SPIN(X),X,1)"},
    {"RootBetweenGuesses", u"FNROOT(SPIN(X)-1,X,0,2)"},
    {"Solve", u"SOLVE(SPIN(X)=0,X)"},
    {"CasCallsBack", u"CAS(\"SPIN(2)\")"},
    {"CasIntegral", u"CAS(\"int(SPIN(x),x,0,1)\")"},
    {"CasSolver", u"CAS(\"fsolve(SPIN(x)=1,x=0.5)\")"},
    // giac's own loop, far within the CAS's time limit here.
    {"InsideTheCas", u"CAS(\"b:=0; for k from 1 to 10^10 do b:=b+k; od\")"},
    // Matrix arithmetic within one call: powers of a matrix at the bound.
    {"MatrixPower", u"RANDMAT(141,141,0,1)^2147483647"},
};

std::string StopCaseName(const testing::TestParamInfo<TStopCase> &info) { return info.param.name; }

class HomeStops : public HomeJourneyCalculator, public testing::WithParamInterface<TStopCase> {
    ShortEvalLimit m_limit;
};

TEST_P(HomeStops, ShowProgramInterrupted)
{
    ASSERT_TRUE(AddProgram(u"SPIN", kSpin));
    EXPECT_EQ(Entered(GetParam().line), "Program interrupted");
    EXPECT_EQ(Entered(u"6*7"), "42") << "Home goes on";
}

INSTANTIATE_TEST_SUITE_P(Home, HomeStops, testing::ValuesIn(kStopCases), StopCaseName);

} // namespace
