// The Function app's Plot view on a calculator started as the desktop
// starts one, driven by keys: a curve whose points take thousands of calls
// and statements each is drawn across the whole screen, as on a calculator,
// where only the On key stops a plot; a curve whose evaluation never ends is
// stopped at the system's time limit, the stand-in for that key, and the
// caption band says "Program interrupted".
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/long_work_calculator.h"
#include "tests/Tamsk/home/process_hooks.h"

#include <gtest/gtest.h>

namespace {

class FunctionLongPlotJourney : public LongWorkCalculator {
protected:
    void SetUp() override
    {
        TProcessHooks::Firmware().Restore();
        LongWorkCalculator::SetUp();
    }
    void TearDown() override
    {
        LongWorkCalculator::TearDown();
        m_hooks.Restore();
    }
    // The Function app, F1 defined in its Symbolic view, then Plot, drawn.
    void PlotF1(const char16_t *definition)
    {
        ASSERT_NO_FATAL_FAILURE(SelectInLibrary(AppFunction));
        Press(kKeyEnter);
        Press(KeySymb);
        Press(KeyRight);
        Type(definition);
        Press(kKeyEnter);
        Press(KeyPlot);
        ASSERT_NE(GetCurrentGrapher(), nullptr);
        Paint();
    }
    // Pixels of F1's colour in the screen's columns first..last of the plot.
    int CurvePixels(int first, int last)
    {
        Grapher *view = GetCurrentGrapher();
        if (!view || view->curves.loaded < 1)
            return -1;
        const std::uint16_t colour = CurvePixelColour(view->curves, 0);
        const CDesktop *desktop = m_context->Desktop();
        int count = 0;
        for (int y = 0; y < PlotAreaHeight; ++y)
            for (int x = first; x <= last; ++x)
                count += desktop->Row(y)[x] == colour;
        return count;
    }

    // What the caption band says, as text.
    std::string CaptionText()
    {
        Grapher *view = GetCurrentGrapher();
        auto *caption = view ? dynamic_cast<CRenderedCaption *>(view->caption) : nullptr;
        if (!caption || (caption->flags & kFlagHidden))
            return "";
        char16_t buffer[128] = {};
        TTextBuilder text(buffer, 127);
        caption->Render(&text);
        return Narrow(buffer);
    }

    const TProcessHooks m_hooks = TProcessHooks::Capture();
};

// Some 5 million calls and statements in all (10000 a point, where the
// old bound of 2 million ended the curve near x = -5): the line y = 0.98x is
// drawn on to where it leaves the screen, near x = 11.1 (column 271).
TEST_F(FunctionLongPlotJourney, ALongCurveIsDrawnAcrossTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(PlotF1(u"\u03A3(X/K,K,1,10000)/10"));
    SaveScreenPng("function_long_plot", "long_curve.png");
    RunLoopActions();
    EXPECT_EQ(CaptionText(), "");
    EXPECT_GT(CurvePixels(60, 100), 0);
    EXPECT_GT(CurvePixels(230, 265), 0);
}

// A curve whose evaluation never ends is stopped; the caption band says so
// with OK, as the app says a search found nothing, and Enter takes the word
// away. The word covers nothing of the picture: painting the screen again
// neither plots again nor says it again.
TEST_F(FunctionLongPlotJourney, ACurveThatNeverEndsIsToldStopped)
{
    ASSERT_TRUE(AddProgram(u"NEVER", u"EXPORT NEVER(X)\nBEGIN\n WHILE 1 DO END;\nEND;"));
    ShortLimit();
    ASSERT_NO_FATAL_FAILURE(PlotF1(u"NEVER(X)"));
    RunLoopActions();
    Grapher *view = GetCurrentGrapher();
    ASSERT_NE(view, nullptr);
    const Grapher::CCaption *told = view->caption;
    EXPECT_EQ(CaptionText(), "MSG:Program interrupted");
    EXPECT_EQ(SoftLabel(5), u"OK");
    Paint();
    RunLoopActions();
    EXPECT_EQ(view->caption, told);
    Press(kKeyEnter);
    EXPECT_NE(CaptionText(), "MSG:Program interrupted");
    EXPECT_EQ(GetCurrentGrapher(), view);
}

// The CAS answers a stop in a function it calls back with text of its own;
// a curve made of that text is stopped all the same, and told so.
TEST_F(FunctionLongPlotJourney, ACasStopInACurveIsToldStopped)
{
    ASSERT_TRUE(AddProgram(u"NEVER", u"EXPORT NEVER(X)\nBEGIN\n WHILE 1 DO END;\nEND;"));
    ShortLimit();
    ASSERT_NO_FATAL_FAILURE(PlotF1(u"SIZE(CAS(\"NEVER(1)\"))+X"));
    RunLoopActions();
    EXPECT_EQ(CaptionText(), "MSG:Program interrupted");
}

} // namespace
