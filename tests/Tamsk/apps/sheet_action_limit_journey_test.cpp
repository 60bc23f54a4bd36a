// The Spreadsheet of a calculator started as the desktop starts one, reached
// through the App Library: what one action of the user evaluates, however
// many cells it touches, ends within one time limit. A looping formula
// entered into a selection of four cells is stored in each; the screen that
// shows the entry, and then the desktop's editor showing the four values,
// each evaluate them, and once the first cell's loop has spent the action's
// limit, the others start past it and run no step. The limit is short here; what is asserted
// is how far the work got, never when it stopped.
// A range that the limit stops half read (a copy of a block, a read on Home)
// leaves nothing behind: neither its list, which the fixture's leak guard
// would find, nor its cell on the sheet's evaluation stack, which a later
// read would take for a reference cycle.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/app_journey_support.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sheet_action_limit_journey_test {
namespace {

class SheetActionLimit : public HomeJourneyCalculator {
    ShortEvalLimit m_limit;
};

TEST_F(SheetActionLimit, AnEntryIntoASelectionEvaluatesWithinOneLimit)
{
    // Each call of TICK counts itself in the program's variable COUNTED
    // (no cell's name), then loops.
    ASSERT_TRUE(AddProgram(u"TICK", u"EXPORT COUNTED:=0;\nEXPORT TICK()\nBEGIN\n COUNTED:=COUNTED+1;\n WHILE 1 DO "
                                    u"END;\n RETURN 0;\nEND;"));
    SelectInLibrary(AppSpreadsheet);
    Press(app_journey::KeyNum);
    TSheetAppData *sheet = spreadsheet::CurrentSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->SetCursor(1, 1, SheetCursorMove);
    sheet->ExtendSelection(2, 2);
    Type(u"=TICK()");
    Press(kKeyEnter);
    Paint();
    EXPECT_EQ(Narrow(m_context->evaluateToText(u"COUNTED").c_str()), "1") << "the entry and its screen";
    // The desktop's editor shows the four values after an entry of its own
    // as one action.
    {
        const spreadsheet::CSheetAction action;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                bool number = false;
                std::free(spreadsheet::GetCellValueText(row, column, &number));
            }
    }
    EXPECT_EQ(Narrow(m_context->evaluateToText(u"COUNTED").c_str()), "2") << "the values the editor shows";
}

TEST_F(SheetActionLimit, ARangeCutShortLeavesNothingBehind)
{
    constexpr int kShiftView = 60;   // the copy key of the grid
    SelectInLibrary(AppSpreadsheet);
    Press(app_journey::KeyNum);
    TSheetAppData *sheet = spreadsheet::CurrentSheet();
    ASSERT_NE(sheet, nullptr);
    // A1 loops; B1, A2 and B2 hold numbers.
    ASSERT_TRUE(spreadsheet::SetCellText(u"=WHILE 1 DO END", 0, 0));
    ASSERT_TRUE(spreadsheet::SetCellText(u"2", 0, 1));
    ASSERT_TRUE(spreadsheet::SetCellText(u"3", 1, 0));
    ASSERT_TRUE(spreadsheet::SetCellText(u"4", 1, 1));
    // The copy of A1:B2 reads the block's values as one range, which the
    // loop stops at its first cell with the range's list under way.
    sheet->SetCursor(1, 1, SheetCursorMove);
    sheet->ExtendSelection(2, 2);
    Press(kShiftView);
    EXPECT_EQ(sheet->evaluationDepth, 0) << "the copy";
    // Home reads the range in a run of its own, which nothing cuts back.
    EXPECT_EQ(Entered(u"A1:B2"), "Program interrupted");
    EXPECT_EQ(sheet->evaluationDepth, 0) << "Home's read";
    // Once A1 no longer loops, the range reads whole: A1 is no cycle.
    ASSERT_TRUE(spreadsheet::SetCellText(u"1", 0, 0));
    EXPECT_EQ(OnHome(u"A1:B2"), "{{1, 3}, {2, 4}}");
}

} // namespace
} // namespace sheet_action_limit_journey_test
