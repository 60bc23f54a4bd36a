// Text into cells and cells back into text. A text that starts with "="
// (with "'" in RPN entry) is kept as a formula and evaluated on every read;
// any other text is evaluated once, when entered, and its value stored. With
// CAS entry the text is kept for the CAS as a call of the CAS built-in.
#pragma once

#include <cstdint>

struct TClipboardRecord;
struct TSheetCell;

// Results of StoreCursorCellText below 0; 0 and above is the position of
// a syntax error in the text.
enum TSheetStoreResult : int {
    SheetClearedOne = -1,
    SheetClearedSeveral = -2,
    SheetEvaluationFailed = -3,
    SheetStoredOne = -4,
    SheetStoredSeveral = -5,
    SheetSpread = -10,
};

namespace spreadsheet {

// Stores text into the selection (or the cursor cell) of the current
// Spreadsheet app's sheet; errors show their message.
int StoreCursorCellText(const char16_t *text, bool casEntry);
// The text of the content at (row, column), 0 standing for the cursor's row
// or column; "=" before formulas. Null for a missing record or an empty
// content. The caller frees the text (std::free).
char16_t *GetCellText(bool standardFormat, bool *isCasFormula, TSheetCell **record, int row, int column);
// The text "{ a, b }" of a clipboard entry holding a name and a list of
// cells in flat form; null (with the message shown for an item that does
// not read) when the entry is damaged. The caller frees it.
char16_t *ListToBraceText(const TClipboardRecord *entry);

} // namespace spreadsheet
