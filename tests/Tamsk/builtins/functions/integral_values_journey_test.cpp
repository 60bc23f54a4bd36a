// ∫ typed on Home of a calculator started as the desktop starts one: each
// integral shows its value correctly rounded to 12 digits. The expected
// texts are the references' values (closed forms or a 30-digit quadrature)
// rounded so. A polynomial is integrated by the CAS exactly, never a unit
// of the last place short, in Home variables too; what the CAS cannot
// reduce to a number is integrated by the calculator itself, and what the
// CAS finds undefined is an error. Only a jump the calculator's integrator
// cannot place leaves its value short of 12 digits.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TIntegralCase {
    const char *name;
    const char16_t *line; // entered on Home
    const char *shown;    // what Home shows
    const char16_t *setup = nullptr; // entered on Home first
};

void PrintTo(const TIntegralCase &c, std::ostream *out) { *out << c.name; }

const TIntegralCase kIntegralCases[] = {
    {"Line", u"\u222B(3*X,X,0,2)", "6"},
    {"LineDown", u"\u222B(3*X,X,2,0)", "\xE2\x88\x92" "6"},
    {"Square", u"\u222B(X^2,X,0,3)", "9"},
    {"Cubic", u"\u222B(X^3-2*X,X,-1,2)", "0.75"},
    {"Sine", u"\u222B(SIN(X),X,0,\u03C0)", "2"},
    {"Exponential", u"\u222B(e^X,X,0,1)", "1.71828182846"},
    {"Reciprocal", u"\u222B(1/X,X,1,2)", "0.69314718056"},
    {"Root", u"\u222B(\u221AX,X,0,1)", "0.666666666667"},
    {"ArcTangent", u"\u222B(1/(1+X^2),X,0,1)", "0.785398163397"},
    {"Gaussian", u"\u222B(e^(-X^2),X,0,1)", "0.746824132812"},
    {"ExpFunction", u"\u222B(EXP(X),X,0,1)", "1.71828182846"},
    // A is 3: the CAS reads the Home variable as its value.
    {"HomeVariable", u"\u222B(A*X,X,0,1)", "1.5"},
    {"OtherVariable", u"\u222B(3*T,T,0,2)", "6"},
    {"NoClosedForm", u"\u222B(SIN(X)/(X+1)+X^X,X,0.5,2)", "3.03948973957"},
    {"HighPower", u"\u222B(X^20,X,0,1.5)", "237.518337863"},
    {"NormalDensity", u"\u222B(NORMALD(X),X,-1,1)", "0.682689492137"},
    // A test on the variable is kept until the variable is known, whatever
    // the Home variable of that name holds.
    {"StepByIfte", u"\u222B(IFTE(X<1,0,1),X,0,2)", "1", u"X:=5"},
    {"StepByPiecewise", u"\u222B(PIECEWISE(X<1,0,1),X,0,2)", "1"},
    {"Abs", u"\u222B(ABS(X),X,-1,1)", "1"},
    {"Floor", u"\u222B(FLOOR(X),X,0,3)", "3"},
    {"Max", u"\u222B(MAX(X,1),X,0,2)", "2.5"},
    {"Singular", u"\u222B(1/\u221AX,X,0,1)", "2"},
    // In degrees the integrand's sine is the calculator's.
    {"SineInDegrees", u"\u222B(SIN(X),X,0,180)", "114.591559026", u"HAngle:=1"},
    {"LineInDegrees", u"\u222B(3*X,X,0,2)", "6", u"HAngle:=1"},
    // The inner integral's variable is its own; the outer one is a factor.
    {"Nested", u"\u222B(\u222B(X*T,T,0,1),X,0,1)", "0.25"},
    {"NestedWider", u"\u222B(\u222B(X*T,T,0,1),X,0,2)", "1"},
    // Values the calculator holds beyond the range of doubles.
    {"BeyondDoubles", u"\u222B(X,X,0,1E200)", "5\xE1\xB4\x87" "399"},
    {"ExponentialBeyondDoubles", u"\u222B(e^X,X,0,1000)", "1.97007111402\xE1\xB4\x87" "434"},
    // Infinite bounds reach the CAS as its infinities.
    {"ToInfinity", u"\u222B(1/X^2,X,1,\u221E)", "1"},
    {"DecayToInfinity", u"\u222B(e^(-X),X,0,\u221E)", "1"},
    {"FromMinusInfinity", u"\u222B(1/X^2,X,-\u221E,-1)", "1"},
    // Home variables reach the CAS as their values, so their integrals are
    // exact; the integration variable stays the variable.
    {"HomeVariableExact", u"\u222B(A*X,X,0,2)", "6"},
    {"StepWithHomeVariable", u"\u222B(IFTE(X<1,A,X),X,0,2)", "4.5"},
    {"StepWithStoredVariable", u"\u222B(IFTE(X<1,A,X),X,0,2)", "3.5", u"A:=2"},
    {"HomeVariableNamedLikeTheVariable", u"\u222B(X*T,T,0,2)", "10", u"X:=5"},
    {"NestedWithHomeVariable", u"\u222B(\u222B(A*T,T,0,1),X,0,2)", "3"},
    {"SumWithHomeVariable", u"\u222B(\u03A3(A*X^K,K,0,2),X,0,1)", "5.5"},
    // A step of the sign integrates piece by piece.
    {"Sign", u"\u222B(SIGN(X),X,-1,2)", "1"},
    {"SignOfSine", u"\u222B(SIGN(SIN(X)),X,-1,2)", "1"},
    // A complex integrand has a complex integral.
    {"Complex", u"\u222B(i*X,X,0,1)", "0.5*\xEE\x80\x83"},
    {"ComplexParts", u"\u222B((1+2*i)*X,X,0,2)", "2+4*\xEE\x80\x83"},
    // An element of a list or a matrix is the element, not the whole.
    {"ListElementFactor", u"\u222B(X*L1(1),X,0,2)", "4", u"L1:={2,3}"},
    {"ListElementTerm", u"\u222B(L1(1)+X,X,0,2)", "6", u"L1:={2,3}"},
    {"ListElementWithSine", u"\u222B(SIN(X)*L1(1),X,0,\u03C0)", "4", u"L1:={2,3}"},
    {"ListElementAlone", u"\u222B(L1(2),X,0,1)", "3", u"L1:={2,3}"},
    {"ListElementByVariable", u"\u222B(L1(A-1)*X,X,0,1)", "1.5", u"L1:={2,3}"},
    {"MatrixElement", u"\u222B(X*M1(2,2),X,0,2)", "8", u"M1:=[[1,2],[3,4]]"},
    {"MissingListElement", u"\u222B(X*L9(1),X,0,2)", "Error: Invalid input", u"L9:={}"},
    // A test against a Home variable is the test against its value.
    {"IfteAgainstVariable", u"\u222B(IFTE(X<A,1,0),X,0,5)", "2", u"A:=2"},
    {"PiecewiseAgainstVariable", u"\u222B(PIECEWISE(X<A,1,0),X,0,5)", "2", u"A:=2"},
    // A complex integral the CAS finds exactly is shown exactly.
    {"ComplexExponentialHalfTurn", u"\u222B(e^(i*X),X,0,\u03C0)", "2*\xEE\x80\x83"},
    // Home's π/2 is 1.5707963268, whose cosine is -5.1E-12: the imaginary
    // part is the integral to that bound, as the sine's real integral is.
    {"ComplexExponentialQuarterTurn", u"\u222B(e^(i*X),X,0,\u03C0/2)", "1+1.00000000001*\xEE\x80\x83"},
    {"SineToQuarterTurn", u"\u222B(SIN(X),X,0,\u03C0/2)", "1.00000000001"},
    // An integral that grows without bound has no value.
    {"DivergentToInfinity", u"\u222B(1/X,X,1,\u221E)", "Error: \xE2\x88\x9E result"},
    {"DivergentWithVariable", u"\u222B(A*X^2,X,0,\u221E)", "Error: \xE2\x88\x9E result"},
    {"DivergentDownToInfinity", u"\u222B(-1/X,X,1,\u221E)", "Error: \xE2\x88\x9E result"},
    {"DivergentInSum", u"\u222B(1/X,X,1,\u221E)+1", "Error: \xE2\x88\x9E result"},
    // An integrand the calculator integrates itself whose last estimates
    // still disagree (a jump it cannot place) has the integrator's best
    // value at its last level, short of 12 digits (1, 2 and 1 exactly).
    {"UnsettledJump", u"\u222B(X^2>1,X,0,2)", "0.999979086504"},
    {"UnsettledJumps", u"\u222B(X^2>1,X,-2,2)", "1.99999191207"},
    {"UnsettledStep", u"\u222B(X>0,X,-1,1)", "0.999979086504"},
    // A divergent integral is no number.
    {"DivergentTangent", u"\u222B(TAN(X),X,0,\u03C0)", "Error: Invalid input"},
    {"DivergentPole", u"\u222B(1/(X-1),X,0,2)", "Error: Invalid input"},
    {"DivergentReciprocal", u"\u222B(1/X,X,-1,1)", "Error: Invalid input"},
};

std::string IntegralCaseName(const testing::TestParamInfo<TIntegralCase> &info) { return info.param.name; }

class IntegralValues : public HomeJourneyCalculator, public testing::WithParamInterface<TIntegralCase> {
};

TEST_P(IntegralValues, HomeShowsTheCorrectlyRoundedValue)
{
    const TIntegralCase &c = GetParam();
    Entered(u"A:=3");
    if (c.setup)
        Entered(c.setup);
    EXPECT_EQ(Entered(c.line), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Integral, IntegralValues, testing::ValuesIn(kIntegralCases), IntegralCaseName);

} // namespace
