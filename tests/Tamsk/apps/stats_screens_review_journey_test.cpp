// The Statistics 1Var, Statistics 2Var, Inference and Finance apps' screens
// reached by keys on a started calculator: the views of each app with their
// titles and soft keys, the Inference Plot view of the methods without a
// picture, and the trace of a Statistics 2Var fit reached from a point.
// Screens go to the test output.
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/apps/inference/inference_plot.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StatsScreensReview : public AppJourney {
protected:
    StatsScreensReview() : AppJourney("stats_screens_review") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }
    // The soft keys' labels as "[a][b]...".
    std::string Labels()
    {
        std::string labels;
        for (int i = 0; i < 6; ++i)
            labels += "[" + app_journey::Narrow(SoftLabel(i)) + "]";
        return labels;
    }
    // The pixels of the screen above the soft keys not in the colour of its
    // top left corner: none on an empty view.
    int PixelsOffBackground()
    {
        Paint();
        const auto at = [](int x, int y) { return g_desktop->pixels[y * g_desktop->stride / 2 + x]; };
        const std::uint16_t back = at(0, 0);
        int count = 0;
        for (int y = 0; y < 219; ++y)
            for (int x = 0; x < g_desktop->width; ++x)
                count += at(x, y) != back;
        return count;
    }
    // Lines entered on Home with the app current, so that its own
    // variables take them.
    void Feed(int app, const std::vector<const char16_t *> &lines)
    {
        OpenSymbolic(app);
        for (const char16_t *line : lines)
            OnHome(line);
    }
};

TEST_F(StatsScreensReview, EachViewShowsItsSoftKeys)
{
    Feed(AppStatistics1Var, {u"D1:={1,2,2,3,5,8}"});
    Feed(AppStatistics2Var, {u"C1:={1,2,3,4,5}", u"C2:={2,4,5,8,11}"});
    Feed(AppFinance, {u"NbPmt:=360", u"IPYR:=6", u"PV:=100000", u"PMT:=-599.55"});
    // Labels with marks (dots, check marks) read '?' here.
    const struct {
        const char *name;
        int app;
        int key;                    // pressed in the app
        std::vector<int> softKeys;  // then pressed
        const char *labels;         // the soft keys then shown
    } cases[] = {
        {"stat1_num", AppStatistics1Var, app_journey::KeyNum, {}, "[Edit][Ins][Sort][Size][Make][Stats]"},
        {"stat1_stats", AppStatistics1Var, app_journey::KeyNum, {5}, "[][][][][][OK]"},
        {"stat1_symb", AppStatistics1Var, app_journey::KeySymb, {}, "[Edit][?][][][Show][Eval]"},
        {"stat1_plot", AppStatistics1Var, app_journey::KeyPlot, {}, "[Zoom][Trace?][Go To][][Defn][Menu]"},
        {"stat1_plot_setup", AppStatistics1Var, app_journey::KeyShift + app_journey::KeyPlot, {},
         "[Edit][][][][][]"},
        {"stat2_num", AppStatistics2Var, app_journey::KeyNum, {}, "[Edit][Ins][Sort][Size][Make][Stats]"},
        {"stat2_stats", AppStatistics2Var, app_journey::KeyNum, {5}, "[Stats?][X][Y][][][OK]"},
        {"stat2_stats_x", AppStatistics2Var, app_journey::KeyNum, {5, 1}, "[Stats][X?][Y][][][OK]"},
        {"stat2_stats_y", AppStatistics2Var, app_journey::KeyNum, {5, 2}, "[Stats][X][Y?][][][OK]"},
        {"stat2_plot", AppStatistics2Var, app_journey::KeyPlot, {}, "[Zoom][Trace?][Go To][Fit?][Defn][Menu]"},
        {"stat2_plot_setup", AppStatistics2Var, app_journey::KeyShift + app_journey::KeyPlot, {},
         "[][Choose][][][][]"},
        {"inference_symb", AppInference, app_journey::KeySymb, {}, "[][Choose][][][][]"},
        {"inference_num", AppInference, app_journey::KeyNum, {}, "[Edit][][][Import][][Calc]"},
        {"inference_results", AppInference, app_journey::KeyNum, {5}, "[][][][][][OK]"},
        {"inference_plot", AppInference, app_journey::KeyPlot, {}, "[?][][][][][]"},
        {"inference_plot_alpha", AppInference, app_journey::KeyPlot, {0}, "[??][?=0.05][][][][]"},
        {"finance_num", AppFinance, app_journey::KeyNum, {}, "[Edit][][][Amort][][Solve]"},
        {"finance_amort", AppFinance, app_journey::KeyNum, {3}, "[Zoom][][][Size][Defn][Column]"},
        {"finance_symb_setup", AppFinance, app_journey::KeyShift + app_journey::KeySymb, {}, "[][Choose][][][][]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectInLibrary(c.app);
        Press(kKeyEnter);
        Press(c.key);
        for (int key : c.softKeys)
            SoftKey(key);
        Save(std::string(c.name) + ".png");
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "");
        Press(app_journey::KeyHome);
    }
}

