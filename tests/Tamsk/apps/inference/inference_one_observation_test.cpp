// A one-sample T interval of a single observation: zero degrees of freedom,
// so the critical T and the bounds are undefined (scipy's t.ppf(0.025, 0)
// is nan too) while the interval itself is computed into the app's state.
// A T test of one observation and an interval of none stay refused.
#include "Tamsk/apps/inference/inference_compute.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace inference_one_observation_test {

using namespace inference;

using InferenceOneObservationTest = InferenceTest;

namespace {

using app_test::Narrow;

} // namespace

TEST_F(InferenceOneObservationTest, RefusedInputsStayRefused)
{
    const std::pair<const char16_t *, int> cases[] = {
        {u"ConfT1mean(5,1,0,0.95)", 24},      // no observation
        {u"ConfT1mean(5,0,1,0.95)", 24},      // no spread
        {u"HypT1mean(5,1,1,4,0.05,2)", 24},   // a test needs two
    };
    for (const auto &[call, code] : cases) {
        int error = -1;
        Reals(call, &error);
        EXPECT_EQ(error, code) << Narrow(call);
    }
}

TEST_F(InferenceOneObservationTest, TheAppComputesTheIntervalOfOneObservation)
{
    for (const char16_t *set : {u"Method:=1", u"InfType:=4", u"Mean\u2081:=5", u"s\u2081:=1", u"n\u2081:=1",
                                u"Conf:=0.95"})
        Run(set);
    ASSERT_EQ(Data().Type(), TypeT1Mean);
    EXPECT_EQ(Run(u"DoInference()"), u"1");
    EXPECT_EQ(Number(u"DF"), 0);
    for (int slot : {SlotCritScore, SlotCritVal1, SlotCritVal2})
        EXPECT_EQ(Data().Real(slot).kind, KindUndefined) << "slot " << slot;
}

} // namespace inference_one_observation_test
