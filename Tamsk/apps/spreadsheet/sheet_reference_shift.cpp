/*
 * Finds and rewrites the cell references in a parsed formula, a tree of lists, programs, units,
 * calls and identifiers. One path moves relative references by a row and column offset, the other
 * turns whole-row or whole-column references into the single cell on a given line. Both walk the
 * tree recursively to a depth limit and replace identifier nodes in the slots that hold them. Text
 * given as the first argument of a CAS call is scanned for references too, but only when testing
 * for relative references or shifting. Shifting edits the caller's tree in place, while line
 * substitution edits a copy.
 */
#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Formulas deeper than this are not searched further: their deeper parts
// keep their references as they are.
constexpr int kDepthLimit = 256;

// Every unit above code 127 counts as part of a name, so a reference directly beside such a letter
// is not taken for one.
bool IsNameUnit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c > 127;
}

bool IsCasCall(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjCall))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    // At least one argument is required here because the callers go on to read CallArgs(obj)[0]
    // without a check of their own.
    return desc && desc->handler == CasBuiltin && CallArgCount(obj) >= 1;
}

// The identifier a node names: a bare identifier, or the leading name of a
// call node.
const TVexaObj *NamedIdentifier(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjIdentifier))
        return obj;
    if (IsObjectOfType(obj, ObjCall) && IsObjectOfType(As<TCallObj>(obj)->leading, ObjIdentifier))
        return As<TCallObj>(obj)->leading;
    return nullptr;
}

// The sheet a name refers to: a qualified name's app must be a Spreadsheet
// app; an unqualified one is the given sheet's.
bool SheetOfIdentifier(const TVexaObj *id, const TSheetAppData *sheet, const TSheetAppData **out,
                       const char16_t **appName)
{
    *appName = nullptr;
    *out = sheet;
    if (QualifierLength(id) == 0)
        return true;
    const TEvalServices &services = EvalServices();
    TAppHandle *handle = services.findApp ? services.findApp(IdentifierQualifier(id)) : nullptr;
    CApp *app = spreadsheet::SpreadsheetApp(handle);
    if (!app)
        return false;
    *out = spreadsheet::SheetOf(app);
    *appName = IdentifierQualifier(id);
    return true;
}

// The whole name of the identifier read as a range.
bool IdentifierRange(const TVexaObj *id, const TSheetAppData *sheet, TSheetRange *range,
                     const TSheetAppData **used, const char16_t **appName)
{
    if (!SheetOfIdentifier(id, sheet, used, appName))
        return false;
    const int length = IdentifierNameLength(id);
    // ParseRange answers how many units it read, so the comparison refuses a name that merely
    // starts like a reference. An empty name is none either.
    return length > 0 && spreadsheet::ParseRange(IdentifierName(id), *used, range) == length;
}

// Tries a reference at every "$" and at every character above code 64 that
// begins a word; calls found(position, length) for each reference found.
template <typename F>
void ScanTextReferences(std::u16string_view text, const TSheetAppData *sheet, F found)
{
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // In "_A1" the A follows a name unit, so no reference is tried there. A "$" is not a name
        // unit, so the letter after one can still begin a word.
        const bool wordStart = i == 0 || !IsNameUnit(text[i - 1]);
        if ((c == u'$' || c > 64) && wordStart) {
            // The copy gives ParseRange the terminated string it takes; a view into the middle of
            // the text could not promise a terminator.
            std::u16string piece(text.substr(i));
            TSheetRange range;
            const int n = spreadsheet::ParseRange(piece.c_str(), sheet, &range);
            const std::size_t end = i + static_cast<std::size_t>(n);
            // The unit after the match must not continue the word: if A1 is read from "A1b", the b
            // rejects it and the scan moves on by one unit.
            if (n > 0 && (end >= text.size() || !IsNameUnit(text[end]))) {
                if (!found(i, static_cast<std::size_t>(n), range))
                    return;
                // Resumes behind the whole match, so the second corner of a range is not reported
                // again as a reference of its own.
                i = end;
                continue;
            }
        }
        ++i;
    }
}

bool TextHasRelativeReference(const TVexaObj *string, const TSheetAppData *sheet)
{
    bool any = false;
    ScanTextReferences(std::u16string_view(StringText(string), static_cast<std::size_t>(StringLength(string))), sheet,
                       [&any](std::size_t, std::size_t, const TSheetRange &range) {
                           // Answering false ends the scan, so the first relative reference
                           // settles the result and no later absolute one can overwrite it.
                           any = range.relativeMask != 0;
                           return !any;
                       });
    return any;
}

