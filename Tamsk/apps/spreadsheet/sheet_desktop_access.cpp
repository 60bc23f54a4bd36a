#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/system_object.h"

namespace {

constexpr int kNumericView = 2;

// Shows the Numeric view unless it is on show, or the app has none.
void ShowNumericView(CApp *app)
{
    const TAppClass &c = app->Class();
    const TAppViewEntry *current = g_system->currentView;
    if (current && current->app == app->Number() && current->view == kNumericView)
        return;
    if (static_cast<std::uint32_t>(kNumericView) < c.viewCount && c.views[kNumericView].enter)
        g_system->ShowAppView(kNumericView, nullptr);
}

} // namespace

namespace spreadsheet {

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

char16_t *GetCellDisplayText(int row, int column)
{
    CApp *app = CurrentSpreadsheetApp();
    if (!app || row < 0 || column < 0 || row >= SheetRowCount || column >= SheetColumnCount)
        return nullptr;
    ShowNumericView(app);
    return GetCellText(true, nullptr, nullptr, row + 1, column + 1);
}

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
    return result < 0 && result != SheetEvaluationFailed;
}

} // namespace spreadsheet
