// A started system whose current app is Statistics 1Var, shown and driven
// through the event queue (see StatViewTest), its Plot view opened from the
// Numeric view and closed when the test ends.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "tests/Tamsk/apps/stats/core/stat_view_test_support.h"

class Stat1ViewTest : public StatViewTest {
protected:
    void SetUp() override { StartCounting(InstallStatistics1VarApp, AppStatistics1Var); }
    void TearDown() override
    {
        RestoreFlash();
        // A start curtain comes back each time its box closes: the view goes first.
        stat1::ClosePlotView();
        AppScreenTest::TearDown();
    }
    stat1::TStat1VarAppData &Data() { return *stat1::DataOf(app); }
    void Shot(const char *name) { ShotTo(LINKDESK_TEST_OUTPUT_DIR "/screens", name); }
    // The Plot view (view 1) or the split screen, opened afresh from the
    // Numeric view.
    stat1::CStat1VarPlotUI *Plot(int view = 1)
    {
        system->ShowAppView(2, nullptr);
        system->ShowAppView(view, nullptr);
        return stat1::CurrentPlotView();
    }
};
