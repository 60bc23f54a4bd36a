// The zoom-box tool: a box of the view's proportions from the first corner
// towards the cursor, ignored when 5 pixels or less either way.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include <cmath>

namespace geo_zoom_box_test {

using namespace geometry;

class GeoZoomBoxTest : public GeoToolFixture {
protected:
    CZoomBoxActionSequence *Box() { return dynamic_cast<CZoomBoxActionSequence *>(view->tool); }
};

TEST_F(GeoZoomBoxTest, TheBoxKeepsTheViewsProportions)
{
    ASSERT_TRUE(view->StartToolByName(u"zoombox"));
    CZoomBoxActionSequence *box = Box();
    ASSERT_NE(box, nullptr);
    box->cornerX = 1;
    box->cornerY = 2;
    const double r = static_cast<double>(view->height) / view->width;
    const struct {
        double cx, cy, x2, y2;
    } cases[] = {
        {5, 2, 5, 2 + 4 * r},            // level: upwards
        {-3, 2, -3, 2 + 4 * r},
        {5, 2.5, 5, 2 + 4 * r},          // x decides
        {-3, 1.5, -3, 2 - 4 * r},
        {2, 6, 1 + 4 / r, 6},            // y decides
        {0, -2, 1 - 4 / r, -2},
    };
    for (const auto &c : cases) {
        double x2 = 0, y2 = 0;
        box->SecondCorner(c.cx, c.cy, &x2, &y2);
        EXPECT_NEAR(x2, c.x2, 1e-12) << c.cx << "," << c.cy;
        EXPECT_NEAR(y2, c.y2, 1e-12) << c.cx << "," << c.cy;
        EXPECT_NEAR(std::fabs(y2 - 2) / std::fabs(x2 - 1), r, 1e-12);
    }
}

TEST_F(GeoZoomBoxTest, SmallBoxesWaitAndABoxZooms)
{
    ASSERT_TRUE(view->StartToolByName(u"zoombox"));
    EXPECT_EQ(Prompt(), "Select a location");
    CursorAt(100, 100);
    Key(kKeyEnter);
    EXPECT_EQ(Prompt(), "Select another point");
    const double x1 = data->cursorX, y1 = data->cursorY;
    // 4 pixels across give a box about 3 pixels high: the tool waits.
    CursorAt(104, 98);
    Key(kKeyEnter);
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Box()->haveCorner);
    // Esc forgets the corner, then ends.
    Key(kKeyEsc);
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->haveCorner);
    CursorAt(100, 100);
    Key(kKeyEnter);
    CursorAt(164, 60);   // 64 pixels right: x decides
    double x2 = 0, y2 = 0;
    Box()->SecondCorner(data->cursorX, data->cursorY, &x2, &y2);
    Paint();
    Key(kKeyEnter);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_NEAR(data->xMin, std::min(x1, x2), 1e-9);
    EXPECT_NEAR(data->unitsPerPixel, 0.02, 1e-12);   // 6.4 / 320
    EXPECT_NEAR(data->cursorX, (x1 + x2) / 2, 1e-9);
    EXPECT_NEAR(data->cursorY, (y1 + y2) / 2, 1e-9);
}

} // namespace geo_zoom_box_test
