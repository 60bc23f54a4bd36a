// Painting the grid view: cells first (each in its effective format, with
// its value evaluated through the value cache), then the row and column
// headers and the corner over them, then the status line.
#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/apps/spreadsheet/sheet_textbook.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace spreadsheet {

namespace {

// Colours here are RGB555, five bits for each part with blue lowest, so this is full blue.
constexpr std::uint16_t kNamedOutline = 0x001F;
constexpr std::uint16_t kCasRed = 0x7C00;
constexpr char16_t kEllipsis[] = u"\u2026";
constexpr int kFadePercent = 30;

// Read once at the start of a repaint, so all its parts use the same theme colours.
struct TPalette {
    std::uint16_t line, background, cursor, selection;
};

TPalette Colours()
{
    return {ThemeColour(kThemeText), ThemeColour(kThemeBackground), ThemeColour(kThemeSelection),
            ThemeColour(kThemeUnfocusedSelection)};
}

// The status line uses this font whatever font the sheet sets; 2 stands in when there is no system
// object.
int SystemFont() { return g_system ? static_cast<int>(g_system->settings.fontSize) : 2; }

// Measures with the same arguments as TSheetGrid::RowHeaderWidth, so the row labels come out as
// wide here as they did when the header was sized.
int TextWidth(const char16_t *text, int font)
{
    int w = 0, top = 0;
    MeasureText(text, &w, &top, font, 0x7FFF, 127, false, false, false);
    return w;
}

// Draws text in a box with the alignments (1 left/top, 2 centre, 3
// right/bottom), cut to the box's width; with fadeLast a text too wide
// shows its last fitting character faded toward the background.
void DrawAligned(Cwindow *w, const char16_t *text, int x, int y, int width, int height, int font, int horizontal,
                 int vertical, std::uint16_t colour, std::uint16_t background, bool fadeLast)
{
    if (width <= 0 || height <= 0 || !text || !*text)
        return;
    const int lineHeight = GetFontHeight(font);
    const int textWidth = TextWidth(text, font);
    // The vertical shift is not limited: a 14-pixel font centred in a height of 10 gives -2, so
    // the text starts above the box.
    int dy = 0;
    if (vertical == 2)
        dy = (height - lineHeight) / 2;
    else if (vertical == 3)
        dy = height - lineHeight;
    if (textWidth <= width || !fadeLast) {
        int dx = 0;
        if (horizontal == 2)
            dx = (width - textWidth) / 2;
        else if (horizontal == 3)
            dx = width - textWidth;
        // A text wider than its box would give a negative shift when centred or set right. It
        // starts at the left edge instead and loses its end.
        dx = std::max(dx, 0);
        w->DrawText(text, x + dx, y + dy, TextOptions(std::min(width - dx, 0x1FE), font, colour, background));
        return;
    }
    // The text is too wide and its end is to fade, so it starts at the left whatever the
    // alignment. If five characters fit, four are drawn normally and the fifth in the faded
    // colour.
    int fitWidth = 0;
    const int fit = FitText(text, &fitWidth, font, false, false, false, width, 127);
    if (fit <= 0)
        return;
    std::u16string head(text, static_cast<std::size_t>(fit - 1));
    const char16_t last[2] = {text[fit - 1], 0};
    w->DrawText(head.c_str(), x, y + dy, TextOptions(std::min(width, 0x1FE), font, colour, background));
    // The last character is placed by the measured width of those before it, so it follows them
    // without a gap.
    const int lastX = x + TextWidth(head.c_str(), font);
    const std::uint16_t faded = BlendRGB555(colour, background, kFadePercent, 100);
    w->DrawText(last, lastX, y + dy, TextOptions(std::max(x + width - lastX, 1), font, faded, background));
}

// The colour of a header label: the record's, else the sheet's, else the
// line colour.
std::uint16_t LabelColour(const TSheetAppData &sheet, const TSheetCell *record, std::uint16_t line)
{
    if (record && record->textColour != SheetInheritColour)
        return record->textColour;
    return sheet.whole.textColour != SheetInheritColour ? sheet.whole.textColour : line;
}

// The shift selects which alignment field is read, horizontal or vertical. A field of 0 means not
// set, so the search goes from the record to the whole sheet and then to the fallback.
int LabelAlignment(const TSheetAppData &sheet, const TSheetCell *record, int shift, int fallback)
{
    if (record && record->FlagField(shift) != 0)
        return record->FlagField(shift);
    return sheet.whole.FlagField(shift) != 0 ? sheet.whole.FlagField(shift) : fallback;
}

// Gives the colour of a header at rest; Paint replaces it when the cursor or the selection is on
// that header.
std::uint16_t HeaderFill(const TSheetAppData &sheet, const TSheetCell *record, const TPalette &p)
{
    if (record && record->fillColour != SheetInheritColour)
        return record->fillColour;
    return sheet.whole.fillColour != SheetInheritColour ? sheet.whole.fillColour : p.background;
}

// A small table with its corner arrow, 15 x 15 or smaller to stay in the
// corner.
void DrawSelectAllIcon(Cwindow *w, int cornerWidth, int cornerHeight, std::uint16_t colour)
{
    // The 2 leaves a margin in the corner. A corner of 20 x 12 gives min(15, 18, 10) = 10, and
    // below 5 nothing is drawn.
    const int size = std::min({15, cornerWidth - 2, cornerHeight - 2});
    if (size < 5)
        return;
    const int x = (cornerWidth - size) / 2, y = (cornerHeight - size) / 2;
    w->Rect(x, y, size, size, colour, 0x8000);
    w->HLine(x, x + size - 1, y + size / 3, colour, 255);
    w->VLine(x + size / 3, y, y + size - 1, colour, 255);
    // Each line starts one pixel further left than the one above while the right ends stay level,
    // which forms a triangle. At size 15 there are five lines, from 1 to 5 pixels long.
    for (int i = 0; i < size / 3; ++i)
        w->HLine(x + size - 2 - i, x + size - 2, y + size / 2 + 1 + i, colour, 255);
}

} // namespace

