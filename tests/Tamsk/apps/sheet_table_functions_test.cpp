// The statistics table functions: the layout of name, headers, labels and
// results around the calling cell, the selection text, STAT1 and REGRS
// against numpy (data/sheet_stat_golden.txt), PredY on REGRS's output, the
// tests and intervals against the inference routines, and the refusals.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/statistics/inference_tests.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Splits a comma list, so "3,1,4" gives {3, 1, 4} and an empty text gives no items. std::stod
// throws on an item that does not start with a number, which ends the running test as a failure.
std::vector<double> Numbers(const std::string &list)
{
    std::vector<double> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(std::stod(item));
    return out;
}

// The printer shows a string value inside its quotes, so an expected label has to carry them too.
std::u16string Quoted(const char16_t *text) { return u"\"" + std::u16string(text) + u"\""; }

// Rows and columns count from 1 in these helpers, row first: (1, 3) is C1 and (2, 4) is D2.
class SheetTableTest : public SheetTest {
protected:
    // Evaluates a cell and gives its number, or NaN when the value is not a real. EXPECT_NEAR
    // fails on NaN, so an empty or error cell cannot pass as a match.
    static double Number(int row, int column)
    {
        TVexaObj *value = spreadsheet::EvaluateCell(row, column);
        TBcdReal r{};
        const bool real = GetRealValue(value, &r);
        // The number is already in r here; the conversion below reads only r, not the dropped
        // value.
        DropObjectRef(value);
        return real ? RealToDouble(&r) : std::nan("");
    }
    // A column of numbers from row 1 down.
    void Column(int column, const std::vector<double> &values)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::ostringstream text;
            // 17 significant digits bring a double back unchanged from its text. The stream's
            // default of 6 would shift the samples and with them results compared to 1e-9.
            text.precision(17);
            text << values[i];
            // ASSERT_TRUE in a helper returns from the helper only: after a refused entry the test
            // goes on with a partly filled column.
            ASSERT_TRUE(Enter(Latin1ToUtf16(text.str()).c_str(), static_cast<int>(i) + 1, column));
        }
    }
    void Digits()
    {
        Column(1, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3});
    }
    // The tolerance is relative for large values and absolute below 1: an expected 207 allows
    // 2.07e-7, an expected 0.78 allows 1e-9.
    static void ExpectClose(double actual, double expected, const std::string &what)
    {
        EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
    }
};

TEST_F(SheetTableTest, Stat1WithTheDefaultSelectionFillsNameHeaderLabelsAndResults)
{
    Digits();
    // STAT1(Spreadsheet.A1:A10) in C1, as a program builds it.
    const TBuiltinDesc *stat1 = nullptr;
    ASSERT_TRUE(FindAppVar(app->Class(), u"STAT1", &stat1));
    TVexaObj *ref = NewFunctionNode(NewIdentifier(u"Spreadsheet.A1:A10", -1, u'.'), nullptr, 0);
    TVexaObj *node = NewCallNode(stat1, &ref, 1);
    ASSERT_FALSE(IsErrorObject(node));
    sheet->GetRecord(1, 3, true)->SetContent(node);
    // This read has to come first: evaluating C1 is what writes the rest of the table that the
    // lines below inspect.
    EXPECT_EQ(Value(1, 3), u"\"STAT1\"");
    EXPECT_EQ(Value(1, 4), u"\"A\"");
    const char16_t *labels[15] = {u"\uE000", u"\u03A3X", u"\u03A3X\u00B2", u"sX", u"sX\u00B2", u"\u03C3X",
                                  u"\u03C3X\u00B2", u"serrX", u"\u03A3(Xi-\uE000)\u00B2", u"n", u"Min", u"Q1",
                                  u"Med", u"Q3", u"Max"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Value(2 + i, 3), Quoted(labels[i])) << i;
    // The values follow from n = 10, ΣX = 39 and ΣX² = 207: the mean is 3.9, the squared
    // deviations sum to 207 - 39²/10 = 54.9, and the variances are 54.9/9 = 6.1 and 54.9/10 =
    // 5.49. Sorted, the data is 1 1 2 3 3 4 5 5 6 9, which gives the quartiles 2, 3.5 and 5.
    const double expected[15] = {3.9, 39, 207, 2.4698178070456938, 6.1, 2.3430749027719964, 5.49,
                                 0.7810249675906654, 54.9, 10, 1, 2, 3.5, 5, 9};
    for (int i = 0; i < 15; ++i)
        ExpectClose(Number(2 + i, 4), expected[i], "result " + std::to_string(i));
    // Fifteen labels starting in row 2 end in row 16, so row 17 must be untouched.
    EXPECT_EQ(Value(17, 3), u"<empty>");
    // Labels and headers hide their quotes.
    EXPECT_EQ(sheet->cellRecords.Find(2, 3, nullptr)->FlagField(SheetQuotesShift), 2);
    EXPECT_EQ(sheet->cellRecords.Find(2, 4, nullptr)->FlagField(SheetQuotesShift), 0);
}

