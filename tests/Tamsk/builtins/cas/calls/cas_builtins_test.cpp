// The built-ins computed by the CAS: RANK and RREF of matrices, and the
// inverse binomial and Poisson distributions against scipy's quantiles.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using CasBuiltins = CasFixture;

TEST_F(CasBuiltins, RankAndRref)
{
    // A list of matrices is answered matrix by matrix. The decimal RREF input is the integer one
    // divided by ten, so both reduce alike: row 2 less 4 times row 1 is [0,-3,-6], scaled to
    // [0,1,2], which turns row 1 into [1,0,-1].
    CheckTable({
        {u"RANK([[1,2],[2,4]])", "1"},
        {u"RANK([[1,2],[3,4]])", "2"},
        {u"RANK([[0,0],[0,0]])", "0"},
        {u"RANK([[1,2,3],[4,5,6],[7,8,9]])", "2"},
        {u"RANK([[0.1,0.2],[0.3,0.4]])", "2"},
        {u"RREF([[1,2],[3,4]])", "[[1,0],[0,1]]"},
        {u"RREF([[1,2,3],[4,5,6]])", "[[1,0,−1],[0,1,2]]"},
        {u"RREF([[2,4],[1,2]])", "[[1,2],[0,0]]"},
        {u"RREF([[0.1,0.2,0.3],[0.4,0.5,0.6]])", "[[1,0,−1],[0,1,2]]"},
        {u"RANK(5)", "error 47"},
        {u"RREF(\"m\")", "error 47"},
        {u"RANK({[[1,2],[2,4]],[[1,0],[0,1]]})", "{1,2}"},
    });
}

TEST_F(CasBuiltins, InverseDistributionsAgreeWithScipy)
{
    const auto lines = ReadDataLines("cas_icdf_golden.txt");
    // The exact count stops a short or empty file from passing with fewer checks.
    ASSERT_EQ(lines.size(), 80u);
    for (const std::string &line : lines) {
        std::istringstream in(line);
        std::string name, a, b, c, expected;
        in >> name >> a >> b;
        std::string call = name + "(" + a + "," + b;
        // Binomial lines hold one more argument before the answer; reading it for the others would
        // swallow their answer.
        if (name == "BINOMIAL_ICDF") {
            in >> c;
            call += "," + c;
        }
        in >> expected;
        call += ")";
        EXPECT_EQ(Eval(Latin1ToUtf16(call).c_str()), expected) << line;
    }
}

TEST_F(CasBuiltins, InverseDistributionErrors)
{
    // A probability outside 0 to 1 is refused like a string or matrix argument, while the integer
    // #3h is taken as the mean 3.
    CheckTable({
        {u"BINOMIAL_ICDF(10,0.5,\"t\")", "error 24"},
        {u"POISSON_ICDF([[1]],0.5)", "error 24"},
        {u"POISSON_ICDF(#3h,0.5)", "3"},
        {u"BINOMIAL_ICDF(10,0.5,1.5)", "error 24"},
        {u"POISSON_ICDF(3,-0.5)", "error 24"},
    });
}

} // namespace
