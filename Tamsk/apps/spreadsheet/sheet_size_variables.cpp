// ColWidth and RowHeight: without an argument the sheet's default size,
// with a column or row number the size of that column's or row's record.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_functions.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdint>

namespace spreadsheet {

namespace {

struct TSizeKind {
    int last;          // highest column or row number
    int largest;       // largest size in pixels
    bool autoDefault;  // the default may be set to -1 (automatic)
};

// Columns first, then rows, the order in which KindOf picks by the descriptor's parameter.
constexpr TSizeKind kKinds[2] = {{SheetColumnCount, 300, false}, {SheetRowCount, 120, true}};

const TSizeKind &KindOf(const TBuiltinDesc *desc) { return kKinds[desc->parameter == 0 ? 0 : 1]; }
bool IsRows(const TBuiltinDesc *desc) { return desc->parameter != 0; }

// The app that owns the descriptor comes first, then the current Spreadsheet app, then the one the
// system finds by name. The result may be null when there is no system object.
CApp *AppOf(const TBuiltinDesc *desc)
{
    if (desc && desc->owner)
        return SpreadsheetApp(const_cast<TAppHandle *>(desc->owner));
    if (CApp *app = CurrentSpreadsheetApp())
        return app;
    return g_system ? SpreadsheetApp(reinterpret_cast<TAppHandle *>(g_system->FindApp(u"Spreadsheet"))) : nullptr;
}

// The column or row number argument: an integer within the sheet.
bool ReadNumber(const TVexaObj *arg, const TSizeKind &kind, int *out)
{
    // Number 0 is refused because a 0 row or column marks a whole line in the records, not a
    // position. *out is set only on success.
    std::int32_t n = 0;
    if (!GetIntValue(arg, nullptr, false) || !GetIntValue(arg, &n, false) || n < 1 || n > kind.last)
        return false;
    *out = n;
    return true;
}

} // namespace

TVexaObj *GetRecordSize(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TSheetAppData *sheet = SheetOf(AppOf(desc));
    if (!sheet)
        return ErrorObject(ErrInvalidInput);
    if (argc <= 0)
        return NewRealFromInt(IsRows(desc) ? sheet->defaultRowHeight : sheet->defaultColumnWidth, false);
    int n = 0;
    if (!ReadNumber(args[0], KindOf(desc), &n))
        return ErrorObject(ErrInvalidInput);
    const TSheetCell *record = IsRows(desc) ? sheet->rowRecords.Find(n, 0, nullptr)
                                            : sheet->columnRecords.Find(0, n, nullptr);
    // A line without a record answers -1, the same as a record whose size is -1.
    return NewRealFromInt(record ? record->size : -1, false);
}

TVexaObj *SetRecordSize(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc)
{
    CApp *app = AppOf(desc);
    TSheetAppData *sheet = SheetOf(app);
    const TSizeKind &kind = KindOf(desc);
    std::int32_t size = 0;
    // Everything about the size is checked before the sheet is touched: a column takes -1 to 300,
    // a row -1 to 120.
    if (!sheet || !value || !GetIntValue(value, nullptr, false) || !GetIntValue(value, &size, false) || size < -1 ||
        size > kind.largest)
        return ErrorObject(ErrInvalidInput);
    if (argc <= 0) {
        // RowHeight's default may be automatic, ColWidth's may not.
        if (size == -1 && !kind.autoDefault)
            return ErrorObject(ErrInvalidInput);
        (IsRows(desc) ? sheet->defaultRowHeight : sheet->defaultColumnWidth) = size;
        MarkChanged(app);
        return value;
    }
    int n = 0;
    if (!ReadNumber(args[0], kind, &n))
        return ErrorObject(ErrInvalidInput);
    // A row's record has column 0 and a column's record has row 0, matching the lookups in
    // GetRecordSize.
    const int row = IsRows(desc) ? n : 0, column = IsRows(desc) ? 0 : n;
    // Setting -1 does not ask for a new record, since a missing one already reads as -1. That is
    // why a null record is an error only for other sizes.
    TSheetCell *record = sheet->GetRecord(row, column, size != -1);
    if (record)
        record->size = static_cast<std::int16_t>(size);
    else if (size != -1)
        return ErrorObject(ErrInsufficientMemory);
    MarkChanged(app);
    return value;
}

} // namespace spreadsheet
