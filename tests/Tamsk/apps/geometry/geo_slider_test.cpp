// The slider tool: dragging its bar snaps to steps inside the range and
// gives the ends beyond it, the arrows step until an end, and ranges or
// steps that cannot snap follow the pointer.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace geo_slider_test {

using namespace geometry;

class GeoSliderTest : public GeoToolFixture {
protected:
    void SetUp() override
    {
        GeoToolFixture::SetUp();
        index = AddShown("element(0.0,1.0,0.5)");
        slider = data->Object(index);
        view->SetTool(new CSliderActionSequence(view, index));
        Paint();
        tool = dynamic_cast<CSliderActionSequence *>(view->tool);
        ASSERT_NE(tool, nullptr);
        tool->ignoreFirstTap = false;
    }
    // The bar from x = 100 to 200 (snapping span 89 pixels), 20 high at y = 50.
    void SetBar(int left, int right)
    {
        slider->labelBox[0] = left;
        slider->labelBox[1] = 50;
        slider->labelBox[2] = right;
        slider->labelBox[3] = 20;
    }
    void Drag(int x, int y = 60)
    {
        tracker.lastX = x;
        tracker.lastY = y;
        TEvent e;
        e.type = kEventDrag;
        e.tracker = &tracker;
        EXPECT_TRUE(view->tool->OnDrag(&e));
    }
    double Value() const { return GeoGetParameter(*slider); }

    int index = -1;
    TGeoObject *slider = nullptr;
    CSliderActionSequence *tool = nullptr;
    TTouchTracker tracker;
};

TEST_F(GeoSliderTest, DraggingSnapsInsideAndGivesTheEndsOutside)
{
    SetBar(100, 200);
    // A drag that does not start on the bar leaves the value.
    Drag(60, 10);
    EXPECT_DOUBLE_EQ(Value(), 0.5);
    EXPECT_FALSE(tool->dragging);
    Drag(150);
    EXPECT_TRUE(tool->dragging);
    const struct {
        int x;
        double value;
    } cases[] = {
        {60, 0.0}, {100, 0.0}, {101, 0.0}, {131, 0.3}, {146, 0.5}, {190, 1.0}, {191, 1.0}, {400, 1.0},
    };
    for (const auto &c : cases) {
        Drag(c.x);
        EXPECT_NEAR(Value(), c.value, 1e-12) << c.x;
        double shown = -1;
        ASSERT_TRUE(geocas::AsDouble(tool->preview.Get(), &shown));
        EXPECT_DOUBLE_EQ(shown, Value());
    }
    // A step that does not divide the range never passes the maximum.
    slider->paramStep = 0.4;
    Drag(189);
    EXPECT_LE(Value(), 1.0);
}

TEST_F(GeoSliderTest, UnsnappableRangesFollowThePointer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double min, max, step;
        int left, right, x;
        double value;
    } cases[] = {
        {0, 1, 0, 100, 200, 145, 44.0 / 89},     // step 0
        {0, 1, nan, 100, 200, 145, 44.0 / 89},   // step not a number
        {0, 1, 1e-300, 100, 200, 145, 44.0 / 89},
        {2, 2, 0.1, 100, 200, 145, 2},           // an empty range
        {0, 1, 0.1, 100, 108, 104, 0.5},         // a bar too narrow to snap on
        {0, 1, 0.1, 100, 100, 100, 0},           // no bar at all
    };
    for (const auto &c : cases) {
        slider->paramMin = c.min;
        slider->paramMax = c.max;
        slider->paramStep = c.step;
        SetBar(c.left, c.right);
        tool->dragging = false;
        Drag(c.x);
        EXPECT_NEAR(Value(), c.value, 1e-9) << c.step << " " << c.right;
    }
}

