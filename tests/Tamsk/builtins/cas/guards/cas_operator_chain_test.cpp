// The operator chain measured on CAS text before giac reads it: chains of
// operators count one each through brackets, while list items, statements
// and the terms of a sum start again, and strings and comments count
// nothing.
#include "Tamsk/builtins/cas/guards/values/cas_operator_chain.h"

#include <gtest/gtest.h>

namespace {

TEST(CasOperatorChain, CountsTheOperatorsThatNest)
{
    const struct {
        const char *text;
        int chain;
    } cases[] = {
        {"x*x*x*x", 3},
        {"x''''", 4},
        {"- - - x", 3},
        {"a and b and c", 2},
        {"f(x)(x)(x)", 3},
        {"2*(3*(4*x))", 5},
        // A sum's terms start again from where the sum started...
        {"x*x+x*x+x*x-x*x", 2},
        {"x\xC2\xB2+x\xC2\xB2+x\xC2\xB2", 2},         // x²+x²+x²
        {"1.5*x\xE2\x88\x92" "2.5*x\xE2\x88\x92" "3", 2},   // U+2212 is a minus sign
        // ...which is after the last operator binding less tightly.
        {"x<x+x<x+x<x", 5},
        {"x\xE2\x89\xA4x+x\xE2\x89\xA4x", 3},          // x≤x+x≤x
        {"[x*x*x,x*x*x];x*x", 3},
        {"\"*+*+*\"+x/* *** */+x // ***", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CasOperatorChain(c.text), c.chain) << c.text;
}

} // namespace
