// The distribution functions through the parser: argument forms and order,
// the argument-count rule of the normal family, domain errors and
// non-real arguments.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <gtest/gtest.h>

namespace {

using DistributionBuiltins = BuiltinFixture;

TEST_F(DistributionBuiltins, ValuesAndArgumentOrder)
{
    CheckTable({
        {u"NORMALD(0)", "0.398942280401"},
        {u"NORMALD(1,2,1)", "0.199471140201"},
        {u"NORMALD_CDF(0)", "0.5"},
        {u"NORMALD_CDF(1.96)", "0.975002104852"},
        {u"NORMALD_CDF(10,2,12)", "0.841344746069"},
        {u"NORMALD_ICDF(0.5)", "0"},
        {u"NORMALD_ICDF(10,2,0.841344746069)", "12"},
        {u"BINOMIAL(10,3,0.5)", "0.1171875"},
        {u"BINOMIAL_CDF(10,0.5,3)", "0.171875"},
        {u"CHISQUARE(2,2)", "0.183939720586"},
        {u"CHISQUARE_CDF(2,2)", "0.632120558829"},
        {u"FISHER_CDF(1,1,1)", "0.5"},
        {u"POISSON(2,0)", "0.135335283237"},
        {u"POISSON_CDF(2,1)", "0.40600584971"},
        {u"STUDENT(1,0)", "0.318309886184"},
        {u"STUDENT_CDF(1,1)", "0.75"},
        {u"STUDENT_ICDF(1,0.75)", "1"},
        {u"NORMALD_CDF({0,10})", "{0.5,1}"},
    });
}

TEST_F(DistributionBuiltins, Errors)
{
    CheckTable({
        {u"NORMALD_CDF(1,2)", "error 45"},
        {u"NORMALD(1,2)", "error 45"},
        {u"NORMALD_ICDF(1,2)", "error 45"},
        {u"NORMALD(0,0,1)", "error 24"},
        {u"NORMALD(\"x\")", "error 24"},
        {u"BINOMIAL(10,3,1.5)", "error 24"},
        {u"BINOMIAL(10,11,0.5)", "error 24"},
        {u"BINOMIAL_CDF(10,\"p\",3)", "error 24"},
        {u"STUDENT(0,1)", "error 24"},
        {u"CHISQUARE(#2h,2)", "0.183939720586"},
    });
}

} // namespace
