// The Plot view's window: mapping, normalisation, history, zooms, resize.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include <cmath>
#include <limits>

namespace geometry_plot_window_test {

using namespace geometry;

// Checks how the plot view turns its window, held in the shared data as lower edges and a pixel
// size, into pixels, and how that window changes. Tests either write the data and call
// RefreshWindow to have it normalised, or go through the view's zoom, resize and scroll calls.
// Zoom history depends on the time between steps, which the tests set with Advance. The grid tests
// paint first and then read pixels back.
TEST_F(GeometryPlotTest, OpensOnTheDefaultWindow)
{
    EXPECT_EQ(view->width, 320);
    EXPECT_EQ(view->height, 219);
    EXPECT_EQ(data->plotView, view);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.1);
}

TEST_F(GeometryPlotTest, MapsWorldToClampedPixels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x;
        std::int32_t column;
    } cases[] = {{0, 160}, {-16, 0}, {1e9, 10000}, {-1e9, -10000}, {nan, 10000},
                 {std::numeric_limits<double>::infinity(), 10000}};
    // With the left edge at -16 and 0.1 units per pixel, x = 0 lands on column 16 / 0.1 = 160.
    for (const auto &c : cases)
        EXPECT_EQ(view->MapX(c.x), c.column) << c.x;
    // Rows count downwards, so the lower edge maps to the full height, 219.
    EXPECT_EQ(view->MapY(-11), 219);
    // Only the magnitude is pinned for a NaN row; either sign passes.
    EXPECT_EQ(std::abs(view->MapY(nan)), 10000);
}

TEST_F(GeometryPlotTest, NormalisationRoundsThePixelSizeAndSnapsTheEdges)
{
    const struct {
        double size, xMin, wantSize;
    } cases[] = {
        {0.123, -16.05, 0.12},
        {1e-9, 0, 0.001 / 320},   // below the range: 0.001 / W, then two digits (3.1e-6)
        {500, 7, 31},             // above: the integer quotient 10000 / W
    };
    for (const auto &c : cases) {
        data->unitsPerPixel = c.size;
        data->xMin = c.xMin;
        view->RefreshWindow();
        // The table holds the unrounded 0.001 / 320 = 3.125e-6, so the two-digit result is put in
        // its place here.
        const double want = c.wantSize < 1e-3 ? 3.1e-6 : c.wantSize;
        EXPECT_NEAR(data->unitsPerPixel, want, want * 1e-9) << c.size;
        EXPECT_NEAR(data->pixelsPerUnit, 1 / want, 1e-6 / want) << c.size;
        // A snapped edge is a whole number of pixels from zero: -16.05 at 0.12 is -133.75 pixels,
        // which becomes -134, or -16.08.
        const double steps = data->xMin / data->unitsPerPixel;
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << c.size;
    }
}

TEST_F(GeometryPlotTest, ZoomUndoReturnsToTheWindowBeforeABurst)
{
    const double u0 = data->unitsPerPixel, x0 = data->xMin;
    Advance(5000);
    view->ZoomAboutCursor(0.5);
    // 400 ms keeps both zooms in one burst, so a single undo goes from 0.025 straight back to 0.1.
    Advance(400);
    view->ZoomAboutCursor(0.5);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.025);
    view->ZoomUndo();
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, u0);
    EXPECT_DOUBLE_EQ(data->xMin, x0);
    // Steps more than a second apart: undo goes back one step.
    Advance(5000);
    view->ZoomAboutCursor(0.5);
    Advance(1500);
    view->ZoomAboutCursor(0.5);
    view->ZoomUndo();
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.05);
}

