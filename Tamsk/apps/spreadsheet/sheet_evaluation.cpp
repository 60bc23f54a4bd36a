/*
 * Reading a reference walks a block one position at a time: EvaluateReference hands a cell's
 * content to the interpreter, returns, and is called again with the computed value. The place
 * reached, the flags and the half-filled list therefore live in the frame's TCellParserState, set
 * up by Begin and moved on by Deliver. Nested reads share the sheet's evaluation stack and value
 * cache, so a pushed position has to be popped on normal and error exits alike. StoreReference
 * writes through the same descriptors and clears the cache, while EvaluateCell and
 * EvaluateRangeText start an evaluation from outside a formula.
 */
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_variables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace spreadsheet {
namespace {

// A cell variable needs its row and column as arguments; descriptors made by
// NewReferenceDescriptor have minArgs 0 and so are not taken for one.
bool IsCellVariable(const TBuiltinDesc *desc) { return desc->minArgs == 2; }

// A descriptor with an owner stays bound to that app's sheet; one without follows whichever
// Spreadsheet app is current at the call. Null when there is no such app.
TSheetAppData *SheetOfDesc(const TBuiltinDesc *desc)
{
    CApp *app = desc->owner ? SpreadsheetApp(const_cast<TAppHandle *>(desc->owner)) : CurrentSpreadsheetApp();
    return app ? SheetOf(app) : nullptr;
}

// An integer argument; false when it is none.
bool IntArgument(const TVexaObj *arg, std::int32_t *out)
{
    return GetIntValue(arg, nullptr, false) && GetIntValue(arg, out, false);
}

// The attribute argument: error 47 for a non-integer, 24 out of -1..12.
TVexaObj *ReadAttribute(const TVexaObj *arg, std::int32_t *out)
{
    if (!IntArgument(arg, out))
        return ErrorObject(ErrBadArgumentType);
    if (*out < -1 || *out > 12)
        return ErrorObject(ErrInvalidInput);
    return nullptr;
}

// The first non-empty covering formula of a cell without a record: the
// column's, the row's, then the whole sheet's. A substituted copy has
// count 0.
TVexaObj *CoveringFormula(TSheetAppData &sheet, int row, int column)
{
    if (const TSheetCell *c = sheet.columnRecords.Find(0, column, nullptr); c && c->HasContent()) {
        // A column formula is substituted with the cell's row, a row formula with its column. An
        // empty result does not end the search: the row is tried after the column, and the sheet's
        // formula after both.
        TVexaObj *formula = SubstituteLineReferences(&sheet, c->content, row, true);
        if (!IsEmptyValue(formula))
            return formula;
    }
    if (const TSheetCell *r = sheet.rowRecords.Find(row, 0, nullptr); r && r->HasContent()) {
        TVexaObj *formula = SubstituteLineReferences(&sheet, r->content, column, false);
        if (!IsEmptyValue(formula))
            return formula;
    }
    return sheet.whole.HasContent() ? sheet.whole.content : nullptr;
}

// The block a reference names, and the arguments after it: a cell
// variable's row and column are its first two of two or three arguments, a
// range variable (one argument at most) has its block in its descriptor.
// An error object for another count or an index that is not an integer.
TVexaObj *ReferenceBlock(const TBuiltinDesc *desc, TVexaObj **&args, int &argc, int &row1, int &column1, int &row2,
                         int &column2)
{
    if (IsCellVariable(desc)) {
        std::int32_t row = 0, column = 0;
        if (argc < 2 || argc > 3)
            return ErrorObject(ErrBadArgumentCount);
        if (!IntArgument(args[0], &row) || !IntArgument(args[1], &column))
            return ErrorObject(ErrInvalidInput);
        row1 = row2 = row;
        column1 = column2 = column;
        // Both are references, so the caller now finds the optional attribute at args[0] with argc
        // 0 or 1, just as for a range variable.
        args += 2;
        argc -= 2;
        return nullptr;
    }
    if (argc > 1)
        return ErrorObject(ErrBadArgumentCount);
    // Undoes PackCorner: row 3, column 2 is packed as 2 * 65536 + 3 = 131075, whose low 16 bits
    // give 3 and the rest 2. Zeros pass through; the callers widen them to the used area.
    row1 = static_cast<int>(desc->parameter & 0xFFFF);
    column1 = static_cast<int>(desc->parameter >> 16);
    row2 = static_cast<int>(desc->topic & 0xFFFF);
    column2 = static_cast<int>(desc->topic >> 16);
    return nullptr;
}

void DropList(TCellParserState *s)
{
    if (s && s->list) {
        DropObjectRef(s->list);
        s->list = nullptr;
    }
}

// Sets up the shape of the result; an error object, or a value that is the
// whole answer, or null to go on.
TVexaObj *Begin(const TBuiltinDesc *desc, TVexaObj **args, int argc, TSheetAppData &sheet, TCellParserState *s)
{
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    int rest = argc;
    if (TVexaObj *error = ReferenceBlock(desc, args, rest, row1, column1, row2, column2))
        return error;
    // Reading outside the sheet gives the empty value, while StoreReference refuses such a
    // position. Zeros of a cell variable end here too, so the widening below concerns range
    // variables alone.
    if (IsCellVariable(desc) && (row1 < 1 || row1 > SheetRowCount || column1 < 1 || column1 > SheetColumnCount))
        return g_emptyValue;
    if (row1 == 0)
        row1 = 1;
    if (row2 == 0)
        row2 = sheet.usedRows;
    std::int32_t attribute = 0;
    if (rest == 1)
        if (TVexaObj *error = ReadAttribute(args[0], &attribute))
            return error;
    *s = TCellParserState{};
    s->attribute = static_cast<std::int8_t>(attribute);
    int outer = 0, inner = 0;
    // A zero column means whole rows, listed row by row. Rows 2 to 3 with 5 used columns give
    // outer 2 and inner 5; a single row gives one flat list of 5.
    if (column1 == 0 || column2 == 0) {
        s->flags = CellRowMajor;
        column1 = 1;
        column2 = sheet.usedColumns;
        if (row1 == row2) {
            s->flags |= CellOneDimension;
            outer = column2 - column1 + 1;
        } else {
            outer = row2 - row1 + 1;
            inner = column2 - column1 + 1;
        }
    } else if (column1 == column2) {
        // One column over several rows gives a flat list. A single cell leaves outer at 0, which
        // means no list: Deliver then returns the value itself.
        if (row1 != row2) {
            s->flags = CellOneDimension;
            outer = row2 - row1 + 1;
        }
    } else {
        // Other blocks become a list of columns: B2:C4 gives outer 2 and inner 3, the first
        // sublist holding B2, B3 and B4.
        outer = column2 - column1 + 1;
        inner = row2 - row1 + 1;
    }
    if (row2 < row1)
        return ErrorObject(ErrInvalidInput);
    s->row1 = static_cast<std::uint16_t>(row1);
    s->row2 = static_cast<std::uint16_t>(row2);
    s->column1 = static_cast<std::uint16_t>(column1);
    s->column2 = static_cast<std::uint16_t>(column2);
    s->row = s->row1;
    s->column = s->column1;
    if (outer == 0)
        return nullptr;
    TVexaObj *list = NewList(outer);
    if (IsErrorObject(list))
        return list;
    // The hold keeps the list alive across the handler's calls; Deliver takes it off when the list
    // is full, and DropList gives the list up after an error.
    HoldObject(list);
    for (int i = 0; inner > 0 && i < outer; ++i) {
        TVexaObj *sub = NewList(inner);
        if (IsErrorObject(sub)) {
            DropObjectRef(list);
            return ErrorObject(ErrInsufficientMemory);
        }
        ListReplaceItem(list, i, sub);
    }
    s->list = list;
    return nullptr;
}

// Puts a position's value into the result and advances; the whole answer
// once done (or on an error), else null.
TVexaObj *Deliver(TCellParserState *s, TVexaObj *value)
{
    if (!s->list)
        return value;
    if (IsErrorObject(value)) {
        DropList(s);
        return value;
    }
    // In B2:C4 the cell C3 has dr 1 and dc 1 and becomes item 1 of sublist 1. Column lists are
    // indexed [dc][dr], row lists [dr][dc].
    const int dr = s->row - s->row1, dc = s->column - s->column1;
    if (s->flags & CellOneDimension) {
        ListReplaceItem(s->list, (s->flags & CellRowMajor) ? dc : dr, value);
    } else if (s->flags & CellRowMajor) {
        ListReplaceItem(ListItems(s->list)[dr], dc, value);
    } else {
        ListReplaceItem(ListItems(s->list)[dc], dr, value);
    }
    bool done = false;
    if (s->flags & CellRowMajor) {
        if (++s->column > s->column2) {
            s->column = s->column1;
            done = ++s->row > s->row2;
        }
    } else if (++s->row > s->row2) {
        s->row = s->row1;
        done = ++s->column > s->column2;
    }
    if (!done)
        return nullptr;
    TVexaObj *list = s->list;
    s->list = nullptr;
    UnholdObject(list);
    return list;
}

} // namespace

TBuiltinDesc *NewReferenceDescriptor(const char16_t *name, int length, int row1, int column1, int row2, int column2,
                                     TAppHandle *app)
{
    // The length excludes the terminator, which is added here, so the name passed in need not be
    // terminated. One block holds descriptor and name, and both are freed together.
    const std::size_t units = static_cast<std::size_t>(length) + 1;
    void *block = std::malloc(sizeof(TBuiltinDesc) + units * sizeof(char16_t));
    if (!block)
        return nullptr;
    auto *desc = new (block) TBuiltinDesc{};
    auto *copy = reinterpret_cast<char16_t *>(static_cast<std::uint8_t *>(block) + sizeof(TBuiltinDesc));
    std::memcpy(copy, name, static_cast<std::size_t>(length) * sizeof(char16_t));
    copy[length] = 0;
    desc->name = copy;
    desc->handler = EvaluateReference;
    desc->store = StoreReference;
    desc->minArgs = 0;
    desc->maxArgs = 1;
    desc->evalMask = 0xFFFF;
    desc->flags = BuiltinCatchesErrors | BuiltinDynamic;
    desc->owner = app;
    // The corners may come in any order: C5 to A2 is stored as row 2, column 1 and row 5, column
    // 3.
    desc->parameter = static_cast<std::intptr_t>(PackCorner(std::min(row1, row2), std::min(column1, column2)));
    desc->topic = PackCorner(std::max(row1, row2), std::max(column1, column2));
    return desc;
}

TVexaObj *EvaluateReference(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    EvalTellerT<TCellParserState> teller(args, argc);
    TSheetAppData *sheet = SheetOfDesc(desc);
    const bool returning = !teller.IsCaughtError() && teller.Context() && teller.Context()->IsReturning();
    if (teller.IsCaughtError() || returning) {
        // Whatever ends the evaluation below, the stack returns to its depth.
        if (teller.Phase() != 0) {
            // In phase 0 Begin has not finished, so the frame holds nothing to undo.
            TCellParserState *s = teller.Value();
            // The flag marks a push made by this very call of the reference. Popping without it
            // would take away the entry of an enclosing cell.
            if (s && (s->flags & CellPushed) && sheet)
                sheet->PopEvaluation();
            if (s)
                s->flags &= static_cast<std::uint8_t>(~CellPushed);
            DropList(s);
        }
        return returning ? *teller.TakeSlot() : &teller.Context()->caughtError.head;
    }
    if (!sheet)
        return g_emptyValue;
    TCellParserState *s = teller.Value();
    if (!s)
        return ErrorObject(ErrInsufficientMemory);
    if (teller.Phase() == 0) {
        if (TVexaObj *answer = Begin(desc, args, teller.Count(), *sheet, s))
            return answer;
        teller.SetPhase(1);
    } else {
        TVexaObj **slot = teller.TakeSlot();
        TVexaObj *value = *slot;
        *slot = StaticZero();
        if (s->flags & CellPushed)
            sheet->PopEvaluation();
        s->flags &= static_cast<std::uint8_t>(~CellPushed);
        // The value has to be cached before Deliver, which moves row and column on to the next
        // position.
        sheet->CachePut(s->row, s->column, value);
        if (TVexaObj *answer = Deliver(s, value))
            return answer;
    }
    // Attributes, empty cells and cached values are delivered without leaving this loop. The
    // handler returns only to have a formula evaluated or with the whole answer.
    for (;;) {
        TVexaObj *value = nullptr;
        TVexaObj *formula = nullptr;
        const TSheetCell *record = sheet->cellRecords.Find(s->row, s->column, nullptr);
        if (s->attribute != 0) {
            value = record ? record->GetAttribute(s->attribute) : StaticReal(-1);
        } else if (record && !record->HasContent()) {
            // A record without content hides the covering formulas: the cell reads as empty.
            value = g_emptyValue;
        } else if (!(value = sheet->CacheFind(s->row, s->column))) {
            formula = record ? record->content : CoveringFormula(*sheet, s->row, s->column);
            if (!formula)
                value = g_emptyValue;
        }
        if (formula) {
            // A nonzero result means the position was refused. With A1 "=A2" and A2 "=A1", the
            // second request for A1 finds it on the stack and yields an error instead of recursing
            // without end.
            if (!sheet->PushEvaluation(s->row, s->column)) {
                s->flags |= CellPushed;
                return teller.ClearSlot(formula);
            }
            ReleaseObject(formula);
            value = ErrorObject(ErrNoDefinition);
        }
        if (TVexaObj *answer = Deliver(s, value))
            return answer;
    }
}

TVexaObj *StoreReference(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc)
{
    CApp *app = desc->owner ? SpreadsheetApp(const_cast<TAppHandle *>(desc->owner)) : CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet)
        return ErrorObject(ErrInvalidInput);
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    const bool cellVariable = IsCellVariable(desc);
    if (TVexaObj *error = ReferenceBlock(desc, args, argc, row1, column1, row2, column2))
        return error;
    // Unlike on reading, 0 is allowed here: it addresses the record of a column, a row or the
    // whole sheet.
    if (cellVariable && (row1 < 0 || row1 > SheetRowCount || column1 < 0 || column1 > SheetColumnCount))
        return ErrorObject(ErrInvalidInput);
    MarkChanged(app);
    std::int32_t attribute = SheetAttrContent;
    if (argc == 1) {
        if (TVexaObj *error = ReadAttribute(args[0], &attribute))
            return error;
        // Reading takes attribute 0 as the cell's value; a store takes it as the content.
        if (attribute == 0)
            attribute = SheetAttrContent;
    }
    bool wholeRows = false;
    if (!cellVariable) {
        if (column1 == 0 || column2 == 0) {
            wholeRows = row1 != 0 && row2 != 0;
            column1 = 1;
            column2 = sheet->usedColumns;
        }
        if (row1 == 0 || row2 == 0) {
            row1 = 1;
            row2 = sheet->usedRows;
        }
    }
    const int outerSpan = wholeRows ? row2 - row1 + 1 : column2 - column1 + 1;
    const int innerSpan = wholeRows ? column2 - column1 + 1 : row2 - row1 + 1;
    auto itemAt = [](TVexaObj *list, int i) { return i < ListCount(list) ? ListItems(list)[i] : g_emptyValue; };
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            const int outer = wholeRows ? r - row1 : c - column1;
            const int inner = wholeRows ? c - column1 : r - row1;
            // A list is spread over the block: {{1,2},{3,4}} into A1:B2 fills column A with 1, 2
            // and column B with 3, 4. With one column outerSpan is 1, so {1,2,3} into A1:A3 is
            // split by the inner step. Missing items store the empty value, and a value that is no
            // list goes into each cell.
            TVexaObj *element = outerSpan > 1 && IsObjectOfType(value, ObjList) ? itemAt(value, outer) : value;
            TVexaObj *item = innerSpan > 1 && IsObjectOfType(element, ObjList) ? itemAt(element, inner) : element;
            TVexaObj *shifted = nullptr;
            // Relative references move with the distance from the first cell: "=A1" stored into
            // B1:B3 becomes A1, A2, A3. The shift works on a copy, because the same item is used
            // again for the other cells.
            if ((attribute == SheetAttrContent || attribute == SheetAttrAll) && (r != row1 || c != column1) &&
                HasRelativeReference(item, sheet)) {
                shifted = CopyObject(item);
                if (IsErrorObject(shifted))
                    return shifted;
                ShiftReferences(shifted, r - row1, c - column1, sheet);
                item = shifted;
            }
            if (IsEmptyValue(item) && attribute == SheetAttrAll) {
                sheet->RemoveRecord(r, c);
                ForgetSheetNames();
                continue;
            }
            // Only a non-empty item creates a record; storing the empty value where there is none
            // changes nothing.
            TSheetCell *record = sheet->GetRecord(r, c, !IsEmptyValue(item));
            const bool stored = !record || record->SetAttribute(item, attribute, sheet);
            // A record may have taken or lost a name in place.
            ForgetSheetNames();
            ReleaseObject(shifted);
            // Cells written before the failing one keep their new contents, so the cache has to go
            // on this path too.
            if (!stored || (!record && !IsEmptyValue(item))) {
                sheet->ClearValueCache();
                return StaticZero();
            }
        }
    sheet->ClearValueCache();
    return value;
}

