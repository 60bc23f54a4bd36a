// Symbolic differentiation rule by rule: each row of the built-in table that
// carries a rule, differentiated without evaluation and shown as the printer
// writes the tree it builds; then with evaluation at known values, the sign
// rules, the sum, where and derivative rules, user functions and app
// functions, and trees too deep to walk.
#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/functions/derivative_rules.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DerivativeRules : public BuiltinFixture {
protected:
    // The derivative of expression with respect to X (or the variable
    // named), as the printer writes it.
    std::string Derive(const char16_t *expression, bool noEvaluation, const char16_t *variable = u"X")
    {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(expression, &position);
        RetainObject(tree);
        TVexaObj *var = ParseText(variable, &position);
        RetainObject(var);
        TVexaObj *d = DifferentiateObject(tree, var, noEvaluation);
        RetainObject(d);
        const std::string shown = Shown(d);
        ReleaseObjectRef(d);
        ReleaseObjectRef(var);
        ReleaseObjectRef(tree);
        return shown;
    }
    void CheckRules(std::initializer_list<TEvalCase> cases, bool noEvaluation)
    {
        for (const TEvalCase &c : cases) {
            const int live = ObjRegistryLiveCount();
            EXPECT_EQ(Derive(c.text, noEvaluation), c.shown) << Narrow(c.text);
            EXPECT_EQ(ObjRegistryLiveCount(), live) << "objects left behind by " << Narrow(c.text);
        }
    }
};

TEST_F(DerivativeRules, EveryRuleBuildsItsTree)
{
    CheckRules({
        {u"5", "0"},
        {u"X", "1"},
        {u"Y", "0"},
        {u"π", "0"},
        {u"X+Y", "1"},
        {u"Y+X", "1"},
        {u"X .+ Y", "1"},
        {u"X-Y", "1"},
        {u"X .- Y", "1"},
        {u"Y−X", "-1"},
        {u"Y-X", "-1"},
        {u"X*Y", "Y"},
        {u"X .* X", "X+X"},
        {u"X/Y", "Y/Y²"},
        {u"1/X", "-1/X²"},
        {u"1 ./ X", "-1/X²"},
        {u"X .^ 2", "2*X^(2+\u22121)"},
        {u"X^3", "3*X^(3+\u22121)"},
        {u"2^X", "2^X*LN(2)"},
        {u"3 NTHROOT X", "3\uE004*X^(3\uE004+\u22121)+X^3\uE004*LN(X)*-(0/3²)"},
        {u"SIN(X)", "COS(X)"},
        {u"SIN(3)", "0"},
        {u"COS(X)", "-SIN(X)"},
        {u"TAN(X)", "SEC(X)²"},
        {u"COT(X)", "-CSC(X)²"},
        {u"SEC(X)", "TAN(X)*SEC(X)"},
        {u"CSC(X)", "-(COT(X)*CSC(X))"},
        {u"ASIN(X)", "1/√(1-X²)"},
        {u"ACOS(X)", "-(1/√(1-X²))"},
        {u"ATAN(X)", "1/(X²+1)"},
        {u"ACOT(X)", "-(1/(X²+1))"},
        {u"ASEC(X)", "1/(X²*√((X²-1)/X²))"},
        {u"ACSC(X)", "-(1/(X²*√((X²-1)/X²)))"},
        {u"SINH(X)", "COSH(X)"},
        {u"COSH(X)", "SINH(X)"},
        {u"TANH(X)", "COSH(X)\uE004²"},
        {u"ASINH(X)", "1/√(X²+1)"},
        {u"ACOSH(X)", "1/√(X²-1)"},
        {u"ATANH(X)", "1/(1-X²)"},
        {u"√(X)", "1/(2*√(X))"},
        {u"X\xE004", "-(1/X²)"},
        {u"X²", "2*X"},
        {u"-X", "-1"},
        {u"(X)", "1"},
        {u"LN(X)", "1/X"},
        {u"LOG(X)", "1/(2.30258509299*X)"},
        {u"EXP(X)", "EXP(X)"},
        {u"ALOG(X)", "2.30258509299*ALOG(X)"},
        {u"SIN(2*X)", "2*COS(2*X)"},
        {u"LOG(X,2)", "error 24"},
        {u"\"X\"", "error 24"},
        {u"{X}", "error 24"},
        {u"NOSUCHNAME(X)", "error 24"},
    }, true);
}

TEST_F(DerivativeRules, RowsWithoutSyntaxOfTheirOwn)
{
    // The internal rows: e^ and NTHROOT with its arguments the other way
    // round, which must give what NTHROOT(3, X) gives.
    const TBuiltinDesc *swapped = nullptr;
    for (const TBuiltinDesc &d : g_builtinTable)
        if (d.handler == NthRootSwappedHandler)
            swapped = &d;
    ASSERT_NE(swapped, nullptr);
    TVexaObj *x = NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0);
    RetainObject(x);
    const auto derive = [&](TVexaObj *node) {
        RetainObject(node);
        TVexaObj *d = DifferentiateObject(node, x, true);
        RetainObject(d);
        const std::string shown = Shown(d);
        ReleaseObjectRef(d);
        ReleaseObjectRef(node);
        return shown;
    };
    EXPECT_EQ(derive(NewCallNode2(swapped, x, StaticReal(3))), Derive(u"3 NTHROOT X", true));
    EXPECT_EQ(derive(NewCallNode(FindBuiltinByName(u"e^", 2), &x, 1)), "e^(X)");
    ReleaseObjectRef(x);
}

TEST_F(DerivativeRules, SumWhereAndDerivativeNodes)
{
    CheckRules({
        {u"Σ(X*K,K,1,3)", "\u03A3(K,K,1,3)"},
        {u"Σ(K,K,1,3)", "0"},
        {u"Σ(K,K,1,X)", "error 24"},
        {u"Σ(Y*K,K,1,3)", "0"},
        {u"SIN(X)|X=3", "COS(X)|X=3"},
        {u"SIN(X)|X==3", "COS(X)|X==3"},
        {u"SIN(X)|X", "error 24"},
        {u"∂(X^3,X)", "3*((3+\u22121)*X^(3+\u22121+\u22121))"},
    }, true);
    // With respect to the value that a where-binding gives a name.
    EXPECT_EQ(Derive(u"Y^2|Y=X", true), "2*Y^(2+\u22121)");
}

TEST_F(DerivativeRules, EvaluatedRulesGiveNumbers)
{
    CheckTable({{u"X:=2", "2"}, {u"Y:=3", "3"}});
    CheckRules({
        {u"SIN(X)", "\u22120.416146836547"},
        {u"X^3", "12"},
        {u"Y*X^2", "12"},
        {u"LN(X)", "0.5"},
        {u"ABS(2*X)", "2"},
        {u"ABS(-3*X)", "3"},
        {u"ABS(Y-X)", "\u22121"},
        {u"SIGN(X)", "0"},
        {u"ABS(X-2)", "error 24"},
        {u"SIGN(X-2)", "error 24"},
        {u"ABS(\"s\")", "error 47"},
    }, false);
}

} // namespace
