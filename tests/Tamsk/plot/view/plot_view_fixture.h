// Fixture of the plot view tests: a calculator with a virtual clock, its
// own event queue, timer table and desktop, a system object whose current
// app is the Function app with a plot window set by the test, and a test
// plot view over Y = f(X) curves given as texts. Refusal flashes are
// counted instead of shown; the break key is the curve fixture's.
#pragma once

#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CApp;

// A sketch that records its scrolls and how often it plotted; non-function
// sketches use the base drag rules, and a parameter range and step can
// stand in for a polar sketch's.
class TestSketch : public Grapher::CXSketch {
public:
    TestSketch(const TGeometry &geometry, Grapher *view, std::uint32_t flags, bool function)
        : CXSketch(geometry, view, flags), function(function)
    {
    }
    bool IsXFunctionSketch() const override { return function; }
    bool Scroll(TPoint delta, TPoint &target) override
    {
        scrolls.push_back(delta);
        return refuseScroll ? false : CXSketch::Scroll(delta, target);
    }
    void PlotAllCurves(CPlotter &plotter) override
    {
        ++plots;
        CXSketch::PlotAllCurves(plotter);
    }
    TRealRange GetXRange() const override { return parameter ? *parameter : CXSketch::GetXRange(); }
    TBcdReal GetXPixelWidth() const override { return parameter ? step : CXSketch::GetXPixelWidth(); }

    bool function;
    bool refuseScroll = false;
    std::vector<TPoint> scrolls;
    int plots = 0;
    const TRealRange *parameter = nullptr;
    TBcdReal step = {};
};

// A table window that lists its rows as lines of the curve's colour.
class TestTable : public Grapher::CTable {
public:
    using CTable::CTable;
    void Paint() override;
    void SelectCurve(int curve) override { selected = curve; }
    int selected = -2;
};

class TestGrapher : public Grapher {
public:
    explicit TestGrapher(bool functionSketches = true) : m_function(functionSketches) {}
    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override
    {
        return new TestSketch(geometry, this, flags, m_function);
    }
    CTable *CreateTable(const TGeometry &geometry) override { return new TestTable(geometry, this); }
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    int GetPlotHelpId() const override { return 0; }

    TestSketch *Primary() const { return static_cast<TestSketch *>(primarySketch); }
    TestSketch *Secondary() const { return static_cast<TestSketch *>(secondarySketch); }

private:
    bool m_function;
};

class PlotViewTest : public CurveFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The app's plot head.
    void SetWindow(double xMin, double xMax, double yMin, double yMax);
    void SetZoom(double x, double y);
    void SetOptions(std::uint32_t options);
    // The curves F1.. as texts in X; an empty text is an unchecked curve.
    void SetCurves(const std::vector<std::u16string> &texts);
    // A new view with the curves loaded (all checked ones).
    TestGrapher &OpenView(bool functionSketches = true);
    void CloseView();

    // The virtual clock: ms milliseconds, running the due timers each one.
    void RunFor(int ms);
    void PaintScreen();
    // A key event straight to a window.
    bool Key(Cwindow *window, int code);
    bool Pointer(Cwindow *window, int type, int x, int y, int a, int b);
    static int Flashes();
    // Writes the desktop as a PNG under the test output and /tmp/h6.
    void SavePng(const std::string &name);

    std::unique_ptr<TEventQueue> queue;
    std::unique_ptr<TTimerTable> timers;
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CApp *app = nullptr;
    std::unique_ptr<TestGrapher> view;
};

// Reads a view state block back into view; false when the view refuses it.
inline bool LoadViewState(Grapher &view, const std::vector<std::uint8_t> &block)
{
    TStateSerializer reader = TStateSerializer::Reader(block.data(), std::uint32_t(block.size()));
    return view.SaveLoadViewState(reader);
}
