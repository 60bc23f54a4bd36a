// The relation app's Plot view on a started system, reached by keys from
// Home: its axes, tick marks, grid lines and dots are those of the Function
// app at the same window and flags, under the relation's own picture; they
// follow a scroll; the gallery's rooms draw them as their entries ask.
// Pictures go to /tmp/k5.
#include "Tamsk/apps/implicit/implicit_gallery.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/sketch/onion_sketch.h"
#include "Tamsk/plot/drawing/plot_decorator.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A sketch's pixels as shown, with where its cursor is.
struct TPicture {
    int width = 0, height = 0;
    std::vector<std::uint16_t> pixels;
    TPoint cursor = {0, 0};
    std::uint16_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The theme's decoration colours as a framebuffer sketch paints them.
struct TDecorationColours {
    std::uint16_t axis, grid, dot;
};

TDecorationColours ThemeDecorations()
{
    const CFramebufferPlotDecorator theme(nullptr, nullptr, 0);
    return {theme.GetAxisColour(), theme.GetGridColour(false), theme.GetDotColour()};
}

} // namespace

class PlotDecorationJourney : public AppJourney {
protected:
    PlotDecorationJourney() : AppJourney("relation_decorations") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    // The Plot key; for the relation app, the refinement run to its end.
    Grapher::CSketch *Plot()
    {
        Press(KeyPlot);
        Grapher *view = GetCurrentGrapher();
        if (!view)
            return nullptr;
        if (auto *relations = dynamic_cast<implicitapp::CImplicitPlotUI *>(view)) {
            EXPECT_TRUE(Refine(relations));
        }
        return view->primarySketch;
    }
    bool Refine(implicitapp::CImplicitPlotUI *view)
    {
        for (int i = 0; i < 20000; ++i) {
            Paint();
            if (view->RefinementComplete())
                return true;
            if (!system->idleHook)
                return false;
            system->idleHook(system->idleArgument);
        }
        return false;
    }
    TPicture Take(Grapher::CSketch *sketch)
    {
        Paint();
        TPicture p;
        p.width = sketch->width;
        p.height = sketch->height;
        p.cursor = sketch->CursorPixel();
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.pixels.push_back(sketch->GetPixel(x, y));
        return p;
    }
};