// Answers at the first relative part found. Null objects and nodes beyond the depth limit count as
// having none. Unlike Shift, this also accepts a bare identifier as the object itself.
bool HasRelative(const TVexaObj *obj, const TSheetAppData *sheet, int depth)
{
    if (!obj || depth > kDepthLimit)
        return false;
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(obj); ++i)
            if (HasRelative(ListItems(obj)[i], sheet, depth + 1))
                return true;
        return false;
    case ObjUnit: return HasRelative(As<TUnitObj>(obj)->value, sheet, depth + 1);
    case ObjIdentifier:
    case ObjCall: {
        if (const TVexaObj *id = NamedIdentifier(obj)) {
            TSheetRange range;
            const TSheetAppData *used = nullptr;
            const char16_t *appName = nullptr;
            // A nonzero mask means at least one row or column of either corner moves with the
            // formula. A name that is fully absolute, such as $A$1, does not count.
            if (IdentifierRange(id, sheet, &range, &used, &appName) && range.relativeMask != 0)
                return true;
        }
        if (!IsObjectOfType(obj, ObjCall))
            return false;
        if (IsCasCall(obj) && IsObjectOfType(CallArgs(obj)[0], ObjString) &&
            TextHasRelativeReference(CallArgs(obj)[0], sheet))
            return true;
        for (int i = 0; i < CallArgCount(obj); ++i)
            if (HasRelative(CallArgs(obj)[i], sheet, depth + 1))
                return true;
        return false;
    }
    default: return false;
    }
}

// A new identifier of text, split at the qualifier mark.
TVexaObj *IdentifierOf(const std::u16string &text)
{
    // The text may carry an app name and the mark in front, which is why the mark is passed along.
    // Null on failure lets callers keep the node they have.
    TVexaObj *id = NewIdentifier(text.c_str(), static_cast<int>(text.size()), CurrentQualifierMark());
    return id && !IsErrorObject(id) ? id : nullptr;
}

void ReplaceLeading(TVexaObj *call, TVexaObj *id)
{
    TCallObj *node = As<TCallObj>(call);
    // Retained before the old name is released, so the order holds even if both are the same
    // object.
    RetainObject(id);
    ReleaseObjectRef(node->leading);
    node->leading = id;
}

void ReplaceSlot(TVexaObj **slot, TVexaObj *obj)
{
    RetainObject(obj);
    ReleaseObjectRef(*slot);
    *slot = obj;
}

// The shifted identifier of a name, or null when it is no reference.
TVexaObj *ShiftedIdentifier(const TVexaObj *id, int rowOffset, int columnOffset, const TSheetAppData *sheet)
{
    const TSheetAppData *used = nullptr;
    const char16_t *appName = nullptr;
    if (!SheetOfIdentifier(id, sheet, &used, &appName))
        return nullptr;
    std::u16string text;
    // With appName set, the qualifier is written back in front, so a reference into another app's
    // sheet still points there after the move.
    const int n = spreadsheet::ShiftReferenceText(appName, text, IdentifierName(id), rowOffset, columnOffset, used);
    // The text may already be filled when only the start of the name was a reference; it is
    // dropped here and the name stays as it was.
    if (n == 0 || n != IdentifierNameLength(id))
        return nullptr;
    return IdentifierOf(text);
}

void Shift(TVexaObj *obj, int rowOffset, int columnOffset, const TSheetAppData *sheet, int depth);

// An item or argument of a node at depth: an identifier becomes its shifted
// one, another object is shifted below.
void ShiftSlot(TVexaObj **slot, int rowOffset, int columnOffset, const TSheetAppData *sheet, int depth)
{
    if (IsObjectOfType(*slot, ObjIdentifier)) {
        if (TVexaObj *id = ShiftedIdentifier(*slot, rowOffset, columnOffset, sheet))
            ReplaceSlot(slot, id);
    } else {
        Shift(*slot, rowOffset, columnOffset, sheet, depth + 1);
    }
}

