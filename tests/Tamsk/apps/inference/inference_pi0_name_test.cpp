// The app's variable π₀ typed as text: read, assigned and used beside the
// constant π.
#include "Tamsk/system/core/system_services.h"
#include "tests/Tamsk/apps/inference/inference_view_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace inference_pi0_name_test {

using namespace inference;

namespace {

class InferencePi0NameTest : public InferenceViewTest {
protected:
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
};

TEST_F(InferencePi0NameTest, PiZeroReadsAndSetsItsSlot)
{
    SetSlot(SlotPi0, 0.25);
    EXPECT_EQ(Eval(u"\u03C0\u2080"), 0.25);
    EXPECT_EQ(Eval(u"\u03C0\u2080:=0.4"), 0.4);
    EXPECT_EQ(Slot(SlotPi0), 0.4);
    EXPECT_NEAR(Eval(u"2\u03C0*\u03C0\u2080"), 0.8 * M_PI, 1e-9);
    EXPECT_NEAR(Eval(u"\u03C0"), M_PI, 1e-9);
}

} // namespace

} // namespace inference_pi0_name_test
