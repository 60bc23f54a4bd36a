// The Plot view's cursor pixel after the cursor is put on a world point,
// and the cells of the options' colour grid.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include "Tamsk/ui/lists/choose_box.h"

namespace geo_plot_fixes_test {

using namespace geometry;

class GeoPlotFixesTest : public GeoToolFixture {};

TEST_F(GeoPlotFixesTest, UndoingAPickPutsTheCursorPixelOnTheRestoredPoint)
{
    ASSERT_TRUE(view->StartToolByName(u"segment"));
    CursorAt(40, 50);
    Key(kKeyEnter);
    CursorAt(200, 100);
    // Esc takes the pick back and the cursor with it, inside the window.
    const double xMin = data->xMin, yMin = data->yMin;
    Key(kKeyEsc);
    EXPECT_DOUBLE_EQ(data->xMin, xMin);
    EXPECT_DOUBLE_EQ(data->yMin, yMin);
    EXPECT_EQ(data->cursorPx, 40);
    EXPECT_EQ(data->cursorPy, 50);
    // Each arrow key moves one pixel from there.
    const struct {
        int key, px, py;
    } steps[] = {{kKeyRight, 41, 50}, {kKeyDown, 41, 51}, {kKeyLeft, 40, 51}, {kKeyUp, 40, 50}};
    for (const auto &s : steps) {
        Key(s.key);
        EXPECT_EQ(data->cursorPx, s.px) << s.key;
        EXPECT_EQ(data->cursorPy, s.py) << s.key;
        EXPECT_DOUBLE_EQ(data->cursorX, view->PixelToWorldX(s.px)) << s.key;
    }
}

TEST_F(GeoPlotFixesTest, TheCursorPixelFollowsAPointInOrOutOfTheWindow)
{
    const struct {
        double x, y;
        bool moves;
    } points[] = {{0, 0, false}, {-15.5, 9.25, false}, {40, -30, true}, {-100, 2, true}};
    for (const auto &p : points) {
        const double xMin = data->xMin, yMin = data->yMin;
        view->SetCursorPoint(p.x, p.y);
        EXPECT_EQ(data->xMin != xMin || data->yMin != yMin, p.moves) << p.x;
        EXPECT_EQ(data->cursorPx, view->MapX(p.x)) << p.x;
        EXPECT_EQ(data->cursorPy, view->MapY(p.y)) << p.x;
    }
}

TEST_F(GeoPlotFixesTest, TheOptionsColourGridShowsThePalette)
{
    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    view->OpenOptionsMenu();
    auto *menu = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(menu, nullptr);
    menu->SetSelection(0);
    menu->SendEvent(kChooseEventChoose, 0);
    auto *grid = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(grid, nullptr);
    // The menu is closed; the box now focused is the grid.
    ASSERT_EQ(grid->Count(), GeoPaletteSize);
    SavePng("options_colour_grid.png");
    // Every swatch but the last (the full picker) fills most of its 30 x 30
    // cell with its colour; the grid's own background is left out.
    const std::uint16_t back = grid->GetPixel(0, 0);
    for (int i = 0; i < GeoPaletteSize - 1; ++i) {
        // The theme's colour (0x8000) has no swatch colour of its own.
        if (kGeoPalette[i] == back || (kGeoPalette[i] & 0x8000))
            continue;
        int count = 0;
        for (int y = 0; y < grid->height; ++y)
            for (int x = 0; x < grid->width; ++x)
                count += grid->GetPixel(x, y) == kGeoPalette[i];
        EXPECT_GE(count, 400) << i << " " << std::hex << kGeoPalette[i];
    }
}

} // namespace geo_plot_fixes_test
