// The Finance app's Numeric view left and opened again by its key, on a
// calculator started as the desktop starts one: the amortization table that
// was open is open again on the row it was left on; a table whose rows went
// meanwhile opens on row 1, one that cannot open leaves the form showing;
// a form left without the table comes back on its field.
#include "Tamsk/apps/finance/finance_amort_view.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/finance/finance_journey.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The form's soft key that opens the table.
constexpr int kAmortSoftKey = 3;

struct TAmortLeftCase {
    const char *name;
    bool tableOpen;         // Amort pressed before leaving
    int rowsDown;           // Down presses in the table, or fields down in the form
    const char16_t *onHome; // entered on Home while away (null: the view is left for Plot)
    // What the Numeric view shows when it is opened again.
    bool tableBack;
    double rowBack;         // the table's selected row
};

void PrintTo(const TAmortLeftCase &c, std::ostream *out) { *out << c.name; }

const TAmortLeftCase kAmortLeftCases[] = {
    {"TableOnRow6_Plot", true, 5, nullptr, true, 6},
    {"TableOnRow1_Plot", true, 0, nullptr, true, 1},
    {"TableOnRow6_NSetTo240OnHome", true, 5, u"NbPmt:=240", true, 6},
    {"TableOnRow6_NSetTo24OnHome", true, 5, u"NbPmt:=24", true, 1},
    {"TableOpen_NSetTo0OnHome", true, 5, u"NbPmt:=0", false, 0},
    {"FormOnPMT_Plot", false, 0, nullptr, false, 0},
};

std::string AmortCaseName(const testing::TestParamInfo<TAmortLeftCase> &info) { return info.param.name; }

class FinanceNumericLeft : public FinanceJourney, public testing::WithParamInterface<TAmortLeftCase> {
protected:
    static double SelectedRowValue(financeapp::CAmortView *table)
    {
        const TBcdReal row = table->RowValue(table->firstRow + table->selectedRow);
        return RealToDouble(&row);
    }
};

TEST_P(FinanceNumericLeft, OpensAgainAsItWasLeft)
{
    const TAmortLeftCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenFinance());
    ASSERT_NO_FATAL_FAILURE(EnterLoan());
    if (c.tableOpen) {
        ASSERT_EQ(SoftLabel(kAmortSoftKey), u"Amort");
        ASSERT_NO_FATAL_FAILURE(SoftKey(kAmortSoftKey));
        ASSERT_NE(financeapp::CurrentAmortView(), nullptr);
        for (int i = 0; i < c.rowsDown; ++i)
            Press(KeyDown);
        ASSERT_EQ(SelectedRowValue(financeapp::CurrentAmortView()), 1.0 + c.rowsDown);
    } else {
        financeapp::CurrentForm()->SetCurrentField(kDialogEdit, financeapp::FieldPMT);
    }
    SavePicture(std::string("view_state_") + c.name + "_left.png");

    if (c.onHome) {
        Press(KeyHome);
        Type(c.onHome);
        Press(kKeyEnter);
    } else {
        Press(KeyPlot);
        ASSERT_NE(financeapp::CurrentPlot(), nullptr);
    }
    ASSERT_EQ(financeapp::CurrentForm(), nullptr) << "the Numeric view was not left";
    Press(KeyNum);
    ASSERT_NE(financeapp::CurrentForm(), nullptr);
    SavePicture(std::string("view_state_") + c.name + "_back.png");
    EXPECT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr) << "a message shows";
    financeapp::CAmortView *table = financeapp::CurrentAmortView();
    ASSERT_EQ(table != nullptr, c.tableBack);
    if (table) {
        EXPECT_EQ(m_context->Desktop()->Focus(), table);
        EXPECT_EQ(SelectedRowValue(table), c.rowBack);
        // Esc closes the table reopened as the one opened by Amort: the form.
        Press(KeyEsc);
        EXPECT_EQ(financeapp::CurrentAmortView(), nullptr);
    }
    EXPECT_EQ(m_context->Desktop()->Focus(), financeapp::CurrentForm());
    if (!c.tableOpen) {
        EXPECT_EQ(financeapp::CurrentForm()->state->currentKind, std::uint32_t(kDialogEdit));
        EXPECT_EQ(financeapp::CurrentForm()->state->currentIndex, std::uint32_t(financeapp::FieldPMT));
    }
    EXPECT_EQ(SoftLabel(kAmortSoftKey), u"Amort");
}

INSTANTIATE_TEST_SUITE_P(AmortTable, FinanceNumericLeft, testing::ValuesIn(kAmortLeftCases), AmortCaseName);

} // namespace
