// References to cells, ranges, whole rows and whole columns (B3, $A$1,
// C2:D7, B:B, 4:4) and names given to records: parsing against a sheet,
// column letters, and which names a record may take.
#pragma once

#include <cstdint>

struct TSheetAppData;
struct TSheetCell;

// One parsed reference: column 0 is a whole row, row 0 a whole column.
struct TSheetReference {
    int column = 0;
    int row = 0;
    bool rowAbsolute = false;
    bool columnAbsolute = false;
    bool named = false;
};

// Bits of a range's relative mask: a part without "$", or a 0 part.
inline constexpr int SheetRelativeRow1 = 0x1;
inline constexpr int SheetRelativeColumn1 = 0x2;
inline constexpr int SheetRelativeRow2 = 0x4;
inline constexpr int SheetRelativeColumn2 = 0x8;

struct TSheetRange {
    TSheetReference first;
    TSheetReference second;
    int relativeMask = 0;
};

// Which record tables a name search covers.
enum TSheetNameScope : int {
    SheetNamesAll = 0,
    SheetNamesRows = 1,
    SheetNamesColumns = 2,
};

namespace spreadsheet {

// The letters of a column (A..Z, AA..ZZ; g, l, m and z in lower case) and
// a NUL into text (room for 3 units); answers the NUL's address.
char16_t *ColumnLetters(int column, char16_t *text);
// Parses one reference at text; answers its end, text itself when there is
// none. Names of the sheet's records are looked up first (sheet may be null).
const char16_t *ParseReference(const char16_t *text, const TSheetAppData *sheet, bool oneLetter,
                               TSheetReference *out);
// The longer of the one-letter and the two-letter parse (the two-letter one
// on a tie).
const char16_t *ParseReferenceLongest(const char16_t *text, const TSheetAppData *sheet, TSheetReference *out);
// A reference or a range at the start of text: the number of characters
// consumed, 0 when there is none. Corners come as written.
int ParseRange(const char16_t *text, const TSheetAppData *sheet, TSheetRange *out);
// The same with the corners as numbers.
int ParseRange(const char16_t *text, const TSheetAppData *sheet, int *row1, int *column1, int *row2, int *column2,
               int *relativeMask);
// A record whose name the text begins with (prefix) or equals: the length
// of the name, 0 when none. Cell, row and column records in that order.
int FindName(const TSheetAppData *sheet, const char16_t *text, int *row, int *column, bool prefix,
             TSheetNameScope scope = SheetNamesAll);
// Whether record may take text as its name: at most 8 characters of
// digits, letters, "_" or above code 127, not beginning with a digit, no
// built-in's or current app's name, no other record's name, and nothing that
// reads as a reference or as bare column letters.
bool IsValidName(const TSheetAppData *sheet, const char16_t *text, const TSheetCell *record = nullptr);

// While one lives, name searches of a sheet go through a list of its named
// records, made at the first search and made again when a table grows,
// shrinks or moves, instead of reading every record. Cell evaluations open
// one; nothing inside them renames a record in place except a store into a
// reference, which forgets the list.
class CSheetNameScope {
public:
    CSheetNameScope();
    ~CSheetNameScope();
    CSheetNameScope(const CSheetNameScope &) = delete;
    CSheetNameScope &operator=(const CSheetNameScope &) = delete;
};
// Records may have been renamed: the next search makes the list again.
void ForgetSheetNames();

} // namespace spreadsheet
