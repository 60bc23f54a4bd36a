// The Function, Parametric, Polar, Sequence and Solve apps' screens reached
// by keys on a started calculator: each view shows the keys it offers; the
// Plot view starts with its menu and no caption over it, a popup closed over
// it leaves the picture as it was, and its View key opens the app's views;
// every field of the setup forms has its prompt. Screens go to the test
// output.
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TScreensCase {
    const char *name;
    int app;
    std::vector<const char16_t *> definitions;   // lines entered on Home
    const char16_t *plotKey3;                     // the app's own Plot key
};

const TScreensCase kScreenApps[] = {
    {"function", AppFunction, {u"F1:=\"X^2-2\"", u"F2:=\"SIN(X)\""}, u"Fcn"},
    {"parametric", AppParametric, {u"X1:=\"3*COS(T)\"", u"Y1:=\"3*SIN(T)\""}, u""},
    {"polar", AppPolar, {u"R1:=\"2*COS(\u03B8)\""}, u""},
    {"sequence", AppSequence, {u"U1(1):=1", u"U1(N):=\"U1(N-1)+2\""}, u""},
    {"solve", AppSolve, {u"E1:=\"X^2=4\""}, u""},
};

} // namespace

class GraphingScreensReview : public AppJourney {
protected:
    GraphingScreensReview() : AppJourney("graphing_screens_review") {}

    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    // The app's Symbolic view with the case's definitions entered on Home.
    void EnterDefinitions(const TScreensCase &c)
    {
        OpenSymbolic(c.app);
        for (const char16_t *line : c.definitions)
            OnHome(line);
    }
    // The same, then its Plot view.
    Grapher *OpenPlot(const TScreensCase &c)
    {
        EnterDefinitions(c);
        Press(app_journey::KeyPlot);
        return GetCurrentGrapher();
    }

    // The plot area as the user sees it, painted afresh.
    std::vector<std::uint16_t> PlotPixels()
    {
        Paint();
        std::vector<std::uint16_t> pixels;
        for (int y = 0; y < PlotAreaHeight; ++y)
            pixels.insert(pixels.end(), g_desktop->Row(y), g_desktop->Row(y) + g_desktop->width);
        return pixels;
    }

    // The keys that act are the keys drawn: over the caption only its one
    // key, "Menu".
    void ExpectKeysAsDrawn()
    {
        const Grapher *view = GetCurrentGrapher();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->caption, nullptr);
        if (view->caption->IsHidden())
            return;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(SoftLabel(i), u"") << "key " << i << " under the caption";
        EXPECT_EQ(SoftLabel(5), u"Menu");
    }

    // Every field of every page of the form shows a prompt when it has the
    // focus: its text id has a text. The form is saved as it opened.
    void ExpectPrompts(Cdialog &form, const std::string &name)
    {
        for (const TDialogPage *page = form.firstPage; page; page = page->next) {
            const auto check = [&](const char *kind, std::uint32_t i, std::uint32_t id, const char16_t *own) {
                const char16_t *text = own ? own : UiString(id);
                EXPECT_TRUE(id == 0 || (text && *text)) << kind << " " << i << " prompt " << id;
            };
            for (std::uint32_t i = 0; i < page->editCount; ++i)
                check("edit", i, page->edits[i].helpId, page->edits[i].helpText);
            for (std::uint32_t i = 0; i < page->checkCount; ++i)
                check("check", i, page->checks[i].helpId, page->checks[i].helpText);
            for (std::uint32_t i = 0; i < page->chooseCount; ++i)
                check("choose", i, page->chooses[i].helpId, page->chooses[i].helpText);
        }
        Save(name + ".png");
    }
};

TEST_F(GraphingScreensReview, EachViewShowsTheKeysItOffers)
{
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        EnterDefinitions(c);
        Press(app_journey::KeySymb);
        Save(n + "_symb.png");
        Press(app_journey::KeyPlot);
        ASSERT_NE(GetCurrentGrapher(), nullptr);
        EXPECT_EQ(SoftLabel(0), u"Zoom");
        EXPECT_EQ(SoftLabel(1).substr(0, 5), u"Trace");
        EXPECT_EQ(SoftLabel(2), u"Go To");
        EXPECT_EQ(SoftLabel(3), c.plotKey3);
        EXPECT_EQ(SoftLabel(4), u"Defn");
        EXPECT_EQ(SoftLabel(5), u"Menu");
        Save(n + "_plot.png");
        Press(app_journey::KeyNum);
        if (c.app == AppSolve) {
            EXPECT_EQ(SoftLabel(4), u"Defn");
            EXPECT_EQ(SoftLabel(5), u"Solve");
        }
        Save(n + "_num.png");
        Press(app_journey::KeyShift + app_journey::KeyPlot);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
        Save(n + "_plot_setup.png");
        form->GoToPage(1);
        Save(n + "_plot_setup_page2.png");
        Press(app_journey::KeyShift + app_journey::KeyNum);
        if (c.app != AppSolve) {
            EXPECT_EQ(SoftLabel(4), u"Plot\u2192");
            Save(n + "_num_setup.png");
        }
        Press(app_journey::KeyShift + app_journey::KeySymb);
        Save(n + "_symb_setup.png");
        Press(app_journey::KeyView);
        EXPECT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
        Save(n + "_views_menu.png");
        Press(kKeyEsc);
        Press(app_journey::KeyHome);
    }
}

