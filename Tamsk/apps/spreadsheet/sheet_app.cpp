/*
 * Connects the spreadsheet to the app system and keeps the table that pairs each app instance with
 * its sheet. InstallSpreadsheetApp fills a copy of the app's class with variables, functions and
 * hooks, then installs it. SheetOf finds an instance's sheet in the table, takes over one restored
 * from saved chunks, or makes a new one; ReleaseSheet, run as the class's release hook, removes it
 * again. NameHook parses references against that sheet and gives the evaluator descriptors for
 * them.
 */
#include "Tamsk/apps/spreadsheet/sheet_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_functions.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/apps/spreadsheet/sheet_table_functions.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"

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
    // Allocated once and never deleted, so no destructor runs on the vector at exit and a late
    // release still finds it usable.
    static auto *sheets = new std::vector<std::pair<const CApp *, TSheetAppData *>>;
    return *sheets;
}

void ReleaseSheet(CApp *app)
{
    // The restored sheet is dropped by state pointer, not through the table, because it only
    // enters the table once SheetOf or AdoptRestoredSheet takes it.
    auto &sheets = Sheets();
    // A restored sheet that was never used goes with the state too.
    spreadsheet::DropRestoredSheet(app->Descriptor().state);
    // Comes before the delete, so the app's grid view is closed by the time its sheet goes. It
    // also runs when the instance has no entry in the table.
    spreadsheet::CloseGridViewOf(app);
    const auto found = std::find_if(sheets.begin(), sheets.end(), [app](const auto &p) { return p.first == app; });
    if (found == sheets.end())
        return;
    delete found->second;
    sheets.erase(found);
}

// One getter and setter pair serves both size variables. The rows argument lands in the
// descriptor's selector slot and tells them apart: 0 for ColWidth, 1 for RowHeight.
constexpr TBuiltinDesc SizeVariable(const char16_t *name, int rows)
{
    return {name, spreadsheet::GetRecordSize, spreadsheet::SetRecordSize, 0, 1, 0x1, rows, nullptr, 0, nullptr,
            0, 0, 0, nullptr, nullptr, 0};
}

// Row and Col have a null setter and take no arguments. Cell has both handlers and takes two or
// three arguments.
const TBuiltinDesc kNumericVariables[] = {
    SizeVariable(u"ColWidth", 0),
    SizeVariable(u"RowHeight", 1),
    {u"Row", spreadsheet::RowVariable, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"Col", spreadsheet::ColVariable, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"Cell", spreadsheet::EvaluateReference, spreadsheet::StoreReference, 2, 3, 0xFFFF, 0, nullptr,
     BuiltinCatchesErrors, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                std::uint8_t most, int selector = 0)
{
    return WithFunctionHelp({name, handler, nullptr, least, most, 0xFFFF, selector, nullptr, BuiltinAppFunction,
                             nullptr, 0, 0, 0, nullptr, nullptr, 0});
}

// The table functions evaluate their data argument themselves.
constexpr TBuiltinDesc TableFunction(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                     std::uint8_t most, int type = 0)
{
    // Bit 0 of the mask stands for the first argument: 0xFFFE leaves it unevaluated, where 0xFFFF
    // in Function has it evaluated. The type fills the selector slot, which lets one handler serve
    // several table entries, such as the six Hyp tests with types 0 to 5.
    return WithFunctionHelp({name, handler, nullptr, least, most, 0xFFFE, type, nullptr, BuiltinAppFunction,
                             nullptr, 0, 0, 0, nullptr, nullptr, 0});
}

// In the order the app's function menu lists them.
const TBuiltinDesc kFunctions[] = {
    Function(u"SUM", spreadsheet::SumFunction, 0, 16),
    Function(u"AVERAGE", spreadsheet::AverageFunction, 0, 16),
    // The block is named by the first argument, which is not evaluated.
    WithFunctionHelp({u"AMORT", spreadsheet::AmortFunction, nullptr, 5, 11, 0xFFFE, 0, nullptr, BuiltinAppFunction,
                      nullptr, 0, 0, 0, nullptr, nullptr, 0}),
    TableFunction(u"STAT1", spreadsheet::Stat1Function, 1, 4),
    TableFunction(u"REGRS", spreadsheet::RegrsFunction, 1, 3),
    Function(u"PredY", spreadsheet::PredYFunction, 2, 7),
    Function(u"PredX", spreadsheet::PredXFunction, 2, 7),
    TableFunction(u"HypZ1mean", spreadsheet::HypothesisFunction, 1, 7, 0),
    TableFunction(u"HypZ2mean", spreadsheet::HypothesisFunction, 1, 9, 1),
    TableFunction(u"HypZ1prop", spreadsheet::HypothesisFunction, 1, 6, 2),
    TableFunction(u"HypZ2prop", spreadsheet::HypothesisFunction, 1, 7, 3),
    TableFunction(u"HypT1mean", spreadsheet::HypothesisFunction, 1, 7, 4),
    TableFunction(u"HypT2mean", spreadsheet::HypothesisFunction, 1, 10, 5),
    TableFunction(u"ConfZ1mean", spreadsheet::IntervalFunction, 1, 5, 0),
    TableFunction(u"ConfZ2mean", spreadsheet::IntervalFunction, 1, 8, 1),
    TableFunction(u"ConfZ1prop", spreadsheet::IntervalFunction, 1, 4, 2),
    TableFunction(u"ConfZ2prop", spreadsheet::IntervalFunction, 1, 6, 3),
    TableFunction(u"ConfT1mean", spreadsheet::IntervalFunction, 1, 5, 4),
    TableFunction(u"ConfT2mean", spreadsheet::IntervalFunction, 1, 9, 5),
};

// The installed class points at these groups, so they need static storage; locals of
// InstallSpreadsheetApp would dangle once it returned.
TAppVarGroup g_variableGroups[2];
TAppVarGroup g_functionGroup;

// NameHook would still parse the text for a handle that is no spreadsheet, just without a sheet.
// This test returns 0 first, so cell references are not recognised in other apps.
int NameHookService(TAppHandle *app, const char16_t *name, const TBuiltinDesc **out)
{
    return spreadsheet::SpreadsheetApp(app) ? spreadsheet::NameHook(name, out, app) : 0;
}

} // namespace