// The relation X^2+Y^2=4 and the Function app's F1(X)=100 (above the
// window) over the default window, where one unit is ten pixels and the
// origin is pixel (160, 109): outside the circle's ring and the two
// cursors, both views show the same pixels for each setting of the flags.
TEST_F(PlotDecorationJourney, TheRelationPlotShowsTheFunctionPlotsDecorationsUnderEachFlagSetting)
{
    const TDecorationColours colours = ThemeDecorations();
    const struct {
        // Entered on Home in both apps, one after the other. A flag variable
        // reads 1 where the flag differs from the app's default: 1 turns a
        // flag that is on by default off.
        const char16_t *line;
        const char *name;
        bool axes;
    } cases[] = {
        {nullptr, "default", true},
        {u"Axes:=1", "no_axes", false},
        {u"GridLines:=1", "no_grid_lines", false},
        {u"GridDots:=1", "no_decorations", false},
    };
    Define(AppVezuzuzaVaruzede, u"X^2+Y^2=4");
    Define(AppFunction, u"100");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenSymbolic(AppVezuzuzaVaruzede);
        if (c.line)
            OnHome(c.line);
        Grapher::CSketch *sketch = Plot();
        ASSERT_NE(dynamic_cast<implicitapp::CImplicitSketch *>(sketch), nullptr);
        const TPicture relation = Take(sketch);
        Save(std::string("relation_") + c.name + ".png");

        OpenSymbolic(AppFunction);
        if (c.line)
            OnHome(c.line);
        sketch = Plot();
        ASSERT_NE(sketch, nullptr);
        const TPicture function = Take(sketch);
        Save(std::string("function_") + c.name + ".png");

        ASSERT_EQ(relation.width, function.width);
        ASSERT_EQ(relation.height, function.height);
        const int ox = 160, oy = 109;
        // The origin's row and column carry the axes (away from the circle
        // and the Function app's cursor, which waits above the window).
        int axisPixels = 0, onAxes = 0;
        for (int x = 0; x < relation.width; x += 7)
            if (std::abs(x - ox) > 30) {
                ++onAxes;
                axisPixels += relation.At(x, oy) == colours.axis;
            }
        for (int y = 12; y < relation.height; y += 7)
            if (std::abs(y - oy) > 30) {
                ++onAxes;
                axisPixels += relation.At(ox, y) == colours.axis;
            }
        EXPECT_EQ(axisPixels, c.axes ? onAxes : 0);
        // Tick marks: five pixels across the axis every unit.
        for (int k : {-12, -5, 4, 15})
            for (int d = -2; d <= 2; ++d)
                EXPECT_EQ(relation.At(ox + 10 * k, oy + d) == colours.axis, c.axes) << k << " " << d;
        for (int k : {-8, -4, 5, 10})
            for (int d = -2; d <= 2; ++d)
                EXPECT_EQ(relation.At(ox + d, oy + 10 * k) == colours.axis, c.axes) << k << " " << d;

        int differing = 0, compared = 0;
        for (int y = 0; y < relation.height; ++y)
            for (int x = 0; x < relation.width; ++x) {
                const double r = std::hypot(x - ox, y - oy);
                const bool ring = r > 12 && r < 28;
                const bool nearCursor = std::abs(x - relation.cursor.x) <= 7 && std::abs(y - relation.cursor.y) <= 7;
                const bool nearOther = std::abs(x - function.cursor.x) <= 7 && std::abs(y - function.cursor.y) <= 9;
                if (ring || nearCursor || nearOther)
                    continue;
                ++compared;
                if (relation.At(x, y) != function.At(x, y)) {
                    if (differing < 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << relation.At(x, y) << " where the "
                                      << "Function app shows " << function.At(x, y);
                    ++differing;
                }
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(compared, 60000);
        // On the circle the relation's colour lies over the decorations.
        int circle = 0;
        for (int y = oy - 28; y <= oy + 28; ++y)
            for (int x = ox - 28; x <= ox + 28; ++x)
                circle += std::hypot(x - ox, y - oy) > 12 && relation.At(x, y) != function.At(x, y);
        EXPECT_GT(circle, 60);
    }
}

// A scroll moves the decorations with the view: the Plot view shows the
// picture that a fresh Plot view of the window it ends on shows.
TEST_F(PlotDecorationJourney, AScrolledRelationPlotShowsTheDecorationsOfTheNewWindow)
{
    const TDecorationColours colours = ThemeDecorations();
    Define(AppVezuzuzaVaruzede, u"X^2+Y^2=4");
    const struct {
        TPoint delta;
        const char *name;
    } cases[] = {
        {{-45, 0}, "left"},
        {{0, 33}, "down"},
        {{37, -21}, "up_right"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenSymbolic(AppVezuzuzaVaruzede);
        OnHome(u"Xmin:=-15.9");
        OnHome(u"Xmax:=15.9");
        OnHome(u"Ymin:=-10.9");
        OnHome(u"Ymax:=10.9");
        auto *sketch = dynamic_cast<implicitapp::CImplicitSketch *>(Plot());
        ASSERT_NE(sketch, nullptr);
        // The cursor pushed past the edge by the delta scrolls the view.
        const TPoint clamped{160, 109};
        sketch->MoveCursorTo({clamped.x - c.delta.x, clamped.y - c.delta.y}, clamped, true);
        ASSERT_TRUE(Refine(implicitapp::CurrentImplicitPlot()));
        const TPicture scrolled = Take(sketch);
        Save(std::string("relation_scrolled_") + c.name + ".png");
        // The origin moved with the picture.
        const int ox = 160 + c.delta.x, oy = 109 + c.delta.y;
        EXPECT_EQ(scrolled.At(ox + 55, oy), colours.axis);
        EXPECT_EQ(scrolled.At(ox, oy - 55), colours.axis);
        if (c.delta.x) {
            EXPECT_NE(scrolled.At(160, oy - 55), colours.axis);
        }
        if (c.delta.y) {
            EXPECT_NE(scrolled.At(ox + 55, 109), colours.axis);
        }

        // The same window opened afresh.
        Press(KeySymb);
        sketch = dynamic_cast<implicitapp::CImplicitSketch *>(Plot());
        ASSERT_NE(sketch, nullptr);
        const TPicture fresh = Take(sketch);
        Save(std::string("relation_fresh_") + c.name + ".png");
        int differing = 0;
        for (int y = 0; y < fresh.height; ++y)
            for (int x = 0; x < fresh.width; ++x) {
                const double r = std::hypot(x - ox, y - oy);
                const bool nearCursor =
                    (std::abs(x - fresh.cursor.x) <= 7 && std::abs(y - fresh.cursor.y) <= 7) ||
                    (std::abs(x - scrolled.cursor.x) <= 7 && std::abs(y - scrolled.cursor.y) <= 7);
                // A tick more than the 16-pixel margin beyond the window
                // the view was set up for lands one pixel over (the
                // axis's truncation of positions): those lines are left out.
                const bool beyondMargin = x <= c.delta.x - 16 || y <= c.delta.y - 16;
                if ((r > 12 && r < 28) || nearCursor || beyondMargin)
                    continue;
                if (scrolled.At(x, y) != fresh.At(x, y) && differing++ < 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << scrolled.At(x, y) << " after the scroll, "
                                  << fresh.At(x, y) << " afresh";
            }
        EXPECT_EQ(differing, 0);
    }
}

// The gallery's rooms paint through the same store: an entry with the
// default flags shows both axes across its room, one whose flags turn the
// axes and grid off shows none.
TEST_F(PlotDecorationJourney, GalleryRoomsDrawTheAxesTheirEntriesAskFor)
{
    const TDecorationColours colours = ThemeDecorations();
    OpenSymbolic(AppVezuzuzaVaruzede);
    ASSERT_TRUE(system->ShowAppView(10, nullptr));
    implicitapp::CGallery *gallery = implicitapp::CurrentGallery();
    ASSERT_NE(gallery, nullptr);
    const struct {
        int entry;
        int room;
        const char *name;
        int longestRow, longestColumn;   // at least (axes) or at most (none)
        bool axes;
    } cases[] = {
        {0, 0, "circles", 250, 150, true},
        {3, 1, "flower_without_axes", 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gallery->strip.ShowEntry(c.entry);
        gallery->PlaceRooms();
        for (int tick = 0; tick < 200 && !gallery->Refine(implicitapp::GalleryRefineBudgetMs); ++tick) {
        }
        Save(std::string("gallery_") + c.name + ".png");
        implicitapp::CGallery::CRoom &room = gallery->rooms[c.room];
        int bestRow = 0, bestColumn = 0;
        for (int y = 0; y < room.height; ++y) {
            int n = 0;
            for (int x = 0; x < room.width; ++x)
                n += room.GetPixel(x, y) == colours.axis;
            bestRow = std::max(bestRow, n);
        }
        for (int x = 0; x < room.width; ++x) {
            int n = 0;
            for (int y = 0; y < room.height; ++y)
                n += room.GetPixel(x, y) == colours.axis;
            bestColumn = std::max(bestColumn, n);
        }
        if (c.axes) {
            EXPECT_GE(bestRow, c.longestRow);
            EXPECT_GE(bestColumn, c.longestColumn);
        } else {
            EXPECT_LE(bestRow, c.longestRow);
            EXPECT_LE(bestColumn, c.longestColumn);
        }
    }
}
