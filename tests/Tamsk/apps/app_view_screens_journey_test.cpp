// Screens of a started calculator reached by keys: the Vars menu names every
// variable group of every app; the Spreadsheet starts on its grid and
// refuses Symb, which it has no view for; the Geometry Symbolic view fills
// only the selected row with the panel colour. Screens go to the test output.
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/app_journey_support.h"
#include "tests/Tamsk/apps/app_test_common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kKeyVars = 14;
constexpr int kAppSoftKey = 2, kStartSoftKey = 5;
using app_test::kNumericView;

} // namespace

class AppViewScreens : public AppJourney {
protected:
    AppViewScreens() : AppJourney("app_view_screens") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    static CChoose2 *Box() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    static std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> out;
        CChoose2 *box = Box();
        for (int i = 0; box && i < box->Count(); ++i)
            out.emplace_back(box->GetEntryText(i) ? box->GetEntryText(i) : u"");
        return out;
    }
    // Home, the Vars key, then the App list.
    void OpenAppVars()
    {
        Press(app_journey::KeyHome);
        Press(kKeyVars);
        SoftKey(kAppSoftKey);
    }
    static std::uint16_t Pixel(int x, int y) { return g_desktop->Row(y)[x]; }
};

// Every app's variable groups show their names; the Function app's are
// Results, Symbolic, Plot, Numeric and Modes.
TEST_F(AppViewScreens, TheAppVarsListNamesEveryGroupOfEveryApp)
{
    OpenAppVars();
    const std::vector<std::u16string> apps = Rows();
    ASSERT_FALSE(apps.empty());
    for (std::size_t a = 0; a < apps.size(); ++a) {
        SCOPED_TRACE(app_journey::Narrow(apps[a]));
        OpenAppVars();
        ASSERT_NE(Box(), nullptr);
        Box()->SetSelection(int(a));
        Box()->SendEvent(kChooseEventChoose, 0);
        if (apps[a] == u"Function")
            Save("function_vars.png");
        for (const std::u16string &row : Rows())
            EXPECT_FALSE(row.empty());
        if (apps[a] == u"Function") {
            const std::vector<std::u16string> expected = {u"Results", u"Symbolic", u"Plot", u"Numeric", u"Modes"};
            EXPECT_EQ(Rows(), expected);
        }
    }
}

// The Spreadsheet starts on its grid; Symb, for which it has no view, is
// refused wherever it is pressed: the grid, or the App Library with the app
// selected, stays on show and Home does not come up under the app's title.
TEST_F(AppViewScreens, TheSpreadsheetStartsOnItsGridAndRefusesSymb)
{
    SelectInLibrary(AppSpreadsheet);
    SoftKey(kStartSoftKey);
    Save("sheet_started.png");
    ASSERT_NE(system->currentView, nullptr);
    EXPECT_EQ(system->currentView->app, AppSpreadsheet);
    EXPECT_EQ(system->currentView->view, kNumericView);
    EXPECT_NE(spreadsheet::CurrentGridView(), nullptr);

    for (bool fromLibrary : {false, true}) {
        SCOPED_TRACE(fromLibrary ? "from the App Library" : "from the grid");
        if (fromLibrary)
            SelectInLibrary(AppSpreadsheet);
        const TAppViewEntry *before = system->currentView;
        Press(app_journey::KeySymb);
        Save(fromLibrary ? "sheet_symb_from_library.png" : "sheet_symb.png");
        EXPECT_EQ(system->currentView, before);
        EXPECT_EQ(system->currentApp->Number(), AppSpreadsheet);
        EXPECT_EQ(spreadsheet::CurrentGridView() != nullptr, !fromLibrary);
    }
}

// With three objects and the second one selected, the second row alone is
// in the panel colour; the others and the empty row are in the background.
TEST_F(AppViewScreens, TheGeometrySymbolicViewHighlightsOnlyTheSelectedRow)
{
    OpenSymbolic(AppGeometry);
    CGeoView *view = geometry::CurrentListView();
    ASSERT_NE(view, nullptr);
    for (const char16_t *definition : {u"point(1,1)", u"point(2,3)", u"segment(GA,GB)"}) {
        Press(kKeyDown + app_journey::KeyShift);
        Enter(definition);
    }
    ASSERT_EQ(view->GetRowCount(), 3);
    view->SelectRow(1);
    Save("geometry_symbolic.png");
    const std::uint16_t panel = ThemeColour(kThemeSelection), background = ThemeColour(kThemeBackground);
    ASSERT_NE(panel, background);
    int left = 0, top = 0;
    view->ScreenOrigin(left, top);
    for (int row = 0; row <= 3; ++row) {
        SCOPED_TRACE(row);
        // Left of the check box, which the row's fill alone covers.
        const int y = top + CGeoView::kTop + CGeoView::kRowHeight * row + 1;
        EXPECT_EQ(Pixel(left, y), row == 1 ? panel : background);
    }
}
