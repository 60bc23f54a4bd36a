// On a calculator started as the desktop starts one, a command that
// evaluates its own arguments (diff, limit, solve, seqsolve)
// answers a refusal met in one of them with the refusal's text, typed
// directly, through a list kept in a variable or from a function, rather
// than answering its own question, a list of the coefficients or no
// solutions; and it still answers what needs no refusal.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasQuotedArguments : public CasLimitKeptCalculator {
protected:
    void SetUp() override
    {
        CasLimitKeptCalculator::SetUp();
        SetCasTimeLimit(kAmpleLimitMs);
    }
    // What CAS("text") shows on Home.
    std::string Cas(const std::string &text) { return Shown(Latin1ToUtf16("CAS(\"" + text + "\")").c_str()); }
};

TEST_F(CasQuotedArguments, RefusalsInTheirArgumentsAreAnswered)
{
    const char *const tooDeep = "\"Too deeply nested\"";
    const struct {
        const char *setup;  // typed first, or null
        const char *text;
        const char *shown;
    } cases[] = {
        // Polynomials of more coefficients than giac may nest.
        {nullptr, "diff(poly2symb(makelist(1,1,3000),x),x)", tooDeep},
        {nullptr, "degree(diff(poly2symb(makelist(1,1,3000),x),x))", tooDeep},
        {nullptr, "diff(poly2symb(makelist(1,1,3000),x),x,2)", tooDeep},
        {nullptr, "diff(r2e(makelist(1,1,2000),x),x)", tooDeep},
        {nullptr, "limit(poly2symb(makelist(1,1,2000),x),x,0)", tooDeep},
        {nullptr, "solve(poly2symb(makelist(1,1,2000),x)=0,x)", tooDeep},
        {nullptr, "seqsolve(poly2symb(makelist(1,1,2000),x),x,0)", tooDeep},
        // The coefficients kept in a variable, and the polynomial made in
        // a function.
        {"cf:=makelist(1,1,3000)", "diff(poly2symb(cf,x),x)", tooDeep},
        {"fd(n):=diff(poly2symb(makelist(1,1,n),x),x)", "fd(3000)", tooDeep},
        // A precision past the bound.
        {nullptr, "diff(evalf(x,5000),x)", "\"Too many digits\""},
    };
    for (const auto &c : cases) {
        if (c.setup)
            Cas(c.setup);
        EXPECT_EQ(Cas(c.text), c.shown) << c.text;
        EXPECT_EQ(Cas("2+3"), "5") << c.text;
    }
    // What needs no refusal is answered as before.
    const struct {
        const char *text;
        const char *shown;
    } answered[] = {
        {"diff(poly2symb([1,2,3],x),x)", "x+(x+2)"},
        {"degree(diff(poly2symb(makelist(1,1,30),x),x),x)", "28"},
        {"limit(poly2symb([1,2,3],x),x,1)", "6"},
        {"product(k,k,1,5)", "120"},
        {"diff(x^3+x,x)", "3*x^2+1"},
    };
    for (const auto &a : answered)
        EXPECT_EQ(Cas(a.text), a.shown) << a.text;
}

} // namespace
