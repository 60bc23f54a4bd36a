// What the statistics plots share: the trace word; and the Statistics 1Var
// plot belongs to the calculator screen it was opened on, so that a second
// calculator neither sees nor closes the first one's plot.
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/core/stat_plot_ui.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

TEST(StatPlotUiTest, TheTraceWordPacksFitAnalysisAndPoint)
{
    struct TCase {
        std::int32_t word;
        bool fit;
        int analysis;
        std::uint32_t point;
    };
    const TCase cases[] = {
        {0, false, 0, 0},
        {0x1 | 4 << 1 | 37 << 4, true, 4, 37},
        {StatNoAnalysis << 1, false, StatNoAnalysis, 0},
        {static_cast<std::int32_t>(0xFFFFFFF0u | 2 << 1), false, 2, 0x0FFFFFFFu},
    };
    for (const TCase &c : cases) {
        const TStatTraceWord w = TStatTraceWord::From(c.word);
        EXPECT_EQ(w.fit, c.fit) << c.word;
        EXPECT_EQ(w.analysis, c.analysis) << c.word;
        EXPECT_EQ(w.point, c.point) << c.word;
        EXPECT_EQ(w.Word(), c.word);
    }
}

class StatPlotScreensTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallStatistics1VarApp, AppStatistics1Var); }
};

TEST_F(StatPlotScreensTest, TheStatistics1VarPlotBelongsToItsScreen)
{
    system->ShowAppView(1, nullptr);
    stat1::CStat1VarPlotUI *plot = stat1::CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    CDesktop *const own = g_desktop;
    {
        // Another calculator's screen: no plot there, and closing its plot
        // leaves this one alone.
        CDesktop other(kScreenWidth, kScreenHeight);
        g_desktop = &other;
        EXPECT_EQ(stat1::CurrentPlotView(), nullptr);
        stat1::ClosePlotView();
        g_desktop = own;
    }
    EXPECT_EQ(stat1::CurrentPlotView(), plot);
    stat1::ClosePlotView();
    EXPECT_EQ(stat1::CurrentPlotView(), nullptr);
}
