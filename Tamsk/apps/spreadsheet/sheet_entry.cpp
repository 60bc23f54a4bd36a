/*
 * Turns a typed text into cell contents and cell contents back into text. StoreCursorCellText
 * takes the target range from the selection, clears it for a blank text, and otherwise has
 * ParseEntry parse the text and StoreParsed fill the range. A formula is stored as parsed,
 * anything else as its value, and a list or matrix value may spread from a single target cell.
 * Failures show their message where they arise and travel up as a result code, so callers must not
 * show them again. GetCellText goes the other way and puts "=" before stored calls.
 */
#include "Tamsk/apps/spreadsheet/sheet_entry.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"
#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/popups/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void ShowError(int code) { ShowMessage(static_cast<std::uint32_t>(ErrorStringBase + code), nullptr, nullptr, false); }

// Spaces and control characters up to U+0020 count as blank, and so does a null text; callers may
// therefore read text[0] once this has answered false.
bool IsBlank(const char16_t *text)
{
    for (; text && *text; ++text)
        if (*text > u' ')
            return false;
    return true;
}

// Evaluation for the sheet: no user interaction and the system's time limit.
TVexaObj *Evaluate(TVexaObj *obj)
{
    // The result comes back with one reference held for the caller, who drops it with
    // DropObjectRef, for an error object too.
    TVexaObj *value = EvalObjectFor(obj, EvalFlagNoInteraction, SystemEvalTimeLimit());
    HoldObject(value);
    return value;
}

// Told by the handler, not by the name, so it holds for any descriptor that leads to the CAS
// built-in.
bool IsCasCall(const TVexaObj *obj)
{
    return IsObjectOfType(obj, ObjCall) && As<TCallObj>(obj)->desc && As<TCallObj>(obj)->desc->handler == CasBuiltin;
}

const TBuiltinDesc *CasDescriptor()
{
    // Looked up by name on the first call and kept for the later ones.
    static const TBuiltinDesc *desc = FindBuiltinByName(u"CAS", 0);
    return desc;
}

// A call of the CAS built-in with the text as its string argument.
TVexaObj *CasCallOf(const char16_t *text)
{
    // Failure is always reported as an error object, never as null, so callers need only test
    // IsErrorObject.
    TVexaObj *string = NewStringFromText(text, -1, false);
    if (!string || IsErrorObject(string))
        return string ? string : ErrorObject(ErrInsufficientMemory);
    TVexaObj *node = NewCallNode(CasDescriptor(), &string, 1);
    if (!node || IsErrorObject(node)) {
        // Without a call node nothing else owns the string, so it is released here.
        ReleaseObject(string);
        return node ? node : ErrorObject(ErrInsufficientMemory);
    }
    return node;
}

void ReleaseCasHandle(void *handle)
{
    if (handle && CasHooks().release)
        CasHooks().release(handle);
}

// The parsed entry, or null with *result set (an error position or -3).
TVexaObj *ParseEntry(const char16_t *body, int offset, bool formula, bool casEntry, int *result)
{
    if (casEntry) {
        void *value = nullptr;
        // A negative index means that the text parsed. The handle may be set in either case and is
        // released on every path below.
        const int position = CasParseErrorIndex(body, &value);
        if (position >= 0) {
            ReleaseCasHandle(value);
            ShowError(ErrSyntax);
            *result = position + offset;
            return nullptr;
        }
        // The parse served only as a syntax check: the call keeps the typed text itself, which is
        // evaluated when the cell is.
        if (formula) {
            ReleaseCasHandle(value);
            TVexaObj *node = CasCallOf(body);
            if (IsErrorObject(node)) {
                ShowError(ErrorObjectCode(node));
                *result = SheetEvaluationFailed;
                return nullptr;
            }
            return node;
        }
        // A plain CAS entry is evaluated now, and the call is built from the printed result rather
        // than from the typed text. A missing value, evaluation or text ends as ErrInvalidInput.
        void *evaluated = value ? CasEvalToTerminal(value) : nullptr;
        ReleaseCasHandle(value);
        char16_t *printed = evaluated && CasServices().casValueToText ? CasServices().casValueToText(evaluated) : nullptr;
        ReleaseCasHandle(evaluated);
        TVexaObj *node = printed ? CasCallOf(printed) : ErrorObject(ErrInvalidInput);
        std::free(printed);
        if (IsErrorObject(node)) {
            ShowError(ErrorObjectCode(node));
            *result = SheetEvaluationFailed;
            return nullptr;
        }
        return node;
    }
    // RPN entry has its own parser, which reports failure with null and a position instead of an
    // error object.
    if (g_system && g_system->IsRPNEntry()) {
        int position = 0;
        TVexaObj *parsed = ParseRpnEntry(body, &position);
        if (!parsed) {
            ShowError(ErrSyntax);
            *result = position + offset;
        }
        return parsed;
    }
    // Positions are reported in the text as typed: with "=1+*2" the body is "1+*2", and an error
    // at its index 2 gives 2 + 1 = 3. Without an error pointer the position is the start of the
    // body.
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(body, &errorAt);
    if (IsErrorObject(parsed)) {
        ShowError(ErrorObjectCode(parsed));
        *result = (errorAt && errorAt >= body ? static_cast<int>(errorAt - body) : 0) + offset;
        return nullptr;
    }
    return parsed;
}