// Changes the tree in place. Identifiers are replaced through the slot that holds them, so one
// passed in directly keeps its name.
void Shift(TVexaObj *obj, int rowOffset, int columnOffset, const TSheetAppData *sheet, int depth)
{
    if (!obj || depth > kDepthLimit)
        return;
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(obj); ++i)
            ShiftSlot(&ListItems(obj)[i], rowOffset, columnOffset, sheet, depth);
        return;
    case ObjUnit: Shift(As<TUnitObj>(obj)->value, rowOffset, columnOffset, sheet, depth + 1); return;
    case ObjCall: {
        TCallObj *node = As<TCallObj>(obj);
        if (IsObjectOfType(node->leading, ObjIdentifier))
            if (TVexaObj *id = ShiftedIdentifier(node->leading, rowOffset, columnOffset, sheet))
                ReplaceLeading(obj, id);
        // The loop below visits this argument again, but Shift does nothing with a string, so its
        // references move only once.
        if (IsCasCall(obj) && IsObjectOfType(CallArgs(obj)[0], ObjString))
            spreadsheet::ShiftReferencesInText(&CallArgs(obj)[0], rowOffset, columnOffset, sheet);
        for (int i = 0; i < CallArgCount(obj); ++i)
            ShiftSlot(&CallArgs(obj)[i], rowOffset, columnOffset, sheet, depth);
        return;
    }
    default: return;
    }
}

// Writes one corner of a range, column before row. A zero column or row is left out, which gives B
// for a whole column and 3 for a whole row. The "$" signs come from ref, the numbers from the
// other two arguments.
void AppendCorner(std::u16string &out, const TSheetReference &ref, int row, int column)
{
    if (column != 0) {
        if (ref.columnAbsolute)
            out += u'$';
        char16_t letters[4];
        spreadsheet::ColumnLetters(column, letters);
        out += letters;
    }
    if (row != 0) {
        if (ref.rowAbsolute)
            out += u'$';
        for (char digit : std::to_string(row))
            out += static_cast<char16_t>(digit);
    }
}

// The cell that a line reference becomes, or an empty text.
std::u16string LineCell(const TVexaObj *id, const TSheetAppData *sheet, int line, bool columnFormula)
{
    if (QualifierLength(id) != 0)
        return {};
    TSheetRange range;
    const int length = IdentifierNameLength(id);
    if (length == 0 || spreadsheet::ParseRange(IdentifierName(id), sheet, &range) != length)
        return {};
    const TSheetReference &a = range.first, &b = range.second;
    int row = 0, column = 0;
    if (columnFormula && a.row == 0 && b.row == 0 && a.column == b.column && a.column != 0) {
        row = line;
        column = a.column;
    } else if (!columnFormula && a.column == 0 && b.column == 0 && a.row == b.row && a.row != 0) {
        row = a.row;
        column = line;
    } else {
        return {};
    }
    std::u16string text;
    // The blank reference stands in for a and b, so their "$" signs are not carried over. Line
    // must be at least 1, since a zero would be left out of the text.
    AppendCorner(text, TSheetReference{}, row, column);
    return text;
}

// Walks the formula; with apply set, replaces line references in place.
// Answers whether one was found.
bool Substitute(TVexaObj *obj, const TSheetAppData *sheet, int line, bool columnFormula, bool apply, int depth)
{
    if (!obj || depth > kDepthLimit)
        return false;
    bool found = false;
    auto slotWalk = [&](TVexaObj **slot) {
        if (IsObjectOfType(*slot, ObjIdentifier)) {
            const std::u16string cell = LineCell(*slot, sheet, line, columnFormula);
            if (!cell.empty()) {
                // Set even if the new identifier cannot be made; the slot then keeps its old name.
                found = true;
                if (apply)
                    if (TVexaObj *id = IdentifierOf(cell))
                        ReplaceSlot(slot, id);
            }
        } else if (Substitute(*slot, sheet, line, columnFormula, apply, depth + 1)) {
            found = true;
        }
        // A search can stop at the first hit, but with apply set the walk must go on to reach the
        // remaining references.
        return found && !apply;
    };
    switch (ObjectType(obj)) {
    case ObjList:
        for (int i = 0; i < ListCount(obj); ++i)
            if (slotWalk(&ListItems(obj)[i]))
                return true;
        return found;
    case ObjUnit: return Substitute(As<TUnitObj>(obj)->value, sheet, line, columnFormula, apply, depth + 1);
    case ObjCall: {
        TCallObj *node = As<TCallObj>(obj);
        if (IsObjectOfType(node->leading, ObjIdentifier)) {
            const std::u16string cell = LineCell(node->leading, sheet, line, columnFormula);
            if (!cell.empty()) {
                found = true;
                if (!apply)
                    return true;
                if (TVexaObj *id = IdentifierOf(cell))
                    ReplaceLeading(obj, id);
            }
        }
        for (int i = 0; i < CallArgCount(obj); ++i)
            if (slotWalk(&CallArgs(obj)[i]))
                return true;
        return found;
    }
    default: return false;
    }
}

} // namespace