TEST_F(StatsScreensReview, InferencePlotOfAMethodWithoutAPictureIsAnEmptyScreen)
{
    const struct {
        const char *name;
        int method;
    } cases[] = {
        {"chi2", inference::MethodChi2},
        {"regression", inference::MethodRegression},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Symb: Method, chosen from the list by the arrows.
        SelectInLibrary(AppInference);
        Press(kKeyEnter);
        Press(app_journey::KeySymb);
        ASSERT_NE(inference::CurrentData(), nullptr);
        SoftKey(1);
        for (int i = inference::CurrentData()->Method(); i < c.method; ++i)
            Press(kKeyDown);
        Press(kKeyEnter);
        ASSERT_EQ(inference::CurrentData()->Method(), c.method);
        // The data editor, then Plot: the view covers it, keys 1 and 2 empty.
        Press(app_journey::KeyNum);
        Save(std::string("inference_") + c.name + "_num.png");
        Press(app_journey::KeyPlot);
        ASSERT_NE(inference::CurrentPlotView(), nullptr);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "");
        EXPECT_EQ(Labels(), "[][][][][][]");
        EXPECT_EQ(PixelsOffBackground(), 0) << "the Numeric view shows through the Plot view";
        Save(std::string("inference_") + c.name + "_plot.png");
        Press(app_journey::KeyNum);
        EXPECT_EQ(inference::CurrentPlotView(), nullptr);
        Press(app_journey::KeyHome);
    }
}

TEST_F(StatsScreensReview, Stat2FitTraceStartsAtTheTracedPoint)
{
    // Linear fit 2.2*X-0.6 of the five points.
    Feed(AppStatistics2Var, {u"C1:={1,2,3,4,5}", u"C2:={2,4,5,8,11}"});
    const struct {
        const char *name;
        int rights;          // points moved along before going to the fit,
                             // from the point the last case came back to
        double x, y;         // the fit's trace then
    } cases[] = {
        {"first_point", 0, 1, 1.6},
        {"second_point", 1, 2, 3.8},
        {"fourth_point", 2, 4, 8.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Press(app_journey::KeySymb);
        Press(app_journey::KeyPlot);
        Grapher *view = GetCurrentGrapher();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->Trace());
        for (int i = 0; i < c.rights; ++i)
            Press(kKeyRight);
        EXPECT_DOUBLE_EQ(RealToDouble(&view->cursorX), c.x);
        // Down: from the points to the fit, at the same x.
        Press(kKeyDown);
        EXPECT_DOUBLE_EQ(RealToDouble(&view->cursorX), c.x);
        EXPECT_NEAR(RealToDouble(&view->cursorY), c.y, 1e-9);
        Save(std::string("stat2_fit_trace_") + c.name + ".png");
        // Up: back to the same point, kept when the view opens again.
        Press(kKeyUp);
        EXPECT_DOUBLE_EQ(RealToDouble(&view->cursorX), c.x);
    }
}