TEST_F(GeometryPlotTest, ZoomAutoFitsTheContent)
{
    // 100 units across and 1 up: the ratio branch of 5 x c.
    AddShown("segment(point(0,0),point(100,1))");
    view->ZoomAuto();
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 1.6) << view->contentBox[0] << " " << view->contentBox[1] << " "
                                               << view->contentBox[2] << " " << view->contentBox[3];   // 5 x 100 / 320, two digits
    // The window is placed with the unrounded size (1.5625), then snapped.
    EXPECT_NEAR(data->xMin, 50 - 160 * 1.5625, 1e-9);
    // A single point: the smallest pixel size around it.
    data->Clear();
    AddShown("point(3,4)");
    view->ZoomAuto();
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 3.1e-6);
    // Columns 160 and 109 rows are half the view, and 1e-5 allows about three pixels of this size.
    EXPECT_NEAR(data->xMin + 160 * data->unitsPerPixel, 3, 1e-5);
    EXPECT_NEAR(data->yMin + 109 * data->unitsPerPixel, 4, 1e-5);
}

TEST_F(GeometryPlotTest, ResizeKeepsTheTopRowAndScrollKeepsThePixelSize)
{
    const double top = data->yMin + view->height * data->unitsPerPixel;
    ASSERT_EQ(view->height, 219);
    view->Resize(320, 197);
    // Losing 22 rows raises the lower edge by 2.2, from -11 to -8.8, which leaves the top at 10.9.
    EXPECT_NEAR(data->yMin, -11 + 22 * 0.1, 1e-9);
    EXPECT_NEAR(data->yMin + 197 * data->unitsPerPixel, top, 1e-9);
    view->ScrollPixels(10, -5);
    // Positive x scrolling lowers xMin by 10 x 0.1, and -5 rows take yMin from -8.8 to -9.3.
    EXPECT_NEAR(data->xMin, -17, 1e-9);
    EXPECT_NEAR(data->yMin, -9.3, 1e-9);
}

TEST_F(GeometryPlotTest, TicksThreePixelsApartOrCloserDrawNoGrid)
{
    data->plotFlags = GeoFlagAxes | GeoFlagGrid | GeoFlagGridDots;
    const std::uint16_t gridLine = ThemeColour(7), gridDot = ThemeColour(6), fg = ThemeColour(0);
    const struct {
        double tick;
        bool grid;
    } cases[] = {{0.29, false}, {0.31, true}, {1e100, false}, {-1, false}};
    // At 0.1 units per pixel, 0.29 is 2.9 pixels and 0.31 is 3.1, one on each side of the limit.
    for (const auto &c : cases) {
        data->xTick = data->yTick = c.tick;
        Paint();
        const int ax = view->MapX(0), ay = view->MapY(0);
        int gridPixels = 0, tickMarks = 0;
        for (int y = 0; y < view->height; ++y)
            for (int x = 0; x < view->width; ++x) {
                const std::uint16_t p = view->GetPixel(x, y);
                gridPixels += p == gridLine || p == gridDot;
                // Tick marks are looked for two rows above the x axis; the y axis column is left
                // out because it has the same colour there.
                tickMarks += p == fg && y == ay - 2 && x != ax;
            }
        EXPECT_EQ(gridPixels > 0, c.grid) << c.tick;
        EXPECT_EQ(tickMarks > 0, c.grid) << c.tick;
        EXPECT_EQ(view->GetPixel(ax, 5), fg) << c.tick;   // the y axis is always drawn
        EXPECT_EQ(view->GetPixel(5, ay), fg) << c.tick;
    }
}

TEST_F(GeometryPlotTest, GridLinesStepFromTheOriginWithinTheView)
{
    // Axes stay off so that they cannot paint over the grid column through the origin.
    data->plotFlags = GeoFlagGrid;
    const std::uint16_t gridLine = ThemeColour(7);
    for (double xMin : {0.35, -0.35, -2000.05}) {
        data->xMin = xMin;
        view->RefreshWindow();
        Paint();
        const int ax = view->MapX(0);
        for (int x = 0; x < view->width; ++x) {
            // The remainder is brought into 0 to 9 because x - ax can be negative: -4 % 10 is -4,
            // which becomes 6. Ticks one unit apart are 10 pixels apart.
            const bool onTick = ((x - ax) % 10 + 10) % 10 == 0;
            // Row 100 lies between the horizontal grid lines at rows 99 and 109, so a match there
            // comes from a vertical line.
            EXPECT_EQ(view->GetPixel(x, 100) == gridLine, onTick) << xMin << " " << x;
        }
    }
}

} // namespace geometry_plot_window_test