TEST_F(GeoSliderTest, ArrowsStepAndStopAtTheEnds)
{
    slider->paramStep = 0.125;
    int steps = 0;
    while (tool->Step(1) && steps < 50)
        ++steps;
    EXPECT_EQ(Value(), 1.0);
    EXPECT_EQ(steps, 3);   // 0.625 .. 0.875, then the maximum stops it
    EXPECT_FALSE(tool->Step(1));
    EXPECT_EQ(Value(), 1.0);
    while (tool->Step(-1) && steps < 100)
        ++steps;
    EXPECT_EQ(Value(), 0.0);
    // A step of 0 keeps the value; one that is not finite changes nothing.
    GeoSetParameter(*slider, 0.5);
    slider->paramStep = 0;
    EXPECT_TRUE(tool->Step(1));
    EXPECT_EQ(Value(), 0.5);
    slider->paramStep = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(tool->Step(-1));
    EXPECT_FALSE(std::isnan(Value()));
}

TEST_F(GeoSliderTest, TapsAndTypedValues)
{
    SetBar(100, 200);
    tool->ignoreFirstTap = true;
    TEvent tap;
    tap.type = kEventTap;
    tap.x = 146;
    tap.y = 60;
    EXPECT_TRUE(view->tool->OnDrag(&tap));   // the press that made the tool
    EXPECT_DOUBLE_EQ(Value(), 0.5);
    tap.x = 131;
    EXPECT_TRUE(view->tool->OnDrag(&tap));
    EXPECT_NEAR(Value(), 0.3, 1e-12);
    tap.y = 5;   // off the bar: nothing changes and the tool stays
    EXPECT_TRUE(view->tool->OnDrag(&tap));
    EXPECT_EQ(view->tool, tool);
    const struct {
        const char16_t *text;
        int code, errorAt;
        double value;
    } cases[] = {
        {u"1+*", GeoEntryError, -1, 0.3},
        {u"[1,2]", GeoEntryError, 0, 0.3},
        {u"1/4", GeoEntryFinish, 0, 0.25},
    };
    for (const auto &c : cases) {
        int at = -1;
        EXPECT_EQ(tool->ApplyText(c.text, &at), c.code);
        if (c.errorAt >= 0) {
            EXPECT_EQ(at, c.errorAt);
        }
        EXPECT_NEAR(Value(), c.value, 1e-12);
    }
    // Right steps from the typed value and the view draws the slider.
    EXPECT_TRUE(view->OnKey([] {
        static TEvent e;
        e.type = kEventKey;
        e.key = kKeyRight;
        return &e;
    }()));
    EXPECT_NEAR(Value(), 0.35, 1e-12);   // one step of a tenth of the range
    Paint();
    std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
    ASSERT_TRUE(test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/slider_tool.png", g_desktop->pixels, g_desktop->width,
                                             g_desktop->height, g_desktop->stride));
}

TEST_F(GeoSliderTest, DelOffersTheSliderWithWhatDependsOnIt)
{
    AddShown("point(GA,1)");
    AddShown("point(3,3)");
    TEvent del;
    del.type = kEventKey;
    del.key = kKeyBackspace;
    EXPECT_TRUE(view->OnKey(&del));
    EXPECT_EQ(view->tool, nullptr);
    TGeoChooseList *list = GeoChooseListOf(dynamic_cast<CChoose2 *>(g_desktop->Focus()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->indices, (std::vector<int>{0, 1}));
    EXPECT_FALSE(view->AnySelected());
}

TEST_F(GeoSliderTest, DockUnanchorsTheLabelAndKeepsTheTool)
{
    EXPECT_EQ(view->tool->GetSoftMenu(1), nullptr);
    slider->displayFlags |= 0x40;
    const TMenuKey *dock = view->tool->GetSoftMenu(1);
    ASSERT_NE(dock, nullptr);
    dock->Press(1);
    EXPECT_EQ(slider->displayFlags & 0x40, 0);
    EXPECT_EQ(view->tool, tool);   // the tool did not open the entry line itself
}

} // namespace geo_slider_test