namespace {

// The value of the reference to a block of the sheet, evaluated in the
// sheet's name scope with the sheet's evaluations cut back after (held).
// False when its descriptor or call node cannot be made; *out is then the
// node if it is an error object, else null.
bool EvaluateBlock(CApp *app, TSheetAppData &sheet, int row1, int column1, int row2, int column2, TVexaObj **out)
{
    *out = nullptr;
    TBuiltinDesc *desc =
        NewReferenceDescriptor(u"", 0, row1, column1, row2, column2, reinterpret_cast<TAppHandle *>(app));
    if (!desc)
        return false;
    TVexaObj *node = NewCallNode(desc, nullptr, 0);
    if (!node || IsErrorObject(node)) {
        FreeDescriptor(desc);
        *out = node;
        return false;
    }
    // An evaluation that is cut short may leave entries on the stack; restoring this depth removes
    // them without touching those of outer evaluations.
    const int depth = sheet.evaluationDepth;
    HoldObject(node);
    TVexaObj *result = nullptr;
    {
        const CSheetNameScope names;
        result = EvalObjectFor(node, EvalFlagNoInteraction, SystemEvalTimeLimit());
    }
    // The result is held before the node is dropped, as the two may share objects. The descriptor
    // goes last because the node refers to it.
    HoldObject(result);
    DropObjectRef(node);
    FreeDescriptor(desc);
    sheet.TruncateEvaluations(depth);
    *out = result;
    return true;
}

} // namespace

