// The Spreadsheet's charts on a calculator started as the desktop starts
// one: the app's Plot and Plot Setup keys open neither the chart window nor
// its setup form, and the grid stays. Opened through their own entry
// points, the setup form has one page per chart, its fields change the
// chart, "New" adds a chart at the page (its source the grid's selection,
// its name made unique) and "Delete" removes one; the chart window draws
// the chart, and its "Setup" key asks for the app's Plot Setup view, which
// the app does not have.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_list.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_setup.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheet_chart_setup_journey_test {

namespace {

using namespace spreadsheet;

constexpr int kShifted = 51;
// Soft keys of the grid, the setup form and the chart window.
constexpr int kSelectKey = 3, kChooseKey = 1, kNewKey = 4, kDeleteKey = 5, kSetupKey = 0;

class ChartSetupJourney : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        CApp *app = m_context->findApp(u"Spreadsheet");
        ASSERT_NE(app, nullptr);
        System().StartApp(app, true);
        Press(KeyNum);
        sheet = CurrentSheet();
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        for (int i = 0; i < 4 && MessageBox(); ++i)
            MessageBoxOk();
        CloseChartSetup();
        CloseChartWindow();
        KeyedStartedCalculator::TearDown();
    }
    CSSPlot *ChartWindow()
    {
        for (Cbitmap *child = m_context->Desktop()->firstChild; child; child = child->nextSibling)
            if (auto *window = dynamic_cast<CSSPlot *>(child))
                return window;
        return nullptr;
    }
    void SavePicture(const std::string &name)
    {
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/chart", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
    Cdialog *Form() { return dynamic_cast<Cdialog *>(m_context->Desktop()->Focus()); }
    CMessageBox *MessageBox()
    {
        for (Cbitmap *child = m_context->Desktop()->firstChild; child; child = child->nextSibling)
            if (auto *box = dynamic_cast<CMessageBox *>(child))
                return box;
        return nullptr;
    }
    // The names of the sheet's charts, in list order.
    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        TSheetChart chart;
        for (int i = 0; i < sheet->chartCount; ++i)
            if (ReadChart(*sheet, i, &chart))
                names.emplace_back(chart.name);
        return names;
    }
    TSheetChart Chart(int i) const
    {
        TSheetChart chart;
        EXPECT_TRUE(ReadChart(*sheet, i, &chart)) << "chart " << i;
        return chart;
    }
    // Moves the form's focus down to edit field index (a bounded walk).
    void FocusEdit(int index)
    {
        for (int i = 0; i < 12; ++i) {
            Cdialog *form = Form();
            ASSERT_NE(form, nullptr);
            if (form->state->currentKind == kDialogEdit && form->state->currentIndex == std::uint32_t(index))
                return;
            Press(kKeyDown);
        }
        FAIL() << "edit field " << index << " was never focused";
    }
    // Values typed into A1, A2, A3, then A1:A3 selected.
    void TypeColumnAndSelectIt()
    {
        for (const char16_t *value : {u"4", u"7", u"5"}) {
            Type(value);
            Press(kKeyEnter);
        }
        for (int i = 0; i < 3; ++i)
            Press(kKeyUp);
        ASSERT_NO_FATAL_FAILURE(SoftKey(kSelectKey));
        Press(kKeyDown);
        Press(kKeyDown);
        ASSERT_TRUE(sheet->selectionActive);
    }

    TSheetAppData *sheet = nullptr;
};

TEST_F(ChartSetupJourney, PlotAndPlotSetupOpenNeitherTheChartNorItsForm)
{
    ASSERT_NO_FATAL_FAILURE(TypeColumnAndSelectIt());
    Cwindow *grid = m_context->Desktop()->Focus();
    ASSERT_NE(dynamic_cast<CSpreadsheet *>(grid), nullptr);
    const TAppViewEntry *numeric = System().currentView;
    for (int key : {int(KeyPlot), KeyPlot + kShifted}) {
        Press(key);
        EXPECT_EQ(ChartWindow(), nullptr) << key;
        EXPECT_EQ(ChartSetupForm(), nullptr) << key;
        EXPECT_EQ(System().currentView, numeric) << key << ": the app stays on its grid";
        EXPECT_EQ(m_context->Desktop()->Focus(), grid) << key;
        EXPECT_EQ(sheet->chartCount, 0) << key << ": no chart is made";
    }
    const std::int32_t row = sheet->cursorRow;
    Press(kKeyDown);
    EXPECT_EQ(sheet->cursorRow, row + 1) << "the grid still takes keys";
}