TEST_F(GraphingScreensReview, APopupClosedOverThePlotLeavesThePlotAsItWas)
{
    const struct {
        const char *name;
        int key;   // the soft key that opens the popup
    } popups[] = {{"zoom_menu", 0}, {"fcn_menu", 3}, {"goto", 2}};
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenPlot(c), nullptr);
        for (const auto &popup : popups) {
            SCOPED_TRACE(popup.name);
            if (SoftLabel(popup.key).empty())
                continue;
            const std::vector<std::uint16_t> before = PlotPixels();
            SoftKey(popup.key);
            ASSERT_NE(g_desktop->Focus(), static_cast<Cwindow *>(GetCurrentGrapher()->primarySketch));
            Save(std::string(c.name) + "_" + popup.name + "_open.png");
            Press(kKeyEsc);
            ASSERT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(GetCurrentGrapher()->primarySketch));
            Save(std::string(c.name) + "_" + popup.name + "_closed.png");
            EXPECT_TRUE(PlotPixels() == before);
            ExpectKeysAsDrawn();
        }
        Press(app_journey::KeyHome);
    }
}

TEST_F(GraphingScreensReview, GoToMovesTheCursorAndShowsItsCaptionWithItsOneKey)
{
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        Grapher *view = OpenPlot(c);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(SoftLabel(2), u"Go To");
        SoftKey(2);
        ASSERT_NE(dynamic_cast<Cdialog *>(g_desktop->Focus()), nullptr);
        Enter(u"2");
        ASSERT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(view->primarySketch));
        EXPECT_DOUBLE_EQ(RealToDouble(&view->PlotState().cursorX), 2);
        ASSERT_NE(view->caption, nullptr);
        EXPECT_FALSE(view->caption->IsHidden());
        ExpectKeysAsDrawn();
        Save(std::string(c.name) + "_goto_2.png");
        Press(app_journey::KeyHome);
    }
}

TEST_F(GraphingScreensReview, ThePlotStartsWithItsMenuShownAndNoCaptionOverIt)
{
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        Grapher *view = OpenPlot(c);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->caption, nullptr);
        // The keys that act are the keys drawn: no caption over them.
        EXPECT_EQ(SoftLabel(0), u"Zoom");
        EXPECT_EQ(SoftLabel(2), u"Go To");
        EXPECT_TRUE(view->caption->IsHidden());
        ExpectKeysAsDrawn();
        Save(std::string(c.name) + "_plot_start.png");
        // Turning the trace on shows the cursor's caption with its one key.
        if (view->Trace())
            SoftKey(1);
        SoftKey(1);
        ASSERT_TRUE(view->Trace());
        EXPECT_FALSE(view->caption->IsHidden());
        EXPECT_EQ(SoftLabel(0), u"");
        EXPECT_EQ(SoftLabel(5), u"Menu");
        Save(std::string(c.name) + "_plot_trace_caption.png");
        // Its Menu key brings the app's menu back over the caption.
        SoftKey(5);
        EXPECT_TRUE(view->caption->IsHidden());
        EXPECT_EQ(SoftLabel(0), u"Zoom");
        Press(app_journey::KeyHome);
    }
}

TEST_F(GraphingScreensReview, EveryFieldOfTheSetupFormsHasItsPrompt)
{
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        EnterDefinitions(c);
        const struct {
            const char *name;
            int key;
        } views[] = {
            {"plot_setup", app_journey::KeyShift + app_journey::KeyPlot},
            {"num_setup", app_journey::KeyShift + app_journey::KeyNum},
            {"symb_setup", app_journey::KeyShift + app_journey::KeySymb},
        };
        for (const auto &view : views) {
            SCOPED_TRACE(view.name);
            Press(app_journey::KeySymb);
            Press(view.key);
            auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
            if (!form) {
                // The Solve app has no Num Setup.
                EXPECT_EQ(c.app, AppSolve);
                continue;
            }
            ExpectPrompts(*form, std::string(c.name) + "_" + view.name);
        }
    }
    // The Plot view's Zoom Factors form.
    Define(AppFunction, u"X^2");
    Press(app_journey::KeyPlot);
    SoftKey(0);
    for (int i = 0; i < 9; ++i)
        Press(kKeyDown);
    Press(kKeyEnter);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    ExpectPrompts(*form, "zoom_factors");
}

TEST_F(GraphingScreensReview, TheViewKeyOnThePlotOpensTheAppsViews)
{
    for (const auto &c : kScreenApps) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenPlot(c), nullptr);
        Press(app_journey::KeyView);
        ASSERT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
        Save(std::string(c.name) + "_plot_views_menu.png");
        // The first entry: "Split Screen: Plot Detail", the app's view 6.
        Press(kKeyEnter);
        ASSERT_NE(system->currentView, nullptr);
        EXPECT_EQ(system->currentView->app, c.app);
        EXPECT_EQ(system->currentView->view, 6);
        ASSERT_NE(GetCurrentGrapher(), nullptr);
        EXPECT_NE(GetCurrentGrapher()->secondarySketch, nullptr);
        Save(std::string(c.name) + "_plot_views_detail.png");
        Press(app_journey::KeyHome);
    }
}