TEST_F(SheetTableTest, TheSelectionChoosesResultsOrderAndLayout)
{
    Digits();
    // "h" alone asks for labels without the name and header row, so the first label takes the
    // calling cell itself. "max" finds the label "Max" whatever its case, while "h" and "H" are
    // different requests.
    ASSERT_TRUE(Enter(u"=STAT1(A1:A10,\"h n max\")", 1, 3));
    EXPECT_EQ(Value(1, 3), u"\"n\"");
    EXPECT_EQ(Value(2, 3), u"\"Max\"");
    EXPECT_EQ(Value(1, 4), u"10");
    EXPECT_EQ(Value(2, 4), u"9");
    EXPECT_EQ(Value(3, 3), u"<empty>");

    sheet->ClearSheet();
    Digits();
    ASSERT_TRUE(Enter(u"=STAT1(A1:A10,\"\uE000\")", 1, 3));
    EXPECT_EQ(Value(1, 3), u"3.9");
    // Ten data cells and the calling cell: a single result without labels creates no further cell.
    EXPECT_EQ(sheet->cellRecords.count, 11);

    // Name without labels: the header of the first set is the answer, the
    // results go down the calling column.
    sheet->ClearSheet();
    Digits();
    // Two spaces and a tab both separate names. The results follow the order of the request, 9
    // before 1, though the full table lists Min before Max.
    ASSERT_TRUE(Enter(u"=STAT1(A1:A10,\"H  max\tmin\")", 1, 3));
    EXPECT_EQ(Value(1, 3), u"\"A\"");
    EXPECT_EQ(Value(2, 3), u"9");
    EXPECT_EQ(Value(3, 3), u"1");

    // In turn: an unknown name, a name given twice, a 5, -1 and 0 as third argument, three columns
    // that do not split into pairs, a plain number as data, and a list holding a string.
    struct Case {
        const char16_t *formula;
    } refused[] = {
        {u"=STAT1(A1:A10,\"h avg\")"},
        {u"=STAT1(A1:A10,\"n n\")"},
        {u"=STAT1(A1:A10,5)"},
        {u"=STAT1(A1:A10,1,-1)"},
        {u"=STAT1(A1:A10,1,0)"},
        {u"=STAT1(A1:C10,2)"},
        {u"=STAT1(5)"},
        {u"=STAT1({1,\"x\"})"},
    };
    sheet->ClearSheet();
    Digits();
    const int records = sheet->cellRecords.count;
    // The entry itself succeeds each time; the refusal shows only in the value. All cases reuse
    // E1, so the count stays at one above the start, and a larger count would mean that part of a
    // table was written.
    for (const Case &c : refused) {
        ASSERT_TRUE(Enter(c.formula, 1, 5));
        const std::u16string f = c.formula;
        EXPECT_EQ(Value(1, 5), u"Error 24") << std::string(f.begin(), f.end());
        EXPECT_EQ(sheet->cellRecords.count, records + 1) << std::string(f.begin(), f.end());
    }
    // Values with frequencies of another length: the set's cells show
    // error 24, the table is written all the same.
    ASSERT_TRUE(Enter(u"=STAT1({{1,2,3},{1,1}},2)", 1, 5));
    EXPECT_EQ(Value(1, 5), u"\"STAT1\"");
    EXPECT_EQ(Value(2, 6), u"Error 24");
    // Row 16 is the last of the fifteen results, so the error has to fill the column from top to
    // bottom.
    EXPECT_EQ(Value(16, 6), u"Error 24");
    // Outside a cell there is no table to fill.
    TVexaObj *value = ParseAndEval(u"STAT1({1,2,3})");
    EXPECT_EQ(Show(value), u"Error 24");
    ReleaseObject(value);
}

