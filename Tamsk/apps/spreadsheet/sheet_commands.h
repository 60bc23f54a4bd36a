// What the grid's commands do to a sheet, apart from the windows that ask
// for them: how the view reacts to the answer of a stored entry, naming a
// record, the format menu's descriptor and its choices applied over a
// selection, the width and height forms, and "Go To".
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_cell.h"

#include <cstdint>

struct TSheetAppData;

namespace spreadsheet {

// The view's reaction to an answer of StoreCursorCellText.
struct TCommitReaction {
    bool endSelection;   // selection mode ends
    bool keepInHistory;  // the text goes into the entry-line history
    bool moveCursor;     // one step in the Go direction
    bool endEdit;        // the entry line closes
    int lineCursor;      // where the open line's cursor goes, -1 to leave it
};
TCommitReaction CommitReactionFor(int answer);

// Whether a position of a rectangle is selected (row 0: whole columns,
// column 0: whole rows) and the rectangle of the selection or cursor.
struct TSheetRect {
    int row1, column1, row2, column2;
};
TSheetRect SelectionRect(const TSheetAppData &sheet);
bool RectCovers(const TSheetRect &rect, int row, int column);

// Naming the record at (row, column) from typed text: empty text removes
// the name (dropping a record left empty), a name of at most 8 characters
// that is the current one or a valid new one is stored (the record made
// when missing). An invalid name changes nothing and gives where the
// line's cursor goes: 8 for a name too long, else 0.
enum TNameResult : int { NameRemoved, NameStored, NameInvalid };
TNameResult NameRecord(TSheetAppData &sheet, int row, int column, const char16_t *text, int *cursorAt);

// Whether a record holds nothing: no content, name, size or format.
bool IsEmptyRecord(const TSheetCell &cell);
// Drops the record at (row, column) when it holds nothing (never the
// whole-sheet record).
void DropIfEmpty(TSheetAppData &sheet, int row, int column);

// Selection kinds and the format menu's flags.
enum TSelectionKind : int { SelectCells = 0, SelectRows = 1, SelectColumns = 2, SelectSheet = 3 };
inline constexpr int FormatOffersWidth = 0x1;
inline constexpr int FormatOffersHeight = 0x2;
inline constexpr int FormatOffersName = 0x4;
inline constexpr int FormatEditsHeight = 0x8;
// Merged values: unseen before any record, mixed for differing records,
// none where a position has no record.
inline constexpr int FormatUnseen = 253, FormatMixed = 254, FormatNone = 255;
inline constexpr int FormatColourUnseen = -3, FormatColourMixed = -2, FormatColourNone = -1;

// The format chooser's attributes (stored as TSheetCell keeps them:
// -1 inherit for numbers, 0 inherit for the 2-bit fields, 0x8000 none for
// colours).
enum TFormatAttribute : int {
    FormatNumber, FormatDigits, FormatFont, FormatQuotes, FormatTextbook, FormatVertical, FormatHorizontal,
    FormatFill, FormatText,
};
inline constexpr int FormatAttributeCount = 9;

struct TSheetFormatMenu {
    TSheetRect rect;
    TSelectionKind kind;
    int flags;
    int merged[FormatAttributeCount];   // 8-bit ones as 0..255 codes, colours as -3..0x7FFF
};
TSheetFormatMenu BuildFormatMenu(TSheetAppData &sheet);

// The menu's items in order.
enum TFormatItem : int {
    ItemName, ItemNumberFormat, ItemFontSize, ItemColour, ItemFill, ItemAlignHorizontal, ItemAlignVertical,
    ItemColumnWidth, ItemRowHeight, ItemQuotes, ItemTextbook, ItemCaching,
};
int FormatMenuItems(const TSheetFormatMenu &menu, TFormatItem *items);   // at most 12

// Sets an attribute over the selection of the menu. An inheriting value
// touches existing records only and drops those left empty; any other
// creates missing records. False when a record could not be made.
bool ApplyFormat(TSheetAppData &sheet, const TSheetFormatMenu &menu, TFormatAttribute attribute, int value);

// The width (rows false) or height form: text of an integer of at most
// three digits, -1..300 for widths and -1..120 for heights. -1 returns the
// lines to the default; for the whole sheet the value becomes the default
// size and 0 is refused. False, nothing changed, for anything refused.
bool SetLineSize(TSheetAppData &sheet, const TSheetFormatMenu &menu, bool rows, const char16_t *text);
// The form's starting value: the first selected line's size, the default
// for the whole sheet, else -1.
int LineSizeShown(TSheetAppData &sheet, const TSheetFormatMenu &menu, bool rows);

// "Go To": a reference moves the cursor there (ending any selection); a
// range selects it with the cursor on its first corner and the anchor on
// its second. False, nothing changed, for text that does not parse wholly.
bool GoTo(TSheetAppData &sheet, const char16_t *text);

// The palette of the colour choosers (entries 1..18) and the entry nearest
// to a colour by the sum of its channel differences.
inline constexpr int SheetPaletteSize = 18;
extern const std::uint16_t SheetPalette[SheetPaletteSize];
int NearestPaletteEntry(std::uint16_t colour);

} // namespace spreadsheet
