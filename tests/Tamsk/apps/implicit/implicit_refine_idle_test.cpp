// The Plot view's background refinement on a started calculator: once the
// picture of SIN(X)=COS(Y) in the default window is final, the idle hook
// asks for no refinement step and drops its 1-ms timer, and a restart
// wakes it again.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace implicit_refine_idle_test {

using namespace implicitapp;

namespace {

class ImplicitIdleTest : public ImplicitTest {
protected:
    void SetUp() override
    {
        ImplicitTest::SetUp();
        m_savedTimers = g_timers;
        g_timers = &m_timers;
    }
    void TearDown() override
    {
        ImplicitTest::TearDown();
        g_timers = m_savedTimers;
    }
    // One pass of the event loop as the view sees it: a repaint of what is
    // pending, the idle hook, then the timers that are due.
    void Pass(CImplicitPlotUI *view)
    {
        for (int s = 0; s < 2; ++s)
            if (CImplicitSketch *sketch = view->Sketch(s))
                if (sketch->flags & SketchRepaintPending)
                    sketch->FlushPending();
        ASSERT_NE(system->idleHook, nullptr);
        system->idleHook(system->idleArgument);
        for (int i = 0; i < TTimerTable::kCount && m_timers.RunDue(); ++i) {
        }
    }
    // Passes until the layers are final; false after too many.
    bool PassUntilComplete(CImplicitPlotUI *view)
    {
        for (int i = 0; i < 5000 && !view->RefinementComplete(); ++i)
            Pass(view);
        return view->RefinementComplete();
    }
    static std::vector<std::uint32_t> Plane(CImplicitSketch *sketch)
    {
        const std::uint32_t *plane = sketch->Onion()->RelationPlane(0);
        return {plane, plane + sketch->Onion()->LayerShape().Words()};
    }

    TTimerTable m_timers;
    TTimerTable *m_savedTimers = nullptr;
};

TEST_F(ImplicitIdleTest, NoRefinementStepIsAskedForOnceThePictureIsFinal)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"SIN(X)=COS(Y)\""), 0);
    system->ShowAppView(1, nullptr);
    CImplicitPlotUI *view = CurrentImplicitPlot();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->curves.loaded, 1);
    ASSERT_EQ(view->curtain, nullptr);
    CImplicitSketch *sketch = view->Sketch(0);
    ASSERT_NE(sketch, nullptr);
    ASSERT_NE(view->refineTimer, 0);
    ASSERT_TRUE(PassUntilComplete(view));
    // Probing every pixel of the curve again in every pass took millions
    // of runs here; proving that it crosses them takes a few each.
    EXPECT_LT(sketch->quarries.runs, 150000u);
    EXPECT_EQ(view->refineTimer, 0);

    const std::uint32_t steps = sketch->quarries.steps;
    const std::vector<std::uint32_t> final = Plane(sketch);
    for (int i = 0; i < 50; ++i)
        Pass(view);
    EXPECT_EQ(sketch->quarries.steps, steps);
    EXPECT_EQ(view->refineTimer, 0);
    EXPECT_EQ(Plane(sketch), final);
    SaveShot("implicit_idle_final.png");

    // New work brings the timer and the steps back, to the same picture.
    sketch->RestartRefinement();
    EXPECT_NE(view->refineTimer, 0);
    ASSERT_TRUE(PassUntilComplete(view));
    EXPECT_GT(sketch->quarries.steps, 0u);
    EXPECT_EQ(view->refineTimer, 0);
    EXPECT_EQ(Plane(sketch), final);
}

} // namespace

} // namespace implicit_refine_idle_test
