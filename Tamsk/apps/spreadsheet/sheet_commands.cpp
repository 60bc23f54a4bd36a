/*
 * Carries out commands on a sheet's records and view state, from the reaction to a stored entry to
 * names, formats, line sizes and cursor moves. Formatting takes two steps: BuildFormatMenu takes a
 * snapshot of the selection and merges the attributes found there, then ApplyFormat or SetLineSize
 * works on the rectangle held in that menu, not on the live selection. Since row or column 0
 * stands for whole columns or rows, one loop over a rectangle reaches cell, row, column and
 * whole-sheet records alike. Records that a change leaves holding nothing go through DropIfEmpty,
 * so that the tables do not fill with them.
 */
#include "Tamsk/apps/spreadsheet/sheet_commands.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

int Length(const char16_t *text) { return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0; }

// Four attributes share the cell's packed flags. The default branch serves FormatHorizontal, so
// FieldOf and SetField handle the attributes with fields of their own before they come here.
int FlagShift(spreadsheet::TFormatAttribute a)
{
    switch (a) {
    case spreadsheet::FormatQuotes: return SheetQuotesShift;
    case spreadsheet::FormatTextbook: return SheetTextbookShift;
    case spreadsheet::FormatVertical: return SheetVerticalShift;
    default: return SheetHorizontalShift;
    }
}

bool IsColour(spreadsheet::TFormatAttribute a) { return a == spreadsheet::FormatFill || a == spreadsheet::FormatText; }
bool IsFlag(spreadsheet::TFormatAttribute a)
{
    return a == spreadsheet::FormatQuotes || a == spreadsheet::FormatTextbook || a == spreadsheet::FormatVertical ||
           a == spreadsheet::FormatHorizontal;
}

int FieldOf(const TSheetCell &cell, spreadsheet::TFormatAttribute a)
{
    switch (a) {
    case spreadsheet::FormatNumber: return cell.numberFormat;
    case spreadsheet::FormatDigits: return cell.digits;
    case spreadsheet::FormatFont: return cell.font;
    case spreadsheet::FormatFill: return cell.fillColour;
    case spreadsheet::FormatText: return cell.textColour;
    default: return cell.FlagField(FlagShift(a));
    }
}

// The narrowing casts rely on ApplyFormat having run ValidValue first; a value too wide for its
// field would be cut without notice.
void SetField(TSheetCell &cell, spreadsheet::TFormatAttribute a, int value)
{
    switch (a) {
    case spreadsheet::FormatNumber: cell.numberFormat = static_cast<std::int8_t>(value); break;
    case spreadsheet::FormatDigits: cell.digits = static_cast<std::int8_t>(value); break;
    case spreadsheet::FormatFont: cell.font = static_cast<std::int8_t>(value); break;
    case spreadsheet::FormatFill: cell.fillColour = static_cast<std::uint16_t>(value); break;
    case spreadsheet::FormatText: cell.textColour = static_cast<std::uint16_t>(value); break;
    default: cell.SetFlagField(FlagShift(a), value); break;
    }
}

// The same number can mean different things: 0 inherits for FormatQuotes but is an explicit value
// for FormatDigits, where -1 inherits.
bool Inherits(spreadsheet::TFormatAttribute a, int value)
{
    if (IsColour(a))
        return value == SheetInheritColour;
    return IsFlag(a) ? value == 0 : value == -1;
}

// The upper bounds also keep values within their storage: 3 is the largest 2-bit flag, and 0x7FFF
// the largest colour of three 5-bit channels, which leaves the inherit marker outside the colour
// range.
bool ValidValue(spreadsheet::TFormatAttribute a, int value)
{
    switch (a) {
    case spreadsheet::FormatNumber: return value >= -1 && value <= 5;
    case spreadsheet::FormatDigits: return value >= -1 && value <= 11;
    case spreadsheet::FormatFont: return value >= -1 && value <= 6;
    case spreadsheet::FormatFill:
    case spreadsheet::FormatText: return value == SheetInheritColour || (value >= 0 && value <= 0x7FFF);
    default: return value >= 0 && value <= 3;
    }
}

