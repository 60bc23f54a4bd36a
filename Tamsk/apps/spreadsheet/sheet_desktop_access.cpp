/*
 * Lets the desktop editor, which counts rows and columns from 0, work on the current sheet, which
 * counts from 1. The functions look up the current app or sheet anew on every call, so none of
 * them holds a sheet pointer between calls. Reads go through GetCellText or EvaluateCell and hand
 * out malloc'd text; a write first moves the cursor, because the store works on the cursor cell or
 * selection. Snapshots pass through the chunk routines by index, so RestoreSheetChunks needs the
 * chunks in the order in which CopySheetChunks made them.
 */
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_cell.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kNumericView = 2;
// A sheet has at most three full tables of contents, the chart array and 20
// chart sources beside its five fixed chunks.
constexpr int kMaxChunks = 5 + 3 * 65530 + 1 + 20;

// Shows the Numeric view unless it is on show, or the app has none.
void ShowNumericView(CApp *app)
{
    const TAppClass &c = app->Class();
    const TAppViewEntry *current = g_system->currentView;
    // The view number is compared together with the app number, since another app's view can carry
    // the same number.
    if (current && current->app == app->Number() && current->view == kNumericView)
        return;
    if (static_cast<std::uint32_t>(kNumericView) < c.viewCount && c.views[kNumericView].enter)
        g_system->ShowAppView(kNumericView, nullptr);
}

} // namespace

namespace spreadsheet {

bool HasCurrentSheet() { return CurrentSheet() != nullptr; }

int GetUsedRowCount()
{
    const TSheetAppData *sheet = CurrentSheet();
    return sheet ? sheet->GetUsedRowCount() : 0;
}

int GetUsedColumnCount()
{
    const TSheetAppData *sheet = CurrentSheet();
    return sheet ? sheet->GetUsedColumnCount() : 0;
}

// The bounds are checked before 1 is added: an index of -1 would become 0, which GetCellText takes
// as the cursor's row or column.
char16_t *GetCellDisplayText(int row, int column)
{
    CApp *app = CurrentSpreadsheetApp();
    if (!app || row < 0 || column < 0 || row >= SheetRowCount || column >= SheetColumnCount)
        return nullptr;
    ShowNumericView(app);
    return GetCellText(true, nullptr, nullptr, row + 1, column + 1);
}

// An empty cell and an empty result both give null, and number stays false for them as well as for
// errors and the interruption mark.
char16_t *GetCellValueText(int row, int column, bool *number)
{
    *number = false;
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet || row < 0 || column < 0 || row >= SheetRowCount || column >= SheetColumnCount)
        return nullptr;
    TVexaObj *value = EvaluateCell(row + 1, column + 1);
    std::u16string text;
    if (IsErrorObject(value) && ErrorObjectCode(value) == ErrProgramInterrupted) {
        // The grid's mark of a cell whose computation was cut short.
        text = u"\u2026";
    } else if (!IsEmptyValue(value)) {
        *number = IsObjectOfType(value, ObjReal) || IsObjectOfType(value, ObjInteger);
        const TSheetCell format = EffectiveFormat(*sheet, row + 1, column + 1);
        // The text routine gets a font from 1 to 7: a stored font of 2 gives 3, and 6 or more
        // gives 7.
        text = CellValueText(value, format, UnlimitedWidth, std::clamp(format.font + 1, 1, 7));
    }
    DropObjectRef(value);
    if (text.empty())
        return nullptr;
    auto *out = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (out)
        std::copy_n(text.c_str(), text.size() + 1, out);
    return out;
}

CSheetAction::CSheetAction() : m_deadline(SystemEvalTimeLimit()) {}

// The selection must end before the store, which would otherwise fill every selected cell instead
// of this one.
bool SetCellText(const char16_t *text, int row, int column)
{
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet || row < 0 || column < 0 || row >= SheetRowCount || column >= SheetColumnCount)
        return false;
    MarkChanged(app);
    sheet->SetCursor(row + 1, column + 1, SheetCursorMove);
    sheet->selectionActive = 0;
    const int result = StoreCursorCellText(text, false);
    // Success codes are negative, whereas a syntax error answers with its position in the text,
    // which is 0 or more; so a negative result counts as stored unless it is
    // SheetEvaluationFailed.
    return result < 0 && result != SheetEvaluationFailed;
}

// Without a sheet the answer is true, the same as for a new sheet's default modes.
bool EntryMovesDown()
{
    const TSheetAppData *sheet = CurrentSheet();
    return !sheet || (sheet->modes & SheetModeGoDown) != 0;
}

// True only when ChunkEnd is reached; after any other stop, chunks may hold the part copied so far
// and must not be used.
bool CopySheetChunks(TSheetChunks &chunks)
{
    chunks.clear();
    CApp *app = CurrentSpreadsheetApp();
    if (!app || !SheetOf(app))
        return false;
    // The bound is 5 + 196,590 + 1 + 20 = 196,616 indexes, so the loop ends even if ChunkEnd does
    // not come.
    for (int index = 0; index < kMaxChunks; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int result = SaveChunk(&length, &data, index, &app->Descriptor());
        if (result != ChunkWrite && result != ChunkWriteAndFree)
            return result == ChunkEnd;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        // A chunk without data is still added, as an empty vector, so that later chunks keep their
        // index.
        chunks.emplace_back(bytes, bytes + (data ? length : 0));
        if (result == ChunkWriteAndFree)
            std::free(data);
    }
    return false;
}

bool RestoreSheetChunks(const TSheetChunks &chunks)
{
    CApp *app = CurrentSpreadsheetApp();
    if (!app || chunks.empty() || !SheetOf(app))
        return false;
    TAppDescriptor &descriptor = app->Descriptor();
    // The state block keeps its bytes: a refused chunk would reset them.
    std::vector<std::uint8_t> state(SheetStateBytes);
    if (descriptor.state)
        std::copy_n(static_cast<const std::uint8_t *>(descriptor.state), SheetStateBytes, state.begin());
    bool read = true;
    for (std::size_t i = 0; i < chunks.size() && read; ++i)
        read = RestoreChunk(static_cast<int>(i), chunks[i].data(), static_cast<std::uint32_t>(chunks[i].size()),
                            &descriptor);
    // The partly restored sheet is dropped first and the saved state bytes are put back after it;
    // the other way round, the drop would work on the old state.
    if (!read) {
        DropRestoredSheet(descriptor.state);
        if (descriptor.state)
            std::copy(state.begin(), state.end(), static_cast<std::uint8_t *>(descriptor.state));
        return false;
    }
    // The current sheet is replaced only here, once every chunk has been read.
    return AdoptRestoredSheet(app);
}

} // namespace spreadsheet