TEST_F(ChartSetupJourney, TypeNameNewAndDeleteChangeTheChartList)
{
    ASSERT_NO_FATAL_FAILURE(TypeColumnAndSelectIt());
    OpenChartSetup();
    Cdialog *form = Form();
    ASSERT_NE(form, nullptr) << "the chart setup form opens";
    ASSERT_EQ(form, ChartSetupForm());
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"No Name"}) << "a sheet without charts gets one";
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_EQ(SoftLabel(kNewKey), u"New");
    EXPECT_EQ(SoftLabel(kDeleteKey), u"Delete");
    SavePicture("SetupFirstChart.png");

    // Type: Bars → Lines through the drop-down.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kChooseKey));
    Press(kKeyDown);
    Press(kKeyEnter);
    EXPECT_EQ(Chart(0).kind, ChartLines);

    ASSERT_NO_FATAL_FAILURE(FocusEdit(0));
    Type(u"Sales");
    Press(kKeyEnter);
    EXPECT_EQ(std::u16string(Chart(0).name), u"Sales");
    SavePicture("SetupLinesNamedSales.png");

    // New: a default chart at the page, on the selection.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kNewKey));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"No Name", u"Sales"}));
    form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->PageIndex(), 0) << "the form opens again on the new chart";
    ASSERT_NE(ChartSource(*sheet, 0), nullptr) << "the selection is the new chart's source";
    EXPECT_EQ(Narrow(form->GetFieldText(1)), "A1:A3");
    EXPECT_EQ(Chart(0).kind, ChartBars);
    SavePicture("SetupNewChartOnSelection.png");

    // A second New while "No Name" exists.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kNewKey));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"No Name 0", u"No Name", u"Sales"}));

    // Delete the shown chart.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kDeleteKey));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"No Name", u"Sales"}));
    form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->PageIndex(), 0);

    // The chart window shows the chart of the page last shown; its Setup
    // key asks for the Plot Setup view, which the app does not have.
    CloseChartSetup();
    OpenChartWindow();
    auto *window = dynamic_cast<CSSPlot *>(m_context->Desktop()->Focus());
    ASSERT_NE(window, nullptr) << "the chart window has the focus";
    ASSERT_NE(window->Helper(), nullptr);
    EXPECT_TRUE(window->Helper()->Data().HasData()) << "A1:A3 holds three values";
    SavePicture("ChartWindowOfSelection.png");
    EXPECT_EQ(SoftLabel(kSetupKey), u"Setup");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSetupKey));
    EXPECT_EQ(ChartSetupForm(), nullptr) << "no view opens the form";
    EXPECT_EQ(m_context->Desktop()->Focus(), window) << "the chart stays";
    CloseChartWindow();
    EXPECT_EQ(ChartWindow(), nullptr);
    OpenChartSetup();
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form(), ChartSetupForm());

    // Deleting down to the last chart leaves one default chart.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kDeleteKey));
    ASSERT_NO_FATAL_FAILURE(SoftKey(kDeleteKey));
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"No Name"});
    EXPECT_EQ(ChartSource(*sheet, 0), nullptr);
    EXPECT_EQ(Chart(0).kind, ChartBars);
}

TEST_F(ChartSetupJourney, PieLimitsTheSubtypeAndASourceThatDoesNotParseIsRefused)
{
    OpenChartSetup();
    ASSERT_NE(Form(), nullptr);
    // Scatter, "Points and Lines", then Pie: the subtype falls to "Ring".
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(SoftKey(kChooseKey));
        Press(kKeyDown);
        Press(kKeyEnter);
    }
    ASSERT_EQ(Chart(0).kind, ChartScatter);
    Press(kKeyDown);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kChooseKey));
    Press(kKeyDown);
    Press(kKeyDown);
    Press(kKeyEnter);
    ASSERT_EQ(Chart(0).subtype, ChartPointsAndLines);
    Press(kKeyUp);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kChooseKey));
    Press(kKeyUp);
    Press(kKeyEnter);
    EXPECT_EQ(Chart(0).kind, ChartPie);
    EXPECT_EQ(Chart(0).subtype, ChartRing);
    SavePicture("SetupPieRing.png");

    ASSERT_NO_FATAL_FAILURE(FocusEdit(1));
    Type(u"2*/3");
    Press(kKeyEnter);
    // The event loop's next pass shows the parse error.
    void (*deferred)(void *) = System().deferredAction;
    ASSERT_NE(deferred, nullptr);
    System().deferredAction = nullptr;
    deferred(System().deferredArgument);
    EXPECT_NE(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr) << "the parse error is shown";
    SavePicture("SetupSourceRefused.png");
    if (MessageBox())
        MessageBoxOk();
    Drain();
    EXPECT_EQ(ChartSource(*sheet, 0), nullptr) << "the source stays as it was";
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Narrow(Form()->GetFieldText(1)), "");
}

TEST_F(ChartSetupJourney, ATwentyFirstChartIsNotOffered)
{
    OpenChartSetup();
    for (int i = 0; i < 30 && SoftLabel(kNewKey) == u"New"; ++i)
        ASSERT_NO_FATAL_FAILURE(SoftKey(kNewKey));
    EXPECT_EQ(sheet->chartCount, SheetChartLimit);
    EXPECT_EQ(SoftLabel(kNewKey), u"");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kNewKey));
    EXPECT_EQ(sheet->chartCount, SheetChartLimit) << "New does nothing on a full list";
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form()->PageCount(), SheetChartLimit);
}

} // namespace

} // namespace sheet_chart_setup_journey_test