namespace spreadsheet {

bool HasRelativeReference(const TVexaObj *obj, const TSheetAppData *sheet) { return HasRelative(obj, sheet, 0); }

void ShiftReferences(TVexaObj *obj, int rowOffset, int columnOffset, const TSheetAppData *sheet)
{
    if (rowOffset == 0 && columnOffset == 0)
        return;
    Shift(obj, rowOffset, columnOffset, sheet, 0);
}

// Appends the shifted reference to out and returns the units read from the start of the given
// text, which may go on behind them. Zero means no reference was found and out is unchanged.
int ShiftReferenceText(const char16_t *appName, std::u16string &out, const char16_t *reference, int rowOffset,
                       int columnOffset, const TSheetAppData *sheet)
{
    TSheetRange range;
    const int n = ParseRange(reference, sheet, &range);
    if (n == 0)
        return 0;
    if (appName) {
        out += appName;
        out += CurrentQualifierMark();
    }
    auto moved = [](int value, bool relative, int offset, int high) {
        // Zero marks a whole row or column and must stay zero; clamping it would turn B:B into a
        // range with row 1.
        if (value == 0 || !relative)
            return value;
        // A move past the edge stops at the edge: row 3 with offset -5 gives -2, which becomes 1.
        return std::clamp(value + offset, 1, high);
    };
    const int mask = range.relativeMask;
    const int row1 = moved(range.first.row, mask & SheetRelativeRow1, rowOffset, SheetRowCount);
    const int column1 = moved(range.first.column, mask & SheetRelativeColumn1, columnOffset, SheetColumnCount);
    const int row2 = moved(range.second.row, mask & SheetRelativeRow2, rowOffset, SheetRowCount);
    const int column2 = moved(range.second.column, mask & SheetRelativeColumn2, columnOffset, SheetColumnCount);
    // Equal corners on a real cell are written once. A1:B2 moved by one row and one column becomes
    // B2:C3, but moved by -5 both ways its corners meet at A1 and only A1 is written.
    AppendCorner(out, range.first, row1, column1);
    // Whole rows and columns keep both corners: B:B stays a column.
    if (row1 != row2 || column1 != column2 || row1 == 0 || column1 == 0) {
        out += u':';
        AppendCorner(out, range.second, row2, column2);
    }
    return n;
}

// Rebuilds the string with each reference shifted and the text between copied as it is. The slot
// receives a new string, so other holders of the old one see no change.
void ShiftReferencesInText(TVexaObj **slot, int rowOffset, int columnOffset, const TSheetAppData *sheet)
{
    if (!slot || !IsObjectOfType(*slot, ObjString) || !TextHasRelativeReference(*slot, sheet))
        return;
    const std::u16string_view text(StringText(*slot), static_cast<std::size_t>(StringLength(*slot)));
    std::u16string out;
    std::size_t copied = 0;
    ScanTextReferences(text, sheet, [&](std::size_t at, std::size_t length, const TSheetRange &) {
        // Copied marks the end of the last reference handled, so this adds just the gap before the
        // current one; the append after the scan adds the tail.
        out.append(text.substr(copied, at - copied));
        const std::u16string piece(text.substr(at, length));
        ShiftReferenceText(nullptr, out, piece.c_str(), rowOffset, columnOffset, sheet);
        copied = at + length;
        return true;
    });
    out.append(text.substr(copied));
    // Shifting can lengthen the text, as when A9 becomes A10. A result over the limit is dropped
    // and the slot keeps its unshifted string.
    if (out.size() > static_cast<std::size_t>(StringUnitLimit))
        return;
    TVexaObj *string = NewStringFromText(out.c_str(), static_cast<int>(out.size()), false);
    if (string && !IsErrorObject(string))
        ReplaceSlot(slot, string);
}

// Returns the formula itself when it has no line reference or cannot be copied, otherwise a
// changed copy. Callers can tell the two apart by comparing pointers.
TVexaObj *SubstituteLineReferences(const TSheetAppData *sheet, TVexaObj *formula, int line, bool columnFormula)
{
    // The first walk only searches, so a formula without line references costs no copy.
    if (!Substitute(formula, sheet, line, columnFormula, false, 0))
        return formula;
    TVexaObj *copy = CopyObject(formula);
    if (!copy || IsErrorObject(copy))
        return formula;
    Substitute(copy, sheet, line, columnFormula, true, 0);
    return copy;
}

} // namespace spreadsheet
