// MAKELIST, ITERATE, Σ, EVALLIST, EXECON and the where operator through the
// parser and the interpreter: the values over their ranges, the counts they
// refuse, errors raised by a pass (nothing left behind), variables left
// untouched, and EXECON's element texts reading back as the same values.
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using IteratingBuiltins = BuiltinFixture;

TEST_F(IteratingBuiltins, MakeListOverRanges)
{
    CheckTable({
        {u"MAKELIST(X^2,X,1,5)", "{1,4,9,16,25}"},
        {u"MAKELIST(X^2,X,5,1)", "{25,16,9,4,1}"},
        {u"MAKELIST(X,X,5,1,1)", "{}"},
        {u"MAKELIST(X,X,1,5,0)", "{}"},
        {u"MAKELIST(X,X,1,3)", "{1,2,3}"},
        // The value that stands for X moves on in place: results keep theirs.
        {u"MAKELIST(X,X,11,13)", "{11,12,13}"},
        {u"MAKELIST({X},X,11,12)", "{{11},{12}}"},
        {u"MAKELIST(QUOTE(X+1),X,11,12)", "{11+1,12+1}"},
        {u"MAKELIST(X,X,0,1,0.1)", "{0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1}"},
        // Each value is the previous one plus the increment, rounded.
        {u"MAKELIST(X,X,1,2,1/3)", "{1,1.33333333333,1.66666666666,1.99999999999}"},
        {u"MAKELIST(X,X,1,1.5,1)", "{1}"},
        {u"MAKELIST(7,X,1,3)", "{7,7,7}"},
        {u"MAKELIST({X,X+1},X,1,2)", "{{1,2},{2,3}}"},
        {u"MAKELIST(X^2+X,X,11,13)", "{132,156,182}"},
        {u"SIZE(MAKELIST(X,X,1,10000))", "10000"},
        {u"MAKELIST(X,X,1,10001)", "error 38"},
        {u"MAKELIST(X,X,\"a\",3)", "error 47"},
        {u"MAKELIST(X,X,1,3,{1})", "error 47"},
        {u"MAKELIST(X,5,1,3)", "error 47"},
        {u"MAKELIST(1/(X-2),X,1,3)", "error 4"},
    });
}

TEST_F(IteratingBuiltins, LoopVariablesKeepTheirValues)
{
    CheckTable({
        {u"X:=7;MAKELIST(X,X,1,3);X", "7"},
        {u"ITERATE(X+1,X,1,3);X", "7"},
        {u"Σ(X,X,1,3);X", "7"},
    });
}

// The value of text, parsed, with argument i of its outer call replaced by
// value (a number no text gives).
std::string EvalWithArgument(const char16_t *text, int i, TVexaObj *value)
{
    TVexaObj *tree = ParseText(text, nullptr);
    RetainObject(tree);
    RetainObject(value);
    ReleaseObjectRef(CallArgs(tree)[i]);
    CallArgs(tree)[i] = value;
    TVexaObj *result = EvalObjectWith(tree, EvalFlagNoInteraction, 100000);
    RetainObject(result);
    const std::string shown = IsErrorObject(result) ? "error " + std::to_string(ErrorObjectCode(result)) : "value";
    ReleaseObjectRef(result);
    ReleaseObjectRef(tree);
    return shown;
}

TVexaObj *RealObjectOf(const TBcdReal &x)
{
    TVexaObj *real = NewRealFromInt(5, true);
    auto *r = As<TRealObj>(real);
    r->head.extra = static_cast<std::uint8_t>(x.kind);
    r->exponent = x.exponent;
    r->mantissa = x.mantissa;
    return real;
}

TEST_F(IteratingBuiltins, RangesWithoutAFiniteCountAreRefused)
{
    // An infinite end has no count of values: refused, not taken for none.
    EXPECT_EQ(EvalWithArgument(u"MAKELIST(X,X,1,2)", 3, RealObjectOf(RealPlusInfinityShown)), "error 38");
    EXPECT_EQ(EvalWithArgument(u"MAKELIST(X,X,1,2,1)", 3, RealObjectOf(RealMinusInfinityShown)), "error 38");
    EXPECT_EQ(EvalWithArgument(u"Σ(X,X,1,2)", 3, RealObjectOf(RealPlusInfinityShown)), "error 24");
    // An undefined start is refused before the first pass.
    EXPECT_EQ(EvalWithArgument(u"MAKELIST(X,X,1,2)", 2, RealObjectOf(RealUndefined)), "error 56");
    EXPECT_EQ(EvalWithArgument(u"Σ(X,X,1,2)", 2, RealObjectOf(RealUndefined)), "error 56");
}

TEST_F(IteratingBuiltins, PassesThatStoreKeepTheirOwnValues)
{
    EXPECT_EQ(Eval(u"MAKELIST(A:=X,X,11,13)"), "{11,12,13}");
    EXPECT_EQ(Eval(u"A"), "13");
    EXPECT_EQ(Eval(u"Σ(B:=X^2,X,11,13);B"), "169");
}

