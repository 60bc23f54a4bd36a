/*
 * Turns reference text such as B3, $A$1 or C2:D7 into row and column numbers, writes column
 * letters, and decides which names a record may take. ParseRange reads each corner through
 * ParseReferenceLongest, which runs ParseReference twice and keeps the longer result.
 * ParseReference asks FindName for a record name before it tries letters and digits. FindName
 * reads the cell, row and column tables, or, while a CSheetNameScope lives, a per-thread list of
 * named records. That list notices a table whose address or count changed, but a rename in place
 * needs ForgetSheetNames.
 */
#include "Tamsk/apps/spreadsheet/sheet_references.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"

#include <string_view>
#include <vector>

namespace {

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsLetter(char16_t c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Both cases count alike, from 1 for A or a to 26 for Z or z. The caller must have checked that c
// is a letter.
int LetterNumber(char16_t c) { return IsUpper(c) ? c - u'A' + 1 : c - u'a' + 1; }

// The single capitals that name the calculator's G0-G9, L0-L9, M0-M9 and
// Z0-Z9 variables.
bool IsVariableLetter(char16_t c) { return c == u'G' || c == u'L' || c == u'M' || c == u'Z'; }

// Step 5 onwards: optional "$", a row name, then the row digits.
const char16_t *ParseRowPart(const char16_t *start, const char16_t *p, const TSheetAppData *sheet,
                             TSheetReference *ref)
{
    if (*p == u'$') {
        ref->rowAbsolute = true;
        ++p;
    }
    int row = 0;
    // A row name is tried before digits, and only among row records, so B followed by the name
    // given to row 4 reads as B4.
    if (const int length = spreadsheet::FindName(sheet, p, &row, nullptr, true, SheetNamesRows)) {
        ref->row = row;
        ref->named = true;
        return p + length;
    }
    // Without a row number this is a whole column, row 0. A leading 0 is no row number either: B0
    // stops after the B.
    if (*p < u'1' || *p > u'9') {
        ref->row = 0;
        return p;
    }
    int value = 0, digits = 0;
    // Five digits keep value at 99999 or less, so it cannot overflow; a sixth digit stays unread.
    while (digits < 5 && IsDigit(*p)) {
        value = value * 10 + (*p - u'0');
        ++digits;
        ++p;
    }
    // start is the beginning of the whole reference, so a row past the sheet makes the callers
    // refuse the column part too.
    if (value > SheetRowCount)
        return start;
    ref->row = value;
    return p;
}

// Whether record has a name that text begins with (prefix) or equals.
bool NameMatches(const TSheetCell &record, std::u16string_view text, bool prefix, int *length)
{
    // An unnamed record must never match, since the empty name is a prefix of every text. When
    // text is shorter than the name, substr just gives less and the comparison fails.
    const std::u16string_view name(record.name);
    if (name.empty() || !(prefix ? text.substr(0, name.size()) == name : text == name))
        return false;
    *length = static_cast<int>(name.size());
    return true;
}

const TSheetCell *FindNamed(const TSheetCellTable &table, std::u16string_view text, bool prefix, int *length)
{
    // The first match in table order wins, not the longest. NamedRecords keeps its indexes in the
    // same order, so both searches find the same record.
    for (int i = 0; i < table.count; ++i)
        if (NameMatches(table.records[i], text, prefix, length))
            return &table.records[i];
    return nullptr;
}

// The named records of one sheet's three tables (cell, row, column), each
// in table order, with what identified the tables when the list was made.
struct TNamedRecords {
    const TSheetAppData *sheet = nullptr;
    const TSheetCell *records[3] = {};
    int counts[3] = {};
    std::vector<int> named[3];
    bool valid = false;
};

// Counts the scopes open on this thread, as they may nest; the list in t_named is used only while
// this is above 0.
thread_local int t_nameScopes = 0;
thread_local TNamedRecords t_named;

void SearchedTables(const TSheetAppData *sheet, const TSheetCellTable *tables[3])
{
    tables[0] = &sheet->cellRecords;
    tables[1] = &sheet->rowRecords;
    tables[2] = &sheet->columnRecords;
}

// The list for sheet inside a name scope, else null (search every record).
const TNamedRecords *NamedRecords(const TSheetAppData *sheet)
{
    if (t_nameScopes == 0)
        return nullptr;
    const TSheetCellTable *tables[3];
    SearchedTables(sheet, tables);
    TNamedRecords &list = t_named;
    // Costs three pointer and three count comparisons per search, against reading every record of
    // the sheet.
    bool same = list.valid && list.sheet == sheet;
    for (int t = 0; t < 3 && same; ++t)
        same = list.records[t] == tables[t]->records && list.counts[t] == tables[t]->count;
    if (same)
        return &list;
    list.sheet = sheet;
    for (int t = 0; t < 3; ++t) {
        list.records[t] = tables[t]->records;
        list.counts[t] = tables[t]->count;
        list.named[t].clear();
        for (int i = 0; i < tables[t]->count; ++i)
            if (tables[t]->records[i].name[0] != 0)
                list.named[t].push_back(i);
    }
    list.valid = true;
    return &list;
}

} // namespace

namespace spreadsheet {

CSheetNameScope::CSheetNameScope() { ++t_nameScopes; }

CSheetNameScope::~CSheetNameScope()
{
    // Only the outermost scope drops the list, because records may be renamed once no scope is
    // open.
    if (--t_nameScopes == 0)
        ForgetSheetNames();
}

void ForgetSheetNames()
{
    t_named.valid = false;
    t_named.sheet = nullptr;
}

char16_t *ColumnLetters(int column, char16_t *text)
{
    // Lower case g, l, m and z keep the text readable as a reference: ParseReference takes a
    // capital G5 without "$" for a variable.
    if (column >= 1 && column <= 26) {
        const bool lower = column == 7 || column == 12 || column == 13 || column == 26;
        *text++ = static_cast<char16_t>((lower ? u'a' : u'A') + column - 1);
    } else if (column > 26 && column <= SheetColumnCount) {
        // Past Z the letters count from AA = 27. Column 28 gives b = 27, so 27 / 26 - 1 = 0 is A
        // and 27 % 26 = 1 is B: AB.
        const int b = column - 1;
        *text++ = static_cast<char16_t>(u'A' + b / 26 - 1);
        *text++ = static_cast<char16_t>(u'A' + b % 26);
    }
    *text = 0;
    return text;
}

// Tries a record name, then column letters, then a bare row number. *out is written only on
// success, and failure answers text itself, even when some characters had been read.
const char16_t *ParseReference(const char16_t *text, const TSheetAppData *sheet, bool oneLetter, TSheetReference *out)
{
    TSheetReference ref;
    const char16_t *p = text;
    if (!p)
        return text;
    if (*p == u'$') {
        ref.columnAbsolute = true;
        ++p;
    }
    int row = 0, column = 0;
    if (const int length = FindName(sheet, p, &row, &column, true)) {
        ref.named = true;
        // A nonzero row means a cell or row record, whose name is a complete reference. A column
        // record has row 0 and goes on to the row part below.
        if (row != 0) {
            ref.row = row;
            ref.column = column;
            // One "$" before a cell's name fixes both its row and its column.
            if (column != 0)
                ref.rowAbsolute = ref.columnAbsolute;
            *out = ref;
            return p + length;
        }
        ref.column = column;
        p += length;
    } else if (IsLetter(*p)) {
        char16_t last = *p;
        ref.column = LetterNumber(*p++);
        if (!oneLetter && IsLetter(*p)) {
            last = *p;
            ref.column = ref.column * 26 + LetterNumber(*p++);
        }
        // The limit of 27 lets single letters through to the test and leaves out pairs such as AG,
        // which is 33. Thus G5 is refused, while g5 and $G5 are references.
        if (!ref.columnAbsolute && ref.column <= 27 && IsVariableLetter(last))
            return text;
    } else {
        // With no name and no letter, the "$" read above belongs to a row, as in $4:$4.
        ref.rowAbsolute = ref.columnAbsolute;
        if (*p < u'1' || *p > u'9')
            return text;
        const char16_t *end = ParseRowPart(text, p, sheet, &ref);
        if (end == text)
            return text;
        *out = ref;
        return end;
    }
    if (ref.column > SheetColumnCount)
        return text;
    const char16_t *end = ParseRowPart(text, p, sheet, &ref);
    if (end != text)
        *out = ref;
    return end;
}

const char16_t *ParseReferenceLongest(const char16_t *text, const TSheetAppData *sheet, TSheetReference *out)
{
    TSheetReference one, two;
    const char16_t *endOne = ParseReference(text, sheet, true, &one);
    const char16_t *endTwo = ParseReference(text, sheet, false, &two);
    // A failed parse ends at text, so any success beats it. With a row named tot, Atot reads as
    // column A and that row in the one-letter parse (4 characters), but at best as column AT in
    // the other (2).
    if (endOne > endTwo) {
        *out = one;
        return endOne;
    }
    if (endTwo != text)
        *out = two;
    return endTwo;
}

int ParseRange(const char16_t *text, const TSheetAppData *sheet, TSheetRange *out)
{
    TSheetRange range;
    if (!text)
        return 0;
    const char16_t *end = ParseReferenceLongest(text, sheet, &range.first);
    if (end == text)
        return 0;
    if (*end == u':') {
        const char16_t *second = end + 1;
        end = ParseReferenceLongest(second, sheet, &range.second);
        if (end == second)
            return 0;
        // Both corners must be of one kind: B:C and 2:4 pass, B:C3 does not.
        if ((range.first.row == 0) != (range.second.row == 0) || (range.first.column == 0) != (range.second.column == 0))
            return 0;
    } else {
        // A lone column or row needs the colon form, B:B, unless it was given by name. Otherwise
        // any stray letter would count as a reference.
        if (!range.first.named && (range.first.row == 0 || range.first.column == 0))
            return 0;
        range.second = range.first;
    }
    auto relative = [](bool absolute, int value) { return !absolute || value == 0; };
    // For $B3 the two row bits are set, 0x1 + 0x4 = 5; for B:B all four are, because the rows are
    // 0 and the columns have no "$".
    range.relativeMask = (relative(range.first.rowAbsolute, range.first.row) ? SheetRelativeRow1 : 0) |
                         (relative(range.first.columnAbsolute, range.first.column) ? SheetRelativeColumn1 : 0) |
                         (relative(range.second.rowAbsolute, range.second.row) ? SheetRelativeRow2 : 0) |
                         (relative(range.second.columnAbsolute, range.second.column) ? SheetRelativeColumn2 : 0);
    if (out)
        *out = range;
    return static_cast<int>(end - text);
}

int ParseRange(const char16_t *text, const TSheetAppData *sheet, int *row1, int *column1, int *row2, int *column2,
               int *relativeMask)
{
    TSheetRange range;
    const int n = ParseRange(text, sheet, &range);
    if (n == 0)
        return 0;
    *row1 = range.first.row;
    *column1 = range.first.column;
    *row2 = range.second.row;
    *column2 = range.second.column;
    if (relativeMask)
        *relativeMask = range.relativeMask;
    return n;
}

int FindName(const TSheetAppData *sheet, const char16_t *text, int *row, int *column, bool prefix,
             TSheetNameScope scope)
{
    if (!sheet || !text)
        return 0;
    const std::u16string_view wanted(text);
    const TSheetCellTable *tables[3];
    SearchedTables(sheet, tables);
    const TNamedRecords *named = NamedRecords(sheet);
    for (int t = 0; t < 3; ++t) {
        // Tables 1 and 2 are the row and column records, in the order SearchedTables sets.
        if ((scope == SheetNamesRows && t != 1) || (scope == SheetNamesColumns && t != 2))
            continue;
        int length = 0;
        const TSheetCell *record = nullptr;
        if (!named) {
            record = FindNamed(*tables[t], wanted, prefix, &length);
        } else {
            for (int i : named->named[t])
                if (NameMatches(tables[t]->records[i], wanted, prefix, &length)) {
                    record = &tables[t]->records[i];
                    break;
                }
        }
        if (record) {
            if (row)
                *row = record->row;
            if (column)
                *column = record->column;
            return length;
        }
    }
    return 0;
}

bool IsValidName(const TSheetAppData *sheet, const char16_t *text, const TSheetCell *record)
{
    if (!text || !text[0])
        return false;
    const std::u16string_view name(text);
    if (name.size() > SheetNameUnits || IsDigit(name[0]))
        return false;
    for (char16_t c : name)
        if (!(IsDigit(c) || IsLetter(c) || c == u'_' || c > 127))
            return false;
    // Bare column letters, and anything that reads as a reference, would
    // hide real references: names are looked up first.
    if (name.size() <= 2 && IsLetter(name[0]) && (name.size() == 1 || IsLetter(name[1])))
        return false;
    TSheetRange range;
    // The null sheet leaves record names out, so only plain reference syntax counts. The whole
    // text must be used up: ab1 is refused, ab1x is not refused here.
    if (ParseRange(text, nullptr, &range) == static_cast<int>(name.size()))
        return false;
    if (FindBuiltinByName(text, 0))
        return false;
    const TEvalServices &services = EvalServices();
    if (services.currentApp && services.appFunction) {
        if (TAppHandle *app = services.currentApp(); app && services.appFunction(app, text, 0))
            return false;
    }
    if (sheet) {
        // Skipping record itself lets it keep the name it already has.
        for (const TSheetCellTable *table : {&sheet->cellRecords, &sheet->rowRecords, &sheet->columnRecords})
            for (int i = 0; i < table->count; ++i)
                if (&table->records[i] != record && name == table->records[i].name)
                    return false;
    }
    return true;
}

} // namespace spreadsheet
