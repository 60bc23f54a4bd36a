// Screens of the Geometry, Spreadsheet, relation and data streamer apps
// reached by keys from a started calculator: the setup views open on their
// keys with their titles, a relation that cannot be compiled is drawn
// nowhere and lets the refinement end, and the streamer's Experiment form
// gives the Plot view back when it closes; the Spreadsheet's forms go with
// its grid. Pictures go to the test output.
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kKeySymbSetup = app_journey::KeySymb + app_journey::KeyShift;
constexpr int kKeyPlotSetup = app_journey::KeyPlot + app_journey::KeyShift;

} // namespace

class ScreensReview : public AppJourney {
protected:
    ScreensReview() : AppJourney("geometry_sheet_screens") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }
    // One pass of the system's event loop: what the keys left pending runs.
    void RunOnePass()
    {
        static bool done;
        done = false;
        ASSERT_TRUE(system->AddPendingAction(nullptr, [](void *) { done = true; }, nullptr));
        queue.Post(nullptr, kEventDropped, 0);
        system->RunEventLoop(&done);
    }
    static Cdialog *Form() { return dynamic_cast<Cdialog *>(g_desktop->Focus()); }
    // The focused form's title as its title bar shows it.
    static std::string FormTitle()
    {
        Cdialog *form = Form();
        if (!form || !form->page)
            return "(no form)";
        char16_t buffer[64] = {};
        const char16_t *title = form->page->title ? form->page->title(form, form->page->userData, buffer, 63)
                                                  : UiString(form->page->userData);
        return app_journey::Narrow(title ? title : u"");
    }
    static bool PlaneEmpty(implicitapp::CImplicitPlotUI *view, int relation)
    {
        implicitapp::CImplicitSketch *sketch = view->Sketch(0);
        ABCOnion *onion = sketch ? sketch->Onion() : nullptr;
        const std::uint32_t *plane = onion ? onion->RelationPlane(relation) : nullptr;
        if (!plane)
            return true;
        for (std::size_t w = 0; w < onion->LayerShape().Words(); ++w)
            if (plane[w])
                return false;
        return true;
    }
};

// Shift+Symb opens the modes form that every app shares, Shift+Plot the
// app's Plot Setup; both are titled with the app's name. A view key leads
// back into the app.
TEST_F(ScreensReview, TheSetupViewsOpenOnTheirKeysWithTheirTitles)
{
    const struct {
        const char *name;
        int app;
        int key;
        const char *title;
        int back;   // the key that leaves the form
        int backView;
        int inside;   // a key that opens a view of the app
    } cases[] = {
        {"geometry_symb_setup", AppGeometry, kKeySymbSetup, "Geometry Symbolic Setup", app_journey::KeySymb, 0,
         app_journey::KeyPlot},
        {"geometry_plot_setup", AppGeometry, kKeyPlotSetup, "Geometry Plot Setup", app_journey::KeyPlot, 1,
         app_journey::KeySymb},
        {"sheet_symb_setup", AppSpreadsheet, kKeySymbSetup, "Spreadsheet Symbolic Setup", app_journey::KeyNum, 2,
         app_journey::KeyNum},
        {"relation_symb_setup", AppVezuzuzaVaruzede, kKeySymbSetup, "Vezuzuza Varuzede Symbolic Setup",
         app_journey::KeySymb, 0, app_journey::KeyNum},
        {"relation_plot_setup", AppVezuzuzaVaruzede, kKeyPlotSetup, "Vezuzuza Varuzede Plot Setup",
         app_journey::KeyNum, 2, app_journey::KeySymb},
        {"streamer_symb_setup", AppDeziZezavure, kKeySymbSetup, "DeziZezavure Symbolic Setup", app_journey::KeyNum,
         2, app_journey::KeyPlot},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // From the App Library and again from inside the app.
        for (bool inside : {false, true}) {
            SelectInLibrary(c.app);
            if (inside)
                Press(c.inside);
            Press(c.key);
            Save(std::string(c.name) + (inside ? "_in_app.png" : ".png"));
            ASSERT_NE(system->currentView, nullptr);
            EXPECT_EQ(system->currentView->app, c.app);
            EXPECT_EQ(system->currentApp ? system->currentApp->Number() : -1, c.app);
            EXPECT_EQ(FormTitle(), c.title);
            Press(c.back);
            ASSERT_NE(system->currentView, nullptr);
            EXPECT_EQ(system->currentView->app, c.app);
            EXPECT_EQ(system->currentView->view, c.backView);
            EXPECT_EQ(Form(), nullptr);
        }
    }
}

