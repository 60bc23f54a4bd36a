// Helpers of the bit-plane and subdivision tests: a store whose colours
// and style the test sets, a desktop with a 320 x 219 sketch window, the
// sketch's axes for a window, and a relation refined to a level.
#pragma once

#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/implicit/quarry.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"
#include "tests/Tamsk/plot/implicit/relation_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestOnion : public ABCOnion {
public:
    TestOnion(Cbitmap *target, bool margin, std::uint32_t style = OnionDefaultStyle)
        : ABCOnion(target, margin), style(style)
    {
    }
    std::uint16_t GetLayerColour(int k) const override { return colours[k % 10]; }
    bool UsesInverseCursor() const override { return inverse; }
    std::uint32_t GetStyle() const override { return style; }

    std::uint32_t style;
    bool inverse = false;
    std::uint16_t colours[10] = {0x7C00, 0x03E0, 0x001F, 0x7FE0, 0x7C1F, 0x03FF, 0x4210, 0x2108, 0x5294, 0x1CE7};
};

// The screen and a sketch-sized window on it.
struct OnionScreen {
    CDesktop desktop{320, 240};
    Cwindow sketch{&desktop, 0, 21, 320, 219};

    OnionScreen() { FillDesktop(0x1234); }
    void FillDesktop(std::uint16_t colour)
    {
        for (int y = 0; y < desktop.height; ++y)
            for (int x = 0; x < desktop.width; ++x)
                desktop.Row(y)[x] = colour;
    }
    std::uint16_t At(int wx, int wy) const { return desktop.Row(wy + 21)[wx]; }
    // Writes the desktop under the test output folder; the path.
    std::string SavePng(const std::string &name) const
    {
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop.pixels, desktop.width, desktop.height, desktop.stride));
        return path;
    }
};

// A relation being refined over a store's single relation plane.
struct RefineRun {
    RefineRun(Cbitmap *target, const char16_t *relation, const TPlotWindow &window)
        : onion(target, true, 0)
    {
        onion.RefineLayers(1);
        EXPECT_TRUE(CompileText(program, relation));
        axes.SetUp(window, target->width, target->height, false, false);
        const TPlaneShape shape = onion.LayerShape();
        EXPECT_TRUE(box.FromAxes(axes, onion.layerOriginX, onion.layerOriginY, shape.Width(), shape.Height()));
        int highest = 0;
        holder.Rebuild({0, 0, shape.Width(), shape.Height()}, shape, &highest);
        work.onion = &onion;
        work.box = &box;
        work.program = &program;
        work.relation = 0;
        work.deadline = UINT64_MAX;
    }
    // Steps until every quarry is below level (or gone); false when it took
    // more than maxSteps steps.
    bool RunBelow(int level, int maxSteps = 1000000)
    {
        work.minLevel = std::uint8_t(level);
        for (int i = 0; i < maxSteps; ++i) {
            if (!holder.first || holder.first->Level() < level)
                return true;
            work.Step(holder);
        }
        return false;
    }
    bool PlaneBitAtWindow(int wx, int wy) const
    {
        return PlaneGetPixel(onion.RelationPlane(0), onion.LayerShape(), wx + onion.layerOriginX, wy + onion.layerOriginY);
    }

    TestOnion onion;
    TIntervalProgram program;
    TPlotAxes axes;
    TQuarryBox box;
    TQuarryHolder holder;
    TQuarryWork work;
};

// The window from four decimal texts.
inline TPlotWindow WindowOf(const char *xmin, const char *xmax, const char *ymin, const char *ymax)
{
    TPlotWindow w{};
    w.xMin = plot_test::Exact(xmin);
    w.xMax = plot_test::Exact(xmax);
    w.yMin = plot_test::Exact(ymin);
    w.yMax = plot_test::Exact(ymax);
    return w;
}
