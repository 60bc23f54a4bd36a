// Comparisons and logical operators through the parser and the interpreter,
// and the equality test that other built-ins share.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

namespace {

using ComparisonOperators = BuiltinFixture;

// Evaluates comparisons, logical operators and MOD from source text, and calls handlers directly
// for the undefined value. Links of one family form a chain in which each link must hold, so 3<2<5
// is 0, though (3<2)<5 would be 1. Mixed directions are worked from left to right: 1<3>2 is 1>2,
// hence 0. Two integers answer with an integer in the left one's format, other pairs of numbers
// with a real.
TEST_F(ComparisonOperators, ChainsLinkOnlyOneFamily)
{
    CheckTable({
        {u"1<2<3", "1"},
        {u"3<2<5", "0"},
        {u"1<3>2", "0"},
        {u"5>3≥3", "1"},
        {u"A:=2;1<A<5", "1"},
        {u"A:=7;1<A<5", "0"},
    });
    // The second link of a false chain is never evaluated: 2<"A" would fail.
    EXPECT_EQ(Eval(u"3<2<\"A\""), "0");
    EXPECT_EQ(Eval(u"1<2<\"A\""), "error 47");
}

// Strings order by character code, so B (66) comes before a (97), and a prefix comes before the
// longer string. A signed −1 is not below an unsigned 0: its 8 bits read as 255.
TEST_F(ComparisonOperators, OrdersByType)
{
    CheckTable({
        {u"\"B\"<\"a\"", "1"},
        {u"\"abc\"<\"abd\"", "1"},
        {u"\"ab\"<\"abc\"", "1"},
        {u"#5h<#3h", "#0h"},
        {u"#-1:-8d<#0:-8d", "#1:-8d"},
        {u"#-1:-8d<#0:8d", "#0:-8d"},
        {u"#3h<5", "1"},
        {u"1_m<101_cm", "1"},
        {u"1_m<1_s", "error 65"},
        {u"\"A\"<1", "error 47"},
    });
}

// Lists compare element by element and must be of equal length, while matrices give a single
// answer.
TEST_F(ComparisonOperators, EqualityAndInequality)
{
    CheckTable({
        {u"#Fh==15", "1"},
        {u"#Fh≠#F0h", "#1h"},
        {u"1_m==100_cm", "1"},
        {u"1_m==1_s", "error 65"},
        {u"20_°C==20_°C", "error 24"},
        {u"\"A\"==1", "error 47"},
        {u"[[1,2]]==[[1,2]]", "1"},
        {u"[[1,2]]≠[[1,3]]", "1"},
        {u"\"A\"<>\"A\"", "0"},
        {u"{1,2}=={1,3}", "{1,0}"},
        {u"{1,2}=={1,2,3}", "error 45"},
        {u"'X'=3", "X=3"},
        {u"2=2", "1"},
    });
}

// Against a number, both == and ≠ answer 0, so one cannot be replaced by the negation of the
// other.
TEST_F(ComparisonOperators, UndefinedEqualsOnlyItself)
{
    TRealObj undefined{{0, ObjReal, KindUndefined}, 0, 0};
    TVexaObj *u = Obj(&undefined);
    EXPECT_EQ(CompareObjects(u, u), 0);
    EXPECT_EQ(Call(u"==", {u, u}), "1");
    EXPECT_EQ(Call(u"==", {u, StaticReal(5)}), "0");
    EXPECT_EQ(Call(u"≠", {u, StaticReal(5)}), "0");
}

// Reals count just as zero or nonzero, while integers work bit by bit: 1100 and 1010 give 1000,
// 1110 and 0110.
TEST_F(ComparisonOperators, LogicalOperators)
{
    CheckTable({
        {u"NOT(-2)", "0"},
        {u"NOT(0)", "1"},
        {u"2 AND 0", "0"},
        {u"-1 AND 3", "1"},
        {u"0 OR 0", "0"},
        {u"1 XOR 1", "0"},
        {u"0 XOR 5", "1"},
        {u"#Ch AND #Ah", "#8h"},
        {u"#Ch OR #Ah", "#Eh"},
        {u"#Ch XOR #Ah", "#6h"},
        {u"NOT(#0:8h)", "#FF:8h"},
        {u"\"a\" AND 1", "error 47"},
    });
    // Code-unit-wise: the shorter string counts as NUL units.
    EXPECT_EQ(Eval(u"SIZE(\"AB\" OR \"ABCD\")"), Eval(u"SIZE(\"ABCD\")"));
    // The letters a and b already contain the bit of the space, so they stay; C and D meet NUL and
    // pass unchanged.
    EXPECT_EQ(Eval(u"\"ab\" OR \"  CD\""), "\"abCD\"");
}

// For reals the quotient is rounded down: 7/−3 gives −3, and 7−9 is −2. Signed integers drop the
// fraction instead, so −7 MOD 3 is −7+6=−1 there.
TEST_F(ComparisonOperators, ModTakesTheSignOfTheDivisor)
{
    CheckTable({
        {u"7 MOD -3", "−2"},
        {u"-7 MOD 3", "2"},
        {u"5 MOD 0", "5"},
        {u"0 MOD 4", "0"},
        {u"#-7:-8d MOD #3:-8d", "#−1:-8d"},
        {u"#7h MOD #0h", "#7h"},
        {u"[[5,7]] MOD 3", "[[2,1]]"},
        {u"\"A\" MOD 3", "error 47"},
    });
}

} // namespace
