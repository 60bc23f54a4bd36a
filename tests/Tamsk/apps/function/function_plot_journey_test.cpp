// The graphing and statistics apps' Plot view reached by keys on a started
// calculator: without a checked row (or its data) the Plot key shows the
// app's message once and then the empty plot; a bad Plot Setup shows its
// message once and then Plot Setup; the Function app's tangent is on again
// when the user comes back to the Plot view that showed it.
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

class GraphingPlotJourney : public AppJourney {
protected:
    GraphingPlotJourney() : AppJourney("graphing_plot") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    functionapp::CFunctionPlotUI *Plot() { return functionapp::CurrentFunctionPlot(); }
    // Soft key 6 of the plot's caption: the app's menu, then its "Fcn" key's
    // last item, the tangent.
    void ToggleTangent()
    {
        ASSERT_NE(Plot(), nullptr);
        if (SoftLabel(3) != u"Fcn")
            SoftKey(5);
        ASSERT_EQ(SoftLabel(3), u"Fcn");
        SoftKey(3);
        for (int i = 0; i < 4; ++i)
            Press(kKeyDown);
        Press(kKeyEnter);
    }
};

TEST_F(GraphingPlotJourney, WithoutACheckedRowTheMessageShowsOnceThenTheEmptyPlot)
{
    const struct {
        const char *name;
        int app;
        const char16_t *message;
    } cases[] = {
        {"function", AppFunction, u"No functions checked."},
        {"parametric", AppParametric, u"No functions checked."},
        {"polar", AppPolar, u"No functions checked."},
        {"sequence", AppSequence, u"No sequences checked."},
        {"statistics_1var", AppStatistics1Var, nullptr},
        {"statistics_2var", AppStatistics2Var, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenSymbolic(c.app);
        Press(app_journey::KeyPlot);
        ASSERT_NE(GetCurrentGrapher(), nullptr);
        // The statistics apps say which analysis lacks its data.
        if (c.message)
            EXPECT_EQ(app_journey::Narrow(MessageText()), app_journey::Narrow(c.message));
        else
            EXPECT_NE(app_journey::Narrow(MessageText()), "");
        Save(std::string(c.name) + "_no_rows_message.png");
        // OK once: no message comes back, the plot shows with its axes.
        Press(kKeyEnter);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "");
        Grapher *view = GetCurrentGrapher();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->curtain, nullptr);
        ASSERT_NE(view->primarySketch, nullptr);
        EXPECT_EQ(g_desktop->Focus(), view->primarySketch);
        EXPECT_EQ(view->curves.loaded, 0);
        Save(std::string(c.name) + "_no_rows_after.png");
        // Keys on the empty plot do not bring the message back.
        Press(kKeyRight);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "");
        Press(app_journey::KeySymb);
    }
}

TEST_F(GraphingPlotJourney, TheTangentIsShownAgainWhenThePlotIsShownAgain)
{
    Define(AppFunction, u"X^2");
    const struct {
        const char *name;
        int away;          // the key that leaves the Plot view
        bool tangent;      // shown when leaving
    } cases[] = {
        {"symb", app_journey::KeySymb, true},
        {"num", app_journey::KeyNum, true},
        {"off", app_journey::KeySymb, false},
    };
    Press(app_journey::KeyPlot);
    ASSERT_NE(Plot(), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if ((Plot()->tangentOn != 0) != c.tangent)
            ToggleTangent();
        ASSERT_EQ(Plot()->tangentOn != 0, c.tangent);
        Save(std::string("tangent_") + c.name + "_before.png");
        Press(c.away);
        EXPECT_EQ(Plot(), nullptr);
        Press(app_journey::KeyPlot);
        ASSERT_NE(Plot(), nullptr);
        EXPECT_EQ(Plot()->tangentOn != 0, c.tangent);
        EXPECT_TRUE(Plot()->Trace());
        Save(std::string("tangent_") + c.name + "_after.png");
    }
    // Plot Setup changes the window: the view opens anew, without the tangent.
    ToggleTangent();
    ASSERT_TRUE(Plot()->tangentOn);
    OnHome(u"Xmin:=-3");
    Press(app_journey::KeyPlot);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_FALSE(Plot()->tangentOn);
}

TEST_F(GraphingPlotJourney, ABadPlotSetupShowsItsMessageOnceThenPlotSetup)
{
    Define(AppFunction, u"X^2");
    OnHome(u"Xmin:=5");
    OnHome(u"Xmax:=1");
    Press(app_journey::KeyPlot);
    ASSERT_NE(GetCurrentGrapher(), nullptr);
    EXPECT_EQ(app_journey::Narrow(MessageText()), "X rng minimum must be less than X rng maximum");
    Save("bad_setup_message.png");
    Press(kKeyEnter);
    EXPECT_EQ(app_journey::Narrow(MessageText()), "");
    EXPECT_EQ(GetCurrentGrapher(), nullptr);
    ASSERT_NE(system->currentView, nullptr);
    EXPECT_EQ(system->currentView->app, AppFunction);
    EXPECT_EQ(system->currentView->view, PlotSetupView);
    Save("bad_setup_after.png");
}
