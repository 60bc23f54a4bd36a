// On a calculator started as the desktop starts one, a command that
// evaluates its own arguments answers what its argument answers: a refusal
// that a program caught on its way (IFERR) is no refusal of the command,
// and a computation stopped by the time limit while an argument was being
// evaluated leaves the command's variable as it was, its value read again.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasQuotedArgumentsKept : public CasLimitKeptCalculator {
protected:
    void SetUp() override
    {
        CasLimitKeptCalculator::SetUp();
        SetCasTimeLimit(kAmpleLimitMs);
    }
    // What CAS("text") shows on Home.
    std::string Cas(const std::string &text) { return Shown(Latin1ToUtf16("CAS(\"" + text + "\")").c_str()); }
};

TEST_F(CasQuotedArgumentsKept, ARefusalCaughtInAnArgumentIsNotTheCommandsAnswer)
{
    Cas("kr(t):=begin local a; IFERR a:=poly2symb(makelist(1,1,3000),t); THEN a:=t^2; END; return a; end;1");
    ASSERT_EQ(Cas("kr(x)"), "x^2");
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"diff(kr(x),x)", "2*x"},
        {"limit(kr(x),x,1)", "1"},
        {"product(kr(k),k,1,3)", "36"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cas(c.text), c.shown) << c.text;
}

TEST_F(CasQuotedArgumentsKept, AStopInAnArgumentLeavesTheVariableItsValue)
{
    // Runs until stopped.
    Cas("kl(t):=begin local k; k:=0; while k>=0 do k:=k+1; end; return t; end;1");
    // Each with a variable of its own, so that one row's stop leaves the
    // next row's variable untouched.
    const struct {
        const char *command;
        const char *name;
    } cases[] = {
        {"diff(kl(ka)+ka,ka)", "ka"},         {"limit(kl(kb)+kb,kb,0)", "kb"},
        {"solve(kl(kc)+kc=0,kc)", "kc"},      {"plot(kl(kd)+kd,kd)", "kd"},
        {"seqsolve(kl(ke)+ke,ke,0)", "ke"},   {"product(kl(kf)+kf,kf,1,3)", "kf"},
    };
    for (const auto &c : cases) {
        SetCasTimeLimit(300);
        EXPECT_EQ(Cas(c.command), "\"Error: Timeout\"") << c.command;
        SetCasTimeLimit(kAmpleLimitMs);
        Cas(std::string(c.name) + ":=5");
        EXPECT_EQ(Cas(std::string(c.name) + "+1"), "6") << c.command;
        Cas(std::string("purge(") + c.name + ")");
    }
}

TEST_F(CasQuotedArgumentsKept, AProgramCatchesTheRefusalOfACommandThatEvaluatesItsArguments)
{
    // IFERR catches the refusal of a command's argument as it catches a
    // refusal met directly: the THEN part runs.
    const struct {
        const char *definition;
        const char *call;
    } cases[] = {
        {"ki1():=begin local a; a:=3; IFERR a:=factorial(10^8); THEN a:=7; END; return a; end;1", "ki1()"},
        {"ki2():=begin local a; a:=3; IFERR a:=diff(poly2symb(makelist(1,1,3000),x),x); THEN a:=7; END; return a; end;1",
         "ki2()"},
        {"ki3():=begin IFERR diff(factorial(10^8),x); THEN return 7; END; return 9; end;1", "ki3()"},
        {"ki4():=begin local a; a:=3; IFERR a:=limit(poly2symb(makelist(1,1,3000),x),x,0); THEN a:=7; END; return a; end;1",
         "ki4()"},
    };
    for (const auto &c : cases) {
        Cas(c.definition);
        EXPECT_EQ(Cas(c.call), "7") << c.definition;
    }
}

} // namespace
