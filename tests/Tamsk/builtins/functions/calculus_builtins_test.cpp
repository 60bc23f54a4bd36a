// The calculus built-ins through the parser and the interpreter: ∂ at a
// point and symbolically, FNROOT with its guesses and the solver's codes
// that come with a root, .+ of matrices and scalars, and ∫ by each of its
// three ways (the CAS's value, the CAS's pair of estimates, the calculator's
// own integrator) with a stand-in CAS.
#include "Tamsk/builtins/functions/calculus_builtins.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using CalculusBuiltins = BuiltinFixture;

TEST_F(CalculusBuiltins, DerivativeAtAPointLeavesTheVariableThere)
{
    CheckTable({
        {u"∂(X^2,X=3)", "6"},
        {u"X", "3"},
        {u"∂(X^3,X=2)", "12"},
        {u"∂(SIN(X),X=0)", "1"},
        {u"∂(ABS(2*X),X=1)", "2"},
        {u"∂(ABS(2*X),X=-1)", "\u22122"},
        {u"∂(SIGN(X),X=5)", "0"},
        {u"∂(ABS(X),X=0)", "error 24"},
        {u"∂(\"a\",X=1)", "error 24"},
        {u"∂(Y*X^2,X=2)", "0"},
    });
    // With a name the derivative is evaluated at the current value.
    CheckTable({{u"X:=5", "5"}, {u"∂(X^2,X)", "10"}, {u"∂(∂(X^3,X),X)", "30"}});
}

TEST_F(CalculusBuiltins, FnRootFindsRootsAndExplainsFailures)
{
    CheckTable({
        {u"FNROOT(X^2-2,X,1)", "1.41421356237"},
        {u"FNROOT(X^2-2,X,-1,-2)", "\u22121.41421356237"},
        {u"FNROOT(X^2=2,X,1)", "1.41421356237"},
        {u"FNROOT(X-3,X)", "3"},
        {u"FNROOT(X,X,{1,2})", "{0,0}"},
        {u"FNROOT(X^2-2,5)", "error 47"},
        {u"FNROOT(X^2-2,X,\"a\")", "error 47"},
        {u"FNROOT(X^2-2,X,1,\"a\")", "error 47"},
        {u"FNROOT(5,X)", "error 42"},
        // The codes that come with a root.
        {u"FNROOT(X^2+1,X,1)", "{Error: Extremum found,0}"},
        {u"FNROOT(TAN(X),X,1,2)", "{Error: Pole found,1.5707963268}"},
        {u"FNROOT(1/(X-0.5),X,0,1)", "{Error: Gap found,0.499999999999,0.500000000001}"},
        // Where the expression has no real value it is undefined, not zero.
        {u"FNROOT(LN(X),X,-1)", "error 40"},
        {u"FNROOT(√(X^2-1)*SIGN(X),X,-2,2)", "1"},
    });
}

TEST_F(CalculusBuiltins, SolveExpressionLeavesTheVariableAlone)
{
    CheckTable({{u"X:=7", "7"}, {u"FNROOT(X^2-4,X,1)", "2"}, {u"X", "7"}});
}

TEST_F(CalculusBuiltins, ElementAddOfMatricesAndScalars)
{
    CheckTable({
        {u"[[1,2],[3,4]].+1", "[[2,3],[4,5]]"},
        {u"1 .+ [[1,2],[3,4]]", "[[2,3],[4,5]]"},
        {u"1 .+ 2", "3"},
        {u"[[1,2]].+[[3,4]]", "[[4,6]]"},
        {u"\"a\".+\"b\"", "\"ab\""},
    });
}

// A stand-in CAS whose numeric evaluation answers a fixed object and keeps
// the text of the last tree it was asked about.
TVexaObj *g_casAnswer = nullptr;
std::string g_casAsked;

TVexaObj *AnswerFixed(const TVexaObj *object)
{
    char16_t *text = ObjectToNewTextStd(object);
    g_casAsked = Narrow(text);
    std::free(text);
    return g_casAnswer ? CopyObject(g_casAnswer) : nullptr;
}

class IntegralPaths : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        m_savedCas = CasServices();
        TCasServices cas;
        cas.evaluateNumerically = AnswerFixed;
        SetCasServices(cas);
    }
    void TearDown() override
    {
        // The services the firmware's hooks installed at load, which the
        // suites after this one use.
        SetCasServices(m_savedCas);
        ReleaseObjectRef(g_casAnswer);
        g_casAnswer = nullptr;
        BuiltinFixture::TearDown();
    }
    void Answer(const char16_t *text)
    {
        ReleaseObjectRef(g_casAnswer);
        g_casAnswer = EvalValue(text);
    }

private:
    TCasServices m_savedCas;
};

TEST_F(IntegralPaths, TheCasValueIsTakenAsItIs)
{
    Answer(u"42");
    EXPECT_EQ(Eval(u"∫(X^2,X,0,3)"), "42");
    EXPECT_EQ(g_casAsked, "\u222B(X^2,X,0,3)");
}

TEST_F(IntegralPaths, TwoEstimatesAreTakenWhenTheyAgree)
{
    struct TPairCase {
        const char16_t *answer;
        const char *shown;
    };
    for (const TPairCase &c : {
             TPairCase{u"[[7.123456789,7.1234567891]]", "7.123456789"},   // agree in nine digits: the CAS's
             TPairCase{u"[[7,7]]", "7"},
             TPairCase{u"[[7.12345,7.12346]]", "9"},                       // they differ: the own integrator
             TPairCase{u"[[1,2,3]]", "error 24"},
             TPairCase{u"\"no\"", "error 24"},
         }) {
        Answer(c.answer);
        EXPECT_EQ(Eval(u"∫(X^2,X,0,3)"), c.shown) << Narrow(c.answer);
    }
}

TEST_F(IntegralPaths, WithoutCasTheOwnIntegratorRuns)
{
    SetCasServices(TCasServices{});
    CheckTable({
        {u"X:=5", "5"},
        {u"∫(X^2,X,0,3)", "9"},
        {u"X", "5"},
        {u"∫(Y^2,Y,0,3)", "9"},
        {u"∫(X,X,0,\"a\")", "error 24"},
    });
}

} // namespace
