// SUM and AVERAGE fold through "+", PredY and PredX read a model and its
// coefficients, ColWidth and RowHeight keep sizes within the sheet, and
// AMORT fills a block with the rows the amortization routine reports.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/finance/amortization.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "tests/support/utf16_text.h"

#include <vector>

namespace {

class SheetFunctionsTest : public SheetTest {
protected:
    // The value of a formula in a cell of its own.
    std::u16string InCell(const char16_t *formula)
    {
        EXPECT_TRUE(Enter(formula, 100, 26));
        return Value(100, 26);
    }
};

TEST_F(SheetFunctionsTest, SumAndAverageFoldThroughPlus)
{
    ASSERT_TRUE(Enter(u"1", 1, 1));
    ASSERT_TRUE(Enter(u"2", 2, 1));
    ASSERT_TRUE(Enter(u"3", 4, 1));
    ASSERT_TRUE(Enter(u"10", 1, 2));
    ASSERT_TRUE(Enter(u"20", 2, 2));
    ExpectValues([this](const char16_t *formula) { return InCell(formula); }, {
        {u"=SUM()", u"<empty>"},
        {u"=SUM(5)", u"5"},
        {u"=SUM({1,{2,3}},4)", u"10"},
        {u"=SUM({{{{1}}},{2,{3,{4}}}},{})", u"10"},
        {u"=SUM(\"a\",\"b\")", u"\"ab\""},
        // A range: the empty A3 goes to "+" like any value.
        {u"=SUM(A1:A4)", u"6"},
        {u"=SUM(A1:B2)", u"33"},
        {u"=AVERAGE()", u"<empty>"},
        {u"=AVERAGE(\"x\")", u"\"x\""},
        {u"=AVERAGE(4)", u"4"},
        // The empty A3 is not counted.
        {u"=AVERAGE(A1:A4)", u"2"},
        {u"=AVERAGE(A1:B2)", u"8.25"},
        {u"=AVERAGE({1,2},3,{{4,5}})", u"3"},
        // A list two levels down counts as one item: (1 + {2} + 3) / 3.
        {u"=AVERAGE({{1,{2}},3})", u"{2}"},
        // One value is the answer as it is, even the empty one.
        {u"=AVERAGE(A3:A3)", u"<empty>"},
        {u"=AVERAGE(A3:A4)", u"3"},
    });
    EXPECT_EQ(sheet->evaluationDepth, 0);
}

TEST_F(SheetFunctionsTest, SumOfTenThousandValuesStaysOnTheInterpreterFrames)
{
    std::u16string list = u"=SUM({";
    for (int i = 1; i <= 10000; ++i)
        list += Latin1ToUtf16(std::to_string(i)) + (i < 10000 ? u"," : u"})");
    EXPECT_EQ(InCell(list.c_str()), u"50005000");
}

TEST_F(SheetFunctionsTest, PredictionsReadModelAndCoefficients)
{
    ExpectValues(Eval, {
        {u"PredY(1,2,3,4)", u"10"},
        {u"PredY(1,2,{3,4})", u"10"},
        {u"PredX(1,10,3,4)", u"2"},
        {u"PredX(1,10,{3,4})", u"2"},
        // Quadratic, highest power first: x² + 2x + 3 at 2.
        {u"PredY(8,2,1,2,3)", u"11"},
        {u"PredY(10,2,1,0,0,0,1)", u"17"},
        // Logistic as L, a, b: 10 / (1 + e^0).
        {u"PredY(7,0,10,1,1)", u"5"},
        {u"PredX(7,5,10,1,1)", u"0"},
        // Exponential b e^(m x): coefficients m, b.
        {u"PredY(3,0,1,7)", u"7"},
        {u"PredY(1,2,3)", u"Error 24"},
        {u"PredY(1,2,{3})", u"Error 24"},
        {u"PredY(1,2,3,4,5)", u"Error 24"},
        {u"PredY(12,2,3,4)", u"Error 24"},
        {u"PredY(0,2,3,4)", u"Error 24"},
        {u"PredY(1.5,2,3,4)", u"Error 24"},
        {u"PredY(1,\"x\",3,4)", u"Error 24"},
        {u"PredY(1,2,{3,\"b\"})", u"Error 24"},
        // 9 and 11 are both the trigonometric model (4 coefficients).
        {u"PredY(9,0,1,1,0,5)", u"5"},
        {u"PredY(11,0,1,1,0,5)", u"5"},
        {u"PredY(9,0,1,1,0)", u"Error 24"},
    });
    // The polynomial inverse: a root of x² + 2x + 3 = 11.
    TVexaObj *x = ParseAndEval(u"PredX(8,11,1,2,3)");
    TBcdReal r{};
    ASSERT_TRUE(GetRealValue(x, &r));
    const double root = RealToDouble(&r);
    EXPECT_TRUE(std::abs(root - 2) < 1e-9 || std::abs(root + 4) < 1e-9) << root;
    ReleaseObject(x);
    // No real x gives a value the quadratic never takes: the search stops.
    EXPECT_EQ(Eval(u"PredX(8,0,1,0,1)").rfind(u"Error", 0), 0u);
}

TEST_F(SheetFunctionsTest, ColumnWidthsAndRowHeights)
{
    ExpectValues(Eval, {
        {u"ColWidth", u"-1"},
        {u"ColWidth:=400", u"Error 24"},
        {u"ColWidth:=-1", u"Error 24"},
        {u"ColWidth:=80", u"80"},
        {u"ColWidth", u"80"},
        {u"RowHeight:=-1", u"-1"},
        {u"RowHeight:=121", u"Error 24"},
        {u"ColWidth(3)", u"-1"},
        {u"ColWidth(3):=50", u"50"},
        {u"ColWidth(3)", u"50"},
        {u"ColWidth(3):=-1", u"-1"},
        {u"ColWidth(3)", u"-1"},
        {u"ColWidth(4):=-1", u"-1"},
        {u"ColWidth(703):=5", u"Error 24"},
        {u"ColWidth(0)", u"Error 24"},
        {u"ColWidth(2.5)", u"Error 24"},
        {u"RowHeight(10000):=20", u"20"},
        {u"RowHeight(10000)", u"20"},
        {u"RowHeight(10001):=20", u"Error 24"},
        {u"RowHeight(-3)", u"Error 24"},
    });
    // Column 3's record stays with size -1; -1 for column 4 made none.
    ASSERT_NE(sheet->columnRecords.Find(0, 3, nullptr), nullptr);
    EXPECT_EQ(sheet->columnRecords.Find(0, 3, nullptr)->size, -1);
    EXPECT_EQ(sheet->columnRecords.Find(0, 4, nullptr), nullptr);
    EXPECT_EQ(sheet->columnRecords.count, 1);
    EXPECT_EQ(sheet->rowRecords.count, 1);
    EXPECT_EQ(sheet->defaultColumnWidth, 80);
}

// The rows AmortizeReal reports for a loan, as the table shows them.
struct TExpectedAmortRow {
    double start, end, balance, principal, interest;
};

TErrorCode Collect(void *user, const TBcdReal *s, const TBcdReal *e, const TBcdReal *b, const TBcdReal *p,
                   const TBcdReal *i)
{
    static_cast<std::vector<TExpectedAmortRow> *>(user)->push_back(
        {RealToDouble(s), RealToDouble(e), RealToDouble(b), RealToDouble(p), RealToDouble(i)});
    return ErrNone;
}

std::vector<TExpectedAmortRow> ExpectedAmortRows(double n, double ipyr, double pv, double pmt, double groupSize,
                                                 std::uint32_t digits)
{
    std::vector<TExpectedAmortRow> rows;
    TBcdReal v[5]{};
    for (int k = 0; k < 5; ++k)
        DoubleToReal(std::vector<double>{n, ipyr, pv, pmt, groupSize}[k], &v[k]);
    const TBcdReal twelve = realv::Int(12);
    EXPECT_EQ(AmortizeReal(&RealOne, &v[4], &v[0], &v[1], &v[2], &v[3], &twelve, &twelve, 0, digits, Collect, &rows),
              ErrNone);
    return rows;
}

double CellNumber(int row, int column)
{
    TVexaObj *value = spreadsheet::EvaluateCell(row, column);
    TBcdReal r{};
    const bool real = GetRealValue(value, &r);
    DropObjectRef(value);
    return real ? RealToDouble(&r) : -1e300;
}

TEST_F(SheetFunctionsTest, AmortWritesHeaderAndRowsAsTheRoutineGivesThem)
{
    // 24 monthly payments of 450 on 10,000 at 6 %, in groups of 12.
    ASSERT_TRUE(Enter(u"=AMORT(B2:F4,24,6,10000,-450,12,12,12,0,2)", 1, 1));
    EXPECT_EQ(Value(1, 1), u"\"Amortization\"");
    // "Amortization" is the answer; the other headers follow it in row 2.
    EXPECT_EQ(Value(2, 2), u"<empty>");
    const char16_t *headers[] = {u"\"Start\"", u"\"End\"", u"\"Balance\"", u"\"Principal\"", u"\"Interest\""};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Value(2, 3 + k), headers[k]);
    const std::vector<TExpectedAmortRow> rows = ExpectedAmortRows(24, 6, 10000, -450, 12, 2);
    ASSERT_GE(rows.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Value(3 + r, 2), u"\"Period\"");
        const double expected[5] = {rows[r].start, rows[r].end, rows[r].balance, rows[r].principal, rows[r].interest};
        for (int k = 0; k < 5; ++k)
            EXPECT_DOUBLE_EQ(CellNumber(3 + r, 3 + k), expected[k]) << r << " " << k;
    }
    // The header and label cells hide their quotes; numbers inherit.
    EXPECT_EQ(sheet->cellRecords.Find(2, 3, nullptr)->FlagField(SheetQuotesShift), 2);
    EXPECT_EQ(sheet->cellRecords.Find(3, 3, nullptr)->FlagField(SheetQuotesShift), 0);
    // Row 5 is past the block.
    EXPECT_EQ(sheet->cellRecords.Find(5, 3, nullptr), nullptr);
}

