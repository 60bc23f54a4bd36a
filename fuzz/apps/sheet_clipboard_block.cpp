// Pastes arbitrary spreadsheet blocks into a small sheet on a started
// calculator. Whatever the bytes, a paste answers one of its results, a
// refused block leaves the sheet as it was, every read of the sheet
// afterwards gives a value with the evaluation stack empty, and a block
// copied back out of the sheet pastes again.
//
// Input: one byte of options (bits 0-2 the paste choice, bit 3 a target
// selection of 3 x 3 cells), then the block.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/started_calculator.h"

#include <vector>

namespace {

using fuzz::Check;

// The started calculator, its current app the spreadsheet (set once).
CFirmwareContext &Calculator()
{
    static const bool ready = [] {
        CSystem &system = *fuzz::StartedCalculator("fuzz_sheet_clipboard_block").System();
        for (std::uint32_t i = 0; i < system.settings.appCount; ++i)
            if (system.apps[i]->Number() == AppSpreadsheet)
                system.currentApp = system.apps[i];
        return true;
    }();
    (void)ready;
    return fuzz::StartedCalculator("fuzz_sheet_clipboard_block");
}

void Fill(TSheetAppData &sheet)
{
    sheet.ClearSheet();
    sheet.selectionActive = 0;
    sheet.cursorRow = 1;
    sheet.cursorColumn = 1;
    spreadsheet::StoreCursorCellText(u"4", false);
    sheet.cursorRow = 2;
    spreadsheet::StoreCursorCellText(u"=A1*2", false);
    fuzz::CloseMessageBoxes();
}

int RecordCount(const TSheetAppData &sheet)
{
    return sheet.cellRecords.count + sheet.rowRecords.count + sheet.columnRecords.count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = Calculator();
    calculator.select();
    TSheetAppData *sheet = spreadsheet::CurrentSheet();
    Check(sheet != nullptr, "the Spreadsheet app is current");
    if (size < 1)
        return 0;
    Fill(*sheet);
    const int before = RecordCount(*sheet);
    const std::uint8_t options = data[0];
    const spreadsheet::TSheetArea selection{3, 2, 5, 4};
    spreadsheet::TSheetArea pasted{};
    const auto result = spreadsheet::PasteSheetBlock(*sheet, data + 1, size - 1,
                                                     spreadsheet::PasteModeForChoice(options & 7), 3, 2,
                                                     (options & 8) ? &selection : nullptr, &pasted);
    Check(result == spreadsheet::SheetPasteDone || result == spreadsheet::SheetPasteDamaged ||
              result == spreadsheet::SheetPasteUnreadable,
          "a known result");
    if (result != spreadsheet::SheetPasteDone)
        Check(RecordCount(*sheet) == before, "a refused block changes nothing");
    else
        Check(pasted.row1 <= pasted.row2 && pasted.column1 <= pasted.column2 && pasted.row2 <= SheetRowCount &&
                  pasted.column2 <= SheetColumnCount,
              "the pasted area lies in the sheet");
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 6; ++c) {
            TVexaObj *value = spreadsheet::EvaluateCell(r, c);
            Check(value != nullptr, "a read gives a value");
            DropObjectRef(value);
            Check(sheet->evaluationDepth == 0, "a read leaves the evaluation stack empty");
        }
    std::vector<std::uint8_t> again;
    if (spreadsheet::BuildSheetBlock(*sheet, {1, 1, 6, 5}, again))
        Check(spreadsheet::PasteSheetBlock(*sheet, again.data(), again.size(), spreadsheet::PasteContents, 1, 1,
                                           nullptr, nullptr) == spreadsheet::SheetPasteDone,
              "a block of the sheet pastes");
    fuzz::CloseMessageBoxes();
    sheet->ClearSheet();
    return 0;
}