// Stores value unchanged as the content at (row, column); false when the
// record cannot be made (the message is shown).
bool StoreAt(TSheetAppData &sheet, int row, int column, TVexaObj *value)
{
    // Creating the record also clears the value cache, so no value computed from the old content
    // survives the store. The caller keeps its own reference to value and lets go of it
    // afterwards, whether or not the store succeeded.
    TSheetCell *record = sheet.GetRecord(row, column, true);
    if (!record) {
        ShowError(ErrInsufficientMemory);
        return false;
    }
    record->SetContent(value);
    return true;
}

// Selects from the cursor cell to the last cell written.
void SelectWritten(TSheetAppData &sheet, int row1, int column1, int row2, int column2)
{
    // Any older selection is ended first, so that the new one runs from the first cell written and
    // not from an old corner.
    sheet.selectionActive = 0;
    sheet.SetCursor(row1, column1, SheetCursorMove | SheetCursorScroll);
    sheet.ExtendSelection(row2, column2);
    sheet.modes |= SheetModeChanged;
}

// Items of a list one below (or right of) the other from the cursor cell.
int SpreadList(TSheetAppData &sheet, int row, int column, TVexaObj *list)
{
    // The Go-down mode picks the direction: a list of three from row 2, column 3 goes to rows 2 to
    // 4 of column 3, or else to columns 3 to 5 of row 2. Items beyond the sheet's edge are left
    // out. After a failed store the earlier items stay and the selection is not changed.
    const bool down = (sheet.modes & SheetModeGoDown) != 0;
    int lastRow = row, lastColumn = column;
    for (int i = 0; i < ListCount(list); ++i) {
        const int r = down ? row + i : row, c = down ? column : column + i;
        if (r > SheetRowCount || c > SheetColumnCount)
            break;
        if (!StoreAt(sheet, r, c, ListItems(list)[i]))
            return SheetEvaluationFailed;
        lastRow = r;
        lastColumn = c;
    }
    SelectWritten(sheet, row, column, lastRow, lastColumn);
    return SheetSpread;
}

TVexaObj *MatrixElement(const TVexaMatrice *m, std::uint32_t i, std::uint32_t j)
{
    // Indexes count from 0. The new object, which may be an error object, belongs to the caller.
    if (IsComplexMatrix(m)) {
        TBcdComplex z;
        GetComplexMatrixElement(m, i, j, &z);
        return NewComplexObject(&z, 0);
    }
    TBcdReal x;
    GetRealMatrixElement(m, i, j, &x);
    return NewRealObject(&x, 0, false);
}

// A matrix from the cursor cell: one row or column spreads like a list,
// any other fills the block below and right of the cursor.
int SpreadMatrix(TSheetAppData &sheet, int row, int column, const TVexaMatrice *m)
{
    // For a line the mode decides the direction, not the matrix's shape: a matrix of 1 row and 3
    // columns runs downwards when Go-down is set. A block keeps its shape: 2 rows by 3 columns
    // from row 4, column 2 fill rows 4 to 5 and columns 2 to 4.
    const bool line = IsVectorMatrix(m) || m->rows == 1 || m->columns == 1;
    const bool down = (sheet.modes & SheetModeGoDown) != 0;
    int lastRow = row, lastColumn = column;
    const std::uint32_t count = MatrixItemCount(m);
    for (std::uint32_t i = 0; i < (line ? count : m->rows); ++i)
        for (std::uint32_t j = 0; j < (line ? 1 : m->columns); ++j) {
            const int r = line ? (down ? row + static_cast<int>(i) : row) : row + static_cast<int>(i);
            const int c = line ? (down ? column : column + static_cast<int>(i)) : column + static_cast<int>(j);
            // A line that has left the sheet cannot come back, so both loops end. In a block only
            // this element is skipped, since the next row may still have columns that fit.
            if (r > SheetRowCount || c > SheetColumnCount) {
                if (line)
                    goto done;
                continue;
            }
            // In a line i counts items, so it becomes the column index of a one-row matrix and the
            // row index otherwise: item 2 of a 1 by 3 matrix is element (0, 2).
            const std::uint32_t ei = line ? (m->rows == 1 ? 0 : i) : i, ej = line ? (m->rows == 1 ? i : 0) : j;
            TVexaObj *element = MatrixElement(m, ei, ej);
            const bool stored = !IsErrorObject(element) && StoreAt(sheet, r, c, element);
            ReleaseObject(element);
            if (!stored)
                return SheetEvaluationFailed;
            lastRow = std::max(lastRow, r);
            lastColumn = std::max(lastColumn, c);
        }
done:
    SelectWritten(sheet, row, column, lastRow, lastColumn);
    return SheetSpread;
}

