// References and names: what reads as a reference, column letters, moving
// relative references when a formula is copied, and the substitution of
// whole-column references in column formulas.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/parser/parser.h"

namespace {

// Covers the text side of cell references in both directions: parsing it to row and column
// numbers, printing columns as letters, and moving references inside text and parsed formulas. The
// plain tests pass a null sheet, so they depend on grammar alone. The fixture tests use a sheet,
// because record names and formula trees need one. Row or column 0 stands for a whole column or
// row throughout, and a parser result is the count of characters read, so a full match equals the
// text's length.
std::string NarrowView(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(SheetReferences, WhatReadsAsAReference)
{
    struct Case {
        const char16_t *text;
        // Corners come out as first and last row and column, with 0 for the open side: B:B is rows
        // 0 to 0 of column 2. Letters count in base 26 without a zero, so AB is 1*26+2 = 28 and ZZ
        // is 26*26+26 = 702, the last column.
        int row1, column1, row2, column2;
        // A set bit marks a relative part: 1 first row, 2 first column, 4 second row, 8 second
        // column. A single cell fills both corners, so $G5 gives 1+4 = 5, while C2:$D$7 gives 1+2
        // = 3.
        int mask;   // -1: not a reference
    } cases[] = {
        {u"A1", 1, 1, 1, 1, 0xF},          {u"a1", 1, 1, 1, 1, 0xF},
        {u"$B$3", 3, 2, 3, 2, 0},          {u"ZZ10000", 10000, 702, 10000, 702, 0xF},
        {u"g5", 5, 7, 5, 7, 0xF},          {u"l1", 1, 12, 1, 12, 0xF},
        {u"$G5", 5, 7, 5, 7, 0x5},         {u"B:B", 0, 2, 0, 2, 0xF},
        {u"7:7", 7, 0, 7, 0, 0xF},         {u"C2:$D$7", 2, 3, 7, 4, 0x3},
        {u"AB12", 12, 28, 12, 28, 0xF},    {u"$A2", 2, 1, 2, 1, 0x5},
        {u"ZZ10001", 0, 0, 0, 0, -1},      {u"AAA1", 0, 0, 0, 0, -1},
        {u"G5", 0, 0, 0, 0, -1},           {u"L1", 0, 0, 0, 0, -1},
        {u"M2", 0, 0, 0, 0, -1},           {u"Z9", 0, 0, 0, 0, -1},
        {u"B", 0, 0, 0, 0, -1},            {u"7", 0, 0, 0, 0, -1},
        {u"B2:7", 0, 0, 0, 0, -1},         {u"A0", 0, 0, 0, 0, -1},
        {u"$", 0, 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0, mask = 0;
        const int n = spreadsheet::ParseRange(c.text, nullptr, &r1, &c1, &r2, &c2, &mask);
        const std::u16string_view text(c.text);
        if (c.mask < 0) {
            // A refusal only has to stop short of the full length, so a readable beginning, such
            // as the B2 of B2:7, may still be counted. The outputs are not looked at in this case.
            EXPECT_NE(n, static_cast<int>(text.size())) << NarrowView(text);
            continue;
        }
        EXPECT_EQ(n, static_cast<int>(text.size())) << NarrowView(text);
        EXPECT_EQ(std::vector<int>({r1, c1, r2, c2, mask}), std::vector<int>({c.row1, c.column1, c.row2, c.column2, c.mask}))
            << NarrowView(text);
    }
}

TEST(SheetReferences, ColumnLettersBothWays)
{
    const struct {
        int column;
        const char16_t *letters;
    } cases[] = {{1, u"A"}, {7, u"g"}, {12, u"l"}, {13, u"m"}, {26, u"z"}, {27, u"AA"}, {28, u"AB"}, {52, u"AZ"},
                 {53, u"BA"}, {702, u"ZZ"}};
    for (const auto &c : cases) {
        // Room for the two letters of the last column and the terminator, which the returned
        // pointer must point at.
        char16_t text[4];
        const char16_t *end = spreadsheet::ColumnLetters(c.column, text);
        EXPECT_EQ(std::u16string(text), c.letters) << c.column;
        EXPECT_EQ(*end, 0);
        // The letters read back as the same column.
        std::u16string cell = std::u16string(text) + u"1";
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        EXPECT_EQ(spreadsheet::ParseRange(cell.c_str(), nullptr, &r1, &c1, &r2, &c2, nullptr),
                  static_cast<int>(cell.size()));
        // Columns 7, 12, 13 and 26 are printed in small letters because a capital such as G5 or L1
        // does not read as a cell; the round trip would fail with capitals.
        EXPECT_EQ(c1, c.column);
    }
}

TEST(SheetReferences, ShiftingMovesRelativePartsOnly)
{
    const struct {
        const char16_t *reference;
        // Moves stop at the sheet's edges instead of failing: A1:B2 moved up 5 has both rows held
        // at 1 and becomes A1:B1, and A9999 moved down 5 stops at row 10000. The open side of a
        // whole row or column ignores its shift, so 7:7 by 2 rows and 5 columns is 9:9.
        int rows, columns;
        const char16_t *shifted;
    } cases[] = {
        {u"A1", 1, 1, u"B2"},          {u"$A1", 1, 1, u"$A2"},       {u"A$1", 1, 1, u"B$1"},
        {u"$A$1", 5, 5, u"$A$1"},      {u"A1:B2", -5, 0, u"A1:B1"},  {u"B:B", 0, 1, u"C:C"},
        {u"B:B", 3, 0, u"B:B"},        {u"7:7", 2, 5, u"9:9"},       {u"ZZ1", 0, 4, u"ZZ1"},
        {u"C3", -10, -10, u"A1"},      {u"$B:$B", 0, 1, u"$B:$B"},   {u"A9999", 5, 0, u"A10000"},
    };
    for (const auto &c : cases) {
        std::u16string out;
        const int n = spreadsheet::ShiftReferenceText(nullptr, out, c.reference, c.rows, c.columns, nullptr);
        EXPECT_EQ(n, static_cast<int>(std::u16string_view(c.reference).size())) << NarrowView(c.reference);
        EXPECT_EQ(out, c.shifted) << NarrowView(c.reference) << " by " << c.rows << "," << c.columns;
    }
    std::u16string out;
    // A lone letter is no reference: nothing is read and nothing is appended to the output.
    EXPECT_EQ(spreadsheet::ShiftReferenceText(nullptr, out, u"B", 1, 1, nullptr), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(SheetTest, CopiedFormulasMoveTheirReferences)
{
    // SUM(B:B) one column right: the whole column stays a whole column.
    TVexaObj *id = NewIdentifier(u"Spreadsheet.B:B", -1, u'.');
    // The reference is built by hand as a function node without arguments, its identifier carrying
    // the Spreadsheet prefix, which must survive the move.
    TVexaObj *ref = NewFunctionNode(id, nullptr, 0);
    TVexaObj *sum = NewCallNode(FindBuiltinByName(u"ΣLIST", 0), &ref, 1);
    HoldObject(sum);
    EXPECT_TRUE(spreadsheet::HasRelativeReference(sum, sheet));
    spreadsheet::ShiftReferences(sum, 0, 1, sheet);
    char16_t *text = ObjectToNewText(sum, nullptr, 0);
    EXPECT_EQ(std::u16string(text), u"ΣLIST(Spreadsheet.C:C)");
    std::free(text);
    DropObjectRef(sum);
    // A parsed formula with a cell, an absolute cell and a home variable.
    struct Case {
        const char16_t *formula;
        // Whether the formula holds anything that a copy would move. A lone letter such as B is a
        // variable and does not count, nor does ABC1, whose three letters are no column.
        bool relative;
        const char16_t *moved;
    } cases[] = {
        {u"A1*2+B", true, u"B3*2+B"},
        {u"{A1,C2}", true, u"{B3,D4}"},
        {u"SIN(a1)", true, u"SIN(B3)"},
        {u"A+B*2", false, u"A+B*2"},
        {u"CAS(\"A1+B$2*x\")", true, u"CAS(\"B3+C$2*x\")"},
        {u"CAS(\"ABC1+x\")", false, u"CAS(\"ABC1+x\")"},
    };
    for (const Case &c : cases) {
        TVexaObj *parsed = ParseText(c.formula, nullptr);
        ASSERT_FALSE(IsErrorObject(parsed)) << NarrowView(c.formula);
        HoldObject(parsed);
        EXPECT_EQ(spreadsheet::HasRelativeReference(parsed, sheet), c.relative) << NarrowView(c.formula);
        // Two rows down and one column right, so A1 becomes B3 and C2 becomes D4. The tree is
        // changed in place, and references inside string arguments move as well.
        spreadsheet::ShiftReferences(parsed, 2, 1, sheet);
        char16_t *moved = ObjectToNewText(parsed, nullptr, 0);
        std::u16string shown(moved);
        std::free(moved);
        std::u16string compact;
        // Spaces are dropped so that the expected texts do not depend on how the printer spaces
        // operators.
        for (char16_t ch : shown)
            if (ch != u' ')
                compact += ch == u'\u2212' ? u'-' : ch;
        EXPECT_EQ(compact, c.moved) << NarrowView(c.formula);
        DropObjectRef(parsed);
    }
}

TEST_F(SheetTest, NamesComeBeforeLettersWhenReading)
{
    // A record at column 0 stands for the whole of row 4, so its name can serve as the row part of
    // a reference.
    TSheetCell *row = sheet->GetRecord(4, 0, true);
    TSheetCell *cell = sheet->GetRecord(2, 3, true);
    TVexaObj *rowName = NewStringFromText(u"total", -1, false);
    TVexaObj *cellName = NewStringFromText(u"rate", -1, false);
    ASSERT_TRUE(row->SetAttribute(rowName, SheetAttrName, sheet));
    ASSERT_TRUE(cell->SetAttribute(cellName, SheetAttrName, sheet));
    ReleaseObject(rowName);
    ReleaseObject(cellName);
    struct Case {
        const char16_t *text;
        // Btotal reads as column B followed by the row named total, giving row 4, column 2.
        // B:total would pair a whole column with a row and is refused; its zeros mark that for the
        // loop below.
        int row1, column1, row2, column2;
    } cases[] = {{u"rate", 2, 3, 2, 3}, {u"total", 4, 0, 4, 0}, {u"B:total", 0, 0, 0, 0}, {u"Btotal", 4, 2, 4, 2}};
    for (const Case &c : cases) {
        int r1 = -1, c1 = -1, r2 = -1, c2 = -1;
        const int n = spreadsheet::ParseRange(c.text, sheet, &r1, &c1, &r2, &c2, nullptr);
        if (c.row1 == 0 && c.column1 == 0) {
            EXPECT_EQ(n, 0) << NarrowView(c.text);
            continue;
        }
        EXPECT_EQ(n, static_cast<int>(std::u16string_view(c.text).size())) << NarrowView(c.text);
        EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({c.row1, c.column1, c.row2, c.column2}))
            << NarrowView(c.text);
    }
    int r = 0, col = 0;
    // The last argument allows a name to be followed by more text: rate is then found as the first
    // 4 characters of rate+1. Without it the name has to fill the text.
    EXPECT_EQ(spreadsheet::FindName(sheet, u"rate+1", &r, &col, true), 4);
    EXPECT_EQ(spreadsheet::FindName(sheet, u"rate+1", &r, &col, false), 0);
    // A named cell is a reference in a formula.
    ASSERT_TRUE(Enter(u"4", 2, 3));
    ASSERT_TRUE(Enter(u"=rate*10", 1, 1));
    EXPECT_EQ(Value(1, 1), u"40");
}

TEST_F(SheetTest, ColumnFormulaSubstitution)
{
    TVexaObj *formula = ParseText(u"B7+{C9,D}", nullptr);
    // Identity is the signal for "nothing substituted", so callers can compare pointers to tell
    // whether they got a new tree.
    HoldObject(formula);
    // No whole-column reference: the formula itself comes back.
    EXPECT_EQ(spreadsheet::SubstituteLineReferences(sheet, formula, 5, true), formula);
    DropObjectRef(formula);
    TVexaObj *id = NewIdentifier(u"B:B", -1, u'.');
    TVexaObj *whole = NewFunctionNode(id, nullptr, 0);
    TVexaObj *two = NewRealFromInt(2, false);
    TVexaObj *product = NewBinaryCallByName(u"*", whole, two);
    HoldObject(product);
    // Taken as a column formula evaluated for row 5, the whole column B:B narrows to the single
    // cell B5.
    TVexaObj *forRow = spreadsheet::SubstituteLineReferences(sheet, product, 5, true);
    ASSERT_NE(forRow, product);
    // The result is a separate tree with its own hold, dropped apart from the product's at the
    // end.
    HoldObject(forRow);
    char16_t *text = ObjectToNewText(forRow, nullptr, 0);
    EXPECT_EQ(std::u16string(text), u"B5*2");
    std::free(text);
    text = ObjectToNewText(product, nullptr, 0);
    EXPECT_EQ(std::u16string(text), u"B:B*2") << "the stored formula stays";
    std::free(text);
    // As a row formula nothing names a whole row.
    EXPECT_EQ(spreadsheet::SubstituteLineReferences(sheet, product, 5, false), product);
    DropObjectRef(forRow);
    DropObjectRef(product);
}

} // namespace
