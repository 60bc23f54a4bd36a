// The Plot Setup form over the Plot view's window values.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/apps/geometry/geo_setup.h"
#include "Tamsk/ui/forms/input_form.h"

namespace geometry_plot_setup_test {

using namespace geometry;

// Types into the numbered fields of the setup form, then checks both the text shown and the values
// in the plot data. SetUp needs the app and its Plot view running first, since it takes the form
// from whatever holds the desktop's focus after the switch. Its assertion keeps a test body from
// running without a form.
class GeometrySetupTest : public GeometryPlotTest {
protected:
    void SetUp() override
    {
        GeometryPlotTest::SetUp();
        system->ShowAppView(4, nullptr);
        form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
    }
    std::u16string Field(int i) { return form->GetFieldText(i) ? form->GetFieldText(i) : u""; }
    Cdialog *form = nullptr;
};

TEST_F(GeometrySetupTest, AcceptedValuesAreNormalised)
{
    const struct {
        int field;
        const char16_t *typed;
        int shownField;
        const char16_t *shown;
    } cases[] = {
        {4, u"0.0123", 4, u"0.012"},
        {4, u"0.0123", 1, u"-12.156"},  // Xmax follows: 320 x 0.012 + the snapped -15.996
        {4, u"0.1", 4, u"0.1"},
        {0, u"3.04", 0, u"3"},
        {5, u"0.0001", 5, u"0.0001"},   // ticks are stored as entered
    };
    // The cases share one form, so their order matters: the third puts the pixel size back to 0.1,
    // where 3.04 is 30.4 pixels and snaps to 30, giving 3. At 0.012 it would snap to 3.036.
    for (const auto &c : cases) {
        Enter(form, c.field, c.typed);
        EXPECT_EQ(app_test::Narrow(Field(c.shownField)), app_test::Narrow(c.shown)) << app_test::Narrow(c.typed);
    }
    EXPECT_DOUBLE_EQ(data->xMin, 3);
    EXPECT_DOUBLE_EQ(data->xTick, 0.0001);
}

TEST_F(GeometrySetupTest, ComputedEdgesAndHugeValuesAreRefused)
{
    // Xmax is derived, -16 + 320 x 0.1 = 16, so a typed 100 is dropped and the computed text
    // returns.
    Enter(form, 1, u"100");
    EXPECT_EQ(app_test::Narrow(Field(1)), "16");
    EXPECT_DOUBLE_EQ(data->xMin, -16);
    // 1E400 lies beyond the largest double, about 1.8E308.
    Enter(form, 0, u"1E400");
    EXPECT_DOUBLE_EQ(data->xMin, -16);
    EXPECT_EQ(app_test::Narrow(Field(0)), "-16");
}

TEST_F(GeometrySetupTest, ChecksSwitchThePlotFlags)
{
    form->SetCurrentField(kDialogCheck, 1);
    form->SetCheck(1);
    EXPECT_TRUE(data->plotFlags & GeoFlagLabels);
    form->SetCurrentField(kDialogCheck, 0);
    form->SetCheck(0);
    EXPECT_FALSE(data->plotFlags & GeoFlagAxes);
}

TEST_F(GeometrySetupTest, ResetRestoresTheDefaults)
{
    Enter(form, 0, u"3.04");
    Enter(form, 4, u"0.5");
    Enter(form, 6, u"7");
    // A reset clears labels and scroll text but must carry the suspended bit over, so all three
    // are set beforehand.
    data->plotFlags = GeoFlagLabels | GeoFlagScrollText | GeoFlagAnimationSuspended;
    GeoSetupEvent(form, kDialogReset, nullptr, 0);
    EXPECT_DOUBLE_EQ(data->xMin, -16);
    EXPECT_DOUBLE_EQ(data->yMin, -11);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.1);
    EXPECT_DOUBLE_EQ(data->yTick, 1);
    EXPECT_EQ(data->plotFlags, GeoFlagAxes | GeoFlagGridDots | GeoFlagGrid | GeoFlagAnimationSuspended);
    EXPECT_EQ(app_test::Narrow(Field(4)), "0.1");
    EXPECT_EQ(form->state->checkBits & 0x1F, GeoFlagAxes | GeoFlagGridDots | GeoFlagGrid);
    Enter(form, 5, u"3");
    // The last argument packs the field kind above the low byte and the field number, 5, within
    // it.
    GeoSetupEvent(form, kDialogResetField, nullptr, kDialogEdit * 256 + 5);
    EXPECT_DOUBLE_EQ(data->xTick, 1);
}

} // namespace geometry_plot_setup_test
