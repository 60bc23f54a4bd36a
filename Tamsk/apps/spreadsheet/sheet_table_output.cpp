/*
 * Connects functions that fill cells to the sheet's evaluation stack and cell records. A caller
 * takes its own cell from the top of that stack, tests the block it means to fill against the
 * entries on the stack, then stores each value together with the quotes setting that suits it.
 */
#include "Tamsk/apps/spreadsheet/sheet_table_output.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/language/objects/objects.h"

namespace spreadsheet {

namespace {

constexpr int kQuotesHidden = 2;
constexpr int kQuotesInherit = 0;

} // namespace

bool GetCallingCell(TSheetAppData **sheet, int *row, int *column)
{
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *s = SheetOf(app);
    if (!s || s->evaluationDepth <= 0 || !s->evaluations)
        return false;
    // The innermost computation is the last entry: at depth 3 this reads index 2, and entries 0
    // and 1 are the cells still being computed below it.
    const TSheetEvaluation &top = s->evaluations[s->evaluationDepth - 1];
    *sheet = s;
    *row = top.row;
    *column = top.column;
    MarkChanged(app);
    return true;
}

bool BlockBeingEvaluated(const TSheetAppData &sheet, int row1, int column1, int row2, int column2, int skipRow,
                         int skipColumn)
{
    for (int i = 0; i < sheet.evaluationDepth; ++i) {
        const TSheetEvaluation &e = sheet.evaluations[i];
        // Row and column must both match for an entry to be left out; other cells in the same row
        // or column are still tested.
        if (e.row == skipRow && e.column == skipColumn)
            continue;
        if (e.row >= row1 && e.row <= row2 && e.column >= column1 && e.column <= column2)
            return true;
    }
    return false;
}

bool WriteCell(TSheetAppData &sheet, int row, int column, TVexaObj *value)
{
    if (row < 1 || row > SheetRowCount || column < 1 || column > SheetColumnCount)
        return false;
    TSheetCell *record = sheet.GetRecord(row, column, true);
    if (!record) {
        ReleaseObject(value);
        return false;
    }
    record->SetContent(value);
    // Written for every value, not only strings, so a number that replaces a label does not keep
    // the label's hidden quotes.
    record->SetFlagField(SheetQuotesShift,
                         IsObjectOfType(value, ObjString) ? kQuotesHidden : kQuotesInherit);
    return true;
}

TVexaObj *TextObject(const char16_t *text) { return NewStringFromText(text ? text : u"", -1, false); }

} // namespace spreadsheet
