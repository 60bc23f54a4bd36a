// The Inference app functions: their lists against scipy, the argument
// checks, and DoInference on the app's state.
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/inference/data/inference_goldens.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace inference_functions_test {

using namespace inference;

using InferenceFunctionsTest = InferenceTest;

namespace {

using app_test::Narrow;

} // namespace

TEST_F(InferenceFunctionsTest, ListsMatchScipy)
{
    for (const TInferenceGolden &g : InferenceGoldens()) {
        int error = 0;
        const std::vector<double> got = Reals(g.call, &error);
        const std::string call = Narrow(g.call);
        ASSERT_EQ(error, 0) << call;
        ASSERT_EQ(got.size(), g.expected.size()) << call;
        for (std::size_t i = 0; i < got.size(); ++i)
            // The decimal Student quantile agrees with scipy's to about 1e-9.
            EXPECT_NEAR(got[i], g.expected[i], 1e-8 * std::fmax(1.0, std::fabs(g.expected[i])))
                << call << " item " << i;
    }
}

TEST_F(InferenceFunctionsTest, RefusedArgumentsGiveTheirErrors)
{
    struct Case {
        const char16_t *call;
        int error;
    };
    const Case cases[] = {
        {u"HypZ1mean(0.461368,50,0.5,0.2887,0.05,3)", 24},        // no such alternative
        {u"HypZ1mean(0.461368,50,0.5,0.2887,0.05,-1)", 24},
        {u"HypZ1mean(0.461368,\"50\",0.5,0.2887,0.05,2)", 24},     // an argument that is no real
        {u"HypZ1mean(0.461368,50.5,0.5,0.2887,0.05,2)", 24},       // the routine's own check
        {u"HypT1mean(1,2,1,0,0.05,2)", 24},                        // one observation
        {u"ConfZ1mean(1,10,1,1)", 24},                             // C must be below 1
        {u"ConfZ1prop(1,100,0.9999)", 59},                         // a bound below 0
        {u"Chi2GOF({10,20},{0.5,0.4},0)", 60},
        {u"Chi2GOF({10,20,30},{0.5,0.5},0)", 63},
        {u"Chi2GOF({10,20},{0.5,0.5},2)", 24},
        {u"Chi2GOF(10,{0.5,0.5},0)", 24},
        {u"Chi2GOF({},{},1)", 32},
        {u"Chi2TwoWay([[1,2,3]])", 32},
        {u"Chi2TwoWay({1,2,3})", 24},
        {u"LinRegrTTest({1,2,3},{2,4,7},3)", 24},
        {u"LinRegrTTest({1,2,3},{2,4,7},0.5)", 24},
        {u"LinRegrTTest({1,2,3},{2,4},0)", 63},
        {u"LinRegrTTest({1,2,3},5,0)", 24},
        {u"LinRegrTConfSlope({1,2,3},{2,4,7},1)", 24},
        {u"LinRegrTMeanResp({1,2,3},{2,4,7},\"x\",0.9)", 24},
        {u"LinRegrTPredInt({1,2,3},{2,4,7},2,0)", 24},
    };
    for (const Case &c : cases) {
        int error = 0;
        Reals(c.call, &error);
        EXPECT_EQ(error, c.error) << Narrow(c.call);
    }
}

// Kept as the calculator reads them: a non-integral alternative or pooled
// flag counts as 0, and a goodness-of-fit pair with an item that is no real
// reads (0, 0).
TEST_F(InferenceFunctionsTest, LenientReadingsMatchTheirIntegralForms)
{
    const std::pair<const char16_t *, const char16_t *> same[] = {
        {u"HypZ1mean(0.461368,50,0.5,0.2887,0.05,1.5)", u"HypZ1mean(0.461368,50,0.5,0.2887,0.05,0)"},
        {u"HypT2mean(1,1.2,0.5,0.6,10,12,0.05,0.5,2)", u"HypT2mean(1,1.2,0.5,0.6,10,12,0.05,0,2)"},
        {u"ConfT2mean(1,1.2,0.5,0.6,10,12,0.9,7)", u"ConfT2mean(1,1.2,0.5,0.6,10,12,0.9,1)"},
        {u"Chi2GOF({10,\"a\",30},{20,7,25},1)", u"Chi2GOF({10,0,30},{20,0,25},1)"},
    };
    for (const auto &[lenient, plain] : same) {
        int e1 = 0, e2 = 0;
        EXPECT_EQ(Reals(lenient, &e1), Reals(plain, &e2)) << Narrow(lenient);
        EXPECT_EQ(e1, e2) << Narrow(lenient);
    }
    // Pooling changes the result, so the lenient reading above is not vacuous.
    EXPECT_NE(Reals(u"HypT2mean(1,1.2,0.5,0.6,10,12,0.05,1,2)"),
              Reals(u"HypT2mean(1,1.2,0.5,0.6,10,12,0.05,0,2)"));
}

TEST_F(InferenceFunctionsTest, DoInferenceComputesTheCurrentKindIntoTheState)
{
    EXPECT_EQ(Run(u"Method:=1"), u"1");
    EXPECT_EQ(Run(u"InfType:=4"), u"1");
    EXPECT_EQ(Run(u"DoInference()"), u"1");
    const std::vector<double> conf = Reals(u"ConfT1mean(0.461368,0.2776,50,0.99)");
    ASSERT_EQ(conf.size(), 5u);
    EXPECT_DOUBLE_EQ(Number(u"DF"), conf[0]);
    EXPECT_NEAR(Number(u"CritScore"), conf[1], 1e-11);
    EXPECT_NEAR(Number(u"CritVal1"), conf[2], 1e-11);
    EXPECT_NEAR(Number(u"CritVal2"), conf[3], 1e-11);
    // A refused input comes back as the routine's error; the results stay.
    EXPECT_EQ(Run(u"n\u2081:=0"), u"0");
    EXPECT_EQ(Run(u"DoInference()"), u"Error 24");
    EXPECT_DOUBLE_EQ(Number(u"DF"), conf[0]);
}

} // namespace inference_functions_test