// Gives the text of a value as the cell shows it. A string whose quotes field is 2 is returned as
// its bare characters, taken by length; everything else goes through the printer.
std::u16string CellValueText(const TVexaObj *value, const TSheetCell &format, int width, int font)
{
    if (IsObjectOfType(value, ObjString) && format.FlagField(SheetQuotesShift) == 2)
        return std::u16string(StringText(value), static_cast<std::size_t>(StringLength(value)));
    const bool real = IsObjectOfType(value, ObjReal) || IsObjectOfType(value, ObjInteger);
    // Numbers are printed to fit the given width, so their form can depend on the column's size.
    // Other values are printed in full and cut when drawn.
    CCalcPrintData print(real ? width : UnlimitedWidth, font, false, false, false);
    // Format and digits come from stored records, so both are held to the ranges 0 to 5 and 0 to
    // 11 before the printer gets them.
    print.SetFormat(std::clamp<int>(format.numberFormat, 0, 5));
    print.SetDigits(std::clamp<int>(format.digits, 0, 11));
    char16_t *text = ObjectToNewText(value, &print, 0);
    std::u16string out = text ? text : u"";
    // The printer's buffer belongs to this function and is copied before it is freed. A null
    // result gives an empty string.
    std::free(text);
    return out;
}

// Starts from a copy of the sheet-wide format and merges in the row's, the column's and then the
// cell's own record, from the general to the particular. The order decides which setting wins
// where several records have one, so it must not be changed.
TSheetCell EffectiveFormat(TSheetAppData &sheet, int row, int column)
{
    TSheetCell format = sheet.whole;
    // The copy is for format alone and must not carry the sheet record's content pointer.
    format.content = nullptr;
    format.MergeFormat(sheet.rowRecords.Find(row, 0, nullptr), true);
    format.MergeFormat(sheet.columnRecords.Find(0, column, nullptr), false);
    format.MergeFormat(sheet.cellRecords.Find(row, column, nullptr), false);
    return format;
}

