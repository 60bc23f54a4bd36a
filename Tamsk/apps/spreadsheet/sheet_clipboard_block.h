// The spreadsheet block on the system clipboard: the text of the copied
// values, the rectangle it came from and one entry per position that holds
// something (the position's record with its content and value in flat
// form). Pasting reads every entry back first and then writes values,
// contents (with relative references moved) or formats into the target.
// Every length in a block is checked against the block's total size and
// the size of the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TSheetAppData;
struct TClipboardRecord;

namespace spreadsheet {

inline constexpr std::uint32_t SheetBlockKind = 2;
inline constexpr std::uint32_t SheetBlockHeaderBytes = 12;

// What a paste writes.
enum TSheetPasteMode : int {
    PasteValues = 0x1,
    PasteContents = 0x2,
    PasteFormats = 0x4,
};
// The mode of a paste choice: 1 contents, 2 formats, 3 values and formats,
// 4 contents and formats, anything else values.
int PasteModeForChoice(int choice);

struct TSheetArea {
    int row1, column1, row2, column2;
};

// The block of rectangle area of the current Spreadsheet app's sheet
// (corners ordered, row or column 0 for whole columns or rows). False when
// memory runs out or the block passes 32-bit sizes.
bool BuildSheetBlock(TSheetAppData &sheet, const TSheetArea &area, std::vector<std::uint8_t> &out);

enum TSheetPasteResult : int {
    SheetPasteDone = 0,
    SheetPasteDamaged = 1,      // the block's sizes or fields do not hold
    SheetPasteUnreadable = 2,   // an entry's object does not read back
};

// Pastes a block. The target is *selection when given, else the block's
// size with (row, column) as its top-left corner; a block of one row (one
// column) repeats over every target row (column). *pasted gets the area
// written. Nothing is written unless the result is SheetPasteDone.
TSheetPasteResult PasteSheetBlock(TSheetAppData &sheet, const std::uint8_t *bytes, std::size_t size, int mode,
                                  int row, int column, const TSheetArea *selection, TSheetArea *pasted);

// A clipboard record (std::malloc, data past the block's 12-byte head) of
// a block, and the block back from a record; false for a record of another
// kind.
TClipboardRecord *NewBlockClipboardRecord(const std::vector<std::uint8_t> &block);
bool BlockFromClipboardRecord(const TClipboardRecord *record, std::vector<std::uint8_t> &block);

} // namespace spreadsheet
