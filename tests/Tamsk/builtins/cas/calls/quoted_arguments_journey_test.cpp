// CAS commands called on Home of a calculator started as the desktop starts
// one, with quoted arguments: a quoted argument is the expression itself,
// kept from evaluation (its X stays the name, whatever the Home variable
// holds), never a call of QUOTE that the CAS is left with; and the
// calculator's ∞ is the CAS's infinity. A quoted store is refused, never
// run. An integral inside another keeps its variable apart from the outer
// one, whatever the Home variables of both hold, and an inner integral of
// three arguments (its constant last) keeps its integrand.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TQuotedCase {
    const char *name;
    const char16_t *line; // entered on Home
    const char *shown;    // what Home shows
};

void PrintTo(const TQuotedCase &c, std::ostream *out) { *out << c.name; }

const TQuotedCase kQuotedCases[] = {
    {"IntegrateQuoted", u"int('X^2','X',0,1)", "1/3"},
    {"IntegrateQuotedIntegrand", u"int('X^2',X,0,1)", "1/3"},
    {"LimitQuoted", u"limit('1/X',X,\u221E)", "0"},
    {"LimitToInfinity", u"limit(1/X,X,\u221E)", "0"},
    {"FactorQuoted", u"factor('X^2-1')", "(X-1)*(X+1)"},
    {"ExpandQuoted", u"expand('(X+1)^2')", "X^2+2*X+1"},
    {"NestedIntegrals", u"int(int(X,X,0,Y),Y,0,1)", "1/6"},
    {"NestedIntegralsOfProduct", u"int(int(X*Y,X,0,Y),Y,0,1)", "1/8"},
    {"NestedIntegralsInT", u"int(int(T,T,0,Y),Y,0,1)", "1/6"},
    {"NestedIntegralsQuoted", u"int('int(X,X,0,Y)',Y,0,1)", "1/6"},
    {"NestedIntegralWithConstant", u"int(int(X*Y,X,1),Y,0,1)", "1"},
    {"NestedIntegralWithConstantQuoted", u"int('int(X*Y,X,1)',Y,0,1)", "1"},
    {"NestedIntegralWithConstantInCasText", u"CAS(\"int(int(X*Y,X,1),Y,0,1)\")", "1"},
    {"NestedIntegralWithPrivateUseCharacter", u"CAS(\"int(int(X*Y,X,0\uF42CY),Y,0,1)+int(X^2,X,0,1)\")", "1/3"},
};

std::string QuotedCaseName(const testing::TestParamInfo<TQuotedCase> &info) { return info.param.name; }

class HomeCasCalls : public HomeJourneyCalculator {
};

class QuotedArguments : public HomeCasCalls, public testing::WithParamInterface<TQuotedCase> {};

TEST_P(QuotedArguments, HomeShowsTheCommandsAnswer)
{
    const TQuotedCase &c = GetParam();
    EXPECT_EQ(Entered(c.line), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Home, QuotedArguments, testing::ValuesIn(kQuotedCases), QuotedCaseName);

struct TQuotedStoreCase {
    const char *name;
    const char16_t *line;  // entered on Home after A:=2 and B:=0
    const char16_t *store; // the variable the quoted store names
    const char *kept;      // what it still holds
};

void PrintTo(const TQuotedStoreCase &c, std::ostream *out) { *out << c.name; }

const TQuotedStoreCase kQuotedStoreCases[] = {
    {"Integral", u"{A:=2,int('A:=5',X,0,1),A}", u"A", "2"},
    {"Limit", u"{B:=0,limit('B:=X+1',X,0),B}", u"B", "0"},
    {"Sum", u"{B:=0,sum('B:=K',K,1,3),B}", u"B", "0"},
    {"InsideTheExpression", u"int('X+(B:=7)',X,0,1)", u"B", "0"},
    {"InInnerIntegral", u"int('int(A:=5,X,0,1)',Y,0,1)", u"A", "2"},
};

std::string QuotedStoreCaseName(const testing::TestParamInfo<TQuotedStoreCase> &info) { return info.param.name; }

class QuotedStores : public HomeCasCalls, public testing::WithParamInterface<TQuotedStoreCase> {};

TEST_P(QuotedStores, AreRefusedAndNeverRun)
{
    const TQuotedStoreCase &c = GetParam();
    Entered(u"A:=2");
    Entered(u"B:=0");
    EXPECT_EQ(Entered(c.line), "Error: Bad argument type");
    EXPECT_EQ(Entered(c.store), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Home, QuotedStores, testing::ValuesIn(kQuotedStoreCases), QuotedStoreCaseName);

} // namespace