// Cells and headers are laid out in separate loops that must advance alike, by size plus one pixel
// for each visible line, or the headers drift away from their cells. The later parts paint over
// what scrolled cells and headers leave outside their own area.
void CSpreadsheet::Paint()
{
    TSheetAppData *sheet = Sheet();
    const TPalette p = Colours();
    if (!sheet) {
        Rect(0, 0, width, height, p.background, p.background);
        return;
    }
    TSheetAppData &s = *sheet;
    const int bottom = GridBottom();
    TSheetGrid grid(s, width, height, bottom);
    const int header = grid.HeaderHeight();
    const int left = grid.RowHeaderWidth();
    const TSheetRect selection = SelectionRect(s);
    const bool selecting = s.selectionActive != 0;
    const int headerFont = grid.HeaderFont();

    // Cells, all evaluated within one limit (what is left of the entry's,
    // after one); once it is spent, the cells left show the ellipsis.
    const CActionDeadline repaint(repaintOfEntry ? entryDeadline : ActionDeadlineFromNow(SystemEvalTimeLimit()));
    // The entry's remaining time serves one repaint; later ones start with a full limit of their
    // own.
    repaintOfEntry = false;
    bool interrupted = false;
    // A negative offset starts the first row behind the column header, which is painted over it
    // afterwards.
    int y = header + 1 + s.yOffset;
    int lastY = y;
    // lastX and lastY begin where the first cell would, so the blank fills below are right even if
    // no cell is drawn.
    int lastX = left + 1 + s.xOffset;
    for (int row = std::max(s.topRow, 1); row <= SheetRowCount && y < bottom; ++row) {
        const int h = grid.RowHeight(row);
        if (h == 0)
            continue;
        int x = left + 1 + s.xOffset;
        for (int column = std::max(s.leftColumn, 1); column <= SheetColumnCount && x < width; ++column) {
            const int w = grid.ColumnWidth(column);
            if (w == 0)
                continue;
            // The merged format decides how the cell looks, while its name is read from the cell's
            // own record.
            const TSheetCell format = EffectiveFormat(s, row, column);
            const TSheetCell *own = s.cellRecords.Find(row, column, nullptr);
            // The grid lines lie just outside the cell: with x = 21 and w = 40 the cell covers 21
            // to 60, the line is at 61 and the next column starts at 62.
            HLine(x, x + w, y + h, p.line, 255);
            VLine(x + w, y, y + h, p.line, 255);
            std::uint16_t fill = format.fillColour;
            // The cursor's colour goes before the selection's, and both replace the cell's own
            // fill.
            if (row == s.cursorRow && column == s.cursorColumn)
                fill = p.cursor;
            else if (selecting && RectCovers(selection, row, column))
                fill = p.selection;
            const bool named = own && own->name[0];
            Rect(x, y, w, h, named ? kNamedOutline : fill, fill);
            // A named cell's text stays inside its outline.
            const int inset = named ? 1 : 0;
            const int tx = x + inset, ty = y + inset, tw = w - 2 * inset, th = h - 2 * inset;
            // The stored font is one below the index used for drawing, so an unset font of -1
            // gives 0 and is raised to 1.
            const int font = std::clamp(format.font + 1, 1, 7);
            const int horizontal = format.FlagField(SheetHorizontalShift);
            const int vertical = format.FlagField(SheetVerticalShift);
            // Once the time is spent no further cell is evaluated, so the rest of the grid is
            // painted without waiting on formulas.
            if (interrupted) {
                DrawAligned(this, kEllipsis, tx, ty, tw, th, font, horizontal, vertical, format.textColour, fill, false);
            } else {
                TVexaObj *value = EvaluateCell(row, column);
                // This error means that the evaluation ran out of time or was stopped, so it is
                // shown as an ellipsis rather than as the cell's value, and it switches the
                // remaining cells to the same.
                if (IsErrorObject(value) && ErrorObjectCode(value) == ErrProgramInterrupted) {
                    interrupted = true;
                    DrawAligned(this, kEllipsis, tx, ty, tw, th, font, horizontal, vertical, format.textColour, fill,
                                false);
                } else if (TTextbookTree tree =
                               IsTextbookValue(value, format) ? NewTextbookTree(value, format, font) : nullptr) {
                    DrawTextbookTree(this, *tree, tx, ty, tw, th, horizontal, vertical, format.textColour, fill);
                } else if (!IsEmptyValue(value)) {
                    // A number too wide for its cell fades at the end, as a hint that digits are
                    // missing; other text is simply cut.
                    const bool real = IsObjectOfType(value, ObjReal) || IsObjectOfType(value, ObjInteger);
                    const std::u16string text = CellValueText(value, format, tw, font);
                    DrawAligned(this, text.c_str(), tx, ty, tw, th, font, horizontal, vertical, format.textColour, fill,
                                real);
                }
                // Each evaluation hands over a reference, released here for every outcome,
                // including the interrupted one. It comes after drawing because the text and the
                // textbook tree are made from the value.
                DropObjectRef(value);
            }
            x += w + 1;
            lastX = std::max(lastX, x);
        }
        y += h + 1;
        lastY = y;
    }
    // Blank below the last row and right of the last column.
    if (lastY < bottom)
        Rect(0, lastY, width, bottom - lastY, p.background, p.background);
    // Starts below the header line, as the column header loop clears its own strip.
    if (lastX < width)
        Rect(lastX, header + 1, width - lastX, std::max(bottom - header - 1, 0), p.background, p.background);

    // Row headers.
    y = header + 1 + s.yOffset;
    // Declared outside the loop so that the code after it can tell whether the rows ran out or the
    // bottom was reached.
    int row = std::max(s.topRow, 1);
    for (; row <= SheetRowCount && y < bottom; ++row) {
        const int h = grid.RowHeight(row);
        if (h == 0)
            continue;
        const TSheetCell *record = s.rowRecords.Find(row, 0, nullptr);
        std::uint16_t fill = HeaderFill(s, record, p);
        // A cursor in column 0 stands on the row header itself. The selection colours the header
        // when it starts in column 0, which means whole rows.
        if (s.cursorRow == row && s.cursorColumn == 0)
            fill = p.cursor;
        else if (selecting && selection.column1 == 0 && RectCovers(selection, row, 0))
            fill = p.selection;
        // Covers the parts of cells that a negative column offset has pushed to the left of the
        // grid.
        Rect(0, y, left, h, fill, fill);
        HLine(0, left, y + h, p.line, 255);
        VLine(left, y, y + h, p.line, 255);
        char16_t label[12];
        grid.RowLabel(row, label);
        const int font = record && record->font != -1 ? record->font + 1 : headerFont;
        DrawAligned(this, label, 0, y, left, h, font, LabelAlignment(s, record, SheetHorizontalShift, 1),
                    LabelAlignment(s, record, SheetVerticalShift, 1), LabelColour(s, record, p.line), fill, false);
        y += h + 1;
    }
    // With the sheet's last row above the bottom, the header strip below it is cleared, including
    // the pixel of its right-hand line.
    if (row > SheetRowCount && y < bottom)
        Rect(0, y, left + 1, bottom - y, p.background, p.background);

    // Column headers.
    int x = left + 1 + s.xOffset;
    int column = std::max(s.leftColumn, 1);
    for (; column <= SheetColumnCount && x < width; ++column) {
        const int w = grid.ColumnWidth(column);
        if (w == 0)
            continue;
        const TSheetCell *record = s.columnRecords.Find(0, column, nullptr);
        std::uint16_t fill = HeaderFill(s, record, p);
        // The same rule as for the rows, turned round: row 0 is the column header, and a selection
        // starting there takes whole columns.
        if (s.cursorColumn == column && s.cursorRow == 0)
            fill = p.cursor;
        else if (selecting && selection.row1 == 0 && RectCovers(selection, 0, column))
            fill = p.selection;
        // Painted after the rows, so it also covers a first row that has been scrolled partly
        // behind it.
        Rect(x, 0, w, header, fill, fill);
        HLine(x, x + w, header, p.line, 255);
        VLine(x + w, 0, header, p.line, 255);
        // Filled with zeros and one unit longer than a name, so that a name of full length still
        // ends in a zero.
        char16_t label[SheetNameUnits + 1] = {};
        if (record && record->name[0])
            std::copy(std::begin(record->name), std::end(record->name), label);
        else
            ColumnLetters(column, label);
        const int font = record && record->font != -1 ? record->font + 1 : headerFont;
        DrawAligned(this, label, x, 0, w, header, font, LabelAlignment(s, record, SheetHorizontalShift, 1),
                    LabelAlignment(s, record, SheetVerticalShift, 1), LabelColour(s, record, p.line), fill, false);
        x += w + 1;
    }
    if (column > SheetColumnCount && x < width)
        Rect(x, 0, width - x, header + 1, p.background, p.background);

    // Corner.
    std::uint16_t corner = p.background;
    // The corner stands for the whole sheet: the cursor at 0, 0 or a selection starting there
    // colours it.
    if (s.cursorRow == 0 && s.cursorColumn == 0)
        corner = p.cursor;
    else if (selecting && selection.row1 == 0 && selection.column1 == 0)
        corner = p.selection;
    // Comes after both header strips, since a scrolled first row or column header can reach into
    // this area.
    Rect(0, 0, left, header, corner, corner);
    DrawSelectAllIcon(this, left, header, p.line);
    VLine(left, 0, header, p.line, 255);
    HLine(0, left, header, p.line, 255);

    // Status line.
    if (!StatusLineShown())
        return;
    // The pixel row at bottom carries the dividing line, so the text and its background start one
    // below.
    HLine(0, width - 1, bottom, p.line, 255);
    Rect(0, bottom + 1, width, height - bottom - 1, p.background, p.background);
    const int font = SystemFont();
    int tx = 1;
    // The record can be null for a cell without one; the name is then left out.
    const TSheetCell *cursorRecord = s.GetRecord(s.cursorRow, s.cursorColumn, false);
    const int room = width - 2;
    // Appends a piece of text and moves tx on by its full width, even if it was cut or not drawn.
    // Once tx reaches room, the pieces after it are skipped.
    auto draw = [&](const char16_t *text, std::uint16_t colour) {
        if (tx < room)
            DrawText(text, tx, bottom + 1, TextOptions(std::min(room - tx, 0x1FE), font, colour, p.background));
        tx += TextWidth(text, font);
    };
    if (cursorRecord && cursorRecord->name[0]) {
        char16_t name[SheetNameUnits + 1] = {};
        std::copy(std::begin(cursorRecord->name), std::end(cursorRecord->name), name);
        draw(name, p.line);
        draw(u": ", p.line);
    }
    bool cas = false;
    // The returned text belongs to this function, may be null and is freed after drawing. The call
    // also reports through cas whether the mark goes before it.
    char16_t *text = GetCellText(true, &cas, nullptr, s.cursorRow, s.cursorColumn);
    if (cas) {
        const int start = tx;
        draw(u"CAS", kCasRed);
        tx = std::max(tx - TextWidth(u"=", font), start);
    }
    if (text)
        draw(text, p.line);
    std::free(text);
}

} // namespace spreadsheet