TEST_F(IteratingBuiltins, IterateAppliesTheExpressionToItsValue)
{
    CheckTable({
        {u"ITERATE(X/2,X,8,3)", "1"},
        {u"ITERATE(X/2,X,8,0)", "8"},
        {u"ITERATE(X*2,X,1,10)", "1024"},
        {u"ITERATE(X+{1,2},X,{0,0},2)", "{2,4}"},
        {u"SIZE(ITERATE(X,X,1,1000))", "1"},
        {u"ITERATE(X,X,1,1001)", "error 24"},
        {u"ITERATE(X,X,1,-1)", "error 24"},
        {u"ITERATE(X,X,1,1.5)", "error 47"},
        {u"ITERATE(X,5,1,2)", "error 47"},
        {u"ITERATE(1/(X-1),X,2,2)", "error 4"},
    });
}

TEST_F(IteratingBuiltins, SigmaSumsLeftToRight)
{
    CheckTable({
        {u"Σ(X,X,1,100)", "5050"},
        {u"Σ(X,X,100,1)", "5050"},
        {u"Σ(X^2,X,11,13)", "434"},
        {u"Σ(X^2,X,3,3)", "9"},
        {u"Σ(2,X,1,4)", "8"},
        {u"Σ(X*{1,2},X,1,3)", "{6,12}"},
        {u"Σ(\"a\",X,1,2)", "\"0aa\""},
        {u"Σ(X,X,1,2.5)", "error 24"},
        {u"Σ(X,X,\"a\",2)", "error 47"},
        {u"Σ(X,5,1,2)", "error 47"},
        {u"Σ(1/(X-2),X,1,3)", "error 4"},
        // A sum that runs past the step budget stops there.
        {u"Σ(X,X,1,10^7)", "error 66"},
    });
}

TEST_F(IteratingBuiltins, EvalListEvaluatesEachItem)
{
    CheckTable({
        {u"{}", "{}"},
        {u"{1+1,2*3}", "{2,6}"},
        {u"{1,1/0,3}", "error 4"},
    });
}

TEST_F(IteratingBuiltins, ExeconOverListsAndMatrices)
{
    CheckTable({
        {u"EXECON(\"&1+1\",{1,2,3})", "{2,3,4}"},
        {u"EXECON(\"&2-&1\",{1,4,9})", "{3,5}"},
        {u"EXECON(\"&1+&2\",{1,2,3},{10,20})", "{11,22}"},
        {u"EXECON(\"&12*&2\",{1,2,3},{10,20})", "{20,60}"},
        {u"EXECON(\"&1*2\",[[1,2],[3,4]])", "[[2,4],[6,8]]"},
        {u"EXECON(\"&2-&1\",[1,4,9])", "[3,5]"},
        {u"EXECON(\"&1+&2\",[1,2],{10,20})", "{11,22}"},
        {u"EXECON(\"IF &1>1 THEN {&1} ELSE &1 END\",[1,2])", "{1,{2}}"},
        {u"EXECON(\"&1\",{-1.23456789012,1E-300})", "{\u22121.23456789012,1\u1D07\u2212300}"},
        {u"EXECON(\"&1\",{\"a\"\")+1\"})", "{\"a\"\")+1\"}"},
        {u"EXECON(\"&1\",{\"x\"})", "{\"x\"}"},
        {u"EXECON(\"&1\",{\"1+1\",\"\"})", "{\"1+1\",\"\"}"},
        {u"EXECON(\"SIZE(&1)\",{{1,2},{}})", "{2,0}"},
        {u"EXECON(\"&0\",{1,2})", "error 24"},
        {u"EXECON(\"&3\",{1},{2})", "error 24"},
        {u"EXECON(\"1+&\",{1})", "error 24"},
        {u"EXECON(\"&5\",{1,2})", "error 24"},
        {u"EXECON(5,{1})", "error 24"},
        {u"EXECON(\"&1\",5)", "error 24"},
        {u"EXECON(\"1/(&1-2)\",{1,2,3})", "error 4"},
    });
}

TEST_F(IteratingBuiltins, ExeconMatrixTurnsComplex)
{
    complexResults = true;
    CheckTable({{u"EXECON(\"√(&1)\",[4,-4])", "[2,2*\uE003]"}});
}

TEST_F(IteratingBuiltins, WhereSubstitutesThenEvaluates)
{
    CheckTable({
        {u"X^2|X=3", "9"},
        {u"X^2|3", "error 24"},
        {u"(X+Y)|{X=1,Y=2}", "3"},
        {u"(X+Y)|{X=Y,Y=2}", "4"},
        {u"X^2|(X=3)", "9"},
        {u"X|2=X", "error 24"},
        {u"X|{X=1,5}", "error 24"},
    });
}

} // namespace
