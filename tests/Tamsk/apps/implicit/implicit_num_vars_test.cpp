// The relation app's two Num ranges set behind the shown table's back
// survive leaving the view; the block's words after the Y reals (the
// automatic code) stay as they are.
#include "tests/Tamsk/apps/implicit/implicit_num_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_view.h"

#include <gtest/gtest.h>

namespace implicit_num_vars_test {

using namespace implicitapp;

namespace {

class ImplicitNumVarsTest : public ImplicitNumTest {
protected:
    double Real(std::uint32_t offset)
    {
        const TBcdReal r = StateReal(State(), offset);
        return RealToDouble(&r);
    }
};

TEST_F(ImplicitNumVarsTest, BothRangesKeepValuesAssignedWhileTheTableIsShown)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    struct TCase {
        const char16_t *line;
        std::uint32_t offset;
        double value;
    };
    const TCase cases[] = {
        {u"NumXStart:=5", OffsetNumXStart, 5},
        {u"NumYStart:=-7", OffsetNumYStart, -7},
        {u"NumXStep:=0.5", OffsetNumXStart + 16, 0.5},
        {u"NumYStep:=0.25", OffsetNumYStart + 16, 0.25},
    };
    for (const TCase &c : cases) {
        ABCImpNumView *view = Open(PoiCodeOff);
        ASSERT_NE(view, nullptr);
        const std::uint32_t code = Word(OffsetAutoCode);
        ASSERT_EQ(ErrorOf(c.line), 0) << app_test::Narrow(c.line);
        system->ShowAppView(0, nullptr);
        EXPECT_EQ(Real(c.offset), c.value) << app_test::Narrow(c.line);
        EXPECT_EQ(Word(OffsetAutoCode), code);
    }
    // Shown again, the rows start from the values.
    auto *view = dynamic_cast<CAutoNumView_Off *>(Open(PoiCodeOff));
    ASSERT_NE(view, nullptr);
    const TBcdReal x = view->RowValue(1, 0), y = view->RowValue(1, 1);
    EXPECT_EQ(RealToDouble(&x), 5.5);
    EXPECT_EQ(RealToDouble(&y), -6.75);
}

} // namespace

} // namespace implicit_num_vars_test
