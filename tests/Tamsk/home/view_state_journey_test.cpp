// Views keep their state when they are left: the graphing apps' Symbolic
// lists come back on the row they were left on, with an open edit and its
// text; the view shown is what calc.settings records, and the file goes on
// past it so that what follows (user variables) comes back after a restart;
// the relation app's gallery is reached through the View key.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/solve/solve_app.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum : int { KSymb = 1, KHome = 5, KPlot = 6, KView = 9, KNum = 11 };

struct TSymbolicApp {
    const char *name;
    void (*install)();
    int number;
};

const TSymbolicApp kSymbolicApps[] = {
    {"Function", InstallFunctionApp, AppFunction},       {"Solve", InstallSolveApp, AppSolve},
    {"Parametric", InstallParametricApp, AppParametric}, {"Polar", InstallPolarApp, AppPolar},
    {"Sequence", InstallSequenceApp, AppSequence},       {"Relations", InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede},
};

// The app shown, and the view keys going through the system's key filter and
// dispatcher as the keypad's do.
class ViewKeysTest : public AppScreenTest {
protected:
    void Start(void (*install)(), int number)
    {
        StartWith(install, number);
        // The calculator is past its first start: the setup wizard that the
        // start scheduled is not shown.
        if (system->deferredAction == SystemStartHooks().setupWizard)
            system->deferredAction = nullptr;
        InstallSystemKeyFilter();
    }
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
};

class ViewStateJourney : public ViewKeysTest, public ::testing::WithParamInterface<TSymbolicApp> {
protected:
    void SetUp() override { Start(GetParam().install, GetParam().number); }
    static CEQList *List() { return g_desktop ? dynamic_cast<CEQList *>(g_desktop->Focus()) : nullptr; }
    void GoToSymbolic()
    {
        Press(KSymb);
        ASSERT_NE(List(), nullptr) << GetParam().name;
    }
};

TEST_P(ViewStateJourney, TheSymbolicListComesBackOnTheRowItWasLeftOn)
{
    GoToSymbolic();
    Key(kKeyDown);
    Key(kKeyDown);
    Key(kKeyDown);
    const int row = List()->row;
    const int cell = List()->cell;
    ASSERT_GT(row, 0) << GetParam().name;
    Press(KHome);
    ASSERT_TRUE(system->IsSystemView(SystemViewHome));
    GoToSymbolic();
    EXPECT_EQ(List()->row, row) << GetParam().name;
    EXPECT_EQ(List()->cell, cell) << GetParam().name;

    // Through another view of the app as well.
    Press(KNum);
    GoToSymbolic();
    EXPECT_EQ(List()->row, row) << GetParam().name;
}

TEST_P(ViewStateJourney, AnOpenEditComesBackWithItsText)
{
    GoToSymbolic();
    // From the row's check box onto its definition, which takes typed text.
    for (int i = 0; i < 4 && List()->CellOf(List()->cell)->kind != kCellExpression; ++i)
        Key(kKeyRight);
    ASSERT_EQ(List()->CellOf(List()->cell)->kind, kCellExpression) << GetParam().name;
    queue.PostText(nullptr, u"12", 0, 0);
    Drain();
    ASSERT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(&system->commandLine)) << GetParam().name;
    // The view keys are refused while the edit is open.
    Press(KHome);
    EXPECT_EQ(system->currentView->app, GetParam().number) << GetParam().name;
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"12") << GetParam().name;
    // Home shown from elsewhere (a program, a message of the link) gives its
    // own entry line back, empty here.
    system->GoHome();
    ASSERT_TRUE(system->IsSystemView(SystemViewHome)) << GetParam().name;
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"") << GetParam().name;
    Press(KSymb);
    EXPECT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(&system->commandLine)) << GetParam().name;
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"12") << GetParam().name;
    Key(kKeyEsc);
}

INSTANTIATE_TEST_SUITE_P(GraphingApps, ViewStateJourney, ::testing::ValuesIn(kSymbolicApps),
                         [](const ::testing::TestParamInfo<TSymbolicApp> &info) { return info.param.name; });

class ViewRecordJourney : public ViewKeysTest {
protected:
    void SetUp() override { Start(InstallFunctionApp, AppFunction); }
    // calc.settings as a freshly constructed system reads it.
    TSavedView SavedViewOfFile()
    {
        auto other = NewSystem();
        SelectSystem(other.get());
        ReadCalcSettingsFile(*other);
        SelectSystem(system.get());
        return other->savedView ? *other->savedView : TSavedView{-2, -2};
    }
};

TEST_F(ViewRecordJourney, TheFileRecordsTheViewShown)
{
    struct TCase {
        int key;
        int app, view;
    };
    const TCase cases[] = {{KPlot, AppFunction, 1}, {KNum, AppFunction, 2}, {KSymb, AppFunction, 0}, {KHome, -1, 0}};
    ASSERT_EQ(ErrorOf(u"F1:=\"X\""), 0);
    for (const TCase &c : cases) {
        Press(c.key);
        ASSERT_NE(system->currentView, nullptr);
        EXPECT_EQ(system->currentView->view, c.view) << c.key;
        system->SaveAll();
        const TSavedView saved = SavedViewOfFile();
        EXPECT_EQ(saved.app, c.app) << c.key;
        EXPECT_EQ(saved.view, c.view) << c.key;
    }
}

TEST_F(ViewRecordJourney, UserVariablesComeBackAfterARestartOfANewCalculator)
{
    system->StoreUserVar(u"abc", NewRealFromInt(5, true));
    ASSERT_GE(system->FindUserVar(u"abc"), 0);
    Press(KHome);
    system->SaveAll();
    {
        auto again = NewSystem();
        again->Start(false);
        EXPECT_GE(again->FindUserVar(u"abc"), 0) << "the file went on past the view record";
        ASSERT_NE(again->savedView, nullptr);
        EXPECT_EQ(again->savedView->app, -1);
    }
    SelectSystem(system.get());
}

class GalleryJourney : public ViewKeysTest {
protected:
    void SetUp() override { Start(InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede); }
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        EXPECT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
};

TEST_F(GalleryJourney, TheViewKeyListsThePlotGalleryAndOpensIt)
{
    Press(KView);
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    int gallery = -1;
    for (int i = 0; i < box->Count(); ++i)
        if (std::u16string(box->GetEntryText(i)) == u"Visit Plot Gallery")
            gallery = i;
    ASSERT_GE(gallery, 0);
    Shot("relations_views_menu.png");
    box->SetSelection(gallery);
    Key(kKeyEnter);
    ASSERT_NE(system->currentView, nullptr);
    EXPECT_EQ(system->currentView->app, AppVezuzuzaVaruzede);
    EXPECT_EQ(system->currentView->view, 10);
    Shot("relations_gallery.png");
    Press(KHome);
    EXPECT_TRUE(system->IsSystemView(SystemViewHome));
}

} // namespace
