// The interval functions answer their whole list when the routine leaves a
// result undefined (a T interval of one observation has zero degrees of
// freedom: no critical T and no bounds); the undefined entries show as
// NaN and the defined ones keep their values.
#include "Tamsk/system/views_keys/key_handling.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"
#include "tests/Tamsk/apps/inference/inference_view_test_support.h"

#include <gtest/gtest.h>

#include <string>

using InferenceUndefinedEntriesTest = InferenceTest;

TEST_F(InferenceUndefinedEntriesTest, AnIntervalOfOneObservationAnswersItsList)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        // DF, critical T, lower, upper, the value 1.
        {u"ConfT1mean(5,1,1,0.95)", u"{0,NaN,NaN,NaN,1}"},
        {u"SIZE(ConfT1mean(5,1,1,0.95))", u"5"},
        // Stored, the list keeps every entry.
        {u"L1:=ConfT1mean(5,1,1,0.95)", u"{0,NaN,NaN,NaN,1}"},
        {u"L1(5)", u"1"},
        {u"L1(2)", u"NaN"},
        // Refused inputs stay errors.
        {u"ConfT1mean(5,1,0,0.95)", u"Error 24"},
        {u"HypT1mean(5,1,1,4,0.05,2)", u"Error 24"},
    };
    for (const auto &[call, want] : cases)
        EXPECT_EQ(Run(call), want) << app_test::Narrow(call);
}

TEST_F(InferenceUndefinedEntriesTest, AnUndefinedEntryReadsAsTheUndefinedReal)
{
    TVexaObj *value = ParseAndEval(u"ConfT1mean(5,1,1,0.95)");
    ASSERT_TRUE(IsObjectOfType(value, ObjList));
    ASSERT_EQ(ListCount(value), 5);
    for (int i = 0; i < 5; ++i) {
        TBcdReal r{};
        ASSERT_TRUE(GetRealValue(ListItems(value)[i], &r)) << i;
        EXPECT_EQ(r.kind == KindUndefined, i >= 1 && i <= 3) << i;
    }
    ReleaseObject(value);
}

// Through keys: the list typed in Home is answered and stored.
class InferenceUndefinedEntriesJourney : public InferenceViewTest {
protected:
    void SystemKey(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
};

TEST_F(InferenceUndefinedEntriesJourney, HomeStoresTheListOfAnIntervalOfOneObservation)
{
    constexpr int kKeyHomeView = 5;
    SystemKey(kKeyHomeView);
    queue.PostText(nullptr, u"L2:=ConfT1mean(5,1,1,0.95)", 0, 0);
    Drain();
    SystemKey(kKeyEnter);
    EXPECT_EQ(app_test::Narrow(stat2_test::Run(u"L2")), "{0,NaN,NaN,NaN,1}");
    Shot("inference_undefined_entries_home.png");
}
