/*
 * Covers the message curtains that cover the plot when it cannot be drawn. Each curtain holds a
 * message box, and closing that box decides what follows: the start curtain begins plotting again,
 * while the setup curtain opens the plot setup view. The fixture replaces the global showAppView
 * service to record which view was asked for.
 */
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The replaced service captures nothing and so reports through this variable; -1 means that no
// view was shown.
int g_shownView = -1;

class MsgCurtains : public PlotViewTest {
protected:
    void SetUp() override
    {
        PlotViewTest::SetUp();
        g_shownView = -1;
        // Saved after the base SetUp, so TearDown puts back whatever that had installed.
        saved = UiServices().showAppView;
        UiServices().showAppView = [](int view) {
            g_shownView = view;
            return true;
        };
    }
    void TearDown() override
    {
        UiServices().showAppView = saved;
        PlotViewTest::TearDown();
    }
    bool (*saved)(int) = nullptr;
};

TEST_F(MsgCurtains, NoCurveShowsTheStartCurtainAndClosingItStartsPlotting)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    ShowStartPlotCurtain(&v, PlotLayoutFull, 0, StringNoFunctionsChecked);
    auto *curtain = dynamic_cast<CMsgCurtainStartPlot *>(v.curtain);
    ASSERT_NE(curtain, nullptr);
    ASSERT_NE(curtain->Box(), nullptr);
    EXPECT_EQ(std::u16string(curtain->Box()->Text()), u"No functions checked.");
    EXPECT_EQ(curtain->Icon(), 0);
    EXPECT_TRUE(curtain->MayRestore());
    EXPECT_EQ(v.primarySketch, nullptr);
    PaintScreen();
    test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/start_curtain.png", desktop->pixels, desktop->width, desktop->height,
                                 desktop->stride);
    // Closing the box also removes the curtain, so the local pointer must not be used after this
    // line.
    curtain->Box()->Close(0);
    EXPECT_EQ(v.curtain, nullptr) << "the curtain went with its box";
    EXPECT_NE(v.primarySketch, nullptr) << "plotting started again";
}

TEST_F(MsgCurtains, TheIconFollowsTheStyleFlags)
{
    // Bit 3 selects icon 1 and bit 4 icon 2. With both set, as in 0x18, bit 4 wins.
    struct Case {
        std::uint32_t flags;
        int icon;
    } const cases[] = {{0, 0}, {0x8, 1}, {0x10, 2}, {0x18, 2}};
    for (const Case &c : cases)
        EXPECT_EQ(CMsgCurtain::IconFor(c.flags), c.icon) << c.flags;
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    ShowStartPlotCurtain(&v, 0x8 | PlotLayoutFull, StringCannotAutoscale, 1330);
    auto *curtain = static_cast<CMsgCurtainStartPlot *>(v.curtain);
    EXPECT_EQ(curtain->Icon(), 1);
    EXPECT_EQ(curtain->StartFlags(), std::uint32_t(PlotLayoutFull)) << "bits 3 and 4 are not kept";
}

TEST_F(MsgCurtains, ASetupErrorsBoxOpensPlotSetup)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    ShowPlotSetupCurtain(&v, StringInsufficientResolution);
    auto *curtain = dynamic_cast<CMsgCurtainPlotSetup *>(v.curtain);
    ASSERT_NE(curtain, nullptr);
    EXPECT_FALSE(curtain->MayRestore());
    EXPECT_EQ(std::u16string(curtain->Box()->Text()), u"Insufficient numerical resolution");
    curtain->Box()->Close(0);
    EXPECT_EQ(g_shownView, PlotSetupView);
    // Unlike the start curtain, this one leaves the plot unstarted.
    EXPECT_EQ(v.primarySketch, nullptr);
}

} // namespace