TEST_F(SheetTableTest, Stat1AndRegrsMatchNumpy)
{
    const std::vector<std::string> lines = ReadDataLines("sheet_stat_golden.txt");
    ASSERT_FALSE(lines.empty());
    int checked = 0;
    for (const std::string &line : lines) {
        std::istringstream in(line);
        // A data line holds the function, a mode, the first column as a comma list, the second or
        // "-" for none, then the expected results from the top row down. STAT1 lines carry a mode
        // too, but it is not used.
        std::string function, first, second;
        int mode = 0;
        in >> function >> mode >> first >> second;
        std::vector<double> expected;
        for (double v; in >> v;)
            expected.push_back(v);
        const std::vector<double> x = Numbers(first);
        // Without this, a longer table from the line before would leave cells under the new one,
        // and the check for an empty cell below the last result would fail.
        sheet->ClearSheet();
        Column(1, x);
        const std::string last = std::to_string(x.size());
        std::string formula;
        if (function == "STAT1") {
            if (second != "-")
                Column(2, Numbers(second));
            formula = "=STAT1(A1:" + std::string(second == "-" ? "A" : "B") + last + ")";
        } else {
            Column(2, Numbers(second));
            formula = "=REGRS(A1:B" + last + "," + std::to_string(mode) + ")";
        }
        ASSERT_TRUE(Enter(Latin1ToUtf16(formula).c_str(), 1, 4));
        EXPECT_EQ(Value(1, 4), Latin1ToUtf16("\"" + function + "\""));
        EXPECT_EQ(Value(1, 5), second == "-" ? u"\"A\"" : u"\"A:B\"") << formula;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ExpectClose(Number(2 + static_cast<int>(i), 5), expected[i], formula + " result " + std::to_string(i));
        EXPECT_EQ(Value(2 + static_cast<int>(expected.size()), 5), u"<empty>") << formula;
        if (function == "REGRS") {
            // PredY with the written coefficients gives the fitted value.
            const std::vector<double> &c = expected;
            const double at = 3;
            double fitted = 0;
            switch (mode) {
            case 1: fitted = c[0] * at + c[1]; break;
            case 2: fitted = c[1] + c[0] * std::log(at); break;
            case 3: fitted = c[1] * std::exp(c[0] * at); break;
            case 4: fitted = c[1] * std::pow(at, c[0]); break;
            case 5: fitted = c[1] * std::pow(c[0], at); break;
            case 6: fitted = c[1] + c[0] / at; break;
            default:
                // Horner's scheme from the highest power down; the last expected value is not a
                // coefficient and is left out. With {2, -1, 4, r} at 3 the steps give 2, 5 and 19.
                // Each mode above 6 lands here as a polynomial, so a data line for model 7 or 9,
                // which have their own test below, would not fit.
                for (std::size_t k = 0; k + 1 < c.size(); ++k)
                    fitted = fitted * at + c[k];
            }
            // The coefficients are read from the table's own cells, from E2 down: mode 1 builds
            // "=PredY(1,3,E2,E3)". The call goes into H1, clear of the table in D and E.
            const int count = mode <= 6 ? 2 : mode == 8 ? 3 : 5;
            std::string call = "=PredY(" + std::to_string(mode) + ",3";
            for (int k = 0; k < count; ++k)
                call += ",E" + std::to_string(2 + k);
            ASSERT_TRUE(Enter(Latin1ToUtf16(call + ")").c_str(), 1, 8));
            ExpectClose(Number(1, 8), fitted, call);
        }
        ++checked;
    }
    // Guards against a data file that is cut short; adding or removing a line there means changing
    // this number.
    EXPECT_EQ(checked, 12);
}