TEST_F(SheetFunctionsTest, AmortWithoutHeaderShowsTheFirstStart)
{
    ASSERT_TRUE(Enter(u"=AMORT(C1:E1,24,6,10000,-450,12,12,12,0,2,\"SEB\")", 1, 1));
    EXPECT_EQ(Value(1, 1), u"1");
    // The first start became the answer; its cell C1 stays empty, the rest
    // of the row and the rows below it (a one-row block runs on) are filled.
    EXPECT_EQ(Value(1, 3), u"<empty>");
    EXPECT_DOUBLE_EQ(CellNumber(1, 4), 12);
    EXPECT_DOUBLE_EQ(CellNumber(2, 3), 13);
    EXPECT_DOUBLE_EQ(CellNumber(2, 4), 24);
    EXPECT_EQ(Value(3, 3), u"<empty>");
}

TEST_F(SheetFunctionsTest, AmortRefusals)
{
    struct Case {
        const char16_t *formula;
        const char16_t *value;
    } cases[] = {
        // The calling cell inside the block: nothing is written.
        {u"=AMORT(A1:C3,24,6,10000,-450)", u"Error 24"},
        {u"=AMORT(A:C,24,6,10000,-450)", u"Error 24"},
        {u"=AMORT(5,24,6,10000,-450)", u"Error 47"},
        {u"=AMORT(C3:E5,24,6,10000,\"SEB\")", u"Error 24"},
        {u"=AMORT(C3:E5,24,6,10000,\"x\")", u"Error 24"},
        {u"=AMORT(C3:E5,24,6,10000,-450,12,12,12,0,2,\"HSX\")", u"Error 24"},
        {u"=AMORT(C3:E5,24,6,10000,-450,12,12,12,0,2,\"H S\")", u"Error 24"},
        // Without "H" the letters are checked before anything is written.
        {u"=AMORT(C3:E5,24,6,10000,-450,12,12,12,0,2,\"SQ\")", u"Error 24"},
        {u"=AMORT(C3:E5,24,6,10000,-450,12,12,12,0.5,2)", u"Error 24"},
    };
    for (const Case &c : cases) {
        const std::u16string f = c.formula;
        ASSERT_TRUE(Enter(c.formula, 1, 1)) << std::string(f.begin(), f.end());
        EXPECT_EQ(Value(1, 1), c.value) << std::string(f.begin(), f.end());
        EXPECT_EQ(sheet->cellRecords.count, 1);
    }
    // A block holding a cell whose evaluation asked for the table.
    ASSERT_TRUE(Enter(u"=A1", 4, 4));
    ASSERT_TRUE(Enter(u"=AMORT(C3:E5,24,6,10000,-450)", 1, 1));
    EXPECT_EQ(Value(4, 4), u"Error 24");
    EXPECT_EQ(sheet->cellRecords.count, 2);
    // Blanks and letters without a header.
    ASSERT_TRUE(Enter(u"=AMORT(C3:E5,24,6,10000,-450,12,12,12,0,2,\"S E\")", 1, 1));
    EXPECT_EQ(Value(1, 1), u"1");
}

} // namespace
