// A saved plot view state whose axes show a window the layout cannot start
// with: the read refuses it and leaves the view as opened, so that every
// state a view accepts is written again into a state that reads back after
// the view starts anew. Each window in each layout.
#include "Tamsk/language/parser/parse_real_text.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "tests/Tamsk/plot/view/plot_state_text.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> SaveWindowState(Grapher &view)
{
    TStateSerializer measure = TStateSerializer::Measure();
    EXPECT_TRUE(view.SaveLoadViewState(measure));
    std::vector<std::uint8_t> block(measure.Size());
    TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
    EXPECT_TRUE(view.SaveLoadViewState(writer));
    return block;
}

TBcdReal Decimal(const char *text)
{
    static const TNumberMarks kMarks{u'.', u'E', u'-'};
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    TBcdReal r{};
    EXPECT_EQ(ParseRealText(wide.c_str(), &r, nullptr, true, &kMarks), ErrNone) << text;
    return r;
}

struct TWindowCase {
    const char *what;
    std::uint32_t layout;
    bool yAxis;                 // the range changed: the y axis's, else the x axis's
    const char *min, *max;
    bool accepted;
};

const TWindowCase kCases[] = {
    // A quarter more above and below passes the largest real: the split
    // layouts refuse it at their start (message 1700), full screen shows it.
    {"broad y, plot and plot", PlotLayoutPlotPlot, true, "-8E499", "8E499", false},
    {"broad y, plot and table", PlotLayoutPlotTable, true, "-8E499", "8E499", false},
    {"broad y, full screen", PlotLayoutFull, true, "-8E499", "8E499", true},
    // A column more to the left passes it: full screen refuses it (758).
    {"x to the largest real, full screen", PlotLayoutFull, false, "-9.99999999999E499", "9.99999999999E499", false},
    {"narrow y, plot and plot", PlotLayoutPlotPlot, true, "1", "1.000000000001", false},
    {"y upside down, full screen", PlotLayoutFull, true, "5", "-5", false},
    {"ordinary y, plot and plot", PlotLayoutPlotPlot, true, "-20", "30", true},
    {"ordinary x, plot and table", PlotLayoutPlotTable, false, "-3", "7", true},
};

class PlotViewWindowState : public PlotViewTest {
protected:
    TestGrapher &Start(std::uint32_t layout)
    {
        SetCurves({u"X^2/4-3", u"SIN(X)*2"});
        TestGrapher &v = OpenView();
        v.StartPlot(layout);
        PaintScreen();
        return v;
    }
};

} // namespace

TEST_F(PlotViewWindowState, AWindowTheLayoutCannotStartWithIsRefused)
{
    for (const TWindowCase &c : kCases) {
        SCOPED_TRACE(c.what);
        SetWindow(-10, 10, -5, 5);
        TestGrapher &v = Start(c.layout);
        ASSERT_NE(v.Primary(), nullptr);
        TPlotAxis &axis = c.yAxis ? v.Primary()->axes.y : v.Primary()->axes.x;
        axis.range = {Decimal(c.min), Decimal(c.max)};
        const std::vector<std::uint8_t> block = SaveWindowState(v);
        CloseView();

        TestGrapher &fresh = Start(c.layout);
        const std::u16string opened = Describe(fresh);
        const bool accepted = LoadViewState(fresh, block);
        EXPECT_EQ(accepted, c.accepted);
        if (!accepted) {
            EXPECT_EQ(AsciiText(Describe(fresh)), AsciiText(opened));
            CloseView();
            continue;
        }
        // What was accepted is written again and reads back into the view
        // that starts with the window it left.
        const std::u16string text = Describe(fresh);
        const std::vector<std::uint8_t> again = SaveWindowState(fresh);
        CloseView();
        TestGrapher &next = Start(c.layout);
        EXPECT_TRUE(LoadViewState(next, again));
        EXPECT_EQ(AsciiText(Describe(next)), AsciiText(text));
        CloseView();
    }
}