namespace spreadsheet {

// The handle is a CApp pointer under another type, so the cast needs no lookup; a null handle
// gives null.
CApp *SpreadsheetApp(TAppHandle *handle)
{
    auto *app = reinterpret_cast<CApp *>(handle);
    return app && app->Number() == AppSpreadsheet ? app : nullptr;
}

CApp *CurrentSpreadsheetApp()
{
    return CurrentAppNumbered(AppSpreadsheet);
}

TSheetAppData *SheetOf(CApp *app)
{
    if (!app || app->Number() != AppSpreadsheet)
        return nullptr;
    // Must come before the descriptor's state pointer is read below, since a restored sheet is
    // looked up by that pointer.
    app->LoadData();
    auto &sheets = Sheets();
    for (const auto &[owner, sheet] : sheets)
        if (owner == app)
            return sheet;
    // Only reached when the table has no sheet for the app. Replacing a sheet already in use is
    // left to AdoptRestoredSheet.
    TSheetAppData *sheet = TakeRestoredSheet(app->Descriptor().state);
    if (!sheet)
        sheet = new (std::nothrow) TSheetAppData;
    // A failed allocation is not recorded, so the next call tries again instead of finding a null
    // entry.
    if (sheet)
        sheets.emplace_back(app, sheet);
    return sheet;
}

TSheetAppData *CurrentSheet() { return SheetOf(CurrentSpreadsheetApp()); }

// Unlike SheetOf, this replaces a sheet that is already in the table.
bool AdoptRestoredSheet(CApp *app)
{
    if (!app || app->Number() != AppSpreadsheet)
        return false;
    TSheetAppData *restored = TakeRestoredSheet(app->Descriptor().state);
    if (!restored)
        return false;
    auto &sheets = Sheets();
    const auto found = std::find_if(sheets.begin(), sheets.end(), [app](const auto &p) { return p.first == app; });
    if (found == sheets.end()) {
        sheets.emplace_back(app, restored);
    } else {
        // Pointers that SheetOf returned earlier for this app are invalid from here on; callers
        // must fetch the sheet again.
        delete found->second;
        found->second = restored;
    }
    MarkChanged(app);
    return true;
}

// A pure lookup: it creates nothing, and a restored sheet that no instance has taken yet is not
// found.
TSheetAppData *SheetOfState(const void *state)
{
    if (!state)
        return nullptr;
    for (const auto &[owner, sheet] : Sheets())
        if (owner->Descriptor().state == state)
            return sheet;
    return nullptr;
}

void MarkChanged(CApp *app)
{
    // Called for its effect on the state; the returned data is not needed.
    if (app)
        app->GetDataForWrite();
}

int NameHook(const char16_t *text, const TBuiltinDesc **out, TAppHandle *app)
{
    CApp *owner = SpreadsheetApp(app);
    const TSheetAppData *sheet = owner ? SheetOf(owner) : nullptr;
    TSheetRange range;
    // The return value is the length consumed, so for text starting with B3+1 it is 2, with row 3
    // and column 2. With a null out the caller just measures and has no descriptor to free.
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
    // Starting from the registered class keeps the fields that are not set below.
    TAppClass c = *entry->appClass;
    g_variableGroups[0] = AppModesGroup();
    g_variableGroups[1] = {AppGroupNumeric, static_cast<std::uint32_t>(std::size(kNumericVariables)),
                           kNumericVariables, 0};
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    g_functionGroup = {AppGroupFunctions, static_cast<std::uint32_t>(std::size(kFunctions)), kFunctions, 0};
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    // The app has no Symbolic view: it starts on its grid, the Numeric view.
    c.start = appframe::StartOnView<2>;
    c.readChunk = spreadsheet::RestoreChunk;
    c.writeChunk = spreadsheet::SaveChunk;
    c.releaseState = ReleaseSheet;
    // Has to run before InstallAppClass, since it works on the local copy c.
    spreadsheet::InstallGridView(c);
    InstallAppClass(AppSpreadsheet, c, spreadsheet::DefaultSheetBlock());
    // The services are read, changed in one field and written back, so the hooks that others have
    // set stay in place.
    TEvalServices eval = EvalServices();
    eval.appNameHook = NameHookService;
    SetEvalServices(eval);
    SetListBraceTextHook(spreadsheet::ListToBraceText);
}
