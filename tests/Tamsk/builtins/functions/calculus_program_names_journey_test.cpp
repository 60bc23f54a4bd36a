// ∂, ∫ and FNROOT inside a program, on a calculator started as the desktop
// starts one: the expression they evaluate at a variable sees the program's
// parameters, locals and variables as the program's other statements do,
// while a function the program calls still sees none of its caller's
// locals. Each program is typed as the editor stores it and called on Home.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TNamesCase {
    const char *name;
    const char16_t *program;   // stored as PROG
    const char16_t *call;      // entered on Home
    const char *answer;        // what Home shows
};

void PrintTo(const TNamesCase &c, std::ostream *out) { *out << c.name; }

const TNamesCase kProgramNamesCases[] = {
    {"DerivativeByAParameter", u"EXPORT DV(t)\nBEGIN\n RETURN \u2202(t^2,t);\nEND;", u"DV(3)", "6"},
    {"DerivativeByALocal", u"EXPORT DV()\nBEGIN\n LOCAL t:=3;\n RETURN \u2202(t^2,t);\nEND;", u"DV()", "6"},
    // The parameter takes the value and keeps it.
    {"DerivativeAtAValue", u"EXPORT DV(t)\nBEGIN\n LOCAL d:=\u2202(t^2,t=4);\n RETURN {d,t};\nEND;", u"DV(1)",
     "{8, 4}"},
    {"ParameterAsAFactor", u"EXPORT DV(t)\nBEGIN\n RETURN \u2202(A*t,A);\nEND;", u"DV(5)", "5"},
    {"LocalAsAFactor", u"EXPORT DV()\nBEGIN\n LOCAL k:=3;\n RETURN \u2202(k*X^2,X=2);\nEND;", u"DV()", "12"},
    {"ProgramVariableAsAFactor", u"LOCAL m:=2;\nEXPORT DV(t)\nBEGIN\n RETURN \u2202(m*t^3,t);\nEND;", u"DV(1)",
     "6"},
    {"IntegralWithALocal", u"EXPORT IN()\nBEGIN\n LOCAL k:=2;\n RETURN \u222B(k*X^2,X,0,3);\nEND;", u"IN()", "18"},
    {"IntegralOverALocal", u"EXPORT IN(k)\nBEGIN\n LOCAL t;\n RETURN \u222B(k*t^2,t,0,3);\nEND;", u"IN(2)", "18"},
    {"RootOverALocal", u"EXPORT FR(k)\nBEGIN\n LOCAL t;\n RETURN FNROOT(t^2-k,t,1);\nEND;", u"FR(2)",
     "1.41421356237"},
    // HALF's k is the program's variable, not DV's local.
    {"CalledFunctionSeesNoCallersLocal",
     u"LOCAL k:=10;\nHALF(x)\nBEGIN\n RETURN \u2202(k*x^2,x=1);\nEND;\n"
     u"EXPORT DV()\nBEGIN\n LOCAL k:=3;\n RETURN HALF(1);\nEND;",
     u"DV()", "20"},
};

std::string ProgramNamesCaseName(const testing::TestParamInfo<TNamesCase> &info) { return info.param.name; }

class CalculusProgramNames : public HomeJourneyCalculator, public testing::WithParamInterface<TNamesCase> {};

TEST_P(CalculusProgramNames, TheExpressionSeesTheProgramsNames)
{
    const TNamesCase &c = GetParam();
    ASSERT_TRUE(AddProgram(u"PROG", c.program));
    EXPECT_EQ(OnHome(c.call), c.answer);
    // Nothing of the program's names is left behind for Home.
    EXPECT_EQ(OnHome(u"\u2202(X^2,X=3)"), "6");
}

INSTANTIATE_TEST_SUITE_P(Calculus, CalculusProgramNames, testing::ValuesIn(kProgramNamesCases), ProgramNamesCaseName);

// A function that calls itself inside the expression the solver evaluates
// recurses through the solver each time; it ends as any too deep recursion
// does, and the calculator goes on working.
const TNamesCase kSelfCallCases[] = {
    {"RootOfItself", u"EXPORT CASTEXT()\nBEGIN\n RETURN FNROOT(CASTEXT()+X,X);\nEND;", u"CASTEXT()",
     "Error: Insufficient memory"},
    {"RootOfItselfFromAGuess", u"EXPORT CASTEXT()\nBEGIN\n RETURN FNROOT(CASTEXT()+X,X,1);\nEND;", u"CASTEXT()",
     "Error: Insufficient memory"},
    {"RootOfItselfBetweenGuesses", u"EXPORT CASTEXT(a)\nBEGIN\n RETURN FNROOT(CASTEXT(a+1)-X,X,0,2);\nEND;",
     u"CASTEXT(0)", "Error: Insufficient memory"},
    {"SolveAppOfItself", u"EXPORT CASTEXT()\nBEGIN\n RETURN Solve.SOLVE(CASTEXT()+X,X,1);\nEND;", u"CASTEXT()",
     "Error: Insufficient memory"},
    {"FunctionRootOfItself", u"EXPORT CASTEXT()\nBEGIN\n RETURN Function.ROOT(CASTEXT()+X,1);\nEND;",
     u"CASTEXT()", "Error: Insufficient memory"},
    {"FunctionAreaOfItself", u"EXPORT CASTEXT()\nBEGIN\n RETURN Function.AREA(CASTEXT()+X,0,1);\nEND;",
     u"CASTEXT()", "Error: Insufficient memory"},
    {"IntegralOfItself", u"EXPORT CASTEXT()\nBEGIN\n RETURN \u222B(CASTEXT()+X,X,0,1);\nEND;", u"CASTEXT()",
     "Error: Insufficient memory"},
};

class CalculusSelfCall : public CalculusProgramNames {};

TEST_P(CalculusSelfCall, EndsAsATooDeepRecursion)
{
    const TNamesCase &c = GetParam();
    ASSERT_TRUE(AddProgram(u"PROG", c.program));
    EXPECT_EQ(OnHome(c.call), c.answer);
    EXPECT_EQ(OnHome(u"FNROOT(X^2-4,X,1)"), "2");
}

INSTANTIATE_TEST_SUITE_P(Calculus, CalculusSelfCall, testing::ValuesIn(kSelfCallCases), ProgramNamesCaseName);

} // namespace