TEST_F(SheetTableTest, RegrsLabelsAndModels)
{
    // y = 10 / (1 + 4 e^(-x)) sampled at 0..9.
    std::vector<double> x, y;
    // The samples start at 10 / (1 + 4) = 2 and rise towards 10, so the fit should return L = 10,
    // a = 4, b = 1.
    for (int i = 0; i < 10; ++i) {
        x.push_back(i);
        y.push_back(10 / (1 + 4 * std::exp(-i)));
    }
    Column(1, x);
    Column(2, y);
    ASSERT_TRUE(Enter(u"=REGRS(A1:B10,7)", 1, 4));
    // The table is written when the cell is computed.
    EXPECT_EQ(Value(1, 4), u"\"REGRS\"");
    EXPECT_EQ(Value(2, 4), u"\"L\"");
    EXPECT_EQ(Value(3, 4), u"\"a\"");
    EXPECT_EQ(Value(4, 4), u"\"b\"");
    ExpectClose(Number(2, 5), 10, "L");
    EXPECT_NEAR(Number(3, 5), 4, 1e-3);
    EXPECT_NEAR(Number(4, 5), 1, 1e-3);
    ASSERT_TRUE(Enter(u"=PredY(7,2,E2,E3,E4)", 1, 8));
    EXPECT_NEAR(Number(1, 8), y[2], 1e-3);

    // 9 is the trigonometric model: four coefficients a, b, c, d.
    sheet->ClearSheet();
    x.clear();
    y.clear();
    // x runs from 0 to 9.5 and the period is 2π/1.2, about 5.24, so the samples cover nearly two
    // waves.
    for (int i = 0; i < 20; ++i) {
        x.push_back(i * 0.5);
        y.push_back(3 * std::sin(1.2 * i * 0.5 + 0.4) + 2);
    }
    Column(1, x);
    Column(2, y);
    ASSERT_TRUE(Enter(u"=REGRS(A1:B20,9)", 1, 4));
    EXPECT_EQ(Value(1, 4), u"\"REGRS\"");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Value(2 + i, 4), Quoted(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str()));
    EXPECT_EQ(Value(6, 4), u"<empty>");
    ASSERT_TRUE(Enter(u"=PredY(9,1.5,E2,E3,E4,E5)", 1, 8));
    EXPECT_NEAR(Number(1, 8), 3 * std::sin(1.2 * 1.5 + 0.4) + 2, 1e-3);

    ASSERT_TRUE(Enter(u"=REGRS(A1:B20,12)", 1, 4));
    EXPECT_EQ(Value(1, 4), u"Error 24");
    // An odd column count leaves the labels alone.
    sheet->ClearSheet();
    Column(1, x);
    // One column cannot be paired into x and y: the name and labels still appear, but the header
    // and result cells stay empty.
    ASSERT_TRUE(Enter(u"=REGRS(A1:A20)", 1, 4));
    EXPECT_EQ(Value(1, 4), u"\"REGRS\"");
    EXPECT_EQ(Value(2, 4), u"\"Slope\"");
    EXPECT_EQ(Value(2, 5), u"<empty>");
    EXPECT_EQ(Value(1, 5), u"<empty>");
}

