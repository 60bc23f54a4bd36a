// A user function written into an analysis of either statistics app: it is
// stored as an expression of the app's variable X; every other value keeps
// its ordinary path.
#include "tests/Tamsk/apps/stats/one_var/stat1_test_support.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TUserFunctionCase {
    const char16_t *value;    // what is written into the analysis
    const char16_t *result;   // the store's result
    const char16_t *slot;     // the first slot afterwards
    const char16_t *checked;  // the analysis's check afterwards
};

// The same cases for S1 and H1: the result, what the analysis's first slot
// then holds (read as the first item of its list) and whether it is checked.
const TUserFunctionCase kUserFunctionCases[] = {
    // A user function of one parameter, named X or not: its body in X.
    {u"CAS(\"x->x^2+1\")", u"X^2+1", u"X^2+1", u"1"},
    {u"CAS(\"t->2*t-A\")", u"2*X-A", u"2*X-A", u"1"},
    {u"CAS(\"X->X+2\")", u"X+2", u"X+2", u"1"},
    // The whole body is the parameter: the variable itself.
    {u"CAS(\"u->u\")", u"X", u"X", u"1"},
    // A function the CAS keeps under a name.
    {u"g", u"X^3+1", u"X^3+1", u"1"},
    // A plain expression and a number go in as they are.
    {u"'B*2'", u"B*2", u"B*2", u"1"},
    {u"\"B+1\"", u"B+1", u"B+1", u"1"},
    {u"7", u"7", u"7", u"1"},
    // No definition: the slot and the check are kept.
    {u"[[1,2]]", u"Error 47", u"7", u"1"},
    // Several parameters are no function of X: stored as they are.
    {u"CAS(\"(a,b)->a+b\")", u"program({a,b},[0,0],a+b)", u"program({a,b},[0,0],a+b)", u"1"},
    // An empty string clears the slot and unchecks the analysis.
    {u"\"\"", u"\"\"", u"\"\"", u"0"},
};

void RunCases(const std::u16string &analysis)
{
    ASSERT_EQ(stat2_test::Run(u"CAS(\"g(s):=s^3+1\")"), u"program(s,0,s^3+1)");
    for (const TUserFunctionCase &c : kUserFunctionCases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        EXPECT_EQ(stat2_test::Run((analysis + u":=" + c.value).c_str()), c.result);
        const std::u16string list = stat2_test::Run(analysis.c_str());
        EXPECT_EQ(list.rfind(u"{" + std::u16string(c.slot) + u",", 0), 0u) << std::string(list.begin(), list.end());
        EXPECT_EQ(stat2_test::Run(u"ISCHECK(1)"), c.checked);
    }
    // The CAS keeps its variables for the whole process.
    stat2_test::Run(u"CAS(\"purge(g)\")");
    EXPECT_EQ(stat2_test::Run(u"CAS(\"g\")"), u"g");
}

} // namespace

class Stat2UserFunctionTest : public Stat2Test {};
class Stat1UserFunctionTest : public Stat1Test {};

TEST_F(Stat2UserFunctionTest, AUserFunctionGoesIntoXAsAnExpressionOfX) { RunCases(u"S1"); }

TEST_F(Stat1UserFunctionTest, AUserFunctionGoesIntoTheDataAsAnExpressionOfX) { RunCases(u"H1"); }