// A successful result comes back held by EvaluateBlock, and the caller has to drop it.
TVexaObj *EvaluateCell(int row, int column)
{
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet || row <= 0 || column <= 0 || row > SheetRowCount || column > SheetColumnCount)
        return g_emptyValue;
    TVexaObj *result = nullptr;
    if (!EvaluateBlock(app, *sheet, row, column, row, column, &result))
        return result ? result : ErrorObject(ErrInsufficientMemory);
    return result;
}

char16_t *EvaluateRangeText(int row1, int column1, int row2, int column2)
{
    CApp *app = CurrentSpreadsheetApp();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (!sheet)
        return nullptr;
    TVexaObj *result = nullptr;
    if (!EvaluateBlock(app, *sheet, row1, column1, row2, column2, &result))
        return nullptr;
    char16_t *text = IsErrorObject(result) ? nullptr : ObjectToNewText(result, nullptr, 0);
    DropObjectRef(result);
    return text;
}

// The top of the evaluation stack is the innermost cell being computed. If A1 reads B2, Row is 2
// while B2's formula runs and 1 again once B2 is popped. Under a covering formula it is the
// covered cell's row.
TVexaObj *RowVariable(const TBuiltinDesc *, TVexaObj **, int)
{
    TSheetAppData *sheet = CurrentSheet();
    return sheet && sheet->evaluationDepth > 0
               ? NewRealFromInt(sheet->evaluations[sheet->evaluationDepth - 1].row, false)
               : StaticZero();
}

TVexaObj *ColVariable(const TBuiltinDesc *, TVexaObj **, int)
{
    TSheetAppData *sheet = CurrentSheet();
    return sheet && sheet->evaluationDepth > 0
               ? NewRealFromInt(sheet->evaluations[sheet->evaluationDepth - 1].column, false)
               : StaticZero();
}

} // namespace spreadsheet
