// The Finance app's screens driven by keys: the TVM form, Solve, the
// amortization table and the Plot view's bars, with pictures of each.
#include "Tamsk/apps/finance/finance_amort_view.h"
#include "Tamsk/apps/finance/finance_form_rules.h"
#include "Tamsk/apps/finance/finance_plot.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/apps/finance/finance_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace finance_views_test {

using namespace financeapp;

namespace {
constexpr int kKeyLast = 59;
// Positions in the soft menu, counted from 0, as PressKey and current.keys take them.
constexpr int kSoftAmort = 3, kSoftSolve = 5;
} // namespace

class FinanceViewsTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The fixture's queue becomes the global one before the app starts, so code that posts
        // through the global finds it.
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
        system->StartApp(app, true);
        ASSERT_NE(CurrentForm(), nullptr);
    }
    void TearDown() override
    {
        // A test that failed halfway may leave a message with the focus. The loop closes them one
        // after another before the app is left.
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        system->GoHome();
        EXPECT_EQ(CurrentForm(), nullptr);
        EXPECT_EQ(CurrentPlot(), nullptr);
        // The globals are let go before the base class takes the system down. The queue is a
        // member of this fixture, so a pointer kept longer would outlive it.
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        FinanceTest::TearDown();
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        // Handling one event can post another, so the queue is run until it is empty and the test
        // sees the settled screen.
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    // Types a value into form field i and accepts it with Enter.
    void Enter(int field, const char16_t *text)
    {
        // The text goes to whichever field is current, so the field is chosen first. The text is
        // dispatched before Enter is posted, so Enter accepts the complete value.
        CurrentForm()->SetCurrentField(kDialogEdit, static_cast<std::uint32_t>(field));
        queue.PostText(nullptr, text, 0, 0);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
        Key(kKeyEnter);
    }
    std::u16string FieldText(int field)
    {
        // A field without text may answer null, which is turned into an empty string for the
        // comparisons.
        const char16_t *text = CurrentForm()->GetFieldText(field);
        return text ? text : u"";
    }
    void Paint()
    {
        // Clearing the flag makes the desktop count as changed, so it is drawn again. Tests also
        // paint after moving to another field and before using a soft key, so that the menu fits
        // that field.
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
    }
    void SavePng(const char *name)
    {
        Paint();
        // The first picture may find no folder yet; an existing one is no error.
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    // A loan of 200,000 over 30 years at 6 % with its payment solved.
    void EnterLoan()
    {
        Enter(FieldN, u"360");
        Enter(FieldIPYR, u"6");
        Enter(FieldPV, u"200000");
        // Solve works on the current field, so PMT is made current without typing a value. P/YR
        // and C/YR keep their default of 12.
        CurrentForm()->SetCurrentField(kDialogEdit, FieldPMT);
        Paint();
        ASSERT_TRUE(SystemMenu()->PressKey(kSoftSolve));
    }
    TEventQueue queue;
};

TEST_F(FinanceViewsTest, TheFormStoresWhatIsTypedAndRefusesBadGroupSizes)
{
    Enter(FieldN, u"360");
    EXPECT_EQ(Get(OffsetN), 360.0);
    // N rises from 0 to above the group size, which sets the group to the smaller of P/YR and N:
    // 12 again.
    EXPECT_EQ(Get(OffsetGroupSize), 12.0);
    // Zero, a fraction and one more than N. The block keeps 12, and the field must show it again
    // instead of the refused text.
    for (const char16_t *refused : {u"0", u"1.5", u"361"}) {
        Enter(FormGroupSize, refused);
        EXPECT_EQ(Get(OffsetGroupSize), 12.0);
        EXPECT_EQ(FieldText(FormGroupSize), u"12.00") << std::u16string(refused).size();
    }
    // The app shows its values in Fixed with two decimals.
    Enter(FormGroupSize, u"24");
    EXPECT_EQ(Get(OffsetGroupSize), 24.0);
    // N falls below the group size of 24, so the group follows it down to 10 and the field is
    // refreshed with it.
    Enter(FieldN, u"10");
    EXPECT_EQ(Get(OffsetGroupSize), 10.0);
    EXPECT_EQ(FieldText(FormGroupSize), u"10.00");
    Enter(FormPPYR, u"4");
    EXPECT_EQ(Get(OffsetCPYR), 4.0);
    EXPECT_EQ(FieldText(FormCPYR), u"4.00");
}

TEST_F(FinanceViewsTest, SolveIsOfferedOnTheFiveValuesOnly)
{
    EnterLoan();
    EXPECT_NEAR(Get(OffsetPMT), -1199.10105031, 1e-9);
    EXPECT_NE(FieldText(FieldPMT).find(u"1199"), std::u16string::npos);
    SavePng("finance_form.png");
    // P/YR is no value Solve can find, so on that field the key's place holds the shared blank
    // key; on FV the key is back.
    CurrentForm()->SetCurrentField(kDialogEdit, FormPPYR);
    Paint();
    EXPECT_EQ(SystemMenu()->current.keys[kSoftSolve], &BlankMenuKey());
    CurrentForm()->SetCurrentField(kDialogEdit, FieldFV);
    Paint();
    EXPECT_NE(SystemMenu()->current.keys[kSoftSolve], &BlankMenuKey());
    // A solver error shows its message and stores nothing.
    Enter(FormCPYR, u"0");
    CurrentForm()->SetCurrentField(kDialogEdit, FieldPV);
    Paint();
    SystemMenu()->PressKey(kSoftSolve);
    // The bad C/YR is reported with the P/YR message, and PV keeps the value it had before Solve
    // was pressed.
    EXPECT_EQ(CloseMessage(), u"Error: Invalid P/YR");
    EXPECT_EQ(Get(OffsetPV), 200000.0);
}

TEST_F(FinanceViewsTest, AmortizationTableRowsAndClosing)
{
    EnterLoan();
    Enter(FormGroupSize, u"12");
    Paint();
    ASSERT_TRUE(SystemMenu()->PressKey(kSoftAmort));
    CAmortView *table = CurrentAmortView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(g_desktop->Focus(), table);
    // 360 payments in groups of 12 make 30 rows.
    EXPECT_EQ(RealToDouble(&table->maximum), 30.0);
    TNumEvalContext context{};
    for (int row : {1, 2, 30}) {
        TAmortRow expected;
        ASSERT_LE(AmortizationRow(State(), row, 2, &expected), ErrInexact);
        // The table is asked by row number, given as a real: columns 0, 1 and 2 are principal,
        // interest and balance. The values must match those computed directly from the state
        // block.
        const TBcdReal x = RealFrom(row);
        for (int column = 0; column < 3; ++column) {
            const TBcdReal got = table->GetFunctionCellValue(column, x, context);
            const TBcdReal &want = column == 0 ? expected.principal : column == 1 ? expected.interest : expected.balance;
            EXPECT_NEAR(RealToDouble(&got), RealToDouble(&want), 1e-9) << row << " " << column;
        }
    }
    SavePng("finance_amortization.png");
    Key(kKeyEsc);
    EXPECT_EQ(CurrentAmortView(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), CurrentForm());

    // The checks before the table opens.
    Enter(FieldN, u"0");
    // Storing N 0 does not close the form or show a message; the check comes when Amort is
    // pressed, and no table may open after it.
    Paint();
    SystemMenu()->PressKey(kSoftAmort);
    EXPECT_EQ(CloseMessage(), u"Error: Invalid N");
    EXPECT_EQ(CurrentAmortView(), nullptr);
}

TEST_F(FinanceViewsTest, PlotBarsSelectionAndReturnToTheForm)
{
    EnterLoan();
    // View 1 is the Plot view and view 2 the form. Changing to one closes the other, so
    // CurrentForm is null while the bars show.
    ASSERT_TRUE(system->ShowAppView(1, nullptr));
    CFinancePlot *plot = CurrentPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(CurrentForm(), nullptr);
    ASSERT_EQ(plot->chart.bars.size(), 30u);
    EXPECT_EQ(plot->chart.layout.barWidth, 10);
    Key(kKeyRight);
    Key(kKeyRight);
    // The selection starts on bar 0, so two steps to the right reach bar 2, and the last of 30
    // bars is number 29.
    EXPECT_EQ(plot->selected, 2);
    SavePng("finance_bars.png");
    Key(kKeyLast);
    EXPECT_EQ(plot->selected, 29);
    // A tap over a bar selects it; a tap on the title does not.
    TEvent tap;
    tap.type = kEventTap;
    // Bars are 10 pixels wide, so x 55 falls in bar 5. The second tap at x 105 would be bar 10,
    // but y 3 is in the title and the selection stays.
    tap.x = 55;
    tap.y = CFinancePlot::BarTop + 5;
    plot->OnPointer(&tap, false);
    EXPECT_EQ(plot->selected, 5);
    tap.x = 105;
    tap.y = 3;
    plot->OnPointer(&tap, false);
    EXPECT_EQ(plot->selected, 5);

    // A saving whose future value cannot be solved: the message, then the form.
    ASSERT_TRUE(system->ShowAppView(2, nullptr));
    // With PV 0 and the payment kept, this is a saving, so the plot has to solve FV first. C/YR
    // 1.5 is put straight into the block to make that solve fail.
    Enter(FieldPV, u"0");
    Set(OffsetCPYR, 1.5);
    ASSERT_TRUE(system->ShowAppView(1, nullptr));
    EXPECT_EQ(CloseMessage(), u"Error: Invalid P/YR");
    EXPECT_NE(CurrentForm(), nullptr);
    EXPECT_EQ(CurrentPlot(), nullptr);

    // The checks before the bars are drawn also return to the form.
    Set(OffsetCPYR, 12);
    // Written to the block directly as well, so the plot's own check is what meets the fraction.
    Set(OffsetN, 12.5);
    system->ShowAppView(1, nullptr);
    EXPECT_EQ(CloseMessage(), u"Error: Invalid N");
    EXPECT_NE(CurrentForm(), nullptr);
    // N is good again, which leaves the calculation type as the one reason to refuse the plot.
    Set(OffsetN, 12);
    // Writing the lowest byte is enough: the other three are 0 in the default block, so the type
    // reads as 1.
    State()[OffsetCalcType] = 1;
    system->ShowAppView(1, nullptr);
    EXPECT_EQ(CloseMessage(), u"Error: No plot view availiable");
    EXPECT_NE(CurrentForm(), nullptr);
}

} // namespace finance_views_test
