// Feeds formula and value texts to the spreadsheet's cell entry on a started
// calculator, then reads every cell of the small sheet back as a value and as
// text. Whatever the texts, entry answers one of its result codes, the
// evaluation stack is empty after every read, a cell with a content has a
// text, and no message box is left waiting.
//
// A looping formula is stopped by the system's time limit, short here so
// that an input of looping formulas ends well within the fuzzer's time-out:
// each entry, and the read of the whole sheet as one repaint, within one.
//
// Input: one byte of options (bits 0-1 the selection's extra rows and
// columns, bit 2 "Go down"), one byte placing the cursor in an 8 x 8 corner,
// then texts separated by NUL bytes, entered one after the other (bytes as
// Latin-1 characters; 0xFF 0xNN 0xMM gives the character 0xNNMM).
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/started_calculator.h"

#include <cstdlib>
#include <string>

namespace {

using fuzz::Check;

constexpr int kCorner = 8;
// The system's time limit in this harness.
constexpr std::uint32_t kEvalLimitMs = 250;

// The started calculator, its current app the spreadsheet (set once).
CFirmwareContext &Calculator()
{
    static const bool ready = [] {
        SetSystemEvalTimeLimit(kEvalLimitMs);
        CSystem &system = *fuzz::StartedCalculator("fuzz_sheet_cell_text").System();
        for (std::uint32_t i = 0; i < system.settings.appCount; ++i)
            if (system.apps[i]->Number() == AppSpreadsheet)
                system.currentApp = system.apps[i];
        return true;
    }();
    (void)ready;
    return fuzz::StartedCalculator("fuzz_sheet_cell_text");
}

std::u16string NextText(const std::uint8_t *&at, const std::uint8_t *end)
{
    std::u16string text;
    while (at < end && *at != 0) {
        if (*at == 0xFF && end - at >= 3) {
            text += static_cast<char16_t>((at[1] << 8) | at[2]);
            at += 3;
        } else {
            text += static_cast<char16_t>(*at++);
        }
    }
    if (at < end)
        ++at;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = Calculator();
    calculator.select();
    TSheetAppData *sheet = spreadsheet::CurrentSheet();
    Check(sheet != nullptr, "the Spreadsheet app is current");
    sheet->ClearSheet();
    if (size < 2)
        return 0;
    const std::uint8_t options = data[0];
    const int row = 1 + data[1] % kCorner, column = 1 + (data[1] / kCorner) % kCorner;
    sheet->modes = static_cast<std::uint8_t>((options & 4) ? SheetModeGoDown : 0);
    const std::uint8_t *at = data + 2;
    const std::uint8_t *end = data + size;
    for (int entry = 0; entry < 4 && at < end; ++entry) {
        const std::u16string text = NextText(at, end);
        sheet->selectionActive = 0;
        sheet->SetCursor(row + entry, column, SheetCursorMove);
        sheet->ExtendSelection(row + entry + (options & 1), column + ((options >> 1) & 1));
        const int result = spreadsheet::StoreCursorCellText(text.c_str(), false);
        Check(result >= -5 || result == SheetSpread, "a known result code");
        Check(result < 0 || result <= static_cast<int>(text.size()), "a syntax error lies within the text");
        Check(sheet->evaluationDepth == 0, "entry leaves the evaluation stack empty");
        fuzz::CloseMessageBoxes();
    }
    const CActionDeadline repaint(SystemEvalTimeLimit());
    for (int r = 1; r <= kCorner + 4; ++r)
        for (int c = 1; c <= kCorner + 2; ++c) {
            TVexaObj *value = spreadsheet::EvaluateCell(r, c);
            Check(value != nullptr, "a read gives a value");
            DropObjectRef(value);
            Check(sheet->evaluationDepth == 0, "a read leaves the evaluation stack empty");
            TSheetCell *record = nullptr;
            char16_t *text = spreadsheet::GetCellText(true, nullptr, &record, r, c);
            Check(!record || !record->HasContent() || text != nullptr, "a content has a text");
            std::free(text);
        }
    fuzz::CloseMessageBoxes();
    sheet->ClearSheet();
    return 0;
}