// A relation whose definition names another slot does not compile: the
// Plot view says so once, then draws nothing for it (and the others as
// usual), and its refinement ends instead of running on.
TEST_F(ScreensReview, ARelationThatDoesNotCompileIsDrawnNowhere)
{
    const struct {
        const char *name;
        const char16_t *second;   // V2, or null
    } cases[] = {
        {"alone", nullptr},
        {"with_a_disc", u"X^2+Y^2<4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // V1, then V2 on the row the cursor moved to.
        AppJourney::Define(AppVezuzuzaVaruzede, u"Y=V3");
        if (c.second)
            Enter(c.second);
        Press(app_journey::KeyPlot);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "Error: Invalid object");
        Save(std::string("relation_invalid_") + c.name + "_message.png");
        Press(kKeyEnter);
        EXPECT_EQ(app_journey::Narrow(MessageText()), "");
        implicitapp::CImplicitPlotUI *view = implicitapp::CurrentImplicitPlot();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->curves.loaded, c.second ? 2 : 1);
        EXPECT_TRUE(Idle([view] { return view->RefinementComplete(); }));
        Save(std::string("relation_invalid_") + c.name + "_plot.png");
        EXPECT_TRUE(PlaneEmpty(view, 0));
        if (c.second) {
            EXPECT_FALSE(PlaneEmpty(view, 1));
        }
        Press(app_journey::KeySymb);
    }
}

// The Experiment form, closed with OK or Esc, gives the Plot view back; a
// sample count out of range is refused with its message over the form.
TEST_F(ScreensReview, TheExperimentFormGoesBackToThePlotView)
{
    const struct {
        const char *name;
        const char16_t *samples;   // typed into Samples, or null
        int close;
    } cases[] = {
        {"cancelled", nullptr, kKeyEsc},
        {"accepted", nullptr, kKeyEnter},
        {"bad_samples", u"5000", kKeyEsc},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectInLibrary(AppDeziZezavure);
        Press(app_journey::KeyPlot);
        Press(app_journey::KeyView);
        Press(kKeyEnter);
        EXPECT_EQ(FormTitle(), "Experiment");
        if (c.samples) {
            Press(kKeyDown);
            Enter(c.samples);
            EXPECT_EQ(app_journey::Narrow(MessageText()), "Error: Invalid input");
            Save(std::string("experiment_") + c.name + "_message.png");
            Press(kKeyEnter);
            EXPECT_EQ(FormTitle(), "Experiment");
        }
        Save(std::string("experiment_") + c.name + ".png");
        Press(c.close);
        RunOnePass();
        Save(std::string("experiment_") + c.name + "_after.png");
        ASSERT_NE(system->currentView, nullptr);
        EXPECT_EQ(system->currentView->app, AppDeziZezavure);
        EXPECT_EQ(system->currentView->view, 1);
        EXPECT_EQ(Form(), nullptr);
        EXPECT_NE(g_desktop->Focus(), nullptr);
    }
}

// A form of the Spreadsheet's grid (Go To, a cell's name) goes with the grid
// when the view is left while it is open: nothing of it stays on the
// desktop over the next view.
TEST_F(ScreensReview, LeavingTheSheetClosesItsOpenForm)
{
    const struct {
        const char *name;
        bool name_form;   // Format, then its first item; else Go To
        const char *title;
    } cases[] = {
        {"go_to", false, "Go To"},
        {"name", true, "Name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectInLibrary(AppSpreadsheet);
        SoftKey(5);
        if (c.name_form) {
            SoftKey(1);
            Press(kKeyEnter);
        } else {
            SoftKey(2);
        }
        EXPECT_EQ(FormTitle(), c.title);
        Save(std::string("sheet_form_") + c.name + ".png");
        system->GoHome();
        Drain();
        Save(std::string("sheet_form_") + c.name + "_home.png");
        EXPECT_EQ(Form(), nullptr);
        int forms = 0;
        for (Cbitmap *w = g_desktop->firstChild; w; w = w->nextSibling)
            forms += dynamic_cast<Cdialog *>(w) ? 1 : 0;
        EXPECT_EQ(forms, 0);
    }
}