TEST_F(SheetTableTest, TestsAndIntervalsEqualTheInferenceRoutines)
{
    auto real = [](double v) {
        TBcdReal r{};
        DoubleToReal(v, &r);
        return r;
    };
    // A two-sided Z test of a mean: x̄ 10.4, n 30, µ₀ 10, σ 1.2, α 0.05.
    ASSERT_TRUE(Enter(u"=HypZ1mean(10.4,30,10,1.2,0.05,3)", 1, 1));
    EXPECT_EQ(Value(1, 1), u"\"HypZ1mean\"");
    EXPECT_EQ(Value(2, 1), Quoted(u"Reject/Fail Reject"));
    EXPECT_EQ(Value(3, 1), Quoted(u"Test Z"));
    TBcdReal in[5] = {real(10.4), real(30), real(10), real(1.2), real(0.05)};
    TBcdReal record[ZTestRecordSize]{};
    // The routine takes the alternative as 2 where the formula says 3, one less. Here z = 0.4 /
    // (1.2/√30), about 1.83, which stays inside the two-sided limit of 1.96.
    ASSERT_EQ(ZTest1Mean(&in[0], &in[1], &in[2], &in[3], &in[4], 2, record), ErrNone);
    for (int i = 0; i < ZTestRecordSize; ++i)
        ExpectClose(Number(2 + i, 2), RealToDouble(&record[i]), "Z test slot " + std::to_string(i));
    // Five inputs: the cells show error 24.
    ASSERT_TRUE(Enter(u"=HypZ1mean(10.4,30,10,1.2,0.05)", 1, 4));
    EXPECT_EQ(Value(1, 4), u"\"HypZ1mean\"");
    EXPECT_EQ(Value(2, 5), u"Error 24");
    EXPECT_EQ(Value(9, 5), u"Error 24");
    // The alternative must be 1..3.
    ASSERT_TRUE(Enter(u"=HypZ1mean(10.4,30,10,1.2,0.05,4,\"tZ\")", 1, 7));
    EXPECT_EQ(Value(1, 7), u"Error 24");

    // A T interval from a column of inputs: x̄, s, n, C.
    sheet->ClearSheet();
    Column(1, {20.5, 3.1, 12, 0.95});
    ASSERT_TRUE(Enter(u"=ConfT1mean(A1:A4)", 1, 3));
    EXPECT_EQ(Value(1, 3), u"\"ConfT1mean\"");
    EXPECT_EQ(Value(1, 4), u"\"A\"");
    EXPECT_EQ(Value(2, 3), Quoted(u"DF"));
    EXPECT_EQ(Value(4, 3), Quoted(u"Lower"));
    TBcdReal t[4] = {real(20.5), real(3.1), real(12), real(0.95)};
    TBcdReal interval[5]{};
    ASSERT_EQ(TInt1Mean(&t[0], &t[1], &t[2], &t[3], interval), ErrNone);
    // Row 2 + i shows slot i: DF, here 12 - 1 = 11, is slot 0 and Lower is slot 2.
    for (int i = 0; i < 4; ++i)
        ExpectClose(Number(2 + i, 4), RealToDouble(&interval[i]), "T interval slot " + std::to_string(i));
    // Two tests from two columns of a range: one result column each.
    // Without "H" and "h" the first result is the answer.
    ASSERT_TRUE(Enter(u"=ConfZ1prop({{40,100,0.95},{30,90,0.9}},\"zXl zXh\")", 1, 8));
    const double inputs[2][3] = {{40, 100, 0.95}, {30, 90, 0.9}};
    for (int k = 0; k < 2; ++k) {
        TBcdReal p[3] = {real(inputs[k][0]), real(inputs[k][1]), real(inputs[k][2])};
        TBcdReal prop[5]{};
        ASSERT_EQ(ZInt1Prop(&p[0], &p[1], &p[2], prop), ErrNone);
        ExpectClose(Number(1, 8 + k), RealToDouble(&prop[1]), "lower bound " + std::to_string(k));
        ExpectClose(Number(2, 8 + k), RealToDouble(&prop[2]), "upper bound " + std::to_string(k));
    }
}

TEST_F(SheetTableTest, ATableNeverWritesOverACellBeingComputed)
{
    Digits();
    ASSERT_TRUE(Enter(u"=STAT1(A1:A10)", 1, 3));
    EXPECT_EQ(Value(1, 3), u"\"STAT1\"");
    EXPECT_EQ(Value(4, 4), u"207");
    // D5 reads C1, whose table covers D5: the table is refused and D5
    // keeps its formula.
    ASSERT_TRUE(Enter(u"=C1", 5, 4));
    EXPECT_EQ(Value(5, 4), u"Error 24");
    EXPECT_EQ(Text(5, 4), u"=C1");
    // The results written before the refusal stay in place.
    EXPECT_EQ(Value(4, 4), u"207");
}

} // namespace
