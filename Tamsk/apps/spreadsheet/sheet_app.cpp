#include "Tamsk/apps/spreadsheet/sheet_app.h"

#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/eval_services.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/clipboard.h"
#include "Tamsk/system/system_object.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The sheet of every instance whose state is valid; an instance's sheet
// goes with its state. The list outlives every instance (instances that
// live to the end of the process keep their sheets).
std::vector<std::pair<const CApp *, TSheetAppData *>> &Sheets()
{
    static auto *sheets = new std::vector<std::pair<const CApp *, TSheetAppData *>>;
    return *sheets;
}

void ReleaseSheet(CApp *app)
{
    auto &sheets = Sheets();
    const auto found = std::find_if(sheets.begin(), sheets.end(), [app](const auto &p) { return p.first == app; });
    if (found == sheets.end())
        return;
    delete found->second;
    sheets.erase(found);
}

const TBuiltinDesc kNumericVariables[] = {
    {u"Row", spreadsheet::RowVariable, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"Col", spreadsheet::ColVariable, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"Cell", spreadsheet::EvaluateReference, spreadsheet::StoreReference, 2, 3, 0xFFFF, 0, nullptr,
     BuiltinCatchesErrors, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};

TAppVarGroup g_variableGroups[2];

int NameHookService(TAppHandle *app, const char16_t *name, const TBuiltinDesc **out)
{
    return spreadsheet::SpreadsheetApp(app) ? spreadsheet::NameHook(name, out, app) : 0;
}

} // namespace

namespace spreadsheet {

CApp *SpreadsheetApp(TAppHandle *handle)
{
    auto *app = reinterpret_cast<CApp *>(handle);
    return app && app->Number() == AppSpreadsheet ? app : nullptr;
}

CApp *CurrentSpreadsheetApp()
{
    return g_system && g_system->currentApp && g_system->currentApp->Number() == AppSpreadsheet ? g_system->currentApp
                                                                                                : nullptr;
}

TSheetAppData *SheetOf(CApp *app)
{
    if (!app || app->Number() != AppSpreadsheet)
        return nullptr;
    app->LoadData();
    auto &sheets = Sheets();
    for (const auto &[owner, sheet] : sheets)
        if (owner == app)
            return sheet;
    auto *sheet = new (std::nothrow) TSheetAppData;
    if (sheet)
        sheets.emplace_back(app, sheet);
    return sheet;
}

TSheetAppData *CurrentSheet() { return SheetOf(CurrentSpreadsheetApp()); }

void MarkChanged(CApp *app)
{
    if (app)
        app->GetDataForWrite();
}

int NameHook(const char16_t *text, const TBuiltinDesc **out, TAppHandle *app)
{
    CApp *owner = SpreadsheetApp(app);
    const TSheetAppData *sheet = owner ? SheetOf(owner) : nullptr;
    TSheetRange range;
    const int n = ParseRange(text, sheet, &range);
    if (n == 0 || !out)
        return n;
    *out = NewReferenceDescriptor(text, n, range.first.row, range.first.column, range.second.row,
                                  range.second.column, app);
    return n;
}

} // namespace spreadsheet

void InstallSpreadsheetApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppSpreadsheet);
    TAppClass c = *entry->appClass;
    g_variableGroups[0] = AppModesGroup();
    g_variableGroups[1] = {AppGroupNumeric, static_cast<std::uint32_t>(std::size(kNumericVariables)),
                           kNumericVariables, 0};
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.releaseState = ReleaseSheet;
    InstallAppClass(AppSpreadsheet, c, nullptr);
    TEvalServices eval = EvalServices();
    eval.appNameHook = NameHookService;
    SetEvalServices(eval);
    SetListBraceTextHook(spreadsheet::ListToBraceText);
}