// Every position of a rectangle, row by row.
template <class TVisit>
void ForEachPosition(const spreadsheet::TSheetRect &rect, TVisit visit)
{
    // For whole columns both row bounds are 0, so the outer loop runs once: rows 0..0 and columns
    // 2..4 visit (0, 2), (0, 3) and (0, 4), the columns' own records.
    for (int r = rect.row1; r <= rect.row2; ++r)
        for (int c = rect.column1; c <= rect.column2; ++c)
            visit(r, c);
}

// Parses "-1", "0" .. "999": at most three digits after an optional minus.
bool ParseSize(const char16_t *text, int *out)
{
    const std::u16string_view t(text ? text : u"");
    const bool negative = !t.empty() && t[0] == u'-';
    const std::u16string_view digits = t.substr(negative ? 1 : 0);
    // The three-digit cap holds the result within 999, so the sum below cannot overflow. A lone
    // minus leaves no digits and fails, while "-12" parses and is left to the range check in
    // SetLineSize.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    int v = 0;
    for (char16_t c : digits)
        v = v * 10 + (c - u'0');
    *out = negative ? -v : v;
    return true;
}

} // namespace

namespace spreadsheet {

// The order matters: NearestPaletteEntry returns the index plus one and prefers the earlier of two
// equally near entries.
const std::uint16_t SheetPalette[SheetPaletteSize] = {
    0x0000, 0x7FFF, 0x6318, 0x4210, 0x294A, 0x7C00, 0x7E80, 0x7FE0, 0x7F40,
    0x03E0, 0x03FF, 0x001F, 0x7C1F, 0x4000, 0x4200, 0x0200, 0x0210, 0x0010,
};

TCommitReaction CommitReactionFor(int answer)
{
    switch (answer) {
    // The one answer that leaves the selection standing.
    case SheetSpread: return {false, true, false, true, -1};
    case SheetClearedOne: return {true, false, true, true, -1};
    case SheetClearedSeveral: return {true, false, false, true, -1};
    // A failed evaluation keeps the line open but names no position in it, so -1 leaves the line's
    // cursor alone.
    case SheetEvaluationFailed: return {true, false, false, false, -1};
    case SheetStoredOne: return {true, true, true, true, -1};
    case SheetStoredSeveral: return {true, true, false, true, -1};
    // The remaining answers are taken as a position in the typed text: 5 keeps the line open with
    // its cursor at 5, and a negative answer becomes 0.
    default: return {true, false, false, false, std::max(answer, 0)};
    }
}

TSheetRect SelectionRect(const TSheetAppData &sheet)
{
    TSheetRect rect{};
    sheet.GetSelection(&rect.row1, &rect.column1, &rect.row2, &rect.column2);
    return rect;
}

bool RectCovers(const TSheetRect &rect, int row, int column)
{
    const bool rows = rect.row1 == 0 || (row >= rect.row1 && row <= rect.row2);
    const bool columns = rect.column1 == 0 || (column >= rect.column1 && column <= rect.column2);
    return rows && columns;
}

// Each test compares a field with its inherit value. A field that is missing here would be lost
// when DropIfEmpty removes the record.
bool IsEmptyRecord(const TSheetCell &cell)
{
    return !cell.HasContent() && cell.name[0] == 0 && cell.size == -1 && cell.numberFormat == -1 &&
           cell.digits == -1 && cell.font == -1 && cell.flags == 0 && cell.fillColour == SheetInheritColour &&
           cell.textColour == SheetInheritColour;
}

void DropIfEmpty(TSheetAppData &sheet, int row, int column)
{
    // RemoveRecord at (0, 0) would reset the whole-sheet record rather than take an entry out of a
    // table.
    if (row == 0 && column == 0)
        return;
    // The lookup must not create, or it would make the very record it is testing for.
    if (const TSheetCell *cell = sheet.GetRecord(row, column, false); cell && IsEmptyRecord(*cell))
        sheet.RemoveRecord(row, column);
}

TNameResult NameRecord(TSheetAppData &sheet, int row, int column, const char16_t *text, int *cursorAt)
{
    const int n = Length(text);
    TSheetCell *existing = sheet.GetRecord(row, column, false);
    if (n == 0) {
        if (existing) {
            // Clearing the first unit is enough, as IsEmptyRecord and the comparison below stop at
            // the first NUL. The record may be gone after DropIfEmpty, so existing is not used
            // again.
            existing->name[0] = 0;
            DropIfEmpty(sheet, row, column);
        }
        return NameRemoved;
    }
    // Confirming the current name unchanged skips IsValidName.
    const bool same = existing && std::u16string_view(existing->name) == std::u16string_view(text, n);
    if (n > SheetNameUnits || (!same && !IsValidName(&sheet, text, existing))) {
        if (cursorAt)
            *cursorAt = n > SheetNameUnits ? SheetNameUnits : 0;
        return NameInvalid;
    }
    // Creating the record only after the checks means that a refused name leaves no empty record
    // behind.
    TSheetCell *cell = sheet.GetRecord(row, column, true);
    if (!cell)
        return NameInvalid;
    // The whole array is zeroed because the copy writes no NUL: storing "SUM" over "TOTAL" would
    // otherwise leave "SUMAL".
    std::fill(std::begin(cell->name), std::end(cell->name), u'\0');
    std::copy_n(text, n, cell->name);
    return NameStored;
}

TSheetFormatMenu BuildFormatMenu(TSheetAppData &sheet)
{
    TSheetFormatMenu menu{};
    menu.rect = SelectionRect(sheet);
    const TSheetRect &r = menu.rect;
    // Also true for a single whole row or column, whose other bounds are both 0.
    const bool one = r.row1 == r.row2 && r.column1 == r.column2;
    // This test has to come first, since the whole sheet's row of 0 would also match the
    // whole-columns branch.
    if (r.row1 == 0 && r.column1 == 0) {
        menu.kind = SelectSheet;
        menu.flags = FormatOffersWidth | FormatOffersHeight;
    } else if (r.row1 == 0) {
        menu.kind = SelectColumns;
        menu.flags = FormatOffersWidth | (one ? FormatOffersName : 0);
    } else if (r.column1 == 0) {
        menu.kind = SelectRows;
        menu.flags = FormatOffersHeight | (one ? FormatOffersName : 0);
    } else {
        menu.kind = SelectCells;
        menu.flags = one ? FormatOffersName : 0;
    }
    for (int a = 0; a < FormatAttributeCount; ++a)
        menu.merged[a] = IsColour(static_cast<TFormatAttribute>(a)) ? FormatColourUnseen : FormatUnseen;
    ForEachPosition(r, [&](int row, int column) {
        const TSheetCell *cell = sheet.GetRecord(row, column, false);
        for (int a = 0; a < FormatAttributeCount; ++a) {
            const auto attribute = static_cast<TFormatAttribute>(a);
            const bool colour = IsColour(attribute);
            int &m = menu.merged[a];
            // None is final: once one position lacks a record or inherits a number, no later
            // record changes the result.
            if (m == (colour ? FormatColourNone : FormatNone))
                continue;
            if (!cell) {
                m = colour ? FormatColourNone : FormatNone;
                continue;
            }
            // The mask turns a stored -1 into 255, which is FormatNone, so an inheriting number
            // counts like a missing record. Digits of 2, 2 and 4 merge to 2, stay 2, then become
            // FormatMixed; a missing record after that makes it FormatNone.
            const int v = colour ? FieldOf(*cell, attribute) : (FieldOf(*cell, attribute) & 0xFF);
            if (m == (colour ? FormatColourUnseen : FormatUnseen))
                m = v;
            else if (m != v)
                m = colour ? FormatColourMixed : FormatMixed;
        }
    });
    return menu;
}

int FormatMenuItems(const TSheetFormatMenu &menu, TFormatItem *items)
{
    int n = 0;
    if (menu.flags & FormatOffersName)
        items[n++] = ItemName;
    for (TFormatItem item : {ItemNumberFormat, ItemFontSize, ItemColour, ItemFill, ItemAlignHorizontal,
                             ItemAlignVertical})
        items[n++] = item;
    if (menu.flags & FormatOffersWidth)
        items[n++] = ItemColumnWidth;
    if (menu.flags & FormatOffersHeight)
        items[n++] = ItemRowHeight;
    items[n++] = ItemQuotes;
    items[n++] = ItemTextbook;
    // A whole-sheet menu is the longest that BuildFormatMenu leads to: six fixed items, width,
    // height, quotes, textbook and caching make 11, as a name is not offered there.
    if (menu.kind == SelectSheet)
        items[n++] = ItemCaching;
    return n;
}

bool ApplyFormat(TSheetAppData &sheet, const TSheetFormatMenu &menu, TFormatAttribute attribute, int value)
{
    if (!ValidValue(attribute, value))
        return false;
    const bool inherit = Inherits(attribute, value);
    bool made = true;
    ForEachPosition(menu.rect, [&](int row, int column) {
        TSheetCell *cell = sheet.GetRecord(row, column, !inherit);
        if (!cell) {
            // A missing record is a failure only when creation was asked for. The walk goes on, so
            // the remaining positions are still set.
            made = made && inherit;
            return;
        }
        SetField(*cell, attribute, value);
        // This may remove the record, so it has to be the last step that concerns cell.
        if (inherit)
            DropIfEmpty(sheet, row, column);
    });
    // GetRecord empties the cache only when asked to create, so an inheriting change depends on
    // this call.
    sheet.ClearValueCache();
    return made;
}

bool SetLineSize(TSheetAppData &sheet, const TSheetFormatMenu &menu, bool rows, const char16_t *text)
{
    int size = 0;
    if (!ParseSize(text, &size) || size < -1 || size > (rows ? 120 : 300))
        return false;
    if (menu.kind == SelectSheet) {
        if (size == 0)
            return false;
        (rows ? sheet.defaultRowHeight : sheet.defaultColumnWidth) = size;
        return true;
    }
    const int first = rows ? menu.rect.row1 : menu.rect.column1;
    const int last = rows ? menu.rect.row2 : menu.rect.column2;
    // The line > 0 test ends the loop at once when the selection has no lines of this sort, such
    // as a height asked for whole columns, where row1 is 0; the call then returns true with
    // nothing changed.
    for (int line = first; line <= last && line > 0; ++line) {
        // A size lives in the line's own record: row 5 is (5, 0) and column 5 is (0, 5), even when
        // the selection is of single cells.
        const int row = rows ? line : 0, column = rows ? 0 : line;
        TSheetCell *cell = sheet.GetRecord(row, column, size != -1);
        if (!cell) {
            if (size != -1)
                return false;
            continue;
        }
        cell->size = static_cast<std::int16_t>(size);
        if (size == -1)
            DropIfEmpty(sheet, row, column);
    }
    return true;
}

int LineSizeShown(TSheetAppData &sheet, const TSheetFormatMenu &menu, bool rows)
{
    if (menu.kind == SelectSheet)
        return rows ? sheet.defaultRowHeight : sheet.defaultColumnWidth;
    const int line = rows ? menu.rect.row1 : menu.rect.column1;
    const TSheetCell *cell = line > 0 ? sheet.GetRecord(rows ? line : 0, rows ? 0 : line, false) : nullptr;
    return cell ? cell->size : -1;
}

bool GoTo(TSheetAppData &sheet, const char16_t *text)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0, mask = 0;
    const int n = text ? ParseRange(text, &sheet, &r1, &c1, &r2, &c2, &mask) : 0;
    // ParseRange's result is compared with the text's length, so a valid reference followed by
    // other characters is refused before the sheet is touched.
    if (n == 0 || n != Length(text))
        return false;
    sheet.cursorRow = std::clamp(r1, 0, SheetRowCount);
    sheet.cursorColumn = std::clamp(c1, 0, SheetColumnCount);
    if (r1 == r2 && c1 == c2) {
        sheet.selectionActive = 0;
        return true;
    }
    sheet.selectionActive = 1;
    sheet.anchorRow = std::clamp(r2, 0, SheetRowCount);
    sheet.anchorColumn = std::clamp(c2, 0, SheetColumnCount);
    // The corner follows the cursor. GetSelection orders the corners later, so the second one may
    // lie above or left of the first.
    sheet.cornerRow = sheet.cursorRow;
    sheet.cornerColumn = sheet.cursorColumn;
    return true;
}

int NearestPaletteEntry(std::uint16_t colour)
{
    // The start value lies above the largest possible distance, 3 * 31 = 93, so the first entry is
    // always taken.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < SheetPaletteSize; ++i) {
        int d = 0;
        for (int shift : {0, 5, 10})
            d += std::abs(((colour >> shift) & 31) - ((SheetPalette[i] >> shift) & 31));
        // The strict comparison keeps the earlier entry on a tie: 0x5294 has channels of 20, which
        // is 12 away from both 0x6318 and 0x4210, and the result is 3 for the former.
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return best + 1;
}

} // namespace spreadsheet