// Looks at the entry, not at its value: a matrix typed out in brackets spreads, while a name or
// another function that yields a matrix is stored whole in one cell.
bool IsMatrixLiteral(const TVexaObj *parsed)
{
    return IsObjectOfType(parsed, ObjMatrix) ||
           (IsObjectOfType(parsed, ObjCall) && As<TCallObj>(parsed)->desc &&
            As<TCallObj>(parsed)->desc->name && std::u16string_view(As<TCallObj>(parsed)->desc->name) == u"[");
}

int StoreParsed(TSheetAppData &sheet, TVexaObj *parsed, bool formula, int row1, int column1, int row2, int column2)
{
    // Lists and matrices spread only from a single target; in a larger range each cell takes its
    // value whole.
    const bool one = row1 == row2 && column1 == column2;
    TVexaObj *first = nullptr;
    if (!formula) {
        // Evaluated once for the first cell, as the cell it goes to.
        const int depth = sheet.evaluationDepth;
        // With its position on the stack, a reference back to the target cell is seen as a cycle.
        // The depth is restored instead of popping once, because a push of a position already on
        // the stack adds nothing and a pop would then take away another cell's entry.
        sheet.PushEvaluation(row1, column1);
        first = Evaluate(parsed);
        sheet.TruncateEvaluations(depth);
        // Nothing has been written yet, so an error in the first evaluation leaves the contents as
        // they were.
        if (IsErrorObject(first)) {
            ShowError(ErrorObjectCode(first));
            DropObjectRef(first);
            return SheetEvaluationFailed;
        }
        int spread = 0;
        if (one && IsObjectOfType(first, ObjList))
            spread = SpreadList(sheet, row1, column1, first);
        else if (one && IsObjectOfType(first, ObjMatrix) && IsMatrixLiteral(parsed))
            spread = SpreadMatrix(sheet, row1, column1, MatrixOf(first));
        // Zero means that nothing was spread and the value goes on to the loop below; a spread
        // that failed returns here as well.
        if (spread != 0) {
            DropObjectRef(first);
            return spread;
        }
    }
    // Cells are filled row by row, and a failure on the way leaves those already written in place.
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            TVexaObj *stored = nullptr;
            if (!formula && r == row1 && c == column1) {
                stored = first;
                // The reference moves to stored; first is cleared so that the drops on later exits
                // do not release it a second time.
                first = nullptr;
            } else {
                TVexaObj *copy = CopyObject(parsed);
                if (IsErrorObject(copy)) {
                    ShowError(ErrorObjectCode(copy));
                    DropObjectRef(first);
                    return SheetEvaluationFailed;
                }
                HoldObject(copy);
                // Each cell works on its own copy, shifted by its distance from the first cell:
                // with a range from row 2, column 3, the cell at row 4, column 3 gets a shift of 2
                // rows and 0 columns. The parsed entry itself must stay unshifted for the next
                // copy.
                spreadsheet::ShiftReferences(copy, r - row1, c - column1, &sheet);
                if (formula) {
                    // A formula passes the copy's reference on to stored; a value entry drops the
                    // copy below, once it has been evaluated.
                    stored = copy;
                } else {
                    const int depth = sheet.evaluationDepth;
                    sheet.PushEvaluation(r, c);
                    stored = Evaluate(copy);
                    sheet.TruncateEvaluations(depth);
                    DropObjectRef(copy);
                    if (IsErrorObject(stored)) {
                        ShowError(ErrorObjectCode(stored));
                        DropObjectRef(stored);
                        DropObjectRef(first);
                        return SheetEvaluationFailed;
                    }
                }
            }
            const bool ok = StoreAt(sheet, r, c, stored);
            DropObjectRef(stored);
            if (!ok) {
                DropObjectRef(first);
                return SheetEvaluationFailed;
            }
        }
    DropObjectRef(first);
    return one ? SheetStoredOne : SheetStoredSeveral;
}

void Append(std::u16string &out, const char16_t *text)
{
    if (text)
        out += text;
}

} // namespace

namespace spreadsheet {

int StoreCursorCellText(const char16_t *text, bool casEntry)
{
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet)
        return SheetEvaluationFailed;
    // One entry, however many cells it fills, evaluates within one limit.
    const CActionDeadline action(SystemEvalTimeLimit());
    MarkChanged(app);
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    // Without a selection both corners are the cursor cell, so the loops below handle one cell and
    // a range alike.
    sheet->GetSelection(&row1, &column1, &row2, &column2);
    const bool one = row1 == row2 && column1 == column2;
    if (IsBlank(text)) {
        for (int r = row1; r <= row2; ++r)
            for (int c = column1; c <= column2; ++c)
                if (TSheetCell *record = sheet->GetRecord(r, c, false))
                    record->SetContent(nullptr);
        // Lookups without create leave the value cache alone, so it must be cleared here or cells
        // that refer to the emptied ones would keep their old values.
        sheet->ClearValueCache();
        return one ? SheetClearedOne : SheetClearedSeveral;
    }
    const bool rpn = g_system && g_system->IsRPNEntry();
    bool formula = false;
    const char16_t *body = text;
    int offset = 0;
    if (rpn && !casEntry) {
        // In RPN entry a leading quote marks a formula. It stays in the body for the RPN parser,
        // so positions need no offset, unlike the "=" that is cut off below.
        formula = text[0] == u'\'';
    } else if (text[0] == u'=') {
        formula = true;
        body = text + 1;
        offset = 1;
    }
    int result = SheetEvaluationFailed;
    TVexaObj *parsed = ParseEntry(body, offset, formula, casEntry, &result);
    if (!parsed)
        return result;
    // Held for the whole store, since StoreParsed copies and evaluates the entry but does not take
    // it over.
    HoldObject(parsed);
    result = StoreParsed(*sheet, parsed, formula, row1, column1, row2, column2);
    DropObjectRef(parsed);
    return result;
}

char16_t *GetCellText(bool standardFormat, bool *isCasFormula, TSheetCell **record, int row, int column)
{
    // The outputs are set before any early return, so callers can read them even when the answer
    // is null.
    if (isCasFormula)
        *isCasFormula = false;
    if (record)
        *record = nullptr;
    TSheetAppData *sheet = CurrentSheet();
    if (!sheet)
        return nullptr;
    // Row 0 and column 0 each stand for the cursor's own, independently of each other; the result
    // can still be 0 when the cursor names a whole row or column.
    if (row == 0)
        row = sheet->cursorRow;
    if (column == 0)
        column = sheet->cursorColumn;
    TSheetCell *found = sheet->GetRecord(row, column, false);
    // A record without content, one that carries only a format for instance, is still handed out
    // although the text is null.
    if (record)
        *record = found;
    if (!found || !found->HasContent())
        return nullptr;
    const TVexaObj *content = found->content;
    const bool cas = IsCasCall(content);
    if (isCasFormula)
        *isCasFormula = cas;
    std::u16string out;
    if (IsObjectOfType(content, ObjCall))
        out += u'=';
    char16_t *text = nullptr;
    // The string argument of a CAS call is written as it is, without the quotes that printing the
    // string object would add, so the user sees the CAS text as entered.
    if (cas && IsObjectOfType(CallArgs(content)[0], ObjString)) {
        const TVexaObj *s = CallArgs(content)[0];
        out.append(StringText(s), static_cast<std::size_t>(StringLength(s)));
    } else {
        const TVexaObj *shown = cas ? CallArgs(content)[0] : content;
        text = standardFormat ? ObjectToNewTextStd(shown) : ObjectToNewText(shown, nullptr, 0);
        if (!text)
            return nullptr;
        Append(out, text);
        std::free(text);
    }
    auto *copy = static_cast<char16_t *>(std::malloc((out.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, out.c_str(), (out.size() + 1) * sizeof(char16_t));
    return copy;
}

} // namespace spreadsheet
